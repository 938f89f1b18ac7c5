#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context, resizable, vsync when the driver
// offers it, full screen on request.

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Window";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool vsync = true;
    bool fullscreen = false;
};

class SdlWindow {
public:
    // Opens the window; throws std::runtime_error naming what failed (no display, no GL 3.3).
    explicit SdlWindow(const WindowOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* handle() const { return window_; }
    void* glContext() const { return context_; }

    // Size in window points (input and layout) and in pixels (drawing).
    void size(int& width, int& height) const;
    void pixelSize(int& width, int& height) const;
    void swap();
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    void setFullscreen(bool fullscreen);
    // The size of the window when it is not full screen, in window points.
    void setWindowedSize(int width, int height);
    bool fullscreen() const { return fullscreen_; }
    // The GL renderer's name ("llvmpipe ...").
    std::string rendererName() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
};

}  // namespace engine

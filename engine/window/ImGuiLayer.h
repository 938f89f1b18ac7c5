#pragma once
// Dear ImGui on the window: its SDL2 platform and OpenGL 3 renderer backends, and the fonts the
// view kit is drawn with (DejaVu Sans, regular and bold, baked at a few sizes so that any label
// size is drawn from a nearby one).

#include <string>
#include <vector>

union SDL_Event;
struct ImFont;

namespace engine {

class SdlWindow;

class ImGuiLayer {
public:
    explicit ImGuiLayer(SdlWindow& window);
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    void processEvent(const SDL_Event& event);
    void beginFrame();
    // Draws everything recorded since beginFrame() into the current framebuffer.
    void endFrame();

    // The baked font nearest above the pixel size (or the largest).
    ImFont* font(float pixels, bool bold) const;
    // Empty when DejaVu Sans was found; otherwise why ImGui's own font is used.
    const std::string& fontProblem() const { return fontProblem_; }

private:
    struct Baked {
        float pixels;
        bool bold;
        ImFont* font;
    };
    std::vector<Baked> fonts_;
    std::string fontProblem_;
};

}  // namespace engine

/*
 * Opens an SDL window with an OpenGL context and closes both again with the object. The
 * constructor either ends with a window and a current context or undoes its steps and throws, so
 * the other methods use the handles without testing them. Full screen is tracked in a flag beside
 * the window, which setFullscreen compares against before it asks SDL for a change.
 */
#include "engine/window/SdlWindow.h"

#include <SDL.h>

#include <stdexcept>

#include "engine/window/GlApi.h"

namespace engine {

SdlWindow::SdlWindow(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("no display to open a window on (") + SDL_GetError() + ")");
    }
    // SDL reads these attributes when the window and context are created, so they must be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        // The message is copied first, because the clean-up calls may replace SDL's error text. A
        // throwing constructor never reaches the destructor, so the subsystem is released here.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("the window could not be opened (" + why + ")");
    }
    fullscreen_ = options.fullscreen;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("OpenGL 3.3 is not available (" + why + ")");
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Interval -1 asks for adaptive vsync, which a driver may refuse; plain vsync is then the
    // fallback.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    SDL_SetWindowMinimumSize(window_, 320, 180);
}

SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::size(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void SdlWindow::pixelSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void SdlWindow::swap() { SDL_GL_SwapWindow(window_); }

void SdlWindow::setFullscreen(bool fullscreen) {
    if (fullscreen == fullscreen_) return;
    fullscreen_ = fullscreen;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::setWindowedSize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    if (!fullscreen_) SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

std::string SdlWindow::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString gives null without a current context, and a std::string must not be built from
    // null.
    return name ? name : "";
}

}  // namespace engine

/*
 * Sets up Dear ImGui for a window, bakes its fonts and runs its frames. The constructor creates
 * the context first, then the fonts, then the SDL2 and OpenGL backends. Each frame, events go to
 * processEvent(), and the recording of widgets lies between beginFrame() and endFrame(). The
 * window and its GL context have to outlive the layer, since the shutdown still uses them.
 */
#include "engine/window/ImGuiLayer.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <filesystem>

#include "engine/window/SdlWindow.h"

namespace engine {

namespace {

// Ascending, because font() stops at the first size that is large enough.
constexpr float kSizes[] = {15.0f, 22.0f, 32.0f, 46.0f, 68.0f};

std::string findFont(const char* file) {
    const char* folders[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/",
                             "/usr/local/share/fonts/"};
    for (const char* folder : folders) {
        const std::string path = std::string(folder) + file;
        std::error_code error;
        // The overload with an error code does not throw, so an unreadable folder counts as a
        // miss.
        if (std::filesystem::exists(path, error)) return path;
    }
    return {};
}

}  // namespace

ImGuiLayer::ImGuiLayer(SdlWindow& window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Null stops ImGui from writing its settings file.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;

    // Latin text, typographic punctuation, arrows and the few symbols labels use.
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2000, 0x206F, 0x2190, 0x21FF, 0x2600, 0x26FF, 0x2713, 0x2717, 0};
    const std::string regular = findFont("DejaVuSans.ttf");
    const std::string bold = findFont("DejaVuSans-Bold.ttf");
    if (regular.empty()) {
        fontProblem_ = "DejaVuSans.ttf not found (install fonts-dejavu-core); using ImGui's built-in font";
        ImFont* fallback = io.Fonts->AddFontDefault();
        for (float size : kSizes) {
            fonts_.push_back({size, false, fallback});
            fonts_.push_back({size, true, fallback});
        }
    } else {
        ImFontConfig config;
        config.OversampleH = 1;
        config.OversampleV = 1;
        config.PixelSnapH = true;
        for (float size : kSizes) {
            fonts_.push_back({size, false, io.Fonts->AddFontFromFileTTF(regular.c_str(), size, &config, ranges)});
            // A missing bold file falls back to the regular one without setting fontProblem_.
            const std::string& heavy = bold.empty() ? regular : bold;
            fonts_.push_back({size, true, io.Fonts->AddFontFromFileTTF(heavy.c_str(), size, &config, ranges)});
        }
    }
    ImGui_ImplSDL2_InitForOpenGL(window.handle(), window.glContext());
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

ImGuiLayer::~ImGuiLayer() {
    // The backends live in the context, so they shut down before it is destroyed.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void ImGuiLayer::processEvent(const SDL_Event& event) { ImGui_ImplSDL2_ProcessEvent(&event); }

void ImGuiLayer::beginFrame() {
    // The backends go first: they supply the display size, time and input that ImGui::NewFrame()
    // reads.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void ImGuiLayer::endFrame() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

ImFont* ImGuiLayer::font(float pixels, bool bold) const {
    ImFont* best = nullptr;
    for (const Baked& baked : fonts_) {
        if (baked.bold != bold) continue;
        best = baked.font;
        // A size up to 5% too small is accepted: 23 needs 21.85 and gets 22, while 24 needs 22.8
        // and gets 32. Past the largest size the loop runs out and best stays at 68.
        if (baked.pixels >= pixels * 0.95f) break;
    }
    return best;
}

}  // namespace engine

#pragma once
// An engine in a window: the window feeds input to the current screen's views and draws the
// scene and its views each frame; the game code runs exactly as it does headless.
//
// Keys: Escape goes back (an open overlay first, then the top-most panel's close button, then
// the screen's one way out); Tab, Shift+Tab and the arrows move the focus between the buttons
// and Enter presses the focused one (an open overlay's confirming button); F11 or Alt+Enter
// toggles full screen; 1 to 4 set the speed to 0.5x, 1x, 2x, 4x, + and - step through them,
// P pauses; F3 shows frame statistics. Over a framed camera (the battle) the wheel zooms in and
// out, a drag with either button and the arrow keys pan (the arrows move the focus instead once
// Tab or a gamepad has focused a button); elsewhere the wheel zooms the picture towards the
// pointer. 0 resets both. A gamepad moves the focus, presses and goes back (see Gamepads).

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/window/Looks.h"
#include "engine/ui/PlayerAction.h"
#include "engine/window/SceneDrawList.h"
#include "engine/window/SdlAudioBackend.h"
#include "engine/window/SdlWindow.h"
#include "engine/window/UiLooks.h"
#include "engine/window/WindowOverlay.h"

union SDL_Event;

namespace engine {

class Engine;
class FigurePictures;
class Gamepads;
class ImGuiLayer;
class SceneCollector;
class SceneRenderer;
class UiPainter;

// Where the last frame's time went, in milliseconds. With a software renderer the drawing is
// mostly done when the frame is shown, so `show` holds most of it unless `finishEachPass`.
struct FrameTimes {
    double step = 0.0, collect = 0.0, scene = 0.0, views = 0.0, show = 0.0;
};

struct GameWindowOptions {
    WindowOptions window;
    Looks looks;
    UiLooks ui;
    SoundBank sounds;
    std::shared_ptr<SoundDirector> soundDirector;  // music, ambience and the window's own sounds
    bool audio = true;
    float frameLimit = 1.0f / 30.0f;  // the longest real frame handed to the engine
    bool paceToDisplay = true;        // wait out the rest of a 1/60 s frame when vsync does not
    bool acceptInput = true;          // off: events are taken from the window but not acted on
    bool finishEachPass = false;      // wait for the GPU after each part of a frame (for timing them)
};

class GameWindow {
public:
    // Opens the window; throws std::runtime_error when there is no display or no OpenGL 3.3.
    explicit GameWindow(GameWindowOptions options);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Hears the engine's sounds (when an audio device opened).
    void attach(Engine& engine);
    void addOverlay(std::unique_ptr<WindowOverlay> overlay) { overlays_.push_back(std::move(overlay)); }

    // Handles the input waiting; false once the player has closed the window.
    bool pollEvents(Engine& engine);
    // One engine frame of the given real duration (clamped), under the speed control.
    void step(Engine& engine, float realSeconds);
    // Draws the engine's scene and views and shows them.
    void present(Engine& engine);
    // A whole frame of interactive play: events, a step of the real time passed, drawing,
    // pacing. False once the window was closed.
    bool runFrame(Engine& engine);

    // Draws the current state and saves it as PNG; false with the reason in `problem`.
    bool screenshot(Engine& engine, const std::filesystem::path& file, std::string& problem);

    SdlWindow& window() { return *window_; }
    const SceneDrawList& lastDrawList() const { return drawList_; }
    const UiPainter& painter() const { return *painter_; }
    FigurePictures& pictures() { return *pictures_; }
    std::string rendererName() const { return window_->rendererName(); }
    // The SDL video driver in use ("x11", "offscreen", ...).
    std::string videoDriver() const;
    const std::string& audioProblem() const { return audioProblem_; }
    bool hasAudio() const { return static_cast<bool>(audio_); }
    // Sounds being mixed now (0 without audio).
    std::size_t soundsPlaying() const { return audio_ ? audio_->playing() : 0; }
    // What is heard: bus volumes, mute, the ambience and music streams (setBusVolume, setMuted,
    // setStream, duck). Null without an audio device: the game then runs silently.
    AudioMixer* mixer() { return audio_ ? &audio_->mixer() : nullptr; }
    int lastDrawCalls() const;
    const FrameTimes& lastFrameTimes() const { return times_; }
    // The view-only zoom of the wheel: factor 1 to 4 towards a point of the picture (-1 to 1).
    void setViewZoom(float zoom, Vec2 focus);
    // Escape's effect, as a key press would have it.
    void back(Engine& engine);
    // What a key or a gamepad button asks, as its press would have it.
    void act(Engine& engine, PlayerAction action);
    // Gamepads plugged in (0 when the window takes no input).
    std::size_t gamepads() const;

private:
    void handleEvent(Engine& engine, const SDL_Event& event);
    void pointerDown(Vec2 at);
    void pointerUp(Vec2 at);
    WindowOverlay* activeOverlay() const;
    void drawHud(Engine& engine);
    void render(Engine& engine, const std::filesystem::path* capture, std::string* problem, bool* saved);

    GameWindowOptions options_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<ImGuiLayer> imgui_;
    std::unique_ptr<SceneCollector> collector_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<FigurePictures> pictures_;
    std::unique_ptr<UiPainter> painter_;
    std::unique_ptr<Gamepads> gamepads_;
    std::shared_ptr<SdlAudioBackend> audio_;
    std::string audioProblem_;
    std::vector<std::unique_ptr<WindowOverlay>> overlays_;
    SceneDrawList drawList_;
    bool showStats_ = false;
    // The pointer, for overlays: where it is, whether it is down, where the press began, and
    // whether it was let go since the last drawing.
    Vec2 pointer_{-1.0f};
    bool pointerHeld_ = false;
    bool released_ = false;
    Vec2 pressedAt_{-1.0f};
    bool dragging_ = false;
    std::chrono::steady_clock::time_point lastFrame_;
    bool firstFrame_ = true;
    double frameMsAverage_ = 0.0;
    FrameTimes times_;
    std::string zoomedScene_;
};

}  // namespace engine

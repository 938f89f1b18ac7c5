/*
 * Opens the game's window on an engine and runs the game in it, for a player or for a script. Both
 * ways go through openGameWindow, which joins the looks, the sounds and the service dialogs to the
 * engine. A player's run then repeats runFrame until it returns false, while a script gets a
 * ScriptWindow that advances the engine by a requested number of fixed frames. In both cases the
 * settings store receives an output that refers to the open window, so the window has to exist
 * before that step.
 */
#include "app/window/WindowMode.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <random>
#include <stdexcept>

#include "app/CommandLine.h"
#include "app/Json.h"
#include "app/driver/PlayCommand.h"
#include "app/PlayerSettingsSetup.h"
#include "app/window/WindowLooks.h"
#include "app/window/WindowOverlays.h"
#include "app/window/WindowSettingsOutput.h"
#include "app/sound/GameSounds.h"
#include "app/sound/Soundtrack.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "state/SettingsStore.h"

namespace app {

std::unique_ptr<engine::GameWindow> openGameWindow(engine::Engine& engine, const WindowSettings& settings) {
    engine::GameWindowOptions options;
    options.window.title = "Stick Legion";
    options.window.width = settings.width;
    options.window.height = settings.height;
    options.window.fullscreen = settings.fullscreen;
    options.window.vsync = settings.interactive;
    options.paceToDisplay = settings.interactive;
    options.looks = gameLooks();
    options.ui = gameUiLooks();
    options.audio = settings.audio;
    options.acceptInput = settings.acceptInput;
    options.finishEachPass = settings.finishEachPass;
    // Without audio neither the sound bank nor the soundtrack is built, and both options keep
    // their defaults.
    if (settings.audio) {
        options.sounds = gameSoundBank();
        options.soundDirector = std::make_shared<GameSoundtrack>(engine);
    }
    auto window = std::make_unique<engine::GameWindow>(std::move(options));
    window->attach(engine);
    // Both overlays keep a reference to the engine and look up its services on every call, so the
    // engine must outlive the window that owns them.
    window->addOverlay(purchaseOverlay(engine));
    window->addOverlay(advertOverlay(engine));
    return window;
}

namespace {

class ScriptWindow : public PlayWindow {
public:
    explicit ScriptWindow(std::unique_ptr<engine::GameWindow> window) : window_(std::move(window)) {}

    void runFrames(engine::Engine& engine, long long frames) override {
        // Quitting is checked before each frame: if the game quits during the third of 10 frames,
        // the other seven are not played. A count of zero or less plays nothing.
        for (long long i = 0; i < frames && !engine.hasQuit(); ++i) {
            window_->pollEvents(engine);
            // The step is a constant, not measured time, so a given number of frames asks for the
            // same amount of game time however slowly the drawing goes.
            window_->step(engine, engine::Engine::kFixedFrame);
            window_->present(engine);
        }
    }

    bool screenshot(engine::Engine& engine, const std::string& file, std::string& problem) override {
        window_->pollEvents(engine);
        return window_->screenshot(engine, file, problem);
    }

    std::string figuresJson() const override {
        int width = 1, height = 1;
        window_->window().pixelSize(width, height);
        Json figures = Json::array();
        for (const engine::DrawnFigure& figure : window_->lastDrawList().drawnFigures) {
            // A figure's height is a fraction of the frame and is reported in whole pixels: 0.25
            // in a frame 720 pixels high becomes 180.
            figures.push_back(Json{{"kind", figure.kind},
                                   {"side", figure.side},
                                   {"living", figure.living},
                                   {"inFrame", figure.inFrame},
                                   {"height", std::lround(figure.height * static_cast<float>(height))}});
        }
        return jsonText(figures);
    }

    void act(engine::Engine& engine, engine::PlayerAction action) override { window_->act(engine, action); }

private:
    std::unique_ptr<engine::GameWindow> window_;
};

}  // namespace

std::unique_ptr<PlayWindow> openPlayWindow(engine::Engine& engine, int width, int height) {
    WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.interactive = false;
    settings.acceptInput = false;
    auto window = openGameWindow(engine, settings);
    // The output keeps a reference to the GameWindow itself. Moving the unique_ptr into
    // ScriptWindow afterwards does not move that object, so the reference still holds.
    engine.system<com::FarrowTK::SettingsStore>().setOutput(windowSettingsOutput(*window, false));
    return std::make_unique<ScriptWindow>(std::move(window));
}

int runWindowMode(const std::vector<std::string>& args) {
    const ParsedArgs parsed = parseArgs(args, {"--data-dir", "--seed", "--window"}, {});
    if (!parsed.positional.empty())
        throw UsageError("unexpected argument \"" + parsed.positional[0] + "\"; see stick-legion --help");
    WindowSettings settings;
    const auto size = parsed.value("--window");
    if (size) {
        // For "1280x720" the x is at index 4, so the width is read from "1280" and the height from
        // "720". Only a lower-case x separates them.
        const std::size_t x = size->find('x');
        if (x == std::string::npos)
            throw UsageError("--window takes WIDTHxHEIGHT (for example 1280x720), not \"" + *size + "\"");
        settings.width = static_cast<int>(parseInteger(size->substr(0, x), "the --window width", 320, 7680));
        settings.height = static_cast<int>(parseInteger(size->substr(x + 1), "the --window height", 240, 4320));
    }
    // A random seed unless --seed gives one. The upper bound passed for --seed is the largest
    // 32-bit value, so the cast loses nothing.
    std::uint32_t seed = std::random_device{}();
    if (auto given = parsed.value("--seed")) {
        seed = static_cast<std::uint32_t>(parseInteger(*given, "--seed", 0, std::numeric_limits<std::uint32_t>::max()));
    }
    auto store = engine::KeyValueStore::open(playerDataFolder(parsed) / "prefs.sqlite3");
    // A store that cannot persist is only reported; the game still starts with it.
    if (!store->isPersistent()) {
        std::cerr << "stick-legion: progress cannot be saved (" << store->problem() << "); playing without saving\n";
    }

    // Declared before the window, so it is destroyed after it; the overlays in the window refer to
    // this engine.
    engine::Engine engine(seed);
    // The settings file's display, unless --window asks for a window of its own for this run.
    com::FarrowTK::SettingsStore& kept = openPlayerSettings(engine);
    if (!size) {
        settings.width = kept.current().window.width;
        settings.height = kept.current().window.height;
        settings.fullscreen = kept.current().fullScreen;
    }
    std::unique_ptr<engine::GameWindow> window;
    // Only the opening of the window is guarded. On failure the run ends here, before startGame
    // has taken the store.
    try {
        window = openGameWindow(engine, settings);
    } catch (const std::runtime_error& error) {
        std::cerr << "stick-legion: " << error.what()
                  << "\n(the headless modes work without a display: see stick-legion --help)\n";
        return kExitFailure;
    }
    // Set after the window is open, because the output refers to it, and before the game starts.
    kept.setOutput(windowSettingsOutput(*window, true));
    if (!window->hasAudio()) std::cerr << "stick-legion: playing without sound: " << window->audioProblem() << '\n';
    startGame(engine, std::move(store), false);
    while (window->runFrame(engine)) {
    }
    engine.quit();
    return kExitOk;
}

}  // namespace app

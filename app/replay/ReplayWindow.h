#pragma once
// A prepared battle fought in the game's window: every drawn frame runs the battle frames of the
// pace (ReplayPace) at the fixed 1/60 s, so the battle is the one fought headless. The window's
// own input handling stays off (the battle's views are never pressed); the replay hears its keys
// itself: P or Space pause, - slower, + faster, Right one frame while paused, Escape quit; a hint
// on screen names them. The result shows once the end sequence has settled; the game goes on
// moving behind it until the window is closed.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/BattleCommand.h"
#include "app/replay/ReplayPace.h"

namespace engine {
class Engine;
class GameWindow;
class KeyValueStore;
class KeyWatch;
}  // namespace engine

namespace app {

// What the replay's overlay shows.
struct ReplayStatus {
    std::string heading;  // "Replay 1_5, seed 7"
    std::string pace;     // "Speed 2x"
    std::int64_t battleFrames = 0;
    std::optional<std::string> summary;  // once ended: "Victory: 3 stars, ..."
    std::string json;                    // once settled: the battle's JSON line
};

class ReplayWindow {
public:
    struct Settings {
        int width = 1280;
        int height = 720;
        int rate = ReplayPace::kNormal;
        bool interactive = true;  // vsync, sound and drawn frames paced to 60 a second; off for scripts
    };

    // Opens the window on the fresh engine (seeded with the setup's seed), then sets the battle
    // up on it with the store as its saved progress; its first frame has not run. Throws
    // std::runtime_error when no window can be opened.
    ReplayWindow(engine::Engine& engine, const BattleSetup& setup, std::unique_ptr<engine::KeyValueStore> store,
                 const Settings& settings);
    ~ReplayWindow();
    ReplayWindow(const ReplayWindow&) = delete;
    ReplayWindow& operator=(const ReplayWindow&) = delete;

    // One drawn frame: the keys pressed, the pace's battle frames, the drawing. False once the
    // window has been closed or Escape pressed.
    bool drawFrame();
    // Draws the current frame and saves it as PNG; false with the reason in `problem`.
    bool screenshot(const std::filesystem::path& file, std::string& problem);

    // The end sequence has settled: the outcome, as `stick-legion battle` reports it.
    const std::optional<BattleReport>& result() const { return result_; }
    // The battle ran out of its frame budget without settling (or the scene had no battle).
    bool outOfBudget() const { return outOfBudget_; }
    bool ended() const { return result_ || outOfBudget_; }
    // Battle frames run up to the end (or so far).
    std::int64_t battleFrames() const { return battleFrames_; }
    std::string audioProblem() const;

private:
    void handleKeys();
    void runBattleFrames(int frames);
    void checkEnd();
    void updateStatus();

    engine::Engine& engine_;
    const BattleSetup setup_;
    const Settings settings_;
    ReplayPace pace_;
    ReplayStatus status_;
    std::unique_ptr<engine::GameWindow> window_;
    std::unique_ptr<PreparedBattle> battle_;
    std::unique_ptr<engine::KeyWatch> keys_;
    bool open_ = true;
    std::int64_t battleFrames_ = 0;
    std::optional<BattleReport> result_;
    bool outOfBudget_ = false;
};

}  // namespace app

/*
 * Fights a prepared battle in a window and draws a status layer over it. drawFrame polls the
 * window, takes the keys, asks the pace how many battle frames to run, steps the engine that often
 * and presents the picture. checkEnd looks at the battle after each counted frame and records the
 * result or the spent budget once. The overlay reads the same status that checkEnd and
 * updateStatus write, so both come before the drawing.
 */
#include "app/replay/ReplayWindow.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include "app/window/WindowMode.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/window/GameWindow.h"
#include "engine/window/KeyWatch.h"
#include "engine/window/WindowOverlay.h"

namespace app {

namespace {

using engine::Color;
using engine::OverlayCanvas;
using engine::UiRect;
using engine::Vec2;

constexpr const char* kKeyHint =
    "P or Space  pause      -  slower      +  faster      Right  one frame while paused      Escape  quit";

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", value);
    return text;
}

// Stars and coins appear for a victory outside the sandbox; a defeat and both sandbox outcomes
// leave them out.
std::string summaryOf(const BattleSetup& setup, const BattleReport& report) {
    const std::string soldiers =
        std::to_string(report.playerUnitsLeft) + " of " + std::to_string(report.playerUnitsInit) + " soldiers left";
    const std::string time = seconds(static_cast<double>(report.gameTime));
    if (setup.sandbox()) {
        return std::string(report.won ? "Sandbox won: " : "Sandbox lost: ") + soldiers + ", " +
               std::to_string(report.enemyUnitsLeft) + " zombies left, " + time;
    }
    if (!report.won) {
        return "Defeat: " + std::to_string(report.enemyUnitsLeft) + " zombies left, " + soldiers + ", " + time;
    }
    return "Victory: " + std::to_string(report.stars) + (report.stars == 1 ? " star, " : " stars, ") + soldiers + ", " +
           time + ", " + std::to_string(report.gameCoins) + " coins";
}

// The replay's layer over the battle: what is replayed and how fast, the keys, and the result.
// Always shown; it takes no input (the replay reads its keys itself).
class ReplayOverlay : public engine::WindowOverlay {
public:
    explicit ReplayOverlay(const ReplayStatus& status) : status_(status) {}

    bool active() const override { return true; }

    void draw(OverlayCanvas& canvas) override {
        const Color shade(0.0f, 0.0f, 0.0f, 0.6f);
        const Color white(1.0f);
        const Color gold(1.0f, 0.85f, 0.3f, 1.0f);

        const UiRect box = canvas.place(Vec2(0.0f), Vec2(180.0f, 44.0f), Vec2(340.0f, 72.0f));
        canvas.fill(box, shade, 10.0f);
        canvas.text(UiRect{box.x, box.y, box.width, box.height * 0.5f}, status_.heading, 22.0f, white, 1, true);
        // Frames are turned into game time at 60 a second, so frame 90 reads 1.5 s at whatever
        // pace it is shown.
        const std::string progress = "frame " + std::to_string(status_.battleFrames) + "   " +
                                     seconds(static_cast<double>(status_.battleFrames) / 60.0) + "   " + status_.pace;
        canvas.text(UiRect{box.x, box.y + box.height * 0.5f, box.width, box.height * 0.45f}, progress, 18.0f, gold);

        const UiRect hint = canvas.place(Vec2(0.5f, 1.0f), Vec2(0.0f, -20.0f), Vec2(1280.0f, 40.0f));
        canvas.fill(hint, shade);
        canvas.text(hint, kKeyHint, 18.0f, white);

        if (status_.summary) {
            const UiRect panel = canvas.place(Vec2(0.5f, 1.0f), Vec2(0.0f, -100.0f), Vec2(1240.0f, 104.0f));
            canvas.fill(panel, Color(0.05f, 0.06f, 0.1f, 0.85f), 12.0f);
            canvas.text(UiRect{panel.x, panel.y + 4.0f, panel.width, panel.height * 0.55f}, *status_.summary, 28.0f,
                        gold, 1, true);
            canvas.text(
                UiRect{panel.x + 8.0f, panel.y + panel.height * 0.55f, panel.width - 16.0f, panel.height * 0.4f},
                status_.json, 15.0f, white);
        }
    }

private:
    // Refers to the status_ of the ReplayWindow, so changes show at the next drawing without being
    // passed on. That class declares status_ ahead of window_, which makes it outlive the overlay.
    const ReplayStatus& status_;
};

}  // namespace

ReplayWindow::ReplayWindow(engine::Engine& engine, const BattleSetup& setup,
                           std::unique_ptr<engine::KeyValueStore> store, const Settings& settings)
    : engine_(engine), setup_(setup), settings_(settings), pace_(settings.rate) {
    WindowSettings window;
    window.width = settings.width;
    window.height = settings.height;
    window.interactive = settings.interactive;
    window.audio = settings.interactive;
    window.acceptInput = false;  // a click or Escape must never reach the battle's views
    window_ = openGameWindow(engine, window);
    window_->addOverlay(std::make_unique<ReplayOverlay>(status_));
    keys_ = std::make_unique<engine::KeyWatch>();
    battle_ = std::make_unique<PreparedBattle>(engine, setup, std::move(store));
    status_.heading = "Replay " + setup.stage + ", seed " + std::to_string(setup.seed);
    // A scene without a controller is already over here, so ended() is true before the first drawn
    // frame and a script's settle does not wait.
    checkEnd();
    updateStatus();
}

// Defined here, where GameWindow and KeyWatch are complete types; the header just forward-declares
// them, and unique_ptr needs the full type to delete.
ReplayWindow::~ReplayWindow() = default;

std::string ReplayWindow::audioProblem() const { return window_->hasAudio() ? std::string() : window_->audioProblem(); }

void ReplayWindow::handleKeys() {
    for (const engine::KeyPress& press : keys_->take()) {
        switch (press.key) {
            case engine::Key::Escape: open_ = false; break;
            case engine::Key::P:
            case engine::Key::Space:
                // A held key repeats, which would flip the pause on and off. Slower and faster
                // accept repeats, so holding them walks through the rates.
                if (!press.repeat) pace_.togglePause();
                break;
            case engine::Key::Minus: pace_.slower(); break;
            case engine::Key::Plus: pace_.faster(); break;
            case engine::Key::Right: pace_.stepOnce(); break;
            case engine::Key::Other: break;
        }
    }
}

// The battle's frames are the fixed ones runBattle runs; the outcome is read after each, as
// runBattle's condition reads it. After the end the game goes on (its end screens move) but
// nothing it does changes the result taken.
void ReplayWindow::runBattleFrames(int frames) {
    for (int i = 0; i < frames && !engine_.hasQuit(); ++i) {
        engine_.step(engine::Engine::kFixedFrame);
        // Once the battle has ended the engine still steps but the count stands still. If it
        // settles on the third of eight frames at 8x, the other five move the scene and are not
        // added.
        if (!ended()) {
            ++battleFrames_;
            checkEnd();
        }
    }
}

// Settling is tested before the budget, so a battle that settles on the last frame allowed still
// gives a result. The first outcome stands, because later calls return at once.
void ReplayWindow::checkEnd() {
    if (ended()) return;
    if (battle_->hasController() && battle_->settled()) {
        result_ = battle_->report(true);
        status_.summary = summaryOf(setup_, *result_);
        status_.json = battleReportJson(setup_, *result_);
    } else if (!battle_->hasController()) {
        outOfBudget_ = true;
        status_.summary = "The battle scene has no battle to fight";
    } else if (battleFrames_ >= kBattleFrameBudget) {
        outOfBudget_ = true;
        status_.summary =
            "The battle did not end within " + std::to_string(kBattleFrameBudget / 3600) + " minutes of game time";
    }
}

void ReplayWindow::updateStatus() {
    status_.pace = pace_.label();
    status_.battleFrames = result_ ? result_->frames : battleFrames_;
}

bool ReplayWindow::drawFrame() {
    // Taken before the events and battle frames so that their time counts towards the 16,667
    // microseconds of a drawn frame; after a slower one sleep_until returns at once.
    const auto start = std::chrono::steady_clock::now();
    if (!window_->pollEvents(engine_)) open_ = false;
    handleKeys();
    // Checked after the keys and before the battle runs, so Escape stops the replay without
    // another battle frame or drawing.
    if (!open_ || engine_.hasQuit()) return false;
    runBattleFrames(pace_.framesForNextDraw());
    updateStatus();
    window_->present(engine_);
    if (settings_.interactive) std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    return true;
}

// Runs no battle frames, but takes pending keys first so the label in the picture shows the
// current pace. An Escape taken here ends the replay at the next drawFrame; the picture is still
// attempted.
bool ReplayWindow::screenshot(const std::filesystem::path& file, std::string& problem) {
    if (!window_->pollEvents(engine_)) open_ = false;
    handleKeys();
    updateStatus();
    return window_->screenshot(engine_, file, problem);
}

}  // namespace app

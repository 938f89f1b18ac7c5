#pragma once
// What the script driver asks of a window: frames that are drawn as they run, the frame as drawn
// saved to a file, and the player's keys and gamepad buttons.

#include <string>

#include "engine/ui/PlayerAction.h"

namespace engine {
class Engine;
}

namespace app {

class PlayWindow {
public:
    virtual ~PlayWindow() = default;
    // Runs that many fixed 1/60 s frames, drawing each one.
    virtual void runFrames(engine::Engine& engine, long long frames) = 0;
    // Draws the current frame and saves it as PNG; false with the reason in `problem`.
    virtual bool screenshot(engine::Engine& engine, const std::string& file, std::string& problem) = 0;
    // The figures of the last drawn frame as a JSON array (see the `dump` of PlayDump.h).
    virtual std::string figuresJson() const = 0;
    // What the key or gamepad button asks, as the window does it for the player.
    virtual void act(engine::Engine& engine, engine::PlayerAction action) = 0;

protected:
    PlayWindow() = default;
    PlayWindow(const PlayWindow&) = default;
    PlayWindow& operator=(const PlayWindow&) = default;
};

}  // namespace app

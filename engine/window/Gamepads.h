#pragma once
// SDL's game controllers as the player's hands: every controller plugged in is opened (and
// closed when it goes), and its events become actions. The d-pad and the left stick move the
// focus, A presses, B is back, the shoulder buttons make the battle slower and faster. The
// stick counts as a press when pushed past half way and is let go below a third, so one push
// is one move.

#include <map>
#include <optional>

#include "engine/ui/PlayerAction.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class Gamepads {
public:
    // After the window is open. Without the controller subsystem there are simply no pads.
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // The action of a controller event, if it is one; device events open and close pads.
    std::optional<PlayerAction> handle(const SDL_Event& event);
    std::size_t count() const { return pads_.size(); }

private:
    struct Stick {
        int x = 0, y = 0;  // -1, 0, 1: where it is pushed
    };
    void open(int deviceIndex);

    bool running_ = false;
    std::map<int, _SDL_GameController*> pads_;  // by joystick instance id
    std::map<int, Stick> sticks_;
};

}  // namespace engine

/*
 * Turns SDL controller events into PlayerActions. Pads found at construction or announced later
 * are held by joystick instance id until they are unplugged or this object goes. handle gives an
 * action for a mapped button or a fresh push of the left stick, and nothing for the device events
 * it acts on; the remembered stick positions tell a fresh push from a held one.
 */
#include "engine/window/Gamepads.h"

#include <SDL.h>

namespace engine {

namespace {

constexpr int kPushed = 16384;  // half way
constexpr int kLetGo = 10923;   // a third

// The stick's new position on one axis, with the hysteresis that keeps a push from repeating.
int pushed(int was, int value) {
    if (value >= kPushed) return 1;
    if (value <= -kPushed) return -1;
    if (value > -kLetGo && value < kLetGo) return 0;
    // Between the thresholds the old position stands: 12000 stays 1 after a push but stays 0 from
    // rest, so a stick trembling around half way gives one move.
    return was;
}

std::optional<PlayerAction> buttonAction(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PlayerAction::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PlayerAction::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PlayerAction::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PlayerAction::Right;
        case SDL_CONTROLLER_BUTTON_A: return PlayerAction::Press;
        case SDL_CONTROLLER_BUTTON_B: return PlayerAction::Back;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PlayerAction::Slower;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PlayerAction::Faster;
        default: return std::nullopt;
    }
}

}  // namespace

Gamepads::Gamepads() {
    running_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!running_) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
}

Gamepads::~Gamepads() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    // SDL counts subsystem starts, so this quit is made only to match an init that succeeded.
    if (running_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    // Keyed by instance id because device indexes shift as pads come and go, and the later events
    // carry the instance id.
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (pads_.count(id)) {
        // SDL counts opens of the same pad, so this close undoes the second one and the pad stays
        // open.
        SDL_GameControllerClose(pad);  // opened already (it was there at start and is announced too)
        return;
    }
    pads_[id] = pad;
}

std::optional<PlayerAction> Gamepads::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: open(event.cdevice.which); return std::nullopt;
        case SDL_CONTROLLERDEVICEREMOVED: {
            if (auto it = pads_.find(event.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            sticks_.erase(event.cdevice.which);
            return std::nullopt;
        }
        case SDL_CONTROLLERBUTTONDOWN: return buttonAction(event.cbutton.button);
        case SDL_CONTROLLERAXISMOTION: {
            const bool horizontal = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
            if (!horizontal && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return std::nullopt;
            Stick& stick = sticks_[event.caxis.which];
            int& position = horizontal ? stick.x : stick.y;
            const int now = pushed(position, event.caxis.value);
            // A swing straight from one side to the other counts as a push; a return to the middle
            // does not, but is stored so the next push counts.
            const bool newPush = now != 0 && now != position;
            position = now;
            if (!newPush) return std::nullopt;
            if (horizontal) return now > 0 ? PlayerAction::Right : PlayerAction::Left;
            return now > 0 ? PlayerAction::Down : PlayerAction::Up;  // the axis points down
        }
        default: return std::nullopt;
    }
}

}  // namespace engine

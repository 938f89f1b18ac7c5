/*
 * Records key presses through an SDL event watch, separately from the normal event queue. SDL
 * calls heard() as each event is queued, heard() appends key-downs to presses_, and take() hands
 * them over. The mutex guards that list, because SDL may call a watch from another thread. press()
 * queues synthetic events that take the same route.
 */
#include "engine/window/KeyWatch.h"

#include <SDL.h>

namespace engine {

namespace {

Key keyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_SPACE: return Key::Space;
        case SDLK_p: return Key::P;
        case SDLK_PLUS:
        case SDLK_EQUALS:  // + without Shift on most layouts
        case SDLK_KP_PLUS: return Key::Plus;
        case SDLK_MINUS:
        case SDLK_KP_MINUS: return Key::Minus;
        case SDLK_RIGHT: return Key::Right;
        default: return Key::Other;
    }
}

// Picks one code for keys that keyOf() maps from several, so keyOf(codeOf(key)) gives the key
// back.
SDL_Keycode codeOf(Key key) {
    switch (key) {
        case Key::Escape: return SDLK_ESCAPE;
        case Key::Space: return SDLK_SPACE;
        case Key::P: return SDLK_p;
        case Key::Plus: return SDLK_PLUS;
        case Key::Minus: return SDLK_MINUS;
        case Key::Right: return SDLK_RIGHT;
        case Key::Other: break;
    }
    return SDLK_UNKNOWN;
}

}  // namespace

KeyWatch::KeyWatch() { SDL_AddEventWatch(&KeyWatch::heard, this); }

// SDL finds the watch by function and pointer, so both must match those passed in the constructor.
KeyWatch::~KeyWatch() { SDL_DelEventWatch(&KeyWatch::heard, this); }

int KeyWatch::heard(void* watch, SDL_Event* event) {
    if (event->type != SDL_KEYDOWN) return 1;
    auto* self = static_cast<KeyWatch*>(watch);
    const std::lock_guard lock(self->mutex_);
    self->presses_.push_back(KeyPress{keyOf(event->key.keysym.sym), event->key.repeat != 0});
    // SDL ignores a watch's return value; the event stays queued for the others.
    return 1;
}

std::vector<KeyPress> KeyWatch::take() {
    const std::lock_guard lock(mutex_);
    std::vector<KeyPress> presses;
    // Swapping under the lock empties the list in the same step, so no press is lost or returned
    // twice.
    presses.swap(presses_);
    return presses;
}

void KeyWatch::press(Key key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = codeOf(key);
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    if (SDL_Window* focus = SDL_GetKeyboardFocus()) event.key.windowID = SDL_GetWindowID(focus);
    // SDL copies the event into its queue, so the same struct can be changed and pushed again as
    // the release.
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

}  // namespace engine

#pragma once
// The key presses the window receives, heard as they are queued: a mode that keeps the window's
// own input handling off (a replay, whose battle must not be touched) still gets the keys it
// handles itself. A scripted run can queue presses as a person's stand-in.

#include <mutex>
#include <vector>

union SDL_Event;

namespace engine {

enum class Key { Other, Escape, Space, P, Plus, Minus, Right };

struct KeyPress {
    Key key = Key::Other;
    bool repeat = false;  // the key held down
};

class KeyWatch {
public:
    // After the window is open (its video subsystem running).
    KeyWatch();
    ~KeyWatch();
    KeyWatch(const KeyWatch&) = delete;
    KeyWatch& operator=(const KeyWatch&) = delete;

    // The presses queued since the last call, oldest first.
    std::vector<KeyPress> take();

    // Queues a press and release of the key, as if it had been pressed in the window.
    static void press(Key key);

private:
    static int heard(void* watch, SDL_Event* event);

    std::mutex mutex_;
    std::vector<KeyPress> presses_;
};

}  // namespace engine

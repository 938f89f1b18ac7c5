// The player's hold on the battle camera in a window of this process: the wheel zooms in and out,
// the arrow keys and a drag with the mouse pan along the ground, and 0 gives the framing back.

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "BossBattle.h"
#include "app/window/WindowMode.h"
#include "support/VirtualDisplay.h"

namespace {

using engine::Vec3;

class BattleCameraControls : public ::testing::Test {
protected:
    void SetUp() override {
        std::string problem;
        if (test_support::VirtualDisplay::ensure(problem).empty()) GTEST_SKIP() << problem;
        engine_ = window_test::bossBattle(2, 2, 2);
        app::WindowSettings settings;
        settings.interactive = false;
        settings.audio = false;
        settings.acceptInput = true;
        settings.width = 320;
        settings.height = 180;
        window_ = app::openGameWindow(*engine_, settings);
        frames(3);  // the countdown: the armies stand, the framing has settled on them
    }
    void TearDown() override {
        window_.reset();
        if (engine_) engine_->quit();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            window_->pollEvents(*engine_);
            window_->step(*engine_, engine::Engine::kFixedFrame);
            window_->present(*engine_);
        }
    }
    Vec3 eye() const { return window_->lastDrawList().view.eye; }

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::GameWindow> window_;
};

void push(SDL_Event event) { SDL_PushEvent(&event); }

SDL_Event key(SDL_Keycode code) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = code;
    return event;
}

SDL_Event wheel(int steps) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = steps;
    return event;
}

SDL_Event button(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event drag(int x, int y, int dx, int dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return event;
}

// The camera looks north (+z) and down: nearer is lower and further north, the picture's right
// is east (+x).
TEST_F(BattleCameraControls, WheelZoomsArrowsAndDragPanAndZeroGivesTheFramingBack) {
    const struct {
        const char* what;
        std::function<void()> act;
        Vec3 direction;  // the way the eye must move (only the signs of the axes named)
    } cases[] = {
        {"wheel up: nearer", [] { push(wheel(1)); }, Vec3(0.0f, -1.0f, 1.0f)},
        {"wheel down: farther", [] { push(wheel(-2)); }, Vec3(0.0f, 1.0f, -1.0f)},
        {"right arrow", [] { push(key(SDLK_RIGHT)); }, Vec3(1.0f, 0.0f, 0.0f)},
        {"left arrow", [] { push(key(SDLK_LEFT)); }, Vec3(-1.0f, 0.0f, 0.0f)},
        {"up arrow: forward", [] { push(key(SDLK_UP)); }, Vec3(0.0f, 0.0f, 1.0f)},
        {"down arrow: back", [] { push(key(SDLK_DOWN)); }, Vec3(0.0f, 0.0f, -1.0f)},
        {"drag to the left: the field slides east into view",
         [] {
             push(button(SDL_MOUSEBUTTONDOWN, 160, 90));
             push(drag(140, 90, -20, 0));
             push(drag(120, 90, -20, 0));
             push(button(SDL_MOUSEBUTTONUP, 120, 90));
         },
         Vec3(1.0f, 0.0f, 0.0f)},
        {"drag downwards: the field slides north into view",
         [] {
             push(button(SDL_MOUSEBUTTONDOWN, 160, 60));
             push(drag(160, 80, 0, 20));
             push(drag(160, 100, 0, 20));
             push(button(SDL_MOUSEBUTTONUP, 160, 100));
         },
         Vec3(0.0f, 0.0f, 1.0f)},
    };
    const Vec3 framed = eye();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        frames(1);
        const Vec3 moved = eye() - framed;
        for (int axis = 0; axis < 3; ++axis) {
            if (c.direction[axis] != 0.0f) {
                EXPECT_GT(moved[axis] * c.direction[axis], 0.3f) << "axis " << axis;
            } else {
                EXPECT_NEAR(moved[axis], 0.0f, 0.3f) << "axis " << axis;
            }
        }
        push(key(SDLK_0));
        frames(1);
        EXPECT_NEAR(glm::length(eye() - framed), 0.0f, 0.05f);
    }
}

}  // namespace

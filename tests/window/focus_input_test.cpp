// The player's keys and gamepad in a window of this process: Tab, the arrows and Enter move the
// focus and press, a game controller (SDL's virtual one, plugged in while the game runs) does the
// same with its d-pad, stick, A and B, its shoulder buttons change the speed, and the focused
// button is ringed in the picture.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "PictureCheck.h"
#include "app/window/WindowMode.h"
#include "engine/core/Engine.h"
#include "engine/core/TimeScaleControl.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIFocus.h"
#include "engine/ui/UIImage.h"
#include "support/RunProgram.h"
#include "support/VirtualDisplay.h"

namespace {

using engine::Vec2;

// Fixture for both tests: it opens a window on a virtual display and lays out three buttons that
// count their clicks. Input is only queued or set on the virtual pad; it takes effect when
// frames() next polls, so a check has to follow at least one frame.
class FocusInput : public ::testing::Test {
protected:
    void SetUp() override {
        std::string problem;
        // GTEST_SKIP returns from SetUp here, leaving engine_ and window_ null, which TearDown has
        // to cope with.
        if (test_support::VirtualDisplay::ensure(problem).empty()) GTEST_SKIP() << problem;
        engine_ = std::make_unique<engine::Engine>(3);
        app::WindowSettings settings;
        settings.interactive = false;
        settings.audio = false;
        settings.acceptInput = true;
        window_ = app::openGameWindow(*engine_, settings);
        // Play, Shop | Close: a row of two and one beneath the first.
        button("btnPlay", Vec2(440.0f, 300.0f));
        button("btnShop", Vec2(840.0f, 300.0f));
        button("btnClose", Vec2(440.0f, 500.0f));
    }
    // The window goes before the engine it was opened on is told to quit. After a skipped SetUp
    // there is no engine, hence the test for null.
    void TearDown() override {
        window_.reset();
        if (engine_) engine_->quit();
    }

    void button(const std::string& name, Vec2 at) {
        engine::GameObject* object = engine_->createObject(name);
        object->addComponent<engine::RectLayout>()->place(Vec2(0.0f), at, Vec2(300.0f, 100.0f));
        object->addComponent<engine::UIImage>("button");
        auto* made = object->addComponent<engine::UIButton>("op" + name);
        made->caption = name;
        // The name is captured by value because the handler outlives this call. A first click
        // starts from 0, since the map creates missing counters as zero.
        made->onClick = [this, name] { ++clicks_[name]; };
    }
    // Polling comes first, so an event queued before the call is handled in the first of these
    // frames and its result is already in the picture presented at the end of it.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            window_->pollEvents(*engine_);
            window_->step(*engine_, engine::Engine::kFixedFrame);
            window_->present(*engine_);
        }
    }
    // Sends a key-down without a key-up and runs the one frame that handles it. SDL_PushEvent
    // copies the event, so the local may go out of scope.
    void key(SDL_Keycode code, Uint16 modifiers = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
        frames(1);
    }
    std::string focused() {
        engine::UIButton* button = engine_->system<engine::UIFocus>().focused();
        return button ? button->name() : "(none)";
    }
    // Pixels of the focus ring's colour.
    std::size_t ringPixels(const char* name) {
        const auto file = dir_.path() / (std::string(name) + ".png");
        std::string problem;
        EXPECT_TRUE(window_->screenshot(*engine_, file, problem)) << problem;
        engine::Picture picture;
        EXPECT_TRUE(engine::readPng(file, picture, problem)) << problem;
        // Set WINDOW_TEST_PICTURES to an existing directory to keep the pictures for viewing;
        // copy_file throws if the directory is not there. Overwriting lets a second run replace
        // the first one's files.
        if (const char* keep = std::getenv("WINDOW_TEST_PICTURES")) {
            std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        return window_test::pixelsNear(picture, 140, 242, 255, 30);
    }

    test_support::TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::GameWindow> window_;
    std::map<std::string, int> clicks_;
};

TEST_F(FocusInput, TheKeyboardMovesTheFocusPressesAndGoesBackAndTheFocusIsRinged) {
    frames(1);
    EXPECT_LT(ringPixels("focus-none"), 50u) << "no ring before a key is pressed";
    key(SDLK_TAB);
    EXPECT_EQ(focused(), "btnPlay");
    EXPECT_GT(ringPixels("focus-play"), 1000u);
    key(SDLK_RIGHT);
    EXPECT_EQ(focused(), "btnShop");
    key(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_EQ(focused(), "btnPlay");
    key(SDLK_DOWN);
    EXPECT_EQ(focused(), "btnClose");
    // Up returns from btnClose to btnPlay. That is not checked by itself: the click that Enter
    // adds to btnPlay shows it.
    key(SDLK_UP);
    key(SDLK_RETURN);
    EXPECT_EQ(clicks_["btnPlay"], 1);
    // The focus is still on btnPlay, so the click on btnClose shows that Escape finds its button
    // without the focus.
    key(SDLK_ESCAPE);
    EXPECT_EQ(clicks_["btnClose"], 1) << "Escape presses the close button";
    key(SDLK_RETURN, KMOD_LALT);
    EXPECT_EQ(clicks_["btnPlay"], 1) << "Alt+Enter is full screen, no press";
}

TEST_F(FocusInput, AGamepadPluggedInMovesTheFocusPressesAndChangesTheSpeed) {
    // The result is a device index, or negative on failure. It is not the instance id by which SDL
    // knows an opened joystick.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    frames(2);
    ASSERT_EQ(window_->gamepads(), 1u) << "the pad plugged in is opened";
    // SDL_JoystickFromInstanceID finds only joysticks that are already open, so this must come
    // after the frames in which the window opened the pad.
    SDL_Joystick* pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(pad, nullptr);
    // Press and release each get a frame of their own; set within one frame, the button could be
    // up again before it was polled.
    auto press = [&](SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(pad, button, SDL_PRESSED);
        frames(1);
        SDL_JoystickSetVirtualButton(pad, button, SDL_RELEASED);
        frames(1);
    };
    // The axis keeps its value until the next call, so a test centres the stick itself before a
    // new push.
    auto stick = [&](SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(pad, axis, value);
        frames(1);
    };

    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "btnPlay") << "the first move focuses the first button";
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(focused(), "btnShop");
    stick(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    EXPECT_EQ(focused(), "btnPlay");
    stick(SDL_CONTROLLER_AXIS_LEFTX, -20000);  // still pushed: no second move
    // Back to the centre, so that the push along the other axis starts from rest.
    stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
    stick(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    EXPECT_EQ(focused(), "btnClose");
    stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
    stick(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    EXPECT_EQ(focused(), "btnPlay");
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(clicks_["btnPlay"], 1);
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(clicks_["btnClose"], 1);

    press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_FLOAT_EQ(engine_->system<engine::TimeScaleControl>().speed(), 2.0f);
    press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    // The first press leads down from 2 and the second goes on from there, ending at 0.5.
    press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_FLOAT_EQ(engine_->system<engine::TimeScaleControl>().speed(), 0.5f);

    // Detaching takes the device index again. The pad pointer must not be used after this, as the
    // window closes the joystick in the frames that follow.
    SDL_JoystickDetachVirtual(device);
    frames(2);
    EXPECT_EQ(window_->gamepads(), 0u) << "a pad pulled out is closed";
}

}  // namespace

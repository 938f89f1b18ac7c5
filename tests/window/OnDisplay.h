/*
 * A fixture that owns one engine and the window drawing it. SetUp settles the display, the sound
 * driver and the picture folder before the first window opens; a test then fills the engine with
 * ground() and camera(), advances it with frames() and captures it with shoot(). Wherever an
 * engine is replaced or torn down, its window goes first.
 */
#pragma once
// Tests that draw in a window of this process: on the display in DISPLAY, else on a virtual one
// (Xvfb); they skip when there is neither. Set WINDOW_TEST_PICTURES to a folder to keep the
// pictures.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "PictureCheck.h"
#include "app/window/WindowMode.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/window/PngFile.h"
#include "support/RunProgram.h"
#include "support/VirtualDisplay.h"

namespace window_test {

class OnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        std::string problem;
        // The skip returns from SetUp at once, leaving engine_ and window_ null.
        if (test_support::VirtualDisplay::ensure(problem).empty()) GTEST_SKIP() << problem;
        // Set before the window opens, so that SDL picks its dummy driver and needs no sound
        // device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (const char* keep = std::getenv("WINDOW_TEST_PICTURES")) folder_ = keep;
        // Without a chosen folder the pictures go to the temporary one, which disappears with the
        // fixture.
        if (folder_.empty()) folder_ = dir_.path();
        std::filesystem::create_directories(folder_);
        use(std::make_unique<engine::Engine>(3));
    }
    // Draws that engine from now on, in a new window.
    void use(std::unique_ptr<engine::Engine> engine) {
        // The old window was opened on the old engine, so it closes before that engine quits and
        // is replaced.
        window_.reset();
        if (engine_) engine_->quit();
        engine_ = std::move(engine);
        app::WindowSettings settings;
        settings.interactive = false;
        window_ = app::openGameWindow(*engine_, settings);
    }
    // Events are polled before the step, so one pushed beforehand is taken up in the first frame.
    // The fixed step makes game time depend on the count, not on how fast the machine draws.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            window_->pollEvents(*engine_);
            window_->step(*engine_, engine::Engine::kFixedFrame);
            window_->present(*engine_);
        }
    }
    // The pointer moves to that point of the window, as the player's mouse moves it.
    void movePointer(engine::Vec2 at) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        // Fractions are cut off: 12.7 becomes 12.
        event.motion.x = static_cast<int>(at.x);
        event.motion.y = static_cast<int>(at.y);
        SDL_PushEvent(&event);
        // One frame runs so that the queued motion has been polled by the time this returns.
        frames(1);
    }
    engine::Vec2 windowSize() const {
        int width = 0, height = 0;
        window_->window().size(width, height);
        return engine::Vec2(static_cast<float>(width), static_cast<float>(height));
    }
    void TearDown() override {
        window_.reset();
        // TearDown also runs after a skipped SetUp, when there is no engine.
        if (engine_) engine_->quit();
    }

    // The picture is read back from the PNG, so a check sees what was really saved. A failure
    // marks the test as failed without stopping it, so the caller still receives a picture, which
    // may then be empty.
    engine::Picture shoot(const std::string& name) {
        const auto file = folder_ / (name + ".png");
        std::string problem;
        EXPECT_TRUE(window_->screenshot(*engine_, file, problem)) << problem;
        engine::Picture picture;
        EXPECT_TRUE(engine::readPng(file, picture, problem)) << problem;
        return picture;
    }

    void ground() {
        engine::GameObject* ground = engine_->createObject("Ground");
        // For a cube of side 1 centred on its position, a height of 0.1 at y -0.05 puts the top
        // face at y 0, with x from -20 to 20 and z from -8 to 16.
        ground->transform().setPosition({0.0f, -0.05f, 4.0f});
        ground->transform().setLocalScale({40.0f, 0.1f, 24.0f});
        ground->addComponent<engine::MeshRenderer>("Cube")->material().color = engine::Color(0.36f, 0.45f, 0.27f, 1.0f);
        engine_->createObject("Sun")->addComponent<engine::Light>(glm::normalize(engine::Vec3(-0.4f, -1.0f, 0.5f)),
                                                                  engine::kWhite);
    }

    engine::Camera* camera(const engine::Vec3& at, const engine::Vec3& lookAt, float fov) {
        engine::GameObject* object = engine_->createObject("Main Camera");
        object->transform().setPosition(at);
        // The two points must differ, since a zero vector has no direction to normalise.
        const engine::Vec3 d = glm::normalize(lookAt - at);
        // Pitch about x applies first, then yaw about y, so the view never rolls. From (0, 5, -5)
        // towards the origin, d is about (0, -0.71, 0.71): yaw 0 and pitch 45 degrees, which tips
        // the +z axis down onto d.
        object->transform().setRotation(glm::angleAxis(std::atan2(d.x, d.z), engine::Vec3(0.0f, 1.0f, 0.0f)) *
                                        glm::angleAxis(std::asin(-d.y), engine::Vec3(1.0f, 0.0f, 0.0f)));
        return object->addComponent<engine::Camera>(fov, 0.3f, 100.0f);
    }

    // Members are destroyed in reverse order: the window before its engine, and the temporary
    // folder last.
    test_support::TempDir dir_;
    std::filesystem::path folder_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::GameWindow> window_;
};

}  // namespace window_test

// Every screen at the window shapes players have (16:9, a phone's 19.5:9, 4:3 and a wide strip),
// resized while it is open: what is drawn stays inside the window, a button on a bar or a panel
// stays on it, and no two buttons overlap.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "OnDisplay.h"
#include "content/ContentCatalog.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "engine/window/UiPainter.h"
#include "state/GameMgr.h"
#include "state/SharedNames.h"

namespace {

using engine::UiRect;
using engine::UISystem;

// A window size in pixels with the label used in traces and picture names. The heights follow from
// the width: 1280 * 9 / 19.5 is about 591.
struct Shape {
    const char* name;
    int width, height;
};
// Within the virtual display's 1280 x 720.
const Shape kShapes[] = {{"16:9", 1280, 720}, {"19.5:9", 1280, 591}, {"4:3", 960, 720}, {"1280x540", 1280, 540}};

// How to reach one screen: load the scene, then press the listed operations in order. The scene is
// only a view, so it must refer to a name that outlives the table.
struct Screen {
    const char* name;
    std::string_view scene;
    std::vector<std::pair<std::string, std::string>> presses;  // operation, argument ("" for none)
};

std::string describe(const engine::GameObject& object, const UiRect& r) {
    std::ostringstream text;
    text << object.name() << " at (" << r.x << ", " << r.y << ") " << r.width << " x " << r.height;
    return text.str();
}

// True when the rectangles share more than a pixel in both directions. Edges that touch or round
// into each other do not count: if a ends at 100 and b starts at 99.5, then 99 > 99.5 fails and
// they are apart.
bool overlap(const UiRect& a, const UiRect& b) {
    const float slack = 1.0f;
    return a.x + a.width - slack > b.x && b.x + b.width - slack > a.x && a.y + a.height - slack > b.y &&
           b.y + b.height - slack > a.y;
}

// Here the slack works the other way and forgives up to a pixel beyond each edge: a left edge at
// -0.8 still counts as inside a window that starts at 0.
bool inside(const UiRect& inner, const UiRect& outer) {
    const float slack = 1.0f;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

// Walks up from the object's parent to the root, so an object is not its own ancestor.
bool isAncestor(const engine::GameObject& ancestor, const engine::GameObject& object) {
    for (const engine::Transform* up = object.transform().parent(); up; up = up->parent()) {
        if (&up->gameObject() == &ancestor) return true;
    }
    return false;
}

// Fixture that opens a screen with openScreen() and measures it with checkDrawn(). The second
// reads what the painter recorded, so the screen has to be drawn at the current size in between.
class ScreenShapes : public window_test::OnDisplay {
protected:
    // A player who has cleared the first world's nine stages, with coins, gems and three kinds.
    void openScreen(const Screen& screen) {
        auto engine = std::make_unique<engine::Engine>(3);
        // The store lives in memory, so each screen starts from the same progress and nothing is
        // kept between runs. It must be in place before the manager writes to it.
        engine->setPrefs(engine::KeyValueStore::openInMemory());
        content::registerGameContent(*engine);
        auto& manager = com::FarrowTK::GameMgr::Instance();
        // Keeps the manager, and the progress it holds, alive through the scene load below.
        engine->dontDestroyOnLoad(&manager.gameObject());
        manager.startGameMgr();
        for (int stage = 1; stage <= 9; ++stage)
            manager.writeEncipheredInt("CLEARED_STAGE_1_" + std::to_string(stage), 3);
        manager.writeEncipheredInt("NO_PLAYERCOINS", 99999);
        manager.writeEncipheredInt("NO_PLAYERGEMS", 25);
        for (const char* key : {"UNLOCKED_UNIT_HANDGUN", "UNLOCKED_UNIT_MACHINEGUN"})
            manager.writeEncipheredText(key, "Yea");
        for (const char* key : {"SANDBOX_MODE_UNLOCKED", "FIRST_GAME_ENTRY"}) engine->prefs().setInt(key, 1);
        engine->prefs().setString("ACCEPT_PRIVACY_POLICY", "YES");
        manager.startGameMgr();  // reads the progress just written
        // The battle scene needs a stage and an army chosen beforehand, so they are set before it
        // loads. The total has to match the kinds: 8 + 4 = 12.
        if (screen.scene == com::FarrowTK::SharedNames::kBattleScene) {
            manager.currStage = "1_5";
            manager.noPlayerUnits = 12;
            manager.noStickFootSoldier = 8;
            manager.noStickHandGun = 4;
        }
        engine->loadSceneNow(std::string(screen.scene));
        // Hands the engine over to the fixture; the local pointer is empty from here on, and ui()
        // works on the new engine.
        use(std::move(engine));
        frames(90);
        for (const auto& [operation, argument] : screen.presses) {
            // An empty argument selects the form of press() that takes the operation alone.
            // Anything but a click is fatal, since the checks would otherwise measure the wrong
            // screen.
            const auto result = argument.empty() ? ui().press(operation) : ui().press(operation, argument);
            ASSERT_EQ(result, UISystem::PressResult::Clicked) << operation << " " << argument;
            frames(60);
        }
    }
    UISystem& ui() { return engine_->system<UISystem>(); }

    // What the painter drew last, checked against the window of that shape.
    void checkDrawn(const Shape& shape) {
        const engine::UiPainter& painter = window_->painter();
        const UiRect windowRect{0.0f, 0.0f, static_cast<float>(shape.width), static_cast<float>(shape.height)};
        struct Drawn {
            engine::GameObject* object;
            UiRect rect;
        };
        std::vector<Drawn> buttons, panels;
        int drawn = 0;
        for (engine::UIElement* element : ui().elements<engine::UIElement>(UISystem::Which::Visible)) {
            UiRect rect;
            // Elements that count as visible but were not painted, or have no area, are left out.
            // The count of the rest guards against a blank screen passing because there was
            // nothing to check.
            if (!painter.drawnRect(element->gameObject(), rect) || rect.width <= 0.0f || rect.height <= 0.0f) continue;
            ++drawn;
            EXPECT_TRUE(inside(rect, windowRect)) << describe(element->gameObject(), rect) << " leaves the window";
            // An image on the same object as a button is that button's own face. It goes in
            // neither list, or the button would be found to lie on itself.
            if (dynamic_cast<engine::UIButton*>(element)) {
                buttons.push_back({&element->gameObject(), rect});
            } else if (dynamic_cast<engine::UIImage*>(element) &&
                       !element->gameObject().getComponent<engine::UIButton>()) {
                panels.push_back({&element->gameObject(), rect});
            }
        }
        EXPECT_GT(drawn, 3) << "the screen was drawn";
        // A button on a bar or a panel (an image at least its size, on its parent or beside it)
        // lies wholly on one of them.
        for (const Drawn& button : buttons) {
            const engine::Transform* parent = button.object->transform().parent();
            std::vector<const Drawn*> holders;
            for (const Drawn& panel : panels) {
                // Two objects without a parent also count as side by side, because both parents
                // are null.
                const bool onIt = &panel.object->transform() == parent || panel.object->transform().parent() == parent;
                // Size is compared by area, which keeps small icons out: beside a 300 x 100 button
                // (30000), a 50 x 50 icon (2500) is no holder.
                if (onIt && panel.rect.width * panel.rect.height >= button.rect.width * button.rect.height)
                    holders.push_back(&panel);
            }
            // A button with no such image around it stands free and has only the window to stay
            // within.
            if (holders.empty()) continue;
            bool held = false;
            // One holder is enough, as several panels may share the button's parent. The message
            // below names just the first of them.
            for (const Drawn* panel : holders) held = held || inside(button.rect, panel->rect);
            EXPECT_TRUE(held) << describe(*button.object, button.rect) << " is off its bar or panel "
                              << describe(*holders.front()->object, holders.front()->rect);
        }
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            // Starting at i + 1 compares each pair once and no button with itself.
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                // A button nested in another overlaps it by design. Both directions are tested
                // because the order of the list does not tell which one is the outer.
                if (isAncestor(*buttons[i].object, *buttons[j].object) ||
                    isAncestor(*buttons[j].object, *buttons[i].object))
                    continue;
                EXPECT_FALSE(overlap(buttons[i].rect, buttons[j].rect))
                    << describe(*buttons[i].object, buttons[i].rect) << " overlaps "
                    << describe(*buttons[j].object, buttons[j].rect);
            }
        }
    }
};

TEST_F(ScreenShapes, EveryScreenFitsEveryWindowShapeAndFollowsAResize) {
    using com::FarrowTK::SharedNames::kBattleScene;
    using com::FarrowTK::SharedNames::kSandboxScene;
    using com::FarrowTK::SharedNames::kSelectStageScene;
    using com::FarrowTK::SharedNames::kTitleScene;
    using com::FarrowTK::SharedNames::kTrainingScene;
    // The army view and the shop are not scenes of their own: they open from the stage map by a
    // press.
    const std::vector<Screen> screens = {
        {"title", kTitleScene, {}},
        {"stage map", kSelectStageScene, {}},
        {"army view", kSelectStageScene, {{"selectStage", "1_BOSS"}}},
        {"shop", kSelectStageScene, {{"showShopView", "Coins"}}},
        {"training", kTrainingScene, {}},
        {"sandbox", kSandboxScene, {}},
        {"battle", kBattleScene, {}},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        openScreen(screen);
        // A failed ASSERT in openScreen() leaves only that function, so the test has to stop
        // itself here.
        if (HasFatalFailure()) return;
        // One window, resized from shape to shape and back to where it began.
        for (const Shape& shape : {kShapes[0], kShapes[1], kShapes[2], kShapes[3], kShapes[0]}) {
            SCOPED_TRACE(shape.name);
            window_->window().setWindowedSize(shape.width, shape.height);
            // Gives the resize time to reach the window and the layout before anything is
            // measured.
            frames(2);
            int width = 0, height = 0;
            window_->window().pixelSize(width, height);
            // Fatal, because checkDrawn() takes the shape's size as the window's edges and would
            // judge against the wrong rectangle if the real size differed.
            ASSERT_EQ(width, shape.width);
            ASSERT_EQ(height, shape.height);
            // Taken before checkDrawn(), so a picture of this shape exists even when the checks on
            // it fail.
            const engine::Picture picture = shoot(std::string(screen.name) + " " + shape.name);
            EXPECT_EQ(picture.width, shape.width);
            EXPECT_EQ(picture.height, shape.height);
            checkDrawn(shape);
        }
    }
}

}  // namespace

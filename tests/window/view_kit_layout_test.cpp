/*
 * Checks view layout, rich text splitting and the choice of button for Escape, using objects built
 * in code. Each test that needs an engine creates its own, so no objects carry over between tests.
 * The layout tests build objects through one helper, start a pass with the window size, then
 * compare the rectangles read back with hand-computed ones. The text and back-button tests call
 * free functions and inspect what they return.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/BackAction.h"
#include "engine/window/RichText.h"
#include "engine/window/UiLayout.h"

namespace {

using engine::UiLayout;
using engine::UiRect;
using engine::Vec2;

// Offset and size are in reference-screen units, and the anchor is a fraction of the parent, or of
// the window when the parent is null. The offset runs from the anchor point to the object's
// centre.
engine::GameObject* placed(engine::Engine& engine, const char* name, engine::GameObject* parent, Vec2 anchor,
                           Vec2 offset, Vec2 size) {
    engine::GameObject* object = engine.createObject(name, parent);
    object->addComponent<engine::RectLayout>()->place(anchor, offset, size);
    return object;
}

// x and y are the corner nearest the origin, not the centre. The tolerance of 0.01 absorbs float
// rounding from scaling.
void expectRect(const UiRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}

// Views are laid out on 1280 x 720 and scaled by the smaller ratio of the window; anchors follow
// the window's own shape.
TEST(UiLayout, ScalesTheReferenceScreenToTheWindow) {
    engine::Engine engine;
    auto* centred = placed(engine, "centred", nullptr, Vec2(0.5f), Vec2(0.0f), Vec2(200.0f, 100.0f));
    // Anchor (1, 1) with an offset of minus half the size puts the object flush in the far corner,
    // so its rectangle starts one full scaled size in from the window's edges.
    auto* corner = placed(engine, "corner", nullptr, Vec2(1.0f, 1.0f), Vec2(-50.0f, -25.0f), Vec2(100.0f, 50.0f));
    // The last two windows stretch one axis only: 1920 x 720 gives ratios 1.5 and 1, so the scale
    // stays 1 while anchored positions still move with the wider window.
    const struct {
        float width, height, scale;
    } windows[] = {{1280, 720, 1.0f}, {640, 360, 0.5f}, {1920, 720, 1.0f}, {1280, 1440, 1.0f}};
    for (const auto& w : windows) {
        UiLayout layout;
        layout.begin(w.width, w.height);
        EXPECT_FLOAT_EQ(layout.scale(), w.scale);
        expectRect(layout.rectOf(*centred), 0.5f * w.width - 100.0f * w.scale, 0.5f * w.height - 50.0f * w.scale,
                   200.0f * w.scale, 100.0f * w.scale);
        expectRect(layout.rectOf(*corner), w.width - 100.0f * w.scale, w.height - 50.0f * w.scale, 100.0f * w.scale,
                   50.0f * w.scale);
    }
}

// A pop-up growing in scales itself and its children about its centre.
TEST(UiLayout, AnObjectsScaleShrinksItAndItsChildrenAboutItsCentre) {
    engine::Engine engine;
    auto* panel = placed(engine, "panel", nullptr, Vec2(0.5f), Vec2(0.0f), Vec2(400.0f, 200.0f));
    auto* button = placed(engine, "button", panel, Vec2(1.0f, 1.0f), Vec2(-50.0f, -25.0f), Vec2(100.0f, 50.0f));
    panel->transform().setLocalScale(engine::Vec3(0.5f, 0.5f, 1.0f));
    UiLayout layout;
    layout.begin(1280.0f, 720.0f);
    expectRect(layout.rectOf(*panel), 540.0f, 310.0f, 200.0f, 100.0f);
    // Unscaled, the button's centre is (790, 435), which is (150, 75) from the panel's centre at
    // (640, 360). Halving gives (715, 397.5), and taking off half of 50 x 25 leaves (690, 385).
    expectRect(layout.rectOf(*button), 690.0f, 385.0f, 50.0f, 25.0f);
    panel->transform().setLocalScale(engine::Vec3(0.0f, 0.0f, 1.0f));
    // A new pass on the same layout has to pick up the changed scale; a zero on the parent
    // collapses the child's width too.
    layout.begin(1280.0f, 720.0f);
    EXPECT_FLOAT_EQ(layout.rectOf(*button).width, 0.0f);
}

TEST(RichText, SplitsMarkupIntoColouredRunsAndLines) {
    const engine::Color base(1.0f, 1.0f, 1.0f, 0.5f);
    const auto lines = engine::splitText("Get <color=#FF0000>2x</color> coins\n<b>now</b> <unknown>", base, true);
    // The size checks use ASSERT so that the test stops before indexing runs that do not exist.
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), 3u);
    EXPECT_EQ(lines[0][0].text, "Get ");
    EXPECT_EQ(lines[0][1].text, "2x");
    EXPECT_FLOAT_EQ(lines[0][1].color.r, 1.0f);
    EXPECT_FLOAT_EQ(lines[0][1].color.g, 0.0f);
    EXPECT_FLOAT_EQ(lines[0][1].color.a, 0.5f);  // the label's alpha carries into its runs
    EXPECT_EQ(lines[0][2].text, " coins");
    EXPECT_TRUE(lines[1][0].bold);
    EXPECT_EQ(lines[1].back().text, " <unknown>");  // unknown tags stay as text
    // A plain label shows its markup as it is.
    const auto plain = engine::splitText("<b>x</b>", base, false);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0][0].text, "<b>x</b>");
}

// Escape presses the top-most closing button; failing that the one way off the screen.
TEST(BackAction, PicksTheTopMostCloseButtonThenTheOnlyWayOut) {
    engine::Engine engine;
    auto button = [&](const char* name, const char* operation) {
        return engine.createObject(name)->addComponent<engine::UIButton>(operation);
    };
    engine::UIButton* play = button("btnPlay", "toGameScreen");
    engine::UIButton* home = button("btnHome", "toTitleScreen");
    engine::UIButton* stages = button("btnSelectStage", "toSelectStageScreen");
    engine::UIButton* exitSandbox = button("btnExitSandbox", "toTitleScreen");
    engine::UIButton* closeShop = button("btnHideShop", "hideShopView");
    engine::UIButton* back = button("btnBack", "pressBackButton");
    engine::UIButton* closeOffer = button("btnCloseDoubleCoins", "hideViewDoubleCoins");

    // Later entries in the list count as being on top.
    EXPECT_EQ(engine::backButton({play, back, closeShop}), closeShop);
    EXPECT_EQ(engine::backButton({closeShop, back}), back);
    // A closing button wins even when a way off the screen comes after it.
    EXPECT_EQ(engine::backButton({play, closeOffer, home}), closeOffer);
    // Only the title-screen button counts as a way out here; the buttons to the game and to stage
    // selection do not make the choice ambiguous.
    EXPECT_EQ(engine::backButton({play, home, stages}), home);
    EXPECT_EQ(engine::backButton({home, exitSandbox}), nullptr);  // two ways out: Escape leaves the choice
    EXPECT_EQ(engine::backButton({play}), nullptr);
    EXPECT_EQ(engine::backButton({}), nullptr);
}

}  // namespace

// Keyboard and gamepad focus on a screen's buttons: the first move focuses the first reachable
// button, directions reach the nearest button that way (those in line first), Tab wraps, buttons
// under a panel or hidden or greyed cannot be focused, and a press clicks the focused button.

#include "engine/ui/UIFocus.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIView.h"

namespace engine {
namespace {

class FocusTest : public ::testing::Test {
protected:
    // A button of 100 x 50 centred at (x, y) of the 1280 x 720 screen.
    UIButton* button(const std::string& name, float x, float y, GameObject* parent = nullptr) {
        GameObject* object = engine_.createObject(name, parent);
        object->addComponent<RectLayout>()->place(Vec2(0.0f), Vec2(x, y), Vec2(100.0f, 50.0f));
        object->addComponent<UIImage>("button");
        auto* made = object->addComponent<UIButton>("op" + name);
        made->onClick = [this, name] { ++clicks_[name]; };
        return made;
    }
    std::string focusedName() {
        UIButton* focused = focus().focused();
        return focused ? focused->name() : "(none)";
    }
    std::string after(FocusMove move) {
        focus().move(move);
        return focusedName();
    }
    UIFocus& focus() { return engine_.system<UIFocus>(); }

    Engine engine_;
    std::map<std::string, int> clicks_;
};

TEST_F(FocusTest, DirectionsReachTheNearestButtonThatWayAndStopAtTheEdge) {
    // a  b  c
    //  d        (d sits between a and b, lower)
    //    e      (e is far below, in line with b)
    button("a", 200, 100);
    button("b", 400, 100);
    button("c", 600, 100);
    button("d", 300, 200);
    button("e", 400, 500);
    EXPECT_EQ(focusedName(), "(none)");
    EXPECT_EQ(after(FocusMove::Right), "a") << "the first move focuses the first button";
    EXPECT_EQ(after(FocusMove::Right), "b");
    EXPECT_EQ(after(FocusMove::Right), "c");
    EXPECT_EQ(after(FocusMove::Right), "c") << "nothing further right: the focus stays";
    EXPECT_EQ(after(FocusMove::Left), "b");
    EXPECT_EQ(after(FocusMove::Down), "e") << "e is in line with b, d is not";
    EXPECT_EQ(after(FocusMove::Up), "b");
    EXPECT_EQ(after(FocusMove::Left), "a");
    EXPECT_EQ(after(FocusMove::Down), "d") << "no button in line below a: the nearest below";
    EXPECT_EQ(after(FocusMove::Up), "a");
}

TEST_F(FocusTest, TabStepsInDrawnOrderAndWraps) {
    button("a", 200, 100);
    button("b", 600, 600);
    button("c", 400, 300);
    EXPECT_EQ(after(FocusMove::Next), "a");
    EXPECT_EQ(after(FocusMove::Next), "b");
    EXPECT_EQ(after(FocusMove::Next), "c");
    EXPECT_EQ(after(FocusMove::Next), "a");
    EXPECT_EQ(after(FocusMove::Previous), "c");
}

TEST_F(FocusTest, OnlyButtonsThePlayerCouldClickTakeTheFocus) {
    UIButton* greyed = button("greyed", 200, 100);
    greyed->interactable = false;
    UIButton* hidden = button("hidden", 400, 100);
    hidden->gameObject().setActive(false);
    button("beneath", 640, 360);
    button("open", 640, 600);
    // A panel over the screen: its backdrop covers what is beneath; its own button is on top.
    GameObject* panel = engine_.createObject("panel");
    panel->addComponent<UIView>();
    panel->addComponent<RectLayout>();
    panel->addComponent<UIImage>();
    button("onPanel", 640, 200, panel);

    EXPECT_EQ(after(FocusMove::Next), "onPanel");
    EXPECT_EQ(after(FocusMove::Down), "onPanel") << "the buttons under the backdrop are out of reach";
    panel->setActive(false);
    EXPECT_EQ(focusedName(), "(none)") << "a focused button that is hidden drops the focus";
    EXPECT_EQ(after(FocusMove::Next), "beneath");
    EXPECT_EQ(after(FocusMove::Next), "open");
    EXPECT_EQ(after(FocusMove::Next), "beneath") << "the greyed and the hidden button are passed over";
}

TEST_F(FocusTest, APressClicksTheFocusedButtonAndBackPressesTheClosingOne) {
    button("btnPlay", 200, 100);
    button("btnClose", 600, 100);
    EXPECT_FALSE(focus().press()) << "with nothing focused a press only focuses";
    EXPECT_EQ(focusedName(), "btnPlay");
    EXPECT_TRUE(focus().press());
    EXPECT_EQ(clicks_["btnPlay"], 1);
    EXPECT_TRUE(focus().back());
    EXPECT_EQ(clicks_["btnClose"], 1) << "back presses the close button, wherever the focus is";
    EXPECT_FALSE(focus().act(PlayerAction::Faster)) << "the speed is not the screen's";
}

TEST_F(FocusTest, AFocusedButtonThatIsDestroyedDropsTheFocus) {
    UIButton* only = button("only", 200, 100);
    focus().move(FocusMove::Next);
    engine_.destroy(&only->gameObject());
    engine_.step();
    EXPECT_EQ(focusedName(), "(none)");
    EXPECT_EQ(focus().move(FocusMove::Down), nullptr);
}

}  // namespace
}  // namespace engine

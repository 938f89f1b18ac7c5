// The UI view kit: views shown and hidden, buttons bound to operations, labels, the scene loader
// and screen layout, as the headless driver and the window renderer read them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISceneLoader.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIView.h"
#include "support/ContractCounter.h"

using engine::Engine;
using engine::GameObject;
using engine::UIButton;
using engine::UILabel;
using engine::UISystem;
using engine::UIView;

namespace {

// Checks the UI kit by building small object trees in an Engine and reading them back through
// UISystem, with no window involved. The two helpers create a named object carrying a view or a
// button, and that object name is what the view, button and label queries report. The tests change
// activation, enabling or interactability and repeat the same queries to see what follows.
// Destroyed objects and requested scenes are checked after a step of the engine, while layout
// rectangles are computed directly from a given screen size.
UIView* makeView(Engine& engine, const std::string& name, GameObject* parent = nullptr) {
    return engine.createObject(name, parent)->addComponent<UIView>();
}

// The handler counts through the pointer, so the counter must stay alive as long as the button can
// be clicked. Several buttons may share one counter, which then gives the total over all of them.
UIButton* makeButton(Engine& engine, const std::string& name, GameObject* parent, const std::string& operation,
                     const std::string& argument, int* clicks) {
    auto* button = engine.createObject(name, parent)->addComponent<UIButton>(operation, argument);
    button->onClick = [clicks] { ++*clicks; };
    return button;
}

}  // namespace

TEST(UIViews, VisibilityFollowsTheParentsActivation) {
    Engine engine;
    UIView* shop = makeView(engine, "viewShop");
    UIView* panel = makeView(engine, "popupPanel", &shop->gameObject());
    UIView* notice = makeView(engine, "viewVideoFail");
    auto& ui = engine.system<UISystem>();
    // The comparison includes the order: the child view is listed straight after its parent, ahead
    // of the view created later.
    EXPECT_EQ(ui.visibleViews(), (std::vector<std::string>{"viewShop", "popupPanel", "viewVideoFail"}));

    shop->hide();
    EXPECT_FALSE(shop->isVisible());
    EXPECT_FALSE(panel->isVisible()) << "a view inside a hidden view is hidden";
    // Hiding the shop leaves the panel's own flag on. Visibility is worked out from the object and
    // its parents together, so isVisible() is false here while activeSelf() is still true.
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_EQ(ui.visibleViews(), (std::vector<std::string>{"viewVideoFail"}));

    // The panel is hidden while its parent is hidden too, so two flags are now off. Showing the
    // shop turns on one of them, and the panel needs its own show().
    panel->hide();
    shop->show();
    EXPECT_TRUE(shop->isVisible());
    EXPECT_FALSE(panel->isVisible()) << "showing the parent does not show a child hidden on its own";
    panel->show();
    EXPECT_TRUE(ui.isViewVisible("popupPanel"));

    notice->gameObject().setActive(false);  // a view kit hides a view by deactivating its object
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(ui.findView("viewVideoFail"), notice) << "hidden views can still be found by name";
    EXPECT_EQ(ui.findView("viewMissing"), nullptr);
}

TEST(UIButtons, ClickOnlyWhenShownAndInteractable) {
    struct Case {
        const char* what;
        bool viewActive, buttonActive, componentEnabled, interactable, bound, clicks;
    };
    // Each row after the first switches off exactly one condition, so a failing row names the
    // condition that was not respected.
    const Case cases[] = {
        {"shown and interactable", true, true, true, true, true, true},
        {"its view hidden", false, true, true, true, true, false},
        {"its own object inactive", true, false, true, true, true, false},
        {"component disabled", true, true, false, true, true, false},
        {"not interactable", true, true, true, false, true, false},
        {"no handler bound", true, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each row keeps the previous row's button out of the search by
        // operation.
        Engine engine;
        int clicks = 0;
        UIView* view = makeView(engine, "viewDoubleCoins");
        UIButton* button = makeButton(engine, "btnUseGem", &view->gameObject(), "useGemToDoubleCoins", "", &clicks);
        // The button stays shown and interactable, so the missing handler is all that separates
        // this row from the first.
        if (!c.bound) button->onClick = nullptr;
        button->gameObject().setActive(c.buttonActive);
        button->setEnabled(c.componentEnabled);
        button->interactable = c.interactable;
        view->setVisible(c.viewActive);
        // Made before click() and press(), so that the count read at the end of the row covers
        // both calls.
        const test_support::ContractCounter contracts;  // an unbound operation is a layout fault

        EXPECT_EQ(button->click(), c.clicks);
        // Read before press(), which clicks the same button again and would bring the first row's
        // count to 2.
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
        // A button that is not shown, or whose component is disabled, counts as not found. One
        // that is found but greyed gives NotInteractable, and what remains without a click is the
        // missing handler. The "component disabled" row therefore expects NotFound, not
        // NotInteractable.
        const auto expected = c.clicks ? UISystem::PressResult::Clicked
                              : !c.viewActive || !c.buttonActive || !c.componentEnabled
                                  ? UISystem::PressResult::NotFound
                              : !c.interactable ? UISystem::PressResult::NotInteractable
                                                : UISystem::PressResult::Unbound;
        EXPECT_EQ(engine.system<UISystem>().press("useGemToDoubleCoins"), expected);
        // With contract checks switched off no row may record a failure. With them on, the row
        // without a handler must record at least one and the others none.
        EXPECT_EQ(contracts.failures() > 0, engine::contract::checked() && !c.bound);
    }
}

TEST(UIButtons, FoundByOperationAndOptionalArgument) {
    Engine engine;
    int clicks = 0;
    UIView* shop = makeView(engine, "viewShop");
    UIView* exchange = makeView(engine, "viewExchange");
    // Created before the other exchange buttons, so a search that ignored visibility could return
    // it ahead of btnExchange1.
    UIButton* hiddenTen = makeButton(engine, "btnExchange10", &exchange->gameObject(), "exchangeGems", "10", &clicks);
    UIButton* one = makeButton(engine, "btnExchange1", &shop->gameObject(), "exchangeGems", "1", &clicks);
    UIButton* hundred = makeButton(engine, "btnExchange100", &shop->gameObject(), "exchangeGems", "100", &clicks);
    UIButton* close = makeButton(engine, "btnClose", &shop->gameObject(), "hideShopView", "", &clicks);
    exchange->hide();
    auto& ui = engine.system<UISystem>();

    struct Case {
        const char* operation;
        // No value accepts any argument, while an empty string matches only a button whose
        // argument is empty. For hideShopView both find the close button, but "1" finds nothing.
        std::optional<std::string> argument;
        UIButton* expected;
    };
    const Case cases[] = {
        {"exchangeGems", std::nullopt, one},  // the first visible one; the hidden "10" is skipped
        {"exchangeGems", "100", hundred},    {"exchangeGems", "10", nullptr},  // only on a hidden view
        {"exchangeGems", "5", nullptr},      {"hideShopView", std::nullopt, close},   {"hideShopView", "", close},
        {"hideShopView", "1", nullptr},      {"showShopView", std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.argument.value_or("(any)"));
        EXPECT_EQ(ui.findVisibleButton(c.operation, c.argument), c.expected);
    }

    // The button stays visible and first in order, so only this flag can move the result to the
    // "100" button.
    one->interactable = false;
    EXPECT_EQ(ui.findVisibleButton("exchangeGems"), hundred) << "an interactable match is preferred";

    // The list keeps the greyed button and leaves out btnExchange10, whose view is hidden: three
    // of the four. The indexes below rely on the order of creation.
    const auto buttons = ui.visibleButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0].name, "btnExchange1");
    EXPECT_FALSE(buttons[0].interactable);
    EXPECT_EQ(buttons[1].operation, "exchangeGems");
    EXPECT_EQ(buttons[1].argument, "100");
    EXPECT_EQ(buttons[2].object, &close->gameObject());

    // With its view shown the "10" button can be pressed. The total of 1 also proves that the
    // searches above clicked nothing.
    exchange->show();
    EXPECT_EQ(ui.press("exchangeGems", "10"), UISystem::PressResult::Clicked);
    EXPECT_EQ(clicks, 1);
    (void)hiddenTen;
}

TEST(UILabels, ListedByObjectNameForThisEngineOnly) {
    Engine engine;
    UIView* top = makeView(engine, "viewTopElements");
    engine.createObject("text_PlayerCoinsTemp", &top->gameObject())->addComponent<UILabel>("1,250");
    engine.createObject("text_PlayerGems", &top->gameObject())->addComponent<UILabel>("3");
    UIView* fail = makeView(engine, "viewStageCompleteFail");
    engine.createObject("txt_GameCoinsFail", &fail->gameObject())->addComponent<UILabel>("-45");
    fail->hide();
    // Alive at the same time as the first engine, so labels kept in common between engines would
    // show up in the wrong list.
    Engine other;
    other.createObject("text_Other")->addComponent<UILabel>("elsewhere");

    auto& ui = engine.system<UISystem>();
    std::vector<std::pair<std::string, std::string>> visible;
    for (const auto& label : ui.labels()) visible.emplace_back(label.name, label.text);
    EXPECT_EQ(visible, (std::vector<std::pair<std::string, std::string>>{{"text_PlayerCoinsTemp", "1,250"},
                                                                         {"text_PlayerGems", "3"}}));
    // Which::All adds the label under the hidden view, flagged as not visible. labelText() finds
    // that label as well.
    const auto all = ui.labels(UISystem::Which::All);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].name, "txt_GameCoinsFail");
    EXPECT_FALSE(all[2].visible);
    EXPECT_EQ(ui.labelText("txt_GameCoinsFail"), "-45");
    EXPECT_EQ(ui.labelText("text_Other"), std::nullopt);
    EXPECT_EQ(other.system<UISystem>().labelText("text_Other"), "elsewhere");

    // Removing the parent takes its two labels along. The label under the hidden view still
    // exists, but labels() without an argument passes over it, so the list is empty.
    engine.destroy(&top->gameObject());
    engine.step();
    EXPECT_TRUE(ui.labels().empty()) << "labels of destroyed objects are gone";
}

namespace {

// Counts its frames, to show that the scene it belongs to still runs the frame of the request.
class FrameCounter : public engine::Component {
public:
    // Holds a reference, so the counter must outlive the component.
    explicit FrameCounter(int& frames) : frames_(frames) {}
    void Update() override { ++frames_; }

private:
    int& frames_;
};

}  // namespace

TEST(UISceneLoaders, LoadAtTheEndOfTheFrame) {
    Engine engine;
    int titleFrames = 0;
    engine.registerScene("2_SCENE_Title", [&titleFrames](Engine& e) {
        GameObject* controller = e.createObject("TitleController");
        // This name is the default target, used when loadScene() is called without an argument.
        controller->addComponent<engine::UISceneLoader>("3_SCENE_SelectStage");
        controller->addComponent<FrameCounter>(titleFrames);
        e.createObject("title")->addComponent<UIView>();
    });
    engine.registerScene("3_SCENE_SelectStage", [](Engine& e) { e.createObject("viewArmy")->addComponent<UIView>(); });
    engine.loadSceneNow("2_SCENE_Title");
    // The loader belongs to the title scene and goes with it, so this pointer must not be used
    // after the step that changes the scene.
    auto* loader = engine.find("TitleController")->getComponent<engine::UISceneLoader>();
    auto& ui = engine.system<UISystem>();

    // A name that was never registered is refused and leaves the loader idle, so the valid request
    // that follows is still accepted.
    EXPECT_FALSE(loader->loadScene("9_SCENE_Missing"));
    EXPECT_FALSE(loader->isLoading());
    ASSERT_TRUE(loader->loadScene());
    EXPECT_TRUE(loader->isLoading());
    EXPECT_EQ(engine.activeSceneName(), "2_SCENE_Title") << "the load waits for the end of the frame";
    EXPECT_EQ(ui.visibleViews(), (std::vector<std::string>{"title"}));

    // One step runs the title scene's Update and then swaps the scenes, which is why the counter
    // reads 1 and not 0.
    engine.step();
    EXPECT_EQ(titleFrames, 1) << "the title scene still ran the frame of the request";
    EXPECT_EQ(engine.activeSceneName(), "3_SCENE_SelectStage");
    EXPECT_EQ(engine.find("TitleController"), nullptr);
    EXPECT_EQ(ui.visibleViews(), (std::vector<std::string>{"viewArmy"}));
}

TEST(UILayout, RectanglesNestThroughParents) {
    Engine engine;
    GameObject* panel = engine.createObject("popupPanel");
    // The right half of the screen, less a 10-pixel margin.
    panel->addComponent<engine::RectLayout>(engine::Vec2(0.5f, 0.0f), engine::Vec2(1.0f, 1.0f),
                                            engine::Vec2(10.0f, 10.0f), engine::Vec2(-10.0f, -10.0f));
    GameObject* holder = engine.createObject("holder", panel);  // no layout: takes the panel's rectangle
    GameObject* button = engine.createObject("btnHome", holder);
    // The anchor is the middle of the panel's bottom edge, at x 410 + 190 = 600 and y 590. Thirty
    // pixels up puts the centre at (600, 560), and half of 100 x 40 taken off gives the corner
    // (550, 540).
    button->addComponent<engine::RectLayout>()->place(engine::Vec2(0.5f, 1.0f), engine::Vec2(0.0f, -30.0f),
                                                      engine::Vec2(100.0f, 40.0f));
    const engine::ScreenRect screen{0.0f, 0.0f, 800.0f, 600.0f};

    // The panel spans x from 400 + 10 to 800 - 10 and y from 10 to 600 - 10, so it is 380 wide and
    // 580 high.
    EXPECT_EQ(engine::RectLayout::screenRect(*holder, screen), (engine::ScreenRect{410.0f, 10.0f, 380.0f, 580.0f}));
    // Centred on the panel's bottom edge, 30 pixels up.
    EXPECT_EQ(engine::RectLayout::screenRect(*button, screen), (engine::ScreenRect{550.0f, 540.0f, 100.0f, 40.0f}));
}

// Code that moves an element by its local position (a won stage's number raised above its stars)
// moves it within its layout: x to the right, y up; the element's children go with it.
TEST(UILayout, ALocalPositionMovesTheElementWithinItsLayout) {
    Engine engine;
    GameObject* button = engine.createObject("Stage_1_1");
    button->addComponent<engine::RectLayout>()->place(engine::Vec2(0.5f), engine::Vec2(0.0f),
                                                      engine::Vec2(170.0f, 170.0f));
    GameObject* number = engine.createObject("txt_count (2)", button);
    // The button is centred at (640, 360), so the number's centre lies at (640, 350). Half of 150
    // x 60 taken off gives left 565 and top 320, the base values of the cases below.
    number->addComponent<engine::RectLayout>()->place(engine::Vec2(0.5f), engine::Vec2(0.0f, -10.0f),
                                                      engine::Vec2(150.0f, 60.0f));
    GameObject* shadow = engine.createObject("shadow", number);  // no layout: the number's rectangle
    const engine::ScreenRect screen{0.0f, 0.0f, 1280.0f, 720.0f};
    // Local y points up while screen y grows downwards, so top is 320 - y: 21.9 gives 298.1 and -3
    // gives 323.
    const struct {
        float x, y, top;
    } cases[] = {{0.0f, 0.0f, 320.0f}, {0.0f, 21.9f, 298.1f}, {0.0f, -3.0f, 323.0f}, {12.0f, 0.0f, 320.0f}};
    for (const auto& c : cases) {
        // Each position replaces the one before, so the cases do not add up.
        number->transform().setLocalPosition(engine::Vec3(c.x, c.y, 0.0f));
        const engine::ScreenRect rect = engine::RectLayout::screenRect(*number, screen);
        EXPECT_FLOAT_EQ(rect.y, c.top) << c.y;
        EXPECT_FLOAT_EQ(rect.x, 565.0f + c.x) << c.x;
        EXPECT_EQ(engine::RectLayout::screenRect(*shadow, screen), rect);
    }
    // The shadow has no layout of its own and counts as laid out through its parent. An object
    // with no layout on itself or above it does not.
    EXPECT_TRUE(engine::RectLayout::isLaidOut(*shadow));
    EXPECT_FALSE(engine::RectLayout::isLaidOut(*engine.createObject("WarpEffect")));
}

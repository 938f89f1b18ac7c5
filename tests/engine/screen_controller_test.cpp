// Screen operations: invoked by name, with a fixed argument, and bound to the scene's buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/ScreenController.h"
#include "engine/ui/UIButton.h"
#include "support/ContractCounter.h"

namespace {

// Each operation appends a line of text to calls, so one vector comparison checks which operations
// ran, in what order and with what argument.
class Shop : public engine::ScreenController {
public:
    Shop() {
        addOperation("showShopView", [this] { calls.push_back("show"); });
        // An operation can take a string or nothing. The amount arrives as text and goes into the
        // log unparsed, so "10" gives "exchange 10".
        addOperation("exchangeGems", [this](const std::string& amount) { calls.push_back("exchange " + amount); });
    }
    std::vector<std::string> calls;
};

}  // namespace

TEST(ScreenController, OperationsAreInvokedByNameWithTheirArgument) {
    engine::Engine engine;
    auto* shop = engine.createObject("controller")->addComponent<Shop>();
    EXPECT_TRUE(shop->invoke("showShopView"));
    EXPECT_TRUE(shop->invoke("exchangeGems", "10"));
    EXPECT_FALSE(shop->invoke("sellEverything"));
    EXPECT_EQ(shop->calls, (std::vector<std::string>{"show", "exchange 10"}));
    // The names come back sorted, not in the order the constructor added them, which was
    // showShopView first.
    EXPECT_EQ(shop->operationNames(), (std::vector<std::string>{"exchangeGems", "showShopView"}));
}

TEST(ScreenController, ButtonsCallTheOperationTheyNameOnlyWhileTheirControllerLives) {
    engine::Engine engine;
    auto* controllerObject = engine.createObject("controller");
    auto* shop = controllerObject->addComponent<Shop>();
    auto* exchange = engine.createObject("btnExchange10")->addComponent<engine::UIButton>("exchangeGems", "10");
    auto* unknown = engine.createObject("btnMystery")->addComponent<engine::UIButton>("mystery");
    shop->bindButtons();
    EXPECT_TRUE(exchange->click());
    {
        const test_support::ContractCounter contracts;  // a layout fault, reported in debug builds
        EXPECT_FALSE(unknown->click()) << "a button naming no operation stays unbound";
        EXPECT_EQ(contracts.failures(), test_support::ContractCounter::expected(1));
    }
    EXPECT_EQ(shop->calls, (std::vector<std::string>{"exchange 10"}));

    engine.destroy(controllerObject);
    // The step completes the destruction, after which shop dangles and its calls can't be read.
    // The button sits on its own object and outlives the controller, so the test checks that a
    // click is still harmless and that two of the three objects remain.
    engine.step();
    exchange->click();
    EXPECT_EQ(engine.objectCount(), 2u);
}

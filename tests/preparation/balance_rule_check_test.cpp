// The preparation screens' balance rule, checked in debug builds: the entry balance minus the
// working balance is the price of the units chosen and not yet paid. A screen whose balances
// drift from that price is reported when its coin line next changes.

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "preparation/PreparationScreen.h"
#include "support/ContractCounter.h"

namespace {

using test_support::ContractCounter;

class ArmyScreen : public com::FarrowTK::PreparationScreen {
public:
    void holdArmy(int entry, int working, long long price) {
        playerCoins = entry;
        playerCoinsTemp = working;
        price_ = price;
    }

protected:
    engine::UIView* mainView() const override { return nullptr; }
    void registerWithAdManager(com::FarrowTK::FarrowAdMobMgr&) override {}
    std::optional<long long> unpaidArmyPrice() const override { return price_; }

private:
    long long price_ = 0;
};

TEST(BalanceRuleCheck, BalancesThatDriftFromTheArmysPriceAreReported) {
    engine::Engine engine;
    auto* screen = engine.createObject("screen")->addComponent<ArmyScreen>();
    const ContractCounter contracts;

    screen->holdArmy(100, 40, 60);
    screen->setPostPurchasePlayerCoinsText(500);
    EXPECT_EQ(screen->getPlayerCoins() - screen->getPlayerCoinsTemp(), 60);
    EXPECT_EQ(contracts.failures(), 0) << "the rule holds";

    screen->holdArmy(2147483600, 2147483590, 10);
    screen->setPostPurchasePlayerCoinsText(90);
    EXPECT_EQ(contracts.failures(), 0) << "the rule holds at the largest int too";

    screen->holdArmy(100, 40, 50);
    screen->setPostPurchasePlayerCoinsText(10);
    EXPECT_EQ(contracts.failures(), ContractCounter::expected(1));
}

}  // namespace

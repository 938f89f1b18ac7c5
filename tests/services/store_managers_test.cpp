// The three store managers: catalogue registration, purchases credited once to the stored
// balances, refused and failed purchases, the battle scene's gem-only store and its offer rule,
// restore, the result views, the screen each manager serves, and every log line.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "ServiceFixtures.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIView.h"
#include "services/IAPManager.h"
#include "services/IAPManager_GameScene.h"
#include "services/LocalPurchaseService.h"
#include "services/SandboxIAPManager.h"
#include "services/StoreLog.h"
#include "state/GameMgr.h"

using com::FarrowTK::BattleStoreScreen;
using com::FarrowTK::GameMgr;
using com::FarrowTK::IAPManager;
using com::FarrowTK::IAPManager_GameScene;
using com::FarrowTK::SandboxIAPManager;
using com::FarrowTK::ScreenRef;
using com::FarrowTK::StoreCurrency;
using com::FarrowTK::StoreManagerBase;
using com::FarrowTK::StorePack;
using com::FarrowTK::StoreScreen;
using services_test::RecordingScreen;

namespace {

using Lines = std::vector<std::string>;

class NotAScreen : public engine::Component {};

enum class Kind { Preparation, Sandbox, Battle };

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Preparation: return "IAPManager";
        case Kind::Sandbox: return "SandboxIAPManager";
        case Kind::Battle: return "IAPManager_GameScene";
    }
    return "";
}

// Tests of shared behaviour loop over this list. A new kind needs an entry here, a name in
// kindName() and a branch in the StoreRig constructor, or it goes untested or runs with null
// pointers.
constexpr Kind kAllKinds[] = {Kind::Preparation, Kind::Sandbox, Kind::Battle};

// The tests rely on the amounts behind these two identifiers as well: 200 coins and 6 gems. The
// gem pack is the one to use in loops over all kinds, because the battle store sells no coin
// packs.
const std::string kCoins200 = "com.farrowtk.gravemarcharena.shop_coins200_1_99";
const std::string kGems6 = "com.farrowtk.gravemarcharena.shop_gems6_4_99";

// One scene with a store manager of the given kind, its screen and its views (the shop open).
struct StoreRig {
    explicit StoreRig(Kind kind) {
        // Tests that save no balance of their own expect both coins and gems to be zero after
        // this.
        game.startGameMgr();
        shop = view("viewShop", true);
        success = view("viewSuccess", false);
        fail = view("viewFail", false);
        noConnection = view("viewNoConnection", false);
        engine::GameObject* object = engine.createObject("IAPManager");
        switch (kind) {
            case Kind::Preparation:
                // This manager finds its screen by tag, so the tag has to be on the object. The
                // other two kinds are handed their screen through a field and need none.
                screen = services_test::addScreen(engine, "SelectStage", IAPManager::kSelectStageControllerTag);
                manager = object->addComponent<IAPManager>();
                break;
            case Kind::Sandbox: {
                screen = services_test::addScreen(engine, "SandboxSelectStage");
                auto* sandbox = object->addComponent<SandboxIAPManager>();
                sandbox->currSandboxSelectStageController = ScreenRef<StoreScreen>(screen);
                manager = sandbox;
                break;
            }
            case Kind::Battle: {
                screen = services_test::addScreen(engine, "GameController");
                // The top bar starts visible together with the shop, while the two offer views
                // start hidden. That is the state kBattleShopOpen describes.
                topElements = view("viewTopElements", true);
                doubleCoins = view("viewDoubleCoins", false);
                halfCoins = view("viewHalfCoins", false);
                auto* battle = object->addComponent<IAPManager_GameScene>();
                battle->currGameController = ScreenRef<BattleStoreScreen>(screen);
                battle->viewTopElements = topElements;
                battle->viewDoubleCoins = doubleCoins;
                battle->viewHalfCoins = halfCoins;
                manager = battle;
                break;
            }
        }
        // Filling in the views after addComponent() is early enough, because the manager does not
        // start until the first frame.
        manager->viewShop = shop;
        manager->viewSuccess = success;
        manager->viewFail = fail;
        manager->viewNoConnection = noConnection;
        // The sink captures this rig's address, so the rig must stay where it was built while the
        // sink is installed. The sink it replaces is kept for the destructor.
        previousSink = com::FarrowTK::setStoreLogSink([this](std::string_view line) { log.emplace_back(line); });
    }
    // The destructor body runs before the members are destroyed, so the sink is gone before the
    // log it writes to. A line logged while the engine is torn down goes to the previous sink and
    // not into a dead vector.
    ~StoreRig() { com::FarrowTK::setStoreLogSink(previousSink); }

    engine::UIView* view(const std::string& name, bool shown) {
        engine::GameObject* object = engine.createObject(name);
        auto* v = object->addComponent<engine::UIView>();
        object->setActive(shown);
        return v;
    }
    // The first frame starts the manager; the service answers on the next.
    void initialise() {
        engine.runFrames(2);
        // Removes the line about the successful start, so tests compare only what their own
        // actions log. A test about initialisation itself runs the frames directly.
        log.clear();
    }
    // Names of the views shown, in a fixed order.
    Lines shownViews() const {
        Lines names;
        // The last three are null outside the battle rig, hence the check in the loop. The order
        // here fixes the order of the names, so expected lists have to follow it: the shop comes
        // before the top bar.
        for (engine::UIView* v : {shop, success, fail, noConnection, topElements, doubleCoins, halfCoins}) {
            if (v && v->isVisible()) names.push_back(v->name());
        }
        return names;
    }
    int coins() { return game.getNo_PlayerCoins(); }
    int gems() { return game.getNo_PlayerGems(); }

    // Declared first because the service below comes from it. It is therefore also destroyed last,
    // after the log.
    engine::Engine engine;
    GameMgr& game = GameMgr::Instance();
    engine::LocalPurchaseService& service = engine.system<engine::LocalPurchaseService>();
    RecordingScreen* screen = nullptr;
    StoreManagerBase* manager = nullptr;
    engine::UIView* shop = nullptr;
    engine::UIView* success = nullptr;
    engine::UIView* fail = nullptr;
    engine::UIView* noConnection = nullptr;
    engine::UIView* topElements = nullptr;
    engine::UIView* doubleCoins = nullptr;
    engine::UIView* halfCoins = nullptr;
    Lines log;
    com::FarrowTK::StoreLogSink previousSink;
};

// The battle store's shop with its top bar, as the offer's gem button opens it.
const Lines kBattleShopOpen{"viewShop", "viewTopElements"};

TEST(StoreManagers, RegisterTheirCatalogueAsConsumablesInTableOrder) {
    for (Kind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        StoreRig rig(kind);
        // Runs the frames itself, since rig.initialise() would clear the very line checked next.
        rig.engine.runFrames(2);
        EXPECT_EQ(rig.log, Lines{"OnInitialized: PASS"});
        ASSERT_TRUE(rig.manager->IsInitialized());
        ASSERT_NE(rig.manager->m_AppleExtensions, nullptr);
        EXPECT_TRUE(rig.manager->m_AppleExtensions->hasDeferredListener());
        Lines registered;
        for (const engine::Product& product : rig.manager->m_StoreController->products().all()) {
            registered.push_back(product.definition.id);
            EXPECT_EQ(product.definition.type, engine::ProductType::Consumable);
        }
        Lines expected;
        for (const StorePack& pack : com::FarrowTK::kStorePacks) {
            // The battle store registers the gem packs alone; the other managers register the
            // whole table.
            if (kind != Kind::Battle || pack.currency == StoreCurrency::Gems) expected.emplace_back(pack.productId);
        }
        EXPECT_EQ(registered, expected);
        // The expected list is built from the same table as the catalogue, so a pack lost from the
        // table would go unnoticed without these fixed counts.
        EXPECT_EQ(expected.size(), kind == Kind::Battle ? 5u : 10u);
    }
}

TEST(StoreManagers, AnApprovedPackIsCreditedExactlyOnce) {
    for (Kind kind : kAllKinds) {
        for (const StorePack& pack :
             kind == Kind::Battle ? com::FarrowTK::gemStorePacks() : com::FarrowTK::allStorePacks()) {
            SCOPED_TRACE(std::string(kindName(kind)) + " " + std::string(pack.productId));
            StoreRig rig(kind);
            // Balances other than zero show that a pack is added to the stored amount and does not
            // replace it. The 200-coin pack, for instance, must leave 300 coins and still 3 gems.
            rig.game.saveNo_PlayerCoins(100);
            rig.game.saveNo_PlayerGems(3);
            rig.initialise();
            const std::string id(pack.productId);
            rig.manager->BuyConsumable(id);
            ASSERT_NE(rig.service.pendingPurchase(), nullptr);
            EXPECT_TRUE(rig.service.approve());
            // A second approval finds no open purchase. Together with the frames that follow, it
            // shows that neither a repeated answer nor a late report credits the pack again.
            EXPECT_FALSE(rig.service.approve());
            rig.engine.runFrames(5);

            const bool coins = pack.currency == StoreCurrency::Coins;
            EXPECT_EQ(rig.coins(), 100 + (coins ? pack.amount : 0));
            EXPECT_EQ(rig.gems(), 3 + (coins ? 0 : pack.amount));
            // The coin call carries the amount bought and the gem call carries nothing. The screen
            // must hear about the balance before it is asked to play the sound.
            const std::string balanceCall = coins ? "setPostPurchasePlayerCoinsText " + std::to_string(pack.amount)
                                                  : "setPostPurchasePlayerGemsText";
            EXPECT_EQ(rig.screen->calls, (Lines{balanceCall, "playSoundBuy"}));
            EXPECT_EQ(rig.shownViews(), Lines{"viewSuccess"});
            EXPECT_EQ(rig.log, (Lines{"Purchasing product asychronously: '" + id + "'",
                                      "ProcessPurchase: PASS. Product: '" + id + "'"}));
            EXPECT_EQ(rig.service.consumedPurchases(), 1);
            EXPECT_TRUE(rig.service.unconsumedPurchases().empty());
        }
    }
}

TEST(StoreManagers, ABalanceNearTheLimitStopsAtTheLimit) {
    StoreRig rig(Kind::Preparation);
    // Adding 200 would pass the limit by 190, and signed overflow is undefined in C++. The credit
    // has to stop at INT_MAX and not wrap to a negative balance.
    rig.game.saveNo_PlayerCoins(INT_MAX - 10);
    rig.initialise();
    rig.manager->BuyConsumable(kCoins200);
    rig.service.approve();
    EXPECT_EQ(rig.coins(), INT_MAX);
}

TEST(StoreManagers, ADeclinedPurchaseShowsTheFailureViewAndCreditsNothing) {
    for (Kind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        StoreRig rig(kind);
        rig.initialise();
        rig.manager->BuyConsumable(kGems6);
        EXPECT_TRUE(rig.service.decline());
        EXPECT_EQ(rig.gems(), 0);
        EXPECT_EQ(rig.shownViews(), Lines{"viewFail"});
        // A failed purchase neither refreshes a balance on the screen nor plays the purchase
        // sound.
        EXPECT_TRUE(rig.screen->calls.empty());
        EXPECT_EQ(rig.log,
                  (Lines{"Purchasing product asychronously: '" + kGems6 + "'",
                         "OnPurchaseFailed: FAIL. Product: '" + kGems6 + "', PurchaseFailureReason: UserCancelled"}));
    }
}

TEST(StoreManagers, PacksTheServiceDoesNotSellFailAtOnceWithoutAPurchase) {
    struct Case {
        const char* name;
        Kind kind;
        std::string product;
        bool unavailable;
    };
    const Case cases[] = {
        {"unknown identifier", Kind::Preparation, "com.farrowtk.gravemarcharena.shop_coins999", false},
        {"identifiers are case-sensitive", Kind::Sandbox, "COM.FARROWTK.GRAVEMARCHARENA.SHOP_GEMS6_4_99", false},
        {"coin pack in the battle scene", Kind::Battle, kCoins200, false},
        {"not available now", Kind::Preparation, kGems6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreRig rig(c.kind);
        // Set before initialisation, so the product is already unavailable when the manager
        // receives its catalogue.
        if (c.unavailable) rig.service.setProductAvailable(c.product, false);
        rig.initialise();
        rig.manager->BuyConsumable(c.product);
        EXPECT_EQ(rig.service.pendingPurchase(), nullptr);
        // The service reports its own refusals a frame later, so a request passed on to it would
        // add an OnPurchaseFailed line by now. The single line below shows that the manager
        // refused the pack itself.
        rig.engine.runFrames(3);
        EXPECT_EQ(rig.log, Lines{"BuyProductID: FAIL. Not purchasing product, either is not found or is not "
                                 "available for purchase"});
        EXPECT_EQ(rig.shownViews(), Lines{"viewFail"});
        EXPECT_EQ(rig.coins(), 0);
        EXPECT_EQ(rig.gems(), 0);
    }
}

TEST(StoreManagers, APackPressedBeforeInitialisationShowsNoConnectionAndStartsNothing) {
    StoreRig rig(Kind::Preparation);
    rig.engine.step();  // the manager has asked; the service answers next frame
    EXPECT_FALSE(rig.manager->IsInitialized());
    rig.manager->BuyConsumable(kCoins200);
    EXPECT_EQ(rig.service.pendingPurchase(), nullptr);
    EXPECT_EQ(rig.log, Lines{"BuyProductID FAIL. Not initialized."});
    // The manager distinguishes this from a pack that is not sold: before initialisation it shows
    // the connection view and not the failure view.
    EXPECT_EQ(rig.shownViews(), Lines{"viewNoConnection"});
    rig.engine.step();
    EXPECT_TRUE(rig.manager->IsInitialized());
    EXPECT_EQ(rig.service.pendingPurchase(), nullptr) << "the early press is not remembered";
}

TEST(StoreManagers, AFailedInitialisationShowsNoConnectionAndLeavesTheManagerUninitialised) {
    for (Kind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        StoreRig rig(kind);
        // Must come before the first frame, in which the manager asks the service to initialise.
        rig.service.setOnline(false);
        rig.engine.runFrames(2);
        EXPECT_EQ(rig.log, Lines{"OnInitializeFailed InitializationFailureReason:PurchasingUnavailable"});
        EXPECT_EQ(rig.shownViews(), Lines{"viewNoConnection"});
        EXPECT_FALSE(rig.manager->IsInitialized());
        rig.log.clear();
        // The gem pack belongs to every catalogue, so the refusal comes from the failed
        // initialisation and not from the choice of pack.
        rig.manager->BuyConsumable(kGems6);
        EXPECT_EQ(rig.log, Lines{"BuyProductID FAIL. Not initialized."});
        EXPECT_EQ(rig.service.pendingPurchase(), nullptr);
    }
}

TEST(StoreManagers, TheBattleStoreTreatsACoinPackReportAsUnrecognized) {
    StoreRig rig(Kind::Battle);
    rig.initialise();
    engine::PurchaseEventArgs args;
    // The report is built by hand because the battle store does not register coin packs, so a
    // purchase through the service would be refused before it got this far.
    args.purchasedProduct.definition = {kCoins200, kCoins200, engine::ProductType::Consumable};
    // The answer is Complete even though nothing is credited, which tells the service not to hold
    // the purchase as unconsumed.
    EXPECT_EQ(rig.manager->ProcessPurchase(args), engine::PurchaseProcessingResult::Complete);
    EXPECT_EQ(rig.log, Lines{"ProcessPurchase: FAIL. Unrecognized product: '" + kCoins200 + "'"});
    EXPECT_EQ(rig.shownViews(), Lines{"viewFail"});
    EXPECT_EQ(rig.coins(), 0);
    EXPECT_TRUE(rig.screen->calls.empty());
}

TEST(StoreManagers, TheBattleStoreChangesNoViewWhileTheOfferIsClosed) {
    StoreRig rig(Kind::Battle);
    // The manager asks its screen whether the offer is open. Closing it affects the views and the
    // sound but must not cost the player the gems.
    rig.screen->open = false;
    rig.initialise();
    rig.manager->BuyConsumable(kGems6);
    rig.service.approve();
    EXPECT_EQ(rig.gems(), 6) << "still credited";
    EXPECT_EQ(rig.screen->calls, Lines{"setPostPurchasePlayerGemsText"}) << "no purchase sound";
    EXPECT_EQ(rig.shownViews(), kBattleShopOpen);
    // The success view was covered by the approved purchase above. The other two are called
    // directly, and the shop with its top bar must stay exactly as it was.
    for (auto show : {&StoreManagerBase::showViewFail, &StoreManagerBase::showViewNoConnection}) {
        (rig.manager->*show)();
        EXPECT_EQ(rig.shownViews(), kBattleShopOpen);
    }
}

TEST(StoreManagers, RestoreEndsInTheNoConnectionView) {
    struct Case {
        const char* name;
        bool initialised;
        std::string line;
    };
    // The second line names the platform the engine reports, so this expectation holds only where
    // that is LinuxPlayer.
    const Case cases[] = {
        {"not initialised", false, "RestorePurchases FAIL. Not initialized."},
        {"initialised", true, "RestorePurchases FAIL. Not supported on this platform. Current = LinuxPlayer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreRig rig(Kind::Preparation);
        // In the other case no frame runs at all, so the manager has not even asked the service to
        // initialise.
        if (c.initialised) rig.initialise();
        rig.manager->RestorePurchases();
        EXPECT_EQ(rig.log, Lines{c.line});
        EXPECT_EQ(rig.shownViews(), Lines{"viewNoConnection"});
    }
}

TEST(StoreManagers, ADeferredPurchaseIsLogged) {
    StoreRig rig(Kind::Preparation);
    engine::Product product;
    product.definition.id = kGems6;
    rig.manager->OnDeferred(product);
    EXPECT_EQ(rig.log, Lines{"Purchase deferred: " + kGems6});
}

TEST(StoreManagers, ResultViewsOfThePreparationScreensCloseBackToTheShop) {
    struct Case {
        // Pointers to members let one table pair each show operation with its hide operation. They
        // are declared on the base class, so the same table serves both managers.
        void (StoreManagerBase::*show)();
        void (StoreManagerBase::*hide)();
        const char* shown;
    };
    const Case cases[] = {
        {&StoreManagerBase::showViewSuccess, &StoreManagerBase::hideViewSuccess, "viewSuccess"},
        {&StoreManagerBase::showViewFail, &StoreManagerBase::hideViewFail, "viewFail"},
        {&StoreManagerBase::showViewNoConnection, &StoreManagerBase::hideViewNoConnection, "viewNoConnection"},
    };
    for (Kind kind : {Kind::Preparation, Kind::Sandbox}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kindName(kind)) + " " + c.shown);
            // No frame is run here: the result views open and close without an initialised store.
            StoreRig rig(kind);
            (rig.manager->*c.show)();
            EXPECT_EQ(rig.shownViews(), Lines{c.shown});
            (rig.manager->*c.hide)();
            EXPECT_EQ(rig.shownViews(), Lines{"viewShop"});
        }
    }
}

TEST(StoreManagers, ResultViewsOfTheBattleStoreCloseBackToTheOfferOrTheShop) {
    struct Case {
        const char* name;
        void (StoreManagerBase::*show)();
        void (StoreManagerBase::*hide)();
        bool won;
        // Closing the success view returns to the offer, with viewDoubleCoins after a victory and
        // viewHalfCoins after a defeat. Closing the other two returns to the shop and its top bar
        // whatever the battle's result.
        Lines afterHide;
    };
    const Case cases[] = {
        {"success after a victory",
         &StoreManagerBase::showViewSuccess,
         &StoreManagerBase::hideViewSuccess,
         true,
         {"viewDoubleCoins"}},
        {"success after a defeat",
         &StoreManagerBase::showViewSuccess,
         &StoreManagerBase::hideViewSuccess,
         false,
         {"viewHalfCoins"}},
        {"failure",
         &StoreManagerBase::showViewFail,
         &StoreManagerBase::hideViewFail,
         true,
         {"viewShop", "viewTopElements"}},
        {"no connection",
         &StoreManagerBase::showViewNoConnection,
         &StoreManagerBase::hideViewNoConnection,
         false,
         {"viewShop", "viewTopElements"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreRig rig(Kind::Battle);
        rig.screen->won = c.won;
        (rig.manager->*c.show)();
        // The rig starts with the shop and the top bar both visible, so a count of one means that
        // both were hidden for the result view.
        EXPECT_EQ(rig.shownViews().size(), 1u);
        (rig.manager->*c.hide)();
        EXPECT_EQ(rig.shownViews(), c.afterHide);
    }
}

TEST(StoreManagers, IAPManagerServesTheScreenNamedByTheGameManagersFlags) {
    struct Case {
        bool training;
        bool sandbox;
        const char* servedTag;
    };
    // Training takes precedence: with both flags set, the training screen is served and the
    // sandbox flag has no effect.
    const Case cases[] = {
        {false, false, IAPManager::kSelectStageControllerTag},
        {true, false, IAPManager::kTrainingControllerTag},
        {false, true, IAPManager::kSandboxSelectStageControllerTag},
        {true, true, IAPManager::kTrainingControllerTag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.servedTag);
        engine::Engine engine;
        GameMgr& game = GameMgr::Instance();
        // Both flags are written in every case, so nothing carries over from the case before.
        game.gameTrainingModeSelectStage = c.training;
        game.gameSandboxModeSelectStage = c.sandbox;
        RecordingScreen* served = nullptr;
        // All three screens exist at once, so looking for the wrong tag would return a different
        // screen and fail the comparison, where a lone screen could hide the mistake.
        for (const char* tag : {IAPManager::kSelectStageControllerTag, IAPManager::kTrainingControllerTag,
                                IAPManager::kSandboxSelectStageControllerTag}) {
            engine::GameObject* object = engine.createObject(tag);
            object->setTag(tag);
            object->addComponent<NotAScreen>();  // a component that is no screen comes first
            auto* screen = object->addComponent<RecordingScreen>();
            // Converting to a string compares the characters; comparing the two pointers would
            // depend on whether they share one address.
            if (std::string(tag) == c.servedTag) served = screen;
        }
        auto* manager = engine.createObject("IAPManager")->addComponent<IAPManager>();
        EXPECT_EQ(manager->storeScreen(), served);
    }
}

TEST(StoreManagers, WithoutItsScreenAManagerStillCreditsAndShowsItsViews) {
    StoreRig rig(Kind::Preparation);
    // Destroyed before the manager starts. From here on the test must not use rig.screen, whose
    // object is going away.
    rig.engine.destroy(&rig.screen->gameObject());
    rig.initialise();
    rig.manager->BuyConsumable(kCoins200);
    rig.service.approve();
    EXPECT_EQ(rig.coins(), 200);
    EXPECT_EQ(rig.shownViews(), Lines{"viewSuccess"});
}

TEST(StoreManagers, ButtonsReachTheOperationsByName) {
    StoreRig rig(Kind::Preparation);
    engine::GameObject* object = rig.engine.createObject("btnCoins200");
    // The button knows just an operation name and an argument. It is given no pointer to the
    // manager, so the click has to find the operation by its name.
    auto* buy = object->addComponent<engine::UIButton>("BuyConsumable", kCoins200);
    // Needed before the click, because a press on an uninitialised store opens no purchase.
    rig.initialise();
    ASSERT_TRUE(buy->click());
    ASSERT_NE(rig.service.pendingPurchase(), nullptr);
    EXPECT_EQ(rig.service.pendingPurchase()->definition.id, kCoins200);
    // Declining brings up the failure view, which gives the operation invoked by name below
    // something to close.
    rig.service.decline();
    EXPECT_TRUE(rig.manager->invoke("hideViewFail"));
    EXPECT_EQ(rig.shownViews(), Lines{"viewShop"});
    // These are checked for registration only and are not run here.
    for (const char* operation : {"RestorePurchases", "hideViewSuccess", "hideViewNoConnection"}) {
        EXPECT_TRUE(rig.manager->hasOperation(operation)) << operation;
    }
}

TEST(StoreLog, WritesOneLineToStandardErrorWithoutASink) {
    // An empty sink selects standard error. The previous one is restored at the end, and because
    // the check between is an EXPECT and not an ASSERT, a failure does not skip that step.
    const auto previous = com::FarrowTK::setStoreLogSink({});
    testing::internal::CaptureStderr();
    com::FarrowTK::storeLog("OnInitialized: PASS");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "OnInitialized: PASS\n");
    com::FarrowTK::setStoreLogSink(previous);
}

}  // namespace

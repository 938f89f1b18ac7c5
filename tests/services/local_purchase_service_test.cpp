// The desktop purchase service: initialisation online and offline, the purchase dialog and its
// one report per purchase, refused purchases, listeners that have gone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/LocalPurchaseService.h"
#include "engine/core/Engine.h"

using engine::InitializationFailureReason;
using engine::LocalPurchaseService;
using engine::Product;
using engine::PurchaseFailureReason;
using engine::PurchaseProcessingResult;

namespace {

// Turns each callback into one line of text, so a test can compare the whole sequence and notice
// an extra report as well as a missing one.
class RecordingListener : public engine::StoreListener {
public:
    void OnInitialized(engine::StoreController& c, engine::ExtensionProvider& e) override {
        // Stays null until initialisation succeeds. Later use of the pointer relies on the
        // controller outliving this call.
        controller = &c;
        extensions = &e;
        reports.push_back("initialized");
    }
    void OnInitializeFailed(InitializationFailureReason error) override {
        reports.push_back("initialize failed " + std::string(engine::reasonName(error)));
    }
    PurchaseProcessingResult ProcessPurchase(const engine::PurchaseEventArgs& args) override {
        reports.push_back("purchase " + args.purchasedProduct.definition.id);
        // Kept apart from the reports because the tests do not fix the identifier's value; they
        // check just that it is not empty.
        transactions.push_back(args.purchasedProduct.transactionID);
        // Complete lets the service consume the purchase; Pending leaves it in the unconsumed
        // list.
        return answer;
    }
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override {
        reports.push_back("failed " + product.definition.id + " " + std::string(engine::reasonName(reason)));
    }

    engine::StoreController* controller = nullptr;
    engine::ExtensionProvider* extensions = nullptr;
    PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
    std::vector<std::string> reports;
    std::vector<std::string> transactions;
};

using Reports = std::vector<std::string>;

class LocalPurchaseServiceTest : public testing::Test {
protected:
    // Sets the connection first, because the service answers by it, then runs the frame that
    // answers and clears that report. It can be called again within one test, which also brings an
    // offline service back online.
    void initialise(bool online = true) {
        service.setOnline(online);
        engine::PurchaseConfiguration configuration;
        configuration.addProduct("coins", engine::ProductType::Consumable)
            .addProduct("gems", engine::ProductType::Consumable);
        service.initialize(configuration, listener);
        engine.step();
        listener->reports.clear();
    }

    engine::Engine engine;
    LocalPurchaseService& service = engine.system<LocalPurchaseService>();
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
};

TEST_F(LocalPurchaseServiceTest, InitialisationIsReportedOnTheNextFrame) {
    struct Case {
        const char* name;
        bool online;
        bool withProducts;
        std::string expected;
    };
    const Case cases[] = {
        {"online", true, true, "initialized"},
        {"offline", false, true, "initialize failed PurchasingUnavailable"},
        {"no products", true, false, "initialize failed NoProductsAvailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case initialises the same service again with a new listener, and sets the
        // connection each time so that the offline case does not leak into the next one.
        auto hearer = std::make_shared<RecordingListener>();
        service.setOnline(c.online);
        engine::PurchaseConfiguration configuration;
        if (c.withProducts) configuration.addProduct("coins", engine::ProductType::Consumable);
        service.initialize(configuration, hearer);
        // Nothing is reported from inside initialize(), so the caller can finish its own work
        // before the answer comes.
        EXPECT_TRUE(hearer->reports.empty());
        engine.step();
        EXPECT_EQ(hearer->reports, Reports{c.expected});
    }
}

TEST_F(LocalPurchaseServiceTest, TheControllerListsTheConfiguredProductsWithAvailability) {
    // Set before the product is configured: the setting must survive until initialisation applies
    // it.
    service.setProductAvailable("gems", false);
    initialise();
    ASSERT_NE(listener->controller, nullptr);
    const auto& products = listener->controller->products();
    ASSERT_EQ(products.all().size(), 2u);
    EXPECT_EQ(products.all()[0].definition.id, "coins");
    // With no separate store identifier given, the product's own identifier is used.
    EXPECT_EQ(products.all()[0].definition.storeSpecificId, "coins");
    EXPECT_TRUE(products.withId("coins")->availableToPurchase);
    EXPECT_FALSE(products.withId("gems")->availableToPurchase);
    EXPECT_EQ(products.withId("Coins"), nullptr) << "identifiers are case-sensitive";
    // The change shows through the reference already held, with no second initialisation.
    service.setProductAvailable("gems", true);
    EXPECT_TRUE(products.withId("gems")->availableToPurchase);
}

TEST_F(LocalPurchaseServiceTest, AnApprovedPurchaseIsReportedOnceAndConsumed) {
    initialise();
    listener->controller->initiatePurchase("coins");
    ASSERT_NE(service.pendingPurchase(), nullptr);
    EXPECT_EQ(service.pendingPurchase()->definition.id, "coins");
    engine.runFrames(10);
    EXPECT_TRUE(listener->reports.empty()) << "waits for the player";
    EXPECT_TRUE(service.approve());
    // The report arrives inside approve(), without waiting for a frame.
    EXPECT_EQ(listener->reports, Reports{"purchase coins"});
    EXPECT_EQ(service.pendingPurchase(), nullptr);
    EXPECT_FALSE(service.approve());
    EXPECT_FALSE(service.decline());
    // These frames would bring out a report that had been queued a second time.
    engine.runFrames(10);
    EXPECT_EQ(listener->reports, Reports{"purchase coins"});
    EXPECT_EQ(service.consumedPurchases(), 1);
    EXPECT_TRUE(service.unconsumedPurchases().empty());
    ASSERT_EQ(listener->transactions.size(), 1u);
    EXPECT_FALSE(listener->transactions[0].empty());
}

TEST_F(LocalPurchaseServiceTest, APurchaseAnsweredPendingIsKeptAndNotReportedAgain) {
    initialise();
    // Must be set before approve(), which asks the listener for its answer during the call.
    listener->answer = PurchaseProcessingResult::Pending;
    listener->controller->initiatePurchase("gems");
    service.approve();
    engine.runFrames(10);
    EXPECT_EQ(listener->reports, Reports{"purchase gems"});
    EXPECT_EQ(service.consumedPurchases(), 0);
    ASSERT_EQ(service.unconsumedPurchases().size(), 1u);
    EXPECT_EQ(service.unconsumedPurchases()[0].definition.id, "gems");
}

TEST_F(LocalPurchaseServiceTest, ADeclinedPurchaseFailsAsCancelled) {
    initialise();
    listener->controller->initiatePurchase("gems");
    // Declining reports within the call, unlike the refusals in the next test, which wait for a
    // frame.
    EXPECT_TRUE(service.decline());
    EXPECT_EQ(listener->reports, Reports{"failed gems UserCancelled"});
    EXPECT_EQ(service.pendingPurchase(), nullptr);
}

TEST_F(LocalPurchaseServiceTest, RefusedPurchasesFailOnTheNextFrame) {
    struct Case {
        const char* name;
        std::string product;
        bool goOffline;
        bool onePending;
        std::string expected;
    };
    const Case cases[] = {
        {"unknown product", "hats", false, false, "failed hats ProductUnavailable"},
        {"offline", "coins", true, false, "failed coins PurchasingUnavailable"},
        {"another pending", "gems", false, true, "failed gems ExistingPurchasePending"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        initialise();
        // Opens a dialog for coins, so the gems purchase below runs into it.
        if (c.onePending) listener->controller->initiatePurchase("coins");
        // Goes offline only after initialising, because an offline initialisation fails and hands
        // out no controller.
        if (c.goOffline) service.setOnline(false);
        listener->controller->initiatePurchase(c.product);
        EXPECT_TRUE(listener->reports.empty());
        engine.step();
        EXPECT_EQ(listener->reports, Reports{c.expected});
        if (c.onePending) {
            ASSERT_NE(service.pendingPurchase(), nullptr);
            EXPECT_EQ(service.pendingPurchase()->definition.id, "coins") << "the first purchase stays open";
            // Closes the first dialog, which must happen before the check below. Its own failure
            // report comes after the comparison above and does not disturb it.
            service.decline();
        }
        EXPECT_EQ(service.pendingPurchase(), nullptr);
    }
}

TEST_F(LocalPurchaseServiceTest, AListenerThatHasGoneHearsNothing) {
    initialise();
    listener->controller->initiatePurchase("coins");
    // The service must not keep the listener alive. With nobody to deliver to, approving still
    // succeeds, but the purchase stays unconsumed since no one confirmed it.
    listener.reset();
    EXPECT_TRUE(service.approve());
    EXPECT_EQ(service.unconsumedPurchases().size(), 1u);
    engine.runFrames(2);

    auto gone = std::make_shared<RecordingListener>();
    engine::PurchaseConfiguration configuration;
    configuration.addProduct("coins", engine::ProductType::Consumable);
    service.initialize(configuration, gone);
    // Gone between the request and the frame that would answer it.
    gone.reset();
    engine.runFrames(2);  // nothing to call, nothing breaks
}

TEST_F(LocalPurchaseServiceTest, TheAppleExtensionRestoresNothingHere) {
    initialise();
    engine::AppleExtensions& apple = listener->extensions->getAppleExtensions();
    EXPECT_FALSE(apple.hasDeferredListener());
    apple.registerPurchaseDeferredListener([](const Product&) {});
    EXPECT_TRUE(apple.hasDeferredListener());
    std::vector<bool> answers;
    apple.restoreTransactions([&](bool restored) { answers.push_back(restored); });
    EXPECT_TRUE(answers.empty());
    engine.step();
    // One element means the callback ran once; false means nothing was restored.
    EXPECT_EQ(answers, std::vector<bool>{false});
}

}  // namespace

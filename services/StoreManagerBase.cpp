/*
 * Carries a store purchase from the button press to the credited balance. Start binds the buttons
 * and registers the catalogue with the purchase service, whose OnInitialized report fills the
 * controller pointers; until then a purchase or a restore ends at the no-connection view. A
 * started purchase returns later through ProcessPurchase or OnPurchaseFailed, and only
 * ProcessPurchase changes the stored balance. Derived managers supply the catalogue and the
 * screen, and may override the view switches that every outcome goes through.
 */
#include "services/StoreManagerBase.h"

#include "engine/core/Engine.h"
#include "engine/ui/UIView.h"
#include "engine/ui/ViewSteps.h"
#include "services/StoreLog.h"
#include "state/Balance.h"
#include "state/GameMgr.h"

namespace com::FarrowTK {

namespace {

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

// The lambdas run after construction, so the virtual hide calls reach a derived manager's
// overrides. The registered texts must match the names the buttons use.
StoreManagerBase::StoreManagerBase() {
    addOperation("BuyConsumable", [this](const std::string& productId) { BuyConsumable(productId); });
    addOperation("RestorePurchases", [this] { RestorePurchases(); });
    addOperation("hideViewSuccess", [this] { hideViewSuccess(); });
    addOperation("hideViewFail", [this] { hideViewFail(); });
    addOperation("hideViewNoConnection", [this] { hideViewNoConnection(); });
}

engine::LocalPurchaseService& StoreManagerBase::service() const {
    return engine().system<engine::LocalPurchaseService>();
}

void StoreManagerBase::Start() {
    bindButtons();
    if (!m_StoreController) InitializePurchasing();
}

void StoreManagerBase::InitializePurchasing() {
    if (IsInitialized()) return;
    engine::PurchaseConfiguration configuration;
    for (const StorePack& pack : catalogue()) {
        configuration.addProduct(std::string(pack.productId), engine::ProductType::Consumable);
    }
    service().initialize(configuration, sharedAs<engine::StoreListener>());
}

// Only starts the purchase and credits nothing. An identifier the controller does not know gives a
// null product, which ends at the failure view just like an unavailable one.
void StoreManagerBase::BuyProductID(const std::string& productId) {
    if (!IsInitialized()) {
        storeLog("BuyProductID FAIL. Not initialized.");
        showViewNoConnection();
        return;
    }
    const engine::Product* product = m_StoreController->products().withId(productId);
    if (product && product->availableToPurchase) {
        storeLog("Purchasing product asychronously: " + quoted(product->definition.id));
        m_StoreController->initiatePurchase(product->definition.id);
        return;
    }
    storeLog("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    showViewFail();
}

// With kRuntimePlatform set to "LinuxPlayer" neither platform test matches, so an initialized
// manager logs that restoring is not supported and shows the no-connection view.
void StoreManagerBase::RestorePurchases() {
    if (!IsInitialized()) {
        storeLog("RestorePurchases FAIL. Not initialized.");
        showViewNoConnection();
        return;
    }
    if (kRuntimePlatform == "IPhonePlayer" || kRuntimePlatform == "OSXPlayer") {
        storeLog("RestorePurchases started ...");
        if (m_AppleExtensions) {
            m_AppleExtensions->restoreTransactions([](bool result) {
                storeLog(std::string("RestorePurchases continuing: ") + (result ? "True" : "False") +
                         ". If no further messages, no purchases available to restore.");
            });
        }
        return;
    }
    storeLog("RestorePurchases FAIL. Not supported on this platform. Current = " + std::string(kRuntimePlatform));
    showViewNoConnection();
}

void StoreManagerBase::OnInitialized(engine::StoreController& controller, engine::ExtensionProvider& extensions) {
    storeLog("OnInitialized: PASS");
    // Addresses are kept, not copies, so the controller and the extensions must outlive their use
    // here.
    m_StoreController = &controller;
    m_StoreExtensionProvider = &extensions;
    m_AppleExtensions = &extensions.getAppleExtensions();
    // The listener may be called after this component is destroyed; the reference is then empty,
    // and the test keeps the captured this from being used.
    const engine::Ref<engine::Component> self(this);
    m_AppleExtensions->registerPurchaseDeferredListener([this, self](const engine::Product& item) {
        if (self) OnDeferred(item);
    });
}

void StoreManagerBase::OnInitializeFailed(engine::InitializationFailureReason error) {
    storeLog("OnInitializeFailed InitializationFailureReason:" + std::string(engine::reasonName(error)));
    showViewNoConnection();
}

// An unknown product is still reported as Complete, but nothing is credited. For a known one, 100
// stored coins and the 200-coin pack give 300, and a sum past the largest int stops there.
engine::PurchaseProcessingResult StoreManagerBase::ProcessPurchase(const engine::PurchaseEventArgs& args) {
    const std::string& productId = args.purchasedProduct.definition.id;
    const StorePack* match = nullptr;
    for (const StorePack& pack : catalogue()) {
        if (pack.productId == productId) {
            match = &pack;
            break;
        }
    }
    if (!match) {
        storeLog("ProcessPurchase: FAIL. Unrecognized product: " + quoted(productId));
        showViewFail();
        return engine::PurchaseProcessingResult::Complete;
    }
    storeLog("ProcessPurchase: PASS. Product: " + quoted(productId));
    GameMgr& manager = GameMgr::Instance();
    // May be null: the balance is saved all the same and only the text refresh is skipped. Saving
    // comes first because the gem refresh is passed no amount.
    StoreScreen* screen = storeScreen();
    if (match->currency == StoreCurrency::Coins) {
        manager.saveNo_PlayerCoins(saturatingAdd(manager.getNo_PlayerCoins(), match->amount));
        if (screen) screen->setPostPurchasePlayerCoinsText(match->amount);
    } else {
        manager.saveNo_PlayerGems(saturatingAdd(manager.getNo_PlayerGems(), match->amount));
        if (screen) screen->setPostPurchasePlayerGemsText();
    }
    showViewSuccess();
    return engine::PurchaseProcessingResult::Complete;
}

void StoreManagerBase::OnPurchaseFailed(const engine::Product& product, engine::PurchaseFailureReason failureReason) {
    // Logs the store-specific identifier, while the other purchase messages use definition.id.
    storeLog("OnPurchaseFailed: FAIL. Product: " + quoted(product.definition.storeSpecificId) +
             ", PurchaseFailureReason: " + std::string(engine::reasonName(failureReason)));
    showViewFail();
}

void StoreManagerBase::OnDeferred(const engine::Product& item) { storeLog("Purchase deferred: " + item.definition.id); }

// --- result views of the preparation screens -------------------------------------------------

void StoreManagerBase::show(const engine::Ref<engine::UIView>& view) { engine::show(view); }

void StoreManagerBase::hide(const engine::Ref<engine::UIView>& view) { engine::hide(view); }

// The sound needs a screen; the switch of views does not.
void StoreManagerBase::showViewSuccess() {
    if (StoreScreen* screen = storeScreen()) screen->playSoundBuy();
    hide(viewShop);
    show(viewSuccess);
}

void StoreManagerBase::showViewFail() {
    hide(viewShop);
    show(viewFail);
}

void StoreManagerBase::showViewNoConnection() {
    hide(viewShop);
    show(viewNoConnection);
}

void StoreManagerBase::hideViewSuccess() {
    hide(viewSuccess);
    show(viewShop);
}

void StoreManagerBase::hideViewFail() {
    hide(viewFail);
    show(viewShop);
}

void StoreManagerBase::hideViewNoConnection() {
    hide(viewNoConnection);
    show(viewShop);
}

}  // namespace com::FarrowTK

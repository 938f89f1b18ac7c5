/*
 * Simulates a store with one purchase dialog shared by all registrations. Initialising creates a
 * session that owns the controller and extensions handed to the listener; the controller then
 * starts purchases, and approve or decline settles the one in pending_. Reports not caused by the
 * dialog go through queued_, which the input-phase frame hook empties before it discards sessions
 * whose listener has gone.
 */
#include "services/LocalPurchaseService.h"

#include <utility>

#include "engine/core/Engine.h"

namespace engine {

// --- extensions and controller ---------------------------------------------------------------

void AppleExtensions::registerPurchaseDeferredListener(std::function<void(const Product&)> listener) {
    deferredListener_ = std::move(listener);
}

void AppleExtensions::restoreTransactions(std::function<void(bool)> onDone) {
    service_.later([onDone = std::move(onDone)] {
        if (onDone) onDone(false);
    });
}

void StoreController::initiatePurchase(const std::string& productId) { service_.startPurchase(*this, productId); }

// --- service ---------------------------------------------------------------------------------

LocalPurchaseService::LocalPurchaseService(Engine& engine) {
    engine.addFrameHook(FramePhase::Input, [this] { onFrame(); });
}

void LocalPurchaseService::setProductAvailable(const std::string& productId, bool available) {
    if (available) {
        unavailable_.erase(productId);
    } else {
        unavailable_.insert(productId);
    }
    // Sessions already open are updated here; those created later read unavailable_ when they
    // build their product list. An open dialog keeps its own copy of the product and is not
    // affected.
    for (Session& session : sessions_) {
        for (Product& product : session.controller->products_.products_) {
            if (product.definition.id == productId) product.availableToPurchase = available;
        }
    }
}

void LocalPurchaseService::initialize(const PurchaseConfiguration& configuration,
                                      std::weak_ptr<StoreListener> listener) {
    // The product list is copied now, but the online state and availability are read when the
    // event runs, so a change made in between counts.
    later([this, products = configuration.products(), listener = std::move(listener)] {
        const std::shared_ptr<StoreListener> hearer = listener.lock();
        if (!hearer) return;
        if (!online_) {
            hearer->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
            return;
        }
        if (products.empty()) {
            hearer->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
            return;
        }
        Session session;
        session.listener = listener;
        session.controller = std::make_unique<StoreController>(*this, listener);
        session.extensions = std::make_unique<ExtensionProvider>(*this);
        for (const ProductDefinition& definition : products) {
            session.controller->products_.products_.push_back(
                {definition, unavailable_.count(definition.id) == 0, std::string()});
        }
        // Both objects are heap-allocated, so these references survive the move into sessions_ and
        // any later growth of that vector. The session is stored before the listener is told,
        // which keeps the controller valid for as long as the listener lives.
        StoreController& controller = *session.controller;
        ExtensionProvider& extensions = *session.extensions;
        sessions_.push_back(std::move(session));
        hearer->OnInitialized(controller, extensions);
    });
}

void LocalPurchaseService::startPurchase(StoreController& controller, const std::string& productId) {
    const Product* listed = controller.products().withId(productId);
    // An unlisted identifier gets a placeholder product marked unavailable, so the failure report
    // still names what was asked for.
    Product product = listed ? *listed : Product{{productId, productId, ProductType::Consumable}, false, {}};
    auto fail = [this, &controller, &product](PurchaseFailureReason reason) {
        later([listener = controller.listener_, product, reason] {
            if (auto hearer = listener.lock()) hearer->OnPurchaseFailed(product, reason);
        });
    };
    // The order decides which reason is reported: an unknown product requested offline fails as
    // PurchasingUnavailable, not ProductUnavailable.
    if (!online_) return fail(PurchaseFailureReason::PurchasingUnavailable);
    if (!listed || !listed->availableToPurchase) return fail(PurchaseFailureReason::ProductUnavailable);
    if (pending_) return fail(PurchaseFailureReason::ExistingPurchasePending);
    pending_ = std::make_unique<Pending>(Pending{std::move(product), controller.listener_});
}

bool LocalPurchaseService::approve() {
    if (!pending_) return false;
    // Emptying pending_ before the listener is called lets it start another purchase from inside
    // its handler without meeting ExistingPurchasePending.
    const std::unique_ptr<Pending> answered = std::move(pending_);
    Product product = answered->product;
    // Incremented before use, so the first approved purchase is local-transaction-1. Declined ones
    // take no number.
    product.transactionID = "local-transaction-" + std::to_string(++transactions_);
    const std::shared_ptr<StoreListener> hearer = answered->listener.lock();
    // A listener that has gone is treated like a pending answer: the product is kept in
    // unconsumed_.
    if (hearer && hearer->ProcessPurchase(PurchaseEventArgs{product}) == PurchaseProcessingResult::Complete) {
        ++consumed_;
    } else {
        unconsumed_.push_back(product);
    }
    return true;
}

bool LocalPurchaseService::decline() {
    if (!pending_) return false;
    const std::unique_ptr<Pending> answered = std::move(pending_);
    if (auto hearer = answered->listener.lock()) {
        hearer->OnPurchaseFailed(answered->product, PurchaseFailureReason::UserCancelled);
    }
    return true;
}

void LocalPurchaseService::onFrame() {
    std::vector<std::function<void()>> due;
    // Events queued while these run wait for the next frame, and the vector being iterated stays
    // unchanged.
    due.swap(queued_);
    for (const auto& event : due) event();
    // Sessions are removed only after the events have run, never while one of those events may be
    // using its controller.
    std::erase_if(sessions_, [](const Session& session) { return session.listener.expired(); });
}

}  // namespace engine

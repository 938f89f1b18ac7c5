#pragma once
// The desktop build's in-app purchase service. A game initialises it with its products and a
// listener; a purchase opens a confirmation (the window's purchase dialog, or the script's
// `store approve` / `store decline`) and ends in exactly one report to that listener:
// ProcessPurchase when approved, OnPurchaseFailed otherwise.
//
// Reports of initialisation, and failures found when a purchase is started (offline, unknown or
// unavailable product, another purchase pending), are raised at the start of the next frame;
// the answer to the dialog is raised inside approve() / decline(). The service keeps listeners
// weakly: a listener that has gone away hears nothing, and its controller is dropped.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "services/PurchaseTypes.h"

namespace engine {

class Engine;
class LocalPurchaseService;

// The Apple-platform extension. Restoring transactions exists only on Apple platforms; here it
// answers "not restored" on the next frame.
class AppleExtensions {
public:
    explicit AppleExtensions(LocalPurchaseService& service) : service_(service) {}
    void registerPurchaseDeferredListener(std::function<void(const Product&)> listener);
    void restoreTransactions(std::function<void(bool)> onDone);
    bool hasDeferredListener() const { return static_cast<bool>(deferredListener_); }

private:
    LocalPurchaseService& service_;
    std::function<void(const Product&)> deferredListener_;
};

class ExtensionProvider {
public:
    explicit ExtensionProvider(LocalPurchaseService& service) : apple_(service) {}
    AppleExtensions& getAppleExtensions() { return apple_; }

private:
    AppleExtensions apple_;
};

// One initialised registration: its product list and the start of purchases.
class StoreController {
public:
    StoreController(LocalPurchaseService& service, std::weak_ptr<StoreListener> listener)
        : service_(service), listener_(std::move(listener)) {}
    const ProductCollection& products() const { return products_; }
    // Opens the confirmation of a purchase; the outcome is reported to this controller's listener.
    void initiatePurchase(const std::string& productId);

private:
    friend class LocalPurchaseService;
    LocalPurchaseService& service_;
    std::weak_ptr<StoreListener> listener_;
    ProductCollection products_;
};

class LocalPurchaseService {
public:
    explicit LocalPurchaseService(Engine& engine);
    LocalPurchaseService(const LocalPurchaseService&) = delete;
    LocalPurchaseService& operator=(const LocalPurchaseService&) = delete;

    // Offline, initialisation fails with "PurchasingUnavailable" and so does every purchase
    // started. Default online.
    void setOnline(bool online) { online_ = online; }
    bool online() const { return online_; }
    // Products the store lists but does not sell now (all are on sale unless set here).
    void setProductAvailable(const std::string& productId, bool available);

    // OnInitialized or OnInitializeFailed ("PurchasingUnavailable" offline, "NoProductsAvailable"
    // for an empty configuration) at the start of the next frame.
    void initialize(const PurchaseConfiguration& configuration, std::weak_ptr<StoreListener> listener);

    // --- the purchase dialog ---
    // The product awaiting the player's answer, or nullptr.
    const Product* pendingPurchase() const { return pending_ ? &pending_->product : nullptr; }
    // Approve: ProcessPurchase; a "complete" answer consumes the purchase. False when none is open.
    bool approve();
    // Decline: OnPurchaseFailed with "UserCancelled". False when none is open.
    bool decline();

    // Purchases a listener answered "pending" (or whose listener had gone): never delivered again.
    const std::vector<Product>& unconsumedPurchases() const { return unconsumed_; }
    // Purchases consumed so far.
    int consumedPurchases() const { return consumed_; }

private:
    friend class StoreController;
    friend class AppleExtensions;

    struct Pending {
        Product product;
        std::weak_ptr<StoreListener> listener;
    };

    void startPurchase(StoreController& controller, const std::string& productId);
    void later(std::function<void()> event) { queued_.push_back(std::move(event)); }
    void onFrame();

    bool online_ = true;
    std::set<std::string> unavailable_;
    struct Session {
        std::weak_ptr<StoreListener> listener;
        std::unique_ptr<StoreController> controller;
        std::unique_ptr<ExtensionProvider> extensions;
    };
    std::vector<Session> sessions_;
    std::unique_ptr<Pending> pending_;
    std::vector<Product> unconsumed_;
    std::vector<std::function<void()>> queued_;
    int consumed_ = 0;
    int transactions_ = 0;
};

}  // namespace engine

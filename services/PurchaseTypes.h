#pragma once
// The vocabulary of an in-app purchase service: products, the configuration a game registers,
// the listener that hears the service's reports, and the reasons of its failures.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class StoreController;
class ExtensionProvider;

enum class ProductType { Consumable, NonConsumable, Subscription };

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};

// What a listener answers to a reported purchase: Complete consumes it at once.
enum class PurchaseProcessingResult { Complete, Pending };

// The reason's name as logged ("PurchasingUnavailable", "UserCancelled", ...).
std::string_view reasonName(InitializationFailureReason reason);
std::string_view reasonName(PurchaseFailureReason reason);

struct ProductDefinition {
    std::string id;
    std::string storeSpecificId;  // the identifier in the platform's store; the same id here
    ProductType type = ProductType::Consumable;
};

struct Product {
    ProductDefinition definition;
    bool availableToPurchase = true;
    std::string transactionID;  // set on a purchased product
};

// The products a game registers when it initialises the service.
class PurchaseConfiguration {
public:
    PurchaseConfiguration& addProduct(const std::string& id, ProductType type);
    const std::vector<ProductDefinition>& products() const { return products_; }

private:
    std::vector<ProductDefinition> products_;
};

class ProductCollection {
public:
    const std::vector<Product>& all() const { return products_; }
    // The product of that identifier, or nullptr.
    const Product* withId(std::string_view id) const;

private:
    friend class LocalPurchaseService;
    std::vector<Product> products_;
};

struct PurchaseEventArgs {
    Product purchasedProduct;
};

// Hears the service's reports, always on the main loop.
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized(StoreController& controller, ExtensionProvider& extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason error) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& args) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason failureReason) = 0;
};

}  // namespace engine

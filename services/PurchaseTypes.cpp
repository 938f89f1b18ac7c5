/*
 * Turns failure reasons into log text, and builds and searches product lists. Both lists keep the
 * order in which products were added.
 */
#include "services/PurchaseTypes.h"

#include <algorithm>

namespace engine {

std::string_view reasonName(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    // Reached only by a value outside the enumerators, for example one cast from an integer.
    return "Unknown";
}

std::string_view reasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown: return "Unknown";
    }
    return "Unknown";
}

PurchaseConfiguration& PurchaseConfiguration::addProduct(const std::string& id, ProductType type) {
    // The one identifier fills both the game's and the store's field. Duplicates are not rejected,
    // and returning the object lets calls be chained.
    products_.push_back({id, id, type});
    return *this;
}

const Product* ProductCollection::withId(std::string_view id) const {
    auto found = std::find_if(products_.begin(), products_.end(),
                              [&](const Product& product) { return product.definition.id == id; });
    // The pointer refers into the collection's own vector, so it is valid only while that list is
    // unchanged. If an identifier occurs twice, the first entry is returned.
    return found == products_.end() ? nullptr : &*found;
}

}  // namespace engine

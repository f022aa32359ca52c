#include "engine/platform/InAppPurchases.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace eng {

const char* ToString(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    return "PurchasingUnavailable";
}

const char* ToString(PurchaseFailureReason reason) {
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

void DesktopInAppPurchases::Initialize(StoreListener* listener, const PurchaseConfiguration& config) {
    listener_ = listener;
    products_.clear();
    for (auto& def : config.products) {
        Product p;
        p.definition = def;
        p.storeSpecificId = def.id;
        products_.push_back(std::move(p));
    }
    Log::Info(Cat("InAppPurchases: desktop store with ", products_.size(), " products, purchases are unavailable"));
    answers_([this] {
        if (listener_) listener_->OnInitialized(this);
    });
}

void DesktopInAppPurchases::InitiatePurchase(const std::string& productId) {
    const Product* product = nullptr;
    for (auto& p : products_)
        if (p.definition.id == productId) product = &p;
    Log::Info(Cat("InAppPurchases: purchase of ", productId, " is not possible on the desktop"));
    auto reason = product ? PurchaseFailureReason::PurchasingUnavailable : PurchaseFailureReason::ProductUnavailable;
    // Built in place rather than through a conditional, whose temporary GCC 12 at -O3 takes for
    // an uninitialised string.
    Product answer;
    if (product) {
        answer = *product;
    } else {
        answer.definition = {productId, ProductType::Consumable};
        answer.storeSpecificId = productId;
    }
    answers_([this, answer, reason] {
        if (listener_) listener_->OnPurchaseFailed(&answer, reason);
    });
}

}  // namespace eng

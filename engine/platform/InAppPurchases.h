#pragma once
// The platform's in-app purchasing service: products by id, purchases started through a store
// controller, completed purchases delivered with their receipt to a listener.

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/DeferredAnswers.h"

namespace eng {

enum class ProductType { Consumable, NonConsumable, Subscription };

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
const char* ToString(InitializationFailureReason reason);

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
const char* ToString(PurchaseFailureReason reason);

enum class PurchaseProcessingResult { Complete, Pending };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

struct PurchaseConfiguration {
    std::string store = "GooglePlay";
    std::vector<ProductDefinition> products;
    void AddProduct(std::string id, ProductType type) { products.push_back({std::move(id), type}); }
};

struct ProductMetadata {
    std::string isoCurrencyCode;
    std::string localizedPrice;  // exact decimal text, e.g. "0.99"
};

struct Product {
    ProductDefinition definition;
    std::string storeSpecificId;
    std::string transactionId;
    std::string receipt;  // JSON text; empty when the purchase has none
    ProductMetadata metadata;
};

class StoreController {
public:
    virtual ~StoreController() = default;
    virtual void InitiatePurchase(const std::string& productId) = 0;
};

// Callbacks come on the main thread. The product pointers live for the call only.
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized(StoreController* controller) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const Product* product) = 0;
    virtual void OnPurchaseFailed(const Product* product, PurchaseFailureReason reason) = 0;
};

class InAppPurchases {
public:
    virtual ~InAppPurchases() = default;
    // The listener must outlive the service.
    virtual void Initialize(StoreListener* listener, const PurchaseConfiguration& config) = 0;
};

// No store on the desktop: initialisation succeeds so the shop can be browsed, and every
// purchase fails with PurchasingUnavailable (ProductUnavailable for an unknown id).
class DesktopInAppPurchases : public InAppPurchases, private StoreController {
public:
    explicit DesktopInAppPurchases(MainThreadQueue* queue = nullptr) : answers_(queue) {}
    void Initialize(StoreListener* listener, const PurchaseConfiguration& config) override;

private:
    void InitiatePurchase(const std::string& productId) override;

    DeferredAnswers answers_;
    StoreListener* listener_ = nullptr;
    std::vector<Product> products_;
};

}  // namespace eng

#pragma once
// The platform's in-app purchasing service: products by id, purchases started through a store
// controller, completed purchases delivered with their receipt to a listener.
//
// On the desktop, DesktopInAppPurchases is a test store that behaves like the real one: a
// purchase opens a confirm dialog (the pack and its price, BUY / CANCEL) over the game, and BUY
// delivers a completed purchase with its product metadata and a receipt shaped like Google
// Play's, signed by the settings' signer (the store's private key lives with the program, never
// in code). Answers come on the main thread in a later frame. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/DeferredAnswers.h"
#include "engine/scene/Ref.h"

namespace eng {

class Dialog;
class Object;
class Scene;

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

struct ProductMetadata {
    std::string isoCurrencyCode;       // "USD"
    std::string localizedPrice;        // exact decimal text, e.g. "0.99"
    std::string localizedPriceString;  // as shown, e.g. "$0.99"
    std::string localizedTitle;        // "Handful of Coinz"
};

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
    // What a store without a console of its own (the desktop's test store) lists the product
    // with; the real store knows its own titles and prices and ignores this.
    std::optional<ProductMetadata> listing;
};

struct PurchaseConfiguration {
    std::string store = "GooglePlay";
    std::vector<ProductDefinition> products;
    void AddProduct(std::string id, ProductType type, std::optional<ProductMetadata> listing = std::nullopt) {
        products.push_back({std::move(id), type, std::move(listing)});
    }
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
    // Where a store that draws its own screens (the desktop's) opens them: the game's main
    // canvas. A real store draws over the game by itself and ignores it.
    virtual void AttachUi(Scene& /*scene*/, Object& /*canvas*/) {}
};

// How the desktop's test store behaves.
struct TestStoreSettings {
    std::string packageName = "com.catwalk.game";  // named in every receipt
    // Base64 signature of a purchase's JSON with the store's private key; empty (or a signer
    // that answers empty): receipts go unsigned, and a back-end refuses them.
    std::function<std::string(std::string_view purchaseJson)> sign;
    // Like the real store's test cards: every payment approves, or every payment is declined.
    enum class Card { Approves, Declines } card = Card::Approves;
};

// The purchase data, receipt and order id of one completed test purchase (Google Play's forms).
struct TestReceipt {
    std::string orderId;       // "GPA.1234-5678-9012-34567"
    std::string purchaseJson;  // what the store signs
    std::string signature;     // base64; empty when unsigned
    std::string receipt;       // {"Store":"GooglePlay","TransactionID":..,"Payload":..}
};
TestReceipt MakeTestReceipt(const TestStoreSettings& settings, const ProductDefinition& product,
                            const ProductMetadata& metadata, int64_t purchaseTimeMs);

class DesktopInAppPurchases : public InAppPurchases, private StoreController {
public:
    explicit DesktopInAppPurchases(MainThreadQueue* queue = nullptr, TestStoreSettings settings = {});
    ~DesktopInAppPurchases() override;

    void Initialize(StoreListener* listener, const PurchaseConfiguration& config) override;
    void AttachUi(Scene& scene, Object& canvas) override;

    TestStoreSettings& settings() { return settings_; }
    // The confirm dialog of the purchase in progress, or null.
    Dialog* confirmDialog() const;

private:
    void InitiatePurchase(const std::string& productId) override;
    void Fail(const Product& product, PurchaseFailureReason reason);
    void Confirmed(const Product& product);

    DeferredAnswers answers_;
    TestStoreSettings settings_;
    StoreListener* listener_ = nullptr;
    std::vector<Product> products_;
    Scene* scene_ = nullptr;
    Ref<Object> canvas_;
    Ref<Dialog> dialog_;
    bool inProgress_ = false;  // a purchase waits for the player's answer
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace eng

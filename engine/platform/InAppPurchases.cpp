/*
 * Runs a test store that sells products without real payment. Initialize copies the catalogue and
 * reports to the listener; a purchase then looks up its product, opens a confirmation dialog and
 * ends either in a receipt handed to the listener or in a failure with a reason. One purchase may
 * be open at a time, tracked by a flag together with the dialog reference. Listener calls go
 * through the deferred queue. A screen has to be attached before a purchase can succeed.
 */
#include "engine/platform/InAppPurchases.h"

#include <cstdio>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/ui/Dialog.h"

namespace eng {

const char* ToString(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new reason is not handled.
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

namespace {

using ordered_json = nlohmann::ordered_json;

// Compact output on one line. Invalid UTF-8, for example in a product title, is replaced instead
// of making dump throw.
std::string Dump(const ordered_json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// Order ids and purchase tokens must never repeat, across runs too (a back-end refuses a
// receipt whose order id it has seen): the operating system's randomness, not the game's seed.
std::string Digits(std::random_device& rd, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>('0' + rd() % 10);
    return out;
}

// 48 random lowercase letters, drawn from the same source as the order id.
std::string Token(std::random_device& rd) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz";
    std::string out;
    for (int i = 0; i < 48; ++i) out += kLetters[rd() % 26];
    return out;
}

constexpr const char* kCancelId = "cancel";
constexpr const char* kBuyId = "buy";

}  // namespace

// Builds the receipt from the inside out: the purchase text, its signature, the product details,
// the payload around them and the outer receipt. Each inner document is embedded as a JSON string,
// not as an object, so a reader has to parse again at each level.
TestReceipt MakeTestReceipt(const TestStoreSettings& settings, const ProductDefinition& product,
                            const ProductMetadata& metadata, int64_t purchaseTimeMs) {
    std::random_device rd;
    TestReceipt r;
    // Groups of 4, 4, 4 and 5 digits, as in GPA.1234-5678-9012-34567.
    r.orderId = Cat("GPA.", Digits(rd, 4), "-", Digits(rd, 4), "-", Digits(rd, 4), "-", Digits(rd, 5));
    ordered_json purchase = {{"orderId", r.orderId},
                             {"packageName", settings.packageName},
                             {"productId", product.id},
                             {"purchaseTime", purchaseTimeMs},
                             {"purchaseState", 0},
                             {"purchaseToken", Token(rd)},
                             {"quantity", 1},
                             {"acknowledged", false}};
    // Dumped once and kept, because the signature covers these exact bytes. Dumping again after a
    // change of spacing or key order would no longer match it.
    r.purchaseJson = Dump(purchase);
    // Without a signing function the signature stays empty and the receipt is still built.
    if (settings.sign) r.signature = settings.sign(r.purchaseJson);
    const ordered_json sku = {{"productId", product.id},
                              {"type", "inapp"},
                              {"title", metadata.localizedTitle},
                              {"price", metadata.localizedPriceString},
                              {"price_currency_code", metadata.isoCurrencyCode}};
    const ordered_json payload = {{"json", r.purchaseJson}, {"signature", r.signature}, {"skuDetails", Dump(sku)}};
    r.receipt = Dump(ordered_json{{"Store", "GooglePlay"}, {"TransactionID", r.orderId}, {"Payload", Dump(payload)}});
    return r;
}

DesktopInAppPurchases::DesktopInAppPurchases(MainThreadQueue* queue, TestStoreSettings settings)
    : answers_(queue), settings_(std::move(settings)) {}

// A dialog still open answers into nothing (alive_).
DesktopInAppPurchases::~DesktopInAppPurchases() = default;

// The scene is kept as a plain pointer and must outlive any purchase started on it. The canvas is
// held through a Ref, which is checked again at each purchase.
void DesktopInAppPurchases::AttachUi(Scene& scene, Object& canvas) {
    scene_ = &scene;
    canvas_ = Ref<Object>(&canvas);
}

Dialog* DesktopInAppPurchases::confirmDialog() const { return dialog_.get(); }

void DesktopInAppPurchases::Initialize(StoreListener* listener, const PurchaseConfiguration& config) {
    listener_ = listener;
    // A second call replaces the catalogue instead of adding to it.
    products_.clear();
    for (const auto& def : config.products) {
        Product p;
        p.definition = def;
        p.storeSpecificId = def.id;
        // A product without a listing is still counted as known, but InitiatePurchase refuses it
        // as unavailable.
        if (def.listing) p.metadata = *def.listing;
        products_.push_back(std::move(p));
    }
    if (products_.empty()) {
        Log::Warning("InAppPurchases: the test store was given no products");
        answers_([this] {
            if (listener_) listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
        });
        return;
    }
    Log::Info(Cat("InAppPurchases: test store ready with ", products_.size(), " products",
                  settings_.sign ? "" : "; it has no store key, so its receipts go unsigned"));
    answers_([this] {
        // The listener is checked when the answer is delivered, not when it is queued, so the one
        // set last gets the call.
        if (listener_) listener_->OnInitialized(this);
    });
}

void DesktopInAppPurchases::Fail(const Product& product, PurchaseFailureReason reason) {
    Log::Info(Cat("InAppPurchases: purchase of ", product.definition.id, " failed: ", ToString(reason)));
    // The product is captured by value, since the caller's object may be gone by then. The
    // listener gets a pointer to that copy, valid only during the call.
    answers_([this, product, reason] {
        if (listener_) listener_->OnPurchaseFailed(&product, reason);
    });
}

void DesktopInAppPurchases::InitiatePurchase(const std::string& productId) {
    const Product* found = nullptr;
    // The search does not stop at a match, so with duplicate ids the last product wins.
    for (const Product& p : products_)
        if (p.definition.id == productId) found = &p;
    if (!found || !found->definition.listing) {
        // Unknown to the store, or listed without a price: the real store answers the same.
        Product unknown;
        unknown.definition = {productId, ProductType::Consumable, std::nullopt};
        unknown.storeSpecificId = productId;
        // Either way the listener hears the id that was asked for, even when the store has no such
        // product.
        Fail(found ? *found : unknown, PurchaseFailureReason::ProductUnavailable);
        return;
    }
    // A copy, because the dialog may stay open while another Initialize rebuilds products_ and
    // leaves found dangling.
    const Product product = *found;
    // Without this reset, a dialog closed along with its screen would block later purchases as
    // still pending.
    if (inProgress_ && !dialog_) inProgress_ = false;  // its dialog went without an answer
    if (inProgress_) {
        Fail(product, PurchaseFailureReason::ExistingPurchasePending);
        return;
    }
    Object* canvas = canvas_.get();
    if (!scene_ || !canvas) {
        Log::Warning("InAppPurchases: the test store has no screen to ask the player on");
        Fail(product, PurchaseFailureReason::PurchasingUnavailable);
        return;
    }
    // Set only after the checks above, so a refused request does not count as an open purchase.
    inProgress_ = true;
    DialogSpec ask;
    ask.title = "Confirm purchase";
    ask.message = Cat(product.metadata.localizedTitle, "\n", product.metadata.localizedPriceString);
    ask.status = settings_.card == TestStoreSettings::Card::Approves ? "Test card, always approves"
                                                                      : "Test card, always declines";
    ask.buttons = {{kBuyId, "BUY", ui::ButtonRole::Primary}, {kCancelId, "CANCEL", ui::ButtonRole::Secondary}};
    ask.cancelId = kCancelId;
    ask.defaultId = kBuyId;
    Log::Info(Cat("InAppPurchases: asking to buy ", productId, " for ", product.metadata.localizedPriceString));
    // The dialog belongs to the scene and may outlive the store. The weak pointer lets its
    // callback notice that before it touches this.
    std::weak_ptr<int> alive = alive_;
    Dialog& dialog = Dialog::Open(*scene_, *canvas, ask, [this, alive, product](const DialogResult& result) {
        if (!alive.lock()) return;
        // Both are cleared before the outcome is reported: without a queue the listener is called
        // from within, and it may start the next purchase there.
        inProgress_ = false;
        dialog_ = Ref<Dialog>();
        // Any result other than the buy button counts as cancelled by the player.
        if (result.button == kBuyId)
            Confirmed(product);
        else
            Fail(product, PurchaseFailureReason::UserCancelled);
    });
    dialog_ = Ref<Dialog>(&dialog);
}

void DesktopInAppPurchases::Confirmed(const Product& product) {
    // The card is tried only after the player agrees, so a declining card still shows the dialog
    // first.
    if (settings_.card == TestStoreSettings::Card::Declines) {
        Fail(product, PurchaseFailureReason::PaymentDeclined);
        return;
    }
    // Whole milliseconds since 1970: 1700000000 seconds become 1700000000000, which a double still
    // holds exactly.
    const int64_t nowMs = static_cast<int64_t>(DateTime::UtcNow().UnixSeconds() * 1000.0);
    const TestReceipt receipt = MakeTestReceipt(settings_, product.definition, product.metadata, nowMs);
    Product bought = product;
    // The same order id stands in the product, the outer receipt and the signed purchase text, so
    // the three can be matched.
    bought.transactionId = receipt.orderId;
    bought.receipt = receipt.receipt;
    Log::Info(Cat("InAppPurchases: ", product.definition.id, " bought, order ", receipt.orderId));
    answers_([this, bought] {
        if (!listener_) return;
        // A pending result is only logged; the store keeps no record of the purchase and does not
        // offer it again.
        if (listener_->ProcessPurchase(&bought) == PurchaseProcessingResult::Pending)
            Log::Info(Cat("InAppPurchases: ", bought.definition.id, " left pending by the game"));
    });
}

}  // namespace eng

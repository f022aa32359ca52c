/*
 * Runs the coin shop screen: fills a card per pack from the catalog and store data held by the
 * game controller, registers the packs with the purchasing service and passes a finished
 * purchase's receipt to the back-end. Build creates the widgets and binds each buy button to its
 * tier number; SetupIAP later writes the texts into those labels and starts the service, which
 * calls back into this class. Buying needs both the service's controller, which is static and so
 * shared between instances, and the loaded catalog. Handlers that can run after the screen is gone
 * hold an eng::Ref and test it first.
 */
#include "online/CurrencyStoreGUI.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuild.h"
#include "game/GameController.h"
#include "game/GameServices.h"
#include "online/GooglePurchase.h"
#include "online/PlayFabWrappers.h"
#include "ui/ScreenStyle.h"
#include "wardrobe/ClothingCatalog.h"

namespace {

using Mode = PopupWindowGUI::PopupWindowMode;

// Tier 2 gives "coinz.tier.2". The same id is the key into the catalog and the store and the
// product id given to the purchasing service, so the three must agree.
std::string TierId(int32_t tier) { return eng::Cat(CurrencyStoreGUI::COINZ_TIER_ID_PREFIX, tier); }

// The value of key in an item's map, or nullopt.
std::optional<std::string> ValueOf(const CatalogContents& contents, const std::string& itemId, const char* key) {
    auto item = contents.find(itemId);
    // An unknown item and a known item without the key give the same nullopt; SetupIAP turns both
    // into an empty text.
    if (item == contents.end()) return std::nullopt;
    auto value = item->second.find(key);
    if (value == item->second.end()) return std::nullopt;
    return value->second;
}

}  // namespace

// ------------------------------------------------------------------ screen

void CurrencyStoreGUI::SetLabel(const eng::Ref<eng::Label>& label, const std::string& text) {
    // An empty ref is skipped, so a layout may leave out a label without its callers having to
    // check.
    if (eng::Label* l = label.get()) l->text = text;
}

// Without a game controller there is nothing to show the popup on, so only its title reaches the
// log; the message is lost.
void CurrencyStoreGUI::Popup(const std::string& title, const std::string& message) const {
    if (GameController* gc = gameCont.get())
        gc->DoPopup(Mode::OK, title, message);
    else
        eng::Log::Error(eng::Cat("CurrencyStoreGUI: no game controller for the popup \"", title, "\""));
}

void CurrencyStoreGUI::Open(eng::Ref<eng::Object> previousMenu) {
    prevMenu = std::move(previousMenu);
    // The balance is refreshed on each opening, because the label is a copy that does not follow
    // playerData.coins by itself.
    UpdateCoinz();
    object().SetActive(true);
    // Lays the screen out now instead of leaving it to the next Update; when the height has not
    // changed this returns early.
    Arrange();
}

// Polls for a change of screen size. A call with an unchanged height ends at the first test in
// Arrange, so no widget is moved.
void CurrencyStoreGUI::Update() { Arrange(); }

void CurrencyStoreGUI::Arrange() {
    namespace anchors = eng::anchors;
    const auto* rootRect = object().GetComponent<eng::RectTransform>();
    const float height = rootRect ? rootRect->rect().height() : 0.0f;
    // A missing or zero height returns without being recorded, so a later call tries again. The
    // field starts at -1, which lets the first real height through. The difference is taken from
    // the last height laid out, not the last one seen, so slow changes add up until they reach one
    // unit.
    if (height <= 0.0f || std::abs(height - laidOutForHeight_) < 1.0f) return;
    laidOutForHeight_ = height;
    // Title, balance, four cards and the button fit one column in about 1600 canvas units.
    const bool tall = height >= 1600.0f;
    // The short layout needs the wider column: two cards of 890 with their offsets 920 apart take
    // 1810 units, which fits in 1900 but not in 1000.
    if (eng::RectTransform* c = column_.get()) c->maxSize = eng::Vector2(tall ? 1000.0f : 1900.0f, 0.0f);
    if (eng::RectTransform* t = title_.get()) t->Place(anchors::kTop, {0.0f, tall ? -110.0f : -60.0f}, {900.0f, 120.0f});
    if (eng::RectTransform* b = balance_.get()) b->Place(anchors::kTop, {0.0f, tall ? -250.0f : -180.0f}, {360.0f, 84.0f});
    if (eng::RectTransform* c = close_.get()) c->Place(anchors::kBottom, {0.0f, tall ? 110.0f : 60.0f}, {420.0f, 130.0f});
    for (size_t i = 0; i < cards_.size(); ++i) {
        eng::RectTransform* card = cards_[i].get();
        if (!card) continue;
        if (tall) {
            // The step of 286 is the 250 card height plus a gap of 36, the same figures Build
            // uses; the last card, i = 3, lands at -1258. Change both places together.
            card->Place(anchors::kTop, {0.0f, -400.0f - static_cast<float>(i) * 286.0f}, {940.0f, 250.0f});
        } else {
            // Even cards go left and odd ones right, while the integer division i / 2 picks the
            // row: i = 3 gives x = 460 and y = -300 - 1 * 270 = -570.
            const float x = i % 2 == 0 ? -460.0f : 460.0f;
            card->Place(anchors::kTop, {x, -300.0f - static_cast<float>(i / 2) * 270.0f}, {890.0f, 240.0f});
        }
    }
}

// Only changes what is visible: the controller, the labels and prevMenu keep their values. With no
// previous menu the screen simply hides.
void CurrencyStoreGUI::Close() {
    if (eng::Object* prev = prevMenu.get()) prev->SetActive(true);
    object().SetActive(false);
}

// Copies the balance into the label; without a game controller the old text stays.
void CurrencyStoreGUI::UpdateCoinz() {
    const GameController* gc = gameCont.get();
    if (!gc) return;
    SetLabel(curCoinz, std::to_string(gc->playerData.coins));
}

// Both parts are needed: the controller may have been set through another instance of this class,
// which says nothing about whether this one's game controller has its catalog.
bool CurrencyStoreGUI::IsInitialized() const {
    const GameController* gc = gameCont.get();
    return m_StoreController != nullptr && gc && gc->catalogContents.has_value();
}

std::optional<eng::ProductMetadata> CurrencyStoreGUI::ListingFromCost(const std::string& cost, const std::string& title) {
    // The store's "Cost" of a real-money price is "$" and the dollars in "N2": "$1,234.56".
    if (cost.size() < 2 || cost[0] != '$') return std::nullopt;
    // Collects the price without its thousands separators, since PriceInHundredths stops at a
    // comma: "$1,234.56" becomes "1234.56", while cost itself goes into the listing unchanged.
    std::string decimal;
    for (size_t i = 1; i < cost.size(); ++i)
        if (cost[i] != ',') decimal += cost[i];
    // The parse serves only as a check and its value is dropped. "$abc" and "$1.2.3" both end
    // here.
    if (!PriceInHundredths(decimal)) return std::nullopt;
    return eng::ProductMetadata{"USD", decimal, cost, title};
}

// Does nothing once the store is initialised. Until then a repeated call fills the labels again
// and calls Initialize again.
void CurrencyStoreGUI::SetupIAP() {
    if (IsInitialized()) return;
    UpdateCoinz();
    GameController* gc = gameCont.get();
    if (!gc) {
        eng::Log::Error("SetupIAP: no game controller; the store stays closed");
        return;
    }
    eng::PurchaseConfiguration config;
    config.store = "GooglePlay";
    // A shared empty map for the two references below to bind to when the catalog or the
    // CoinzStore is absent. Each lookup then gives nullopt and the loop needs no special case;
    // being static, it outlives both references.
    static const CatalogContents kNone;
    const CatalogContents& catalog = gc->catalogContents ? *gc->catalogContents : kNone;
    auto coinzStore = gc->storeContents.find(ClothingCatalog::COINZ_STORE_ID);
    const CatalogContents& store = coinzStore != gc->storeContents.end() ? coinzStore->second : kNone;
    // Each tier is registered even when its data is missing: an empty cost only logs a warning,
    // and ListingFromCost then passes nullopt as the listing.
    for (int32_t n = 0; n < kTierCount; ++n) {
        const std::string id = TierId(n);
        const size_t i = static_cast<size_t>(n);
        const std::string cost = ValueOf(store, id, "Cost").value_or("");
        const std::string name = ValueOf(catalog, id, "DisplayName").value_or("");
        if (cost.empty()) eng::Log::Warning(eng::Cat("SetupIAP: the CoinzStore has no price for ", id));
        config.AddProduct(id, eng::ProductType::Consumable, ListingFromCost(cost, name));
        // The label lists are public and may be shorter than kTierCount, so each index is checked
        // against its own list.
        if (i < tierPrices.size()) SetLabel(tierPrices[i], cost);
        if (i < coinzAmounts.size()) SetLabel(coinzAmounts[i], ValueOf(catalog, id, "BundledCoinz").value_or(""));
        if (i < tierNames.size()) SetLabel(tierNames[i], name);
        // Cleared before the custom data is read, because the two continue statements below would
        // otherwise leave the bonus of an earlier call on the card.
        if (i < bonusStrings.size()) SetLabel(bonusStrings[i], "");
        const std::string custom = ValueOf(catalog, id, "CustomData").value_or("");
        if (custom.empty()) continue;
        auto fields = ClothingCatalog::CustomDataTexts(custom);
        if (!fields) {
            eng::Log::Warning(eng::Cat("SetupIAP: the custom data of ", id, " is not a JSON object; no bonus text"));
            continue;
        }
        auto bonus = fields->find("BonusString");
        if (bonus != fields->end() && i < bonusStrings.size()) SetLabel(bonusStrings[i], bonus->second);
    }
    // Checked only after the labels are filled, so names and prices still appear on a platform
    // without purchasing.
    eng::InAppPurchases* purchases = services ? services->purchases : nullptr;
    if (!purchases) {
        eng::Log::Error("SetupIAP: no in-app purchasing service; the packs cannot be bought");
        return;
    }
    purchases->Initialize(this, config);
}

// Remembers that this instance set the shared pointer. OnDestroy clears it only then, so
// destroying another instance does not take the controller from a store still using it.
void CurrencyStoreGUI::OnInitialized(eng::StoreController* controller) {
    m_StoreController = controller;
    ownsController_ = true;
}

// Leaves m_StoreController as it was; while that is null, a press on a buy button is answered by
// the popup in InitiateBuyCoins.
void CurrencyStoreGUI::OnInitializeFailed(eng::InitializationFailureReason reason) {
    const std::string name = eng::ToString(reason);
    eng::Log::Info("OnInitializeFailed InitializationFailureReason:" + name);
    Popup("OnInitializeFailed", name);
}

void CurrencyStoreGUI::OnDestroy() {
    // The controller belongs to the service this store set up; a later store sets up its own.
    if (ownsController_) m_StoreController = nullptr;
}

// Only starts the purchase; its outcome arrives later through ProcessPurchase or OnPurchaseFailed.
void CurrencyStoreGUI::InitiateBuyCoins(int32_t tier) {
    if (!IsInitialized()) {
        Popup("Purchase Error", "IAP Service is not initialized.");
        return;
    }
    // The id is built from the number, so tier 4 would ask for "coinz.tier.4", a product SetupIAP
    // never registered.
    if (tier < 0 || tier >= kTierCount) {
        eng::Log::Error(eng::Cat("InitiateBuyCoins: no pack of tier ", tier));
        return;
    }
    m_StoreController->InitiatePurchase(TierId(tier));
}

eng::PurchaseProcessingResult CurrencyStoreGUI::ProcessPurchase(const eng::Product* product) {
    using Result = eng::PurchaseProcessingResult;
    if (!IsInitialized()) return Result::Complete;
    // The null test must come first, as the receipt is read through the same pointer.
    if (!product || product->receipt.empty()) {
        const std::string message = !product ? "Attempted to process purchasewith unknown product. Ignoring"
                                             : "Attempted to process purchase with no receipt: ignoring";
        eng::Log::Warning(message);
        Popup("ProcessPurchase WARNING", message);
        return Result::Complete;
    }
    eng::Log::Info("Processing transaction: " + product->transactionId);
    // A receipt that does not read becomes an empty record, so the validation call then carries an
    // empty json and signature.
    const GooglePurchase purchase = GooglePurchase::FromJson(product->receipt).value_or(GooglePurchase());
    // "4.99" becomes 499, an exact integer with no floating point rounding on the way.
    const std::optional<uint32_t> price = PriceInHundredths(product->metadata.localizedPrice);
    if (!price)
        eng::Log::Warning(eng::Cat("ProcessPurchase: the local price \"", product->metadata.localizedPrice,
                                   "\" is no decimal; the back-end records the catalog's price"));
    GameController* gc = gameCont.get();
    PlayFabWrappers* pf = gc ? gc->playfab.get() : nullptr;
    if (!pf) {
        eng::Log::Error("ProcessPurchase: no back-end wrapper; the purchase cannot be validated");
        return Result::Complete;
    }
    // The answer can arrive after this screen is destroyed. The lambdas therefore capture a Ref to
    // test, where a raw this could dangle.
    const eng::Ref<CurrencyStoreGUI> self(this);
    // Currency and price go together: without a readable price the currency is sent empty too. The
    // json is passed on exactly as received, because the signature covers that text and parsing
    // and writing it anew could change it.
    pf->ValidateGooglePlayPurchase(
        price ? product->metadata.isoCurrencyCode : std::string(), price, purchase.PayloadData.json,
        purchase.PayloadData.signature,
        [self] {
            CurrencyStoreGUI* store = self.get();
            eng::Log::Info("Validation successful!");
            GameController* g = store ? store->gameCont.get() : nullptr;
            if (!g) return;
            // Asks for the inventory so that the new balance is fetched; nothing here touches
            // playerData.
            if (PlayFabWrappers* wrapper = g->playfab.get()) wrapper->DoRequestUserInventory();
            g->DoPopup(Mode::OK, "ValidateGooglePlayPurchase", "SUCCESS");
        },
        [self](const std::string& report) {
            eng::Log::Info("Validation failed: " + report);
            CurrencyStoreGUI* store = self.get();
            // With the screen gone, the log line above is the only trace of the failure.
            if (store) store->Popup("ValidateGooglePlayPurchase", "ERROR: " + report);
        });
    // Complete at once: the service does not deliver it again, whatever the validation says.
    return Result::Complete;
}

void CurrencyStoreGUI::OnPurchaseFailed(const eng::Product* product, eng::PurchaseFailureReason reason) {
    // The service may report a failure without a product; the id is then shown as ''.
    const std::string id = product ? product->storeSpecificId : std::string();
    const std::string name = eng::ToString(reason);
    eng::Log::Info("OnPurchaseFailed: FAIL. Product: '" + id + "', PurchaseFailureReason: " + name);
    Popup("OnPurchaseFailed", "Product: '" + id + "'\nPurchaseFailureReason: " + name);
}

// ------------------------------------------------------------------ building

CurrencyStoreGUI& CurrencyStoreGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    namespace anchors = eng::anchors;
    const Palette palette = screen_style::Menu();
    eng::Object& root = Screen(scene, parent, "CoinStore", eng::ModalBackdrop::Opaque, palette);
    // Hidden from the start; Open is what activates it.
    root.SetActive(false);
    auto* store = root.AddComponent<CurrencyStoreGUI>();
    const eng::Ref<CurrencyStoreGUI> self(store);

    eng::Object& column = Column(scene, root, "Column", 1000.0f);
    // Arrange moves these rects later. The positions given in Build are those of its tall layout
    // and hold until Arrange first sees a usable height.
    store->column_ = eng::Ref<eng::RectTransform>(column.GetComponent<eng::RectTransform>());
    eng::Label& title = StyledText(scene, column, "Title", anchors::kTop, {0.0f, -110.0f}, {900.0f, 120.0f},
                                   "COINZ STORE", TextRole::Title, palette);
    store->title_ = eng::Ref<eng::RectTransform>(title.object().GetComponent<eng::RectTransform>());
    const IconNumberParts balance =
        IconNumber(scene, column, "CurCoinz", anchors::kTop, {0.0f, -250.0f}, {360.0f, 84.0f}, "Coin", "0", 64.0f,
                   palette.accent);
    store->curCoinz = eng::Ref<eng::Label>(balance.number);
    store->balance_ = eng::Ref<eng::RectTransform>(balance.root->GetComponent<eng::RectTransform>());

    // One card per pack: name and bonus on the left, the Coinz it holds, and its price on the buy button.
    constexpr float kCardHeight = 250.0f;
    constexpr float kCardGap = 36.0f;
    for (int32_t n = 0; n < kTierCount; ++n) {
        // Card 1 lands at -400 - 286 = -686.
        const float top = -400.0f - static_cast<float>(n) * (kCardHeight + kCardGap);
        eng::Image& card = RoundedPanel(scene, column, eng::Cat("Pack", n), anchors::kTop, {0.0f, top},
                                        {940.0f, kCardHeight}, palette.panel);
        eng::Object& c = card.object();
        store->cards_.emplace_back(c.GetComponent<eng::RectTransform>());
        // Name, amount, bonus and price start empty and get their texts from SetupIAP.
        eng::Label& name = StyledText(scene, c, "Name", anchors::kTopLeft, {44.0f, -30.0f}, {460.0f, 70.0f}, "",
                                      TextRole::Heading, palette);
        name.horizontalAlignment = eng::HorizontalAlignment::Left;
        const IconNumberParts coinz = IconNumber(scene, c, "Coinz", anchors::kLeft, {44.0f, -10.0f}, {420.0f, 64.0f},
                                                 "Coin", "", 52.0f, palette.accent);
        eng::Label& bonus = StyledText(scene, c, "Bonus", anchors::kBottomLeft, {44.0f, 24.0f}, {460.0f, 50.0f}, "",
                                       TextRole::Caption, palette);
        bonus.horizontalAlignment = eng::HorizontalAlignment::Left;
        eng::Button& buy = StyledButton(scene, c, "BuyButton", anchors::kRight, {-40.0f, 0.0f}, {300.0f, 130.0f}, "",
                                        ButtonRole::Primary, palette);
        // n is captured by value, so each button keeps its own tier after the loop moves on.
        buy.onClick.Subscribe([self, n] {
            if (CurrencyStoreGUI* s = self.get()) s->InitiateBuyCoins(n);
        });
        // One entry is added to each list per pass, which makes the index equal the tier; SetupIAP
        // relies on that.
        store->tierNames.emplace_back(&name);
        store->coinzAmounts.emplace_back(coinz.number);
        store->bonusStrings.emplace_back(&bonus);
        store->tierPrices.emplace_back(CaptionOf(buy));
        store->packButtons.emplace_back(&buy);
    }

    eng::Button& close = StyledButton(scene, column, "CloseButton", anchors::kBottom, {0.0f, 110.0f}, {420.0f, 130.0f},
                                      "BACK", ButtonRole::Secondary, palette);
    close.onClick.Subscribe([self] {
        if (CurrencyStoreGUI* s = self.get()) s->Close();
    });
    store->closeButton = eng::Ref<eng::Button>(&close);
    store->close_ = eng::Ref<eng::RectTransform>(close.object().GetComponent<eng::RectTransform>());
    // The modal gets the BACK button as its cancel button; a root without a Modal skips this.
    if (auto* modal = root.GetComponent<eng::Modal>()) modal->cancelButton = eng::Ref<eng::Button>(&close);
    // gameCont and services are still unset here. The caller must assign both before SetupIAP,
    // which otherwise logs an error and stops.
    return *store;
}

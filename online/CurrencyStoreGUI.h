#pragma once
// The coin store: four Coinz packs sold through the platform's in-app purchasing service, each
// purchase validated by the back-end, which credits the Coinz; the balance then comes back with
// the inventory answer. The store never adds Coinz itself.
//
// Order: GameController calls SetupIAP when the "CoinzStore" store arrives (after the catalog);
// the service answers OnInitialized or OnInitializeFailed in a later frame. A pack button calls
// InitiateBuyCoins; the service answers ProcessPurchase (the receipt, sent to the back-end at
// once) or OnPurchaseFailed. Open and Close show and hide the screen; purchases in flight go on
// while it is hidden. Main thread only.
//   CurrencyStoreGUI& store = CurrencyStoreGUI::Build(scene, canvas);
//   gameCont->OpenCurrencyStore(eng::Ref<eng::Object>(wardrobe->gameObject()));

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/InAppPurchases.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Button;
class Label;
class Object;
class RectTransform;
class Scene;
}  // namespace eng

class GameController;
struct GameServices;

class CurrencyStoreGUI : public eng::Component, public eng::StoreListener {
public:
    static constexpr const char* COINZ_TIER_ID_PREFIX = "coinz.tier.";  // + tier 0 to 3
    static constexpr int32_t kTierCount = 4;

    eng::Ref<eng::Object> prevMenu;    // optional: shown again when the store closes
    eng::Ref<GameController> gameCont;  // required: without it the store shows nothing and sells nothing
    // Set when the purchasing service has initialised; shared by all instances.
    static inline eng::StoreController* m_StoreController = nullptr;
    eng::Ref<eng::Label> curCoinz;
    std::vector<eng::Ref<eng::Label>> coinzAmounts;  // one per tier
    std::vector<eng::Ref<eng::Label>> tierPrices;    // one per tier
    std::vector<eng::Ref<eng::Label>> tierNames;     // one per tier
    std::vector<eng::Ref<eng::Label>> bonusStrings;  // one per tier; an entry may be none

    // Scene bindings: the close button and the four pack buttons (their captions are tierPrices).
    eng::Ref<eng::Button> closeButton;
    std::vector<eng::Ref<eng::Button>> packButtons;

    // Platform services (set by the scene builder; not owned).
    const GameServices* services = nullptr;

    // The store screen ("CoinStore": "Title", "CurCoinz", "Pack0".."Pack3" each with "Name",
    // "Coinz", "Bonus" and "BuyButton", "CloseButton"), hidden, under parent, its buttons bound.
    static CurrencyStoreGUI& Build(eng::Scene& scene, eng::Object& parent);

    // --- Coin store (CurrencyStoreGUI.cpp) ---
    void Open(eng::Ref<eng::Object> previousMenu);
    void Close();
    void UpdateCoinz();
    void SetupIAP();
    void InitiateBuyCoins(int32_t tier);
    bool IsInitialized() const;
    void OnInitialized(eng::StoreController* controller) override;
    void OnInitializeFailed(eng::InitializationFailureReason reason) override;
    eng::PurchaseProcessingResult ProcessPurchase(const eng::Product* product) override;
    void OnPurchaseFailed(const eng::Product* product, eng::PurchaseFailureReason reason) override;
    void OnDestroy() override;  // the shared controller goes with the store that set it
    void Update() override;     // lays the packs out for the screen's shape when it changes

    // "$4.99" (a "Cost" text of the store) as the listing of a test store: "USD", "4.99".
    // nullopt for a text that is no dollar price.
    static std::optional<eng::ProductMetadata> ListingFromCost(const std::string& cost, const std::string& title);

private:
    // One column of packs on a tall screen, two rows of two on a short (landscape) one.
    void Arrange();
    void Popup(const std::string& title, const std::string& message) const;
    static void SetLabel(const eng::Ref<eng::Label>& label, const std::string& text);

    bool ownsController_ = false;
    eng::Ref<eng::RectTransform> column_, title_, balance_, close_;
    std::vector<eng::Ref<eng::RectTransform>> cards_;
    float laidOutForHeight_ = -1.0f;
};

#pragma once
// The coin store: four Coinz packs sold through the platform's in-app purchasing service, each
// purchase validated by the back-end, which credits the Coinz.

#include <cstdint>
#include <vector>

#include "engine/platform/InAppPurchases.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Label;
class Object;
}  // namespace eng

class GameController;
struct GameServices;

class CurrencyStoreGUI : public eng::Component, public eng::StoreListener {
public:
    static constexpr const char* COINZ_TIER_ID_PREFIX = "coinz.tier.";  // + tier 0 to 3

    eng::Ref<eng::Object> prevMenu;  // shown again when the store closes
    eng::Ref<GameController> gameCont;
    // Set when the purchasing service has initialised; shared by all instances.
    static inline eng::StoreController* m_StoreController = nullptr;
    eng::Ref<eng::Label> curCoinz;
    std::vector<eng::Ref<eng::Label>> coinzAmounts;  // one per tier
    std::vector<eng::Ref<eng::Label>> tierPrices;    // one per tier
    std::vector<eng::Ref<eng::Label>> tierNames;     // one per tier
    std::vector<eng::Ref<eng::Label>> bonusStrings;  // one per tier; an entry may be none

    // Platform services (set by the scene builder; not owned).
    const GameServices* services = nullptr;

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
};

#pragma once
// One item tile of the wardrobe list: thumbnail, price or status text, trend icon.

#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Image;
class Label;
class Object;
}  // namespace eng

class WardrobeGUI;

class WardrobeItemGUI : public eng::Component {
public:
    CW_CLONEABLE(WardrobeItemGUI)

    eng::Ref<WardrobeGUI> parentGUI;
    eng::Ref<eng::Object> selectedHighlight;
    eng::Ref<eng::Image> thumbnail;
    eng::Ref<eng::Label> text;  // price or status
    eng::Ref<eng::Image> trendingIcon;
    std::string itemId;
    bool isWorn = false;
    bool isOwned = false;
    int32_t price = 0;  // Coinz
    // The price text the list was built with; shown again when the tile is neither worn nor owned.
    std::string priceText;

    // --- Wardrobe screen (WardrobeItemGUI.cpp) ---
    // Binds the tile's own button to OnClicked (a copied button starts without listeners).
    void Awake() override;
    // Points the references inside a copied tile at the copy's own parts.
    void RemapRefs(const eng::CloneMap& map) override;
    void SetupStoreItem(WardrobeGUI& pgui, const std::string& itemIdParam, const std::string& thumb, int32_t priceParam, const std::string& cost, bool isWornParam, bool isOwnedParam, int32_t numTrending);
    void OnStatusChanged();
    void SetWorn(bool isWornParam);
    void SetOwned(bool isOwnedParam);
    void OnClicked();  // forwards this tile to the wardrobe
};

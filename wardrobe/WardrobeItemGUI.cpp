#include "wardrobe/WardrobeItemGUI.h"

#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"

void WardrobeItemGUI::RemapRefs(const eng::CloneMap& map) {
    map.Remap(selectedHighlight);
    map.Remap(thumbnail);
    map.Remap(text);
    map.Remap(trendingIcon);
}

void WardrobeItemGUI::SetupStoreItem(WardrobeGUI& /*pgui*/, const std::string& /*itemIdParam*/, const std::string& /*thumb*/, int32_t /*priceParam*/, const std::string& /*cost*/, bool /*isWornParam*/, bool /*isOwnedParam*/, int32_t /*numTrending*/) {
    // Filled with the wardrobe work.
}

void WardrobeItemGUI::OnStatusChanged() {
    // Filled with the wardrobe work.
}

void WardrobeItemGUI::SetWorn(bool /*isWornParam*/) {
    // Filled with the wardrobe work.
}

void WardrobeItemGUI::SetOwned(bool /*isOwnedParam*/) {
    // Filled with the wardrobe work.
}

void WardrobeItemGUI::OnClicked() {
    // Filled with the wardrobe work.
}

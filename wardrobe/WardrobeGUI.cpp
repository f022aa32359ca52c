#include "wardrobe/WardrobeGUI.h"

void WardrobeGUI::Update() {
    // Filled with the wardrobe work.
}

void WardrobeGUI::Open(eng::Ref<eng::Object> /*previousMenu*/) {
    // Filled with the wardrobe work.
}

void WardrobeGUI::Close() {
    // Filled with the wardrobe work.
}

void WardrobeGUI::ChangeCategory(Category /*cat*/) {
    // Filled with the wardrobe work.
}

void WardrobeGUI::OnClicked(WardrobeItemGUI& /*item*/) {
    // Filled with the wardrobe work.
}

void WardrobeGUI::BuyOrWear() {
    // Filled with the wardrobe work.
}

void WardrobeGUI::WearPurchasedItem() {
    // Filled with the wardrobe work.
}

void WardrobeGUI::UpdateAndReset() {
    // Filled with the wardrobe work.
}

void WardrobeGUI::UpdateCurrency() {
    // Filled with the wardrobe work.
}

void WardrobeGUI::UpdateContents() {
    // Filled with the wardrobe work.
}

void WardrobeGUI::ClearAllSelectedHighlights() {
    // Filled with the wardrobe work.
}

void WardrobeGUI::ClearWornStatus() {
    // Filled with the wardrobe work.
}

void WardrobeGUI::ResetToPrevConfirmedItem() {
    // Filled with the wardrobe work.
}

void WardrobeGUI::SetCameraTarget() {
    // Filled with the wardrobe work.
}

bool WardrobeGUI::HasTag(const std::string& /*tag*/, const std::string& /*tags*/) {
    // Filled with the wardrobe work.
    return false;
}

void WardrobeGUI::WearItem(const std::string& /*itemId*/, bool /*preview*/, bool /*dontPose*/) {
    // Filled with the wardrobe work.
}

void WardrobeGUI::WearItem(WardrobeItemGUI& /*item*/, bool /*preview*/, bool /*dontPose*/) {
    // Filled with the wardrobe work.
}

void WardrobeGUI::UnWearItem(WardrobeItemGUI& /*item*/) {
    // Filled with the wardrobe work.
}

eng::Routine WardrobeGUI::ResetScrollbarRoutine() {
    // Filled with the wardrobe work.
    co_return;
}

/*
 * Fills one tile of the wardrobe list and keeps its status text in step with the worn and owned
 * flags. SetupStoreItem stores the item's data and the owning screen, sets the pictures and ends
 * in OnStatusChanged, which SetWorn and SetOwned also use to redraw the text. A tap runs from the
 * tile's button through OnClicked to the screen, so SetupStoreItem must have set parentGUI before
 * a tap can have an effect.
 */
#include "wardrobe/WardrobeItemGUI.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "wardrobe/WardrobeGUI.h"

namespace {

// A name that does not parse gives a vector of ones instead of failing.
eng::Vector4 Named(const char* name) { return eng::ParseColor(name).value_or(eng::Vector4(1.0f)); }

void Show(eng::Label* label, const std::string& text, const eng::Vector4& color) {
    if (!label) return;
    label->text = text;
    label->color = color;
    label->SetDirty();
}

}  // namespace

// A new Ref to a part of the tile needs a line here too, or copies keep the template's part.
void WardrobeItemGUI::RemapRefs(const eng::CloneMap& map) {
    map.Remap(parentGUI);
    map.Remap(selectedHighlight);
    map.Remap(thumbnail);
    map.Remap(text);
    map.Remap(trendingIcon);
}

void WardrobeItemGUI::Awake() {
    eng::Button* button = object().GetComponent<eng::Button>();
    if (!button) {
        eng::Log::Error(eng::Cat("WardrobeItemGUI: tile '", object().name(), "' has no button; it cannot be tapped"));
        return;
    }
    // The listener holds a Ref, not a raw this, and looks the tile up again at each tap.
    const eng::Ref<WardrobeItemGUI> self(this);
    button->onClick += [self] {
        if (WardrobeItemGUI* tile = self.get()) tile->OnClicked();
    };
}

void WardrobeItemGUI::SetupStoreItem(WardrobeGUI& pgui, const std::string& itemIdParam, const std::string& thumb, int32_t priceParam, const std::string& cost, bool isWornParam, bool isOwnedParam, int32_t numTrending) {
    parentGUI = eng::Ref<WardrobeGUI>(&pgui);
    itemId = itemIdParam;
    price = priceParam;
    priceText = cost;
    isWorn = isWornParam;
    isOwned = isOwnedParam;

    if (eng::Image* icon = trendingIcon.get()) {
        if (numTrending < 1 || pgui.trendingIcons.empty()) {
            // With matches but no icon list, the icon is shown with the sprite it already has.
            icon->object().SetActive(numTrending >= 1);
        } else {
            // Counts past the list use the last icon: with 3 icons, 1 match gives index 0 and 5
            // matches give index 2. The cast is valid because numTrending is at least 1 here.
            const size_t index = std::min(static_cast<size_t>(numTrending), pgui.trendingIcons.size()) - 1;
            icon->sprite = pgui.trendingIcons[index];
            icon->SetDirty();
            icon->object().SetActive(true);
        }
    }
    if (eng::Image* picture = thumbnail.get()) {
        picture->sprite = thumb;
        picture->SetDirty();
    }
    OnStatusChanged();
}

void WardrobeItemGUI::OnStatusChanged() {
    const WardrobeGUI* gui = parentGUI.get();
    const bool face = gui && gui->category == WardrobeGUI::Category::FACE;
    // Worn is tested first, so an owned tile that is worn shows the worn text.
    if (isWorn)
        Show(text.get(), face ? "Chosen" : "Wearing", Named("green"));
    else if (isOwned)
        Show(text.get(), "Owned", Named("white"));
    else
        Show(text.get(), priceText, Named("yellow"));  // a preview taken off: its price again
}

void WardrobeItemGUI::SetWorn(bool isWornParam) {
    isWorn = isWornParam;
    OnStatusChanged();
}

void WardrobeItemGUI::SetOwned(bool isOwnedParam) {
    isOwned = isOwnedParam;
    OnStatusChanged();
}

void WardrobeItemGUI::OnClicked() {
    if (WardrobeGUI* gui = parentGUI.get())
        gui->OnClicked(*this);
    else
        eng::Log::Warning(eng::Cat("WardrobeItemGUI: tile ", itemId, " has no wardrobe; the tap does nothing"));
}

#pragma once
// The character-select screen of a first launch: the three preset looks, each with a preview of
// its clothes, and "MY OWN LOOK" (the wardrobe), which needs the back-end's catalog: without it
// the card says so and cannot be chosen. The cards call GameController.CharacterSelectButtonPressed
// with their number (0 to 2, and 3 for the wardrobe) after hiding the screen.
//
//   CharacterSelectGUI& select = CharacterSelectGUI::Build(scene, canvas);
//   select.gameCont = gcRef;
//   select.looks = {wardrobe.presetOutfit1, wardrobe.presetOutfit2, wardrobe.presetOutfit3};
//
// The previews and the wardrobe card follow the looks and the catalog whenever the screen shows.
// Main thread only.

#include <array>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Button;
class Image;
class Label;
class Object;
class Scene;
}  // namespace eng

class GameController;

class CharacterSelectGUI : public eng::Component {
public:
    static constexpr size_t kLookCount = 3;
    static constexpr size_t kItemCount = 5;            // HD, TP, BT, FT, FC
    using Look = std::array<std::string, kItemCount>;  // item ids

    eng::Ref<GameController> gameCont;  // required: the cards do nothing without it
    std::array<Look, kLookCount> looks;  // the wardrobe's preset outfits

    // The screen ("CharacterSelect": "Title", "Hint", "Looks" with the cards "Character0" to
    // "Character3", each with its "Preview" and caption; the wardrobe card's "NeedsConnection"),
    // hidden, under parent.
    static CharacterSelectGUI& Build(eng::Scene& scene, eng::Object& parent);

    void OnEnable() override;  // previews and the wardrobe card
    void Update() override;    // the wardrobe card, as the catalog arrives
    // Whether "MY OWN LOOK" can be chosen: the catalog has arrived.
    bool WardrobeAvailable() const;
    // The thumbnail sprite of an item id ("TN_" + id), or the hanger when it has none.
    static std::string ThumbnailSprite(const std::string& itemId);

private:
    void ShowPreviews();
    void ShowWardrobeCard();

    std::array<std::array<eng::Ref<eng::Image>, 4>, kLookCount> previewImages_;  // hair, top, bottom, feet
    eng::Ref<eng::Button> wardrobeButton_;
    eng::Ref<eng::Label> needsConnection_;
    int wardrobeShown_ = -1;  // what ShowWardrobeCard last showed: -1 nothing yet, 0 unavailable, 1 available
};

#pragma once
// The level-select screen: the four locations and World Tour, which are open, and each
// location's reward line with a caption of which bonus it is (the first win's or the daily one),
// the player's Coinz, and the ways back to the menu and to the wardrobe.

#include <array>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Button;
class Label;
class Object;
class Scene;
}  // namespace eng

class GameController;

class LevelSelectGUI : public eng::Component {
public:
    eng::Ref<GameController> gameCont;
    std::array<eng::Ref<eng::Button>, 4> locButtons;  // GameController::Locations order
    eng::Ref<eng::Button> wtButton;
    // Six decorations per location: location k at 6k to 6k + 5; an entry may be none.
    std::array<eng::Ref<eng::Object>, 24> locButtonStates;
    std::array<eng::Ref<eng::Object>, 5> wtButtonStates;
    std::vector<eng::Ref<eng::Object>> prizeDisplays;  // not used by code
    std::array<eng::Ref<eng::Label>, 4> prizeText;      // reward line per location
    // What each reward line is about (the first win's bonus or the daily one), just before it;
    // optional.
    std::array<eng::Ref<eng::Label>, 4> prizeCaption;
    eng::Ref<eng::Label> worldTourCaption;  // how World Tour opens, or its best score; optional
    eng::Ref<eng::Label> coinzText;         // the player's Coinz; optional
    eng::Ref<eng::Button> backButton;       // to the main menu (bound in the scene)
    eng::Ref<eng::Button> wardrobeButton;   // to the wardrobe (bound in the scene)

    // The level-select tree, hidden, under parent: "LevelSelect": "Header" ("BackButton", "Title",
    // "Coinz" with "CoinzText"), "Cities" (a list on a phone, two columns on a wide screen) with
    // "LocationButton0".."3" (each: its name, "PrizeCaption<k>", "PrizeText<k>" and the
    // decorations) and "WorldTourButton" ("WorldTourCaption"), and "WardrobeButton".
    static LevelSelectGUI& Build(eng::Scene& scene, eng::Object& parent);

    // --- Level select and result screens (LevelSelectGUI.cpp) ---
    void Refresh();
};

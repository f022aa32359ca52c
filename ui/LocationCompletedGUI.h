#pragma once
// The result of a finished location or World Tour run: the mode or city, the score, the best
// World Tour score, what was unlocked and earned, and, after a city's first completion, the
// clothing it unlocked in the wardrobe with their thumbnails.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/GameController.h"

namespace eng {
class Label;
class Object;
class Scene;
}  // namespace eng

class LocationCompletedGUI : public eng::Component {
public:
    eng::Ref<eng::Label> modePlayedText;
    eng::Ref<eng::Label> scoreText;
    eng::Ref<eng::Label> highScoreText;
    eng::Ref<eng::Label> rewardsText;
    eng::Ref<eng::Object> newClothingNotification;  // badge: new clothing is available
    std::array<std::string, 4> locNames;             // display names, Locations order; set in the scene
    // Optional: without it (or its catalog) the badge names no clothing.
    eng::Ref<GameController> gameCont;
    eng::Ref<eng::Object> newClothingItems;  // the badge's row of unlocked items
    eng::Ref<eng::Label> newClothingHint;    // the badge's line when it can name none

    static constexpr size_t kMostItemsShown = 4;

    // The result tree, hidden, under parent: "LocationCompleted": "ModePlayedText", "ScoreText"
    // (with a star), "HighScoreText", "RewardsText", "NewClothing" ("NewClothingTitle",
    // "NewClothingItems" with one "Item<n>" per item (its "Thumbnail" and "Name"),
    // "NewClothingHint"), "ContinueButton".
    static LocationCompletedGUI& Build(eng::Scene& scene, eng::Object& parent);

    // --- Level select and result screens (LocationCompletedGUI.cpp) ---
    void Setup(GameController::GameMode mode, double score, double highScore, int32_t locNum, bool firstTime, int32_t coinzEarned, bool newClothing);
    // The catalog's items that completing the location unlocks (their "LocationCompletedRequirement"
    // is that location), in catalog order.
    static std::vector<std::string> UnlockedBy(const CatalogContents& catalog, int32_t location);

private:
    void ShowNewClothing(int32_t locNum);
};

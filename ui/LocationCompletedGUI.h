#pragma once
// The result of a finished location or World Tour run.

#include <array>
#include <cstdint>
#include <string>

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

    // The result tree ("LocationCompleted": "ModePlayedText", "ScoreText", "HighScoreText",
    // "RewardsText", "NewClothing", "ContinueButton"), hidden, under parent.
    static LocationCompletedGUI& Build(eng::Scene& scene, eng::Object& parent);

    // --- Level select and result screens (LocationCompletedGUI.cpp) ---
    void Setup(GameController::GameMode mode, double score, double highScore, int32_t locNum, bool firstTime, int32_t coinzEarned, bool newClothing);
};

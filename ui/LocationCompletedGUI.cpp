#include "ui/LocationCompletedGUI.h"

#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/MainScene.h"

void LocationCompletedGUI::Setup(GameController::GameMode /*mode*/, double /*score*/, double /*highScore*/, int32_t /*locNum*/, bool /*firstTime*/, int32_t /*coinzEarned*/, bool /*newClothing*/) {
    // Filled with the level-select and result screen work.
}

LocationCompletedGUI& LocationCompletedGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace ui_build;
    eng::Object& root = Panel(scene, parent, "LocationCompleted", true);
    root.SetActive(false);
    auto* screen = root.AddComponent<LocationCompletedGUI>();
    screen->modePlayedText = eng::Ref<eng::Label>(
        &Text(scene, root, "ModePlayedText", eng::Vector2(0.5f), eng::Vector2(0.0f, 500.0f), eng::Vector2(900.0f, 80.0f), "", 56.0f));
    screen->scoreText = eng::Ref<eng::Label>(
        &Text(scene, root, "ScoreText", eng::Vector2(0.5f), eng::Vector2(0.0f, 300.0f), eng::Vector2(900.0f, 60.0f)));
    screen->highScoreText = eng::Ref<eng::Label>(
        &Text(scene, root, "HighScoreText", eng::Vector2(0.5f), eng::Vector2(0.0f, 200.0f), eng::Vector2(900.0f, 60.0f)));
    screen->rewardsText = eng::Ref<eng::Label>(
        &Text(scene, root, "RewardsText", eng::Vector2(0.5f), eng::Vector2(0.0f, 0.0f), eng::Vector2(900.0f, 200.0f)));
    eng::Object& badge = Panel(scene, root, "NewClothing");
    badge.SetActive(false);
    screen->newClothingNotification = eng::Ref<eng::Object>(&badge);
    ButtonWithText(scene, root, "ContinueButton", eng::Vector2(0.5f, 0.0f), eng::Vector2(0.0f, 200.0f), eng::Vector2(520.0f, 150.0f),
                   "CONTINUE");
    return *screen;
}

#include "ui/GameOverGUI.h"

#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/MainScene.h"

void GameOverGUI::Awake() {
    // Filled with the HUD and game-over work.
}

void GameOverGUI::OnDisable() {
    // Filled with the HUD and game-over work.
}

void GameOverGUI::UpdateGUI(int32_t /*costToContinue*/, bool /*showBestScore*/, double /*bestWorldTourScore*/) {
    // Filled with the HUD and game-over work.
}

void GameOverGUI::TimeOutAction() {
    // Filled with the HUD and game-over work.
}

void GameOverGUI::OpenMainMenu() {
    // Filled with the HUD and game-over work.
}

void GameOverGUI::OutOfRetriesBtns() {
    // Filled with the HUD and game-over work.
}

void GameOverGUI::RetryBtns() {
    // Filled with the HUD and game-over work.
}

void GameOverGUI::RateButton() {
    // Filled with the HUD and game-over work.
}

GameOverGUI& GameOverGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace ui_build;
    eng::Object& root = Panel(scene, parent, "GameOver", true);
    root.SetActive(false);
    auto* screen = root.AddComponent<GameOverGUI>();
    eng::Button& cont = ButtonWithText(scene, root, "ContinueCurrencyButton", eng::Vector2(0.5f), eng::Vector2(0.0f, 100.0f),
                                       eng::Vector2(600.0f, 150.0f), "CONTINUE");
    screen->contCurrencyBtn = eng::Ref<eng::Object>(cont.gameObject());
    screen->costToContinueObject = eng::Ref<eng::Label>(
        &Text(scene, root, "CostToContinue", eng::Vector2(0.5f), eng::Vector2(0.0f, 0.0f), eng::Vector2(600.0f, 60.0f)));
    screen->costToContinueCenteredObject = eng::Ref<eng::Label>(
        &Text(scene, root, "CostToContinueCentered", eng::Vector2(0.5f), eng::Vector2(0.0f, -80.0f), eng::Vector2(600.0f, 60.0f)));
    screen->yourBestScore = eng::Ref<eng::Label>(
        &Text(scene, root, "YourBestScore", eng::Vector2(0.5f), eng::Vector2(0.0f, 400.0f), eng::Vector2(800.0f, 60.0f)));
    return *screen;
}

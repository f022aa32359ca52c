#include "ui/GameGUI.h"

#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/MainScene.h"

void GameGUI::Update() {
    // Filled with the HUD and game-over work.
}

void GameGUI::SetLevelName(const std::string& /*name*/) {
    // Filled with the HUD and game-over work.
}

void GameGUI::SetCoinzMultipliers(int32_t /*baseMultiplier*/, int32_t /*bonusMultiplier*/) {
    // Filled with the HUD and game-over work.
}

void GameGUI::SetFashionTrendBonusPct(int32_t /*bonusPct*/) {
    // Filled with the HUD and game-over work.
}

GameGUI& GameGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace ui_build;
    eng::Object& root = Panel(scene, parent, "HUD");
    root.SetActive(false);
    auto* hud = root.AddComponent<GameGUI>();
    const eng::Vector2 top(0.5f, 1.0f);
    hud->levelNameText = eng::Ref<eng::Label>(
        &Text(scene, root, "LevelNameText", top, eng::Vector2(0.0f, -60.0f), eng::Vector2(800.0f, 60.0f)));
    hud->scoreText = eng::Ref<eng::Label>(
        &Text(scene, root, "ScoreText", eng::Vector2(0.0f, 1.0f), eng::Vector2(220.0f, -140.0f), eng::Vector2(400.0f, 60.0f)));
    hud->followersText = eng::Ref<eng::Label>(
        &Text(scene, root, "FollowersText", eng::Vector2(1.0f, 1.0f), eng::Vector2(-220.0f, -140.0f), eng::Vector2(400.0f, 60.0f)));
    hud->currencyText = eng::Ref<eng::Label>(
        &Text(scene, root, "CurrencyText", eng::Vector2(1.0f, 1.0f), eng::Vector2(-220.0f, -210.0f), eng::Vector2(400.0f, 60.0f)));
    hud->ftBonusText = eng::Ref<eng::Label>(
        &Text(scene, root, "BonusText", top, eng::Vector2(0.0f, -280.0f), eng::Vector2(800.0f, 60.0f), "", 34.0f));
    eng::Object& message = Panel(scene, root, "MessagePanel");
    message.SetActive(false);
    hud->messagePnl = eng::Ref<eng::Object>(&message);
    return *hud;
}

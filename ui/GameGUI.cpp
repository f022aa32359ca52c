#include "ui/GameGUI.h"

#include <string>

#include "engine/core/Culture.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/GameController.h"
#include "engine/ui/UiBuild.h"
#include "runway/PlayerController.h"
#include "scoring/ScoringController.h"

void GameGUI::Update() {
    // The counters change only while the model walks; a change made meanwhile shows on the
    // first playing frame.
    const GameController* gc = gameCont.get();
    const PlayerController* runner = gc ? gc->playerCont.get() : nullptr;
    if (!dirty || !runner || !runner->playing) return;
    if (const ScoringController* score = gc->scoreCont.get()) {
        if (eng::Label* label = scoreText.get()) label->text = eng::Culture::N0(score->displayScore);
        if (eng::Label* label = followersText.get()) label->text = eng::Culture::N0(score->displayFollowers);
    }
    // Coinz picked up in this level show at once, though they are credited at its end.
    if (eng::Label* label = currencyText.get())
        label->text = std::to_string(static_cast<int64_t>(gc->playerData.coins) + gc->playerData.bonusCoinz);
    dirty = false;
}

void GameGUI::SetLevelName(const std::string& name) {
    if (eng::Label* label = levelNameText.get()) label->text = name;
}

void GameGUI::SetCoinzMultipliers(int32_t baseMultiplier, int32_t bonusMultiplier) {
    eng::Label* label = ftBonusText.get();
    if (!label) return;
    label->text = bonusMultiplier <= 0 ? eng::Cat("Coinz x", baseMultiplier, "<color=red> (+0)")
                                       : eng::Cat("Coinz x", baseMultiplier, "<color=green> (+", bonusMultiplier, ")");
}

void GameGUI::SetFashionTrendBonusPct(int32_t bonusPct) {
    eng::Label* label = ftBonusText.get();
    if (!label) return;
    label->text = bonusPct <= 0 ? std::string("<color=red>+0%") : eng::Cat(bonusPct, "%");
}

GameGUI& GameGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    eng::Object& root = Panel(scene, parent, "HUD");
    root.SetActive(false);
    auto* hud = root.AddComponent<GameGUI>();
    const eng::Vector2 top(0.5f, 1.0f);
    // A dark band behind the texts so white reads over any sky; touches pass through it.
    eng::Image& band = Picture(scene, root, "TextBand", top, eng::Vector2(0.0f, 0.0f), eng::Vector2(1080.0f, 350.0f));
    band.color = eng::Vector4(0.08f, 0.04f, 0.12f, 0.5f);
    band.raycastTarget = false;
    // What each counter counts, just left of its number (the counters are centred in their boxes).
    struct Icon {
        const char* name;
        const char* sprite;
        eng::Vector2 anchor, position;
    };
    const Icon icons[] = {{"ScoreIcon", "Star", eng::Vector2(0.0f, 1.0f), eng::Vector2(270.0f, -144.0f)},
                          {"FollowersIcon", "Heart", eng::Vector2(1.0f, 1.0f), eng::Vector2(-518.0f, -144.0f)},
                          {"CurrencyIcon", "Coin", eng::Vector2(1.0f, 1.0f), eng::Vector2(-518.0f, -214.0f)}};
    for (const Icon& icon : icons) {
        eng::Image& image = Picture(scene, root, icon.name, icon.anchor, icon.position, eng::Vector2(52.0f, 52.0f));
        image.sprite = icon.sprite;
        image.preserveAspect = true;
        image.raycastTarget = false;
    }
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

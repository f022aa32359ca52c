#pragma once
// The HUD: level name, running score and followers, Coinz and the bonus indicator with a caption
// of what it counts.

#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Label;
class Object;
class Scene;
}  // namespace eng

class GameController;
class SoundController;

class GameGUI : public eng::Component {
public:
    eng::Ref<GameController> gameCont;
    eng::Ref<SoundController> soundCont;  // not used by the HUD's own operations
    eng::Ref<eng::Label> levelNameText;
    eng::Ref<eng::Label> scoreText;
    eng::Ref<eng::Label> followersText;
    eng::Ref<eng::Label> currencyText;
    eng::Ref<eng::Object> messagePnl;  // not used by the HUD's own operations
    eng::Ref<eng::Label> ftBonusText;  // the bonus indicator
    // What the bonus indicator counts: the trend bonus's percentage, or the Coinz per pickup on
    // a bonus level (optional).
    eng::Ref<eng::Label> ftBonusCaption;
    eng::Vector3 btnsDest{0.0f};       // not used by the HUD's own operations
    bool dirty = true;                 // the counters need redrawing

    // The HUD tree, hidden, under parent: two cards in the top corners, in portrait and in
    // landscape, so the middle of the screen stays on the runway. "HUD": "StatsPanel" (top left:
    // "LevelNameText", "ScoreText" and "FollowersText" with their icons), "CoinzPanel" (top right:
    // "CurrencyText" with the Coinz icon, "BonusCaption", "BonusText"), "MessagePanel".
    static GameGUI& Build(eng::Scene& scene, eng::Object& parent);

    // --- HUD and game-over screen (GameGUI.cpp) ---
    void Update() override;  // redraws the counters while playing
    void SetLevelName(const std::string& name);
    void SetCoinzMultipliers(int32_t baseMultiplier, int32_t bonusMultiplier);
    void SetFashionTrendBonusPct(int32_t bonusPct);
};

#pragma once
// The HUD: level name, running score and followers, Coinz and the bonus indicator.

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
    eng::Vector3 btnsDest{0.0f};       // not used by the HUD's own operations
    bool dirty = true;                 // the counters need redrawing

    // The HUD tree ("HUD": "LevelNameText", "ScoreText", "FollowersText", "CurrencyText",
    // "MessagePanel", "BonusText"), hidden, under parent.
    static GameGUI& Build(eng::Scene& scene, eng::Object& parent);

    // --- HUD and game-over screen (GameGUI.cpp) ---
    void Update() override;  // redraws the counters while playing
    void SetLevelName(const std::string& name);
    void SetCoinzMultipliers(int32_t baseMultiplier, int32_t bonusMultiplier);
    void SetFashionTrendBonusPct(int32_t bonusPct);
};

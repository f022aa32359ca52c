#pragma once
// The game-over screen: the paid-continue price, the World Tour best score and the continue,
// restart and end buttons. Its animator plays the choreography on the game flow's signals.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Animator;
class Label;
class Object;
class Scene;
}  // namespace eng

class GameController;

class GameOverGUI : public eng::Component {
public:
    eng::Ref<eng::Label> costToContinueObject;          // normal layout
    eng::Ref<eng::Label> costToContinueCenteredObject;  // centred (out-of-retries) layout
    eng::Ref<eng::Label> yourBestScore;
    eng::Ref<eng::Label> scoreLbl;      // not written by code
    eng::Ref<eng::Label> levelLbl;      // not written by code
    eng::Ref<eng::Label> pickupsLbl;    // not written by code
    eng::Ref<eng::Label> highScoreLbl;  // not written by code
    eng::Ref<eng::Object> mainPnl;      // the main menu panel to return to
    eng::Ref<GameController> gameCont;
    eng::Ref<eng::Animator> menuAnimCtrl;  // taken from the own object when first active
    eng::Ref<eng::Object> contCurrencyBtn;
    std::vector<eng::Ref<eng::Object>> resetObj;  // reset whenever the screen is hidden
    bool Exit = false;                            // not read by code

    // The game-over tree ("GameOver": "CostToContinue", "CostToContinueCentered",
    // "YourBestScore", "ContinueCurrencyButton"), hidden, under parent.
    static GameOverGUI& Build(eng::Scene& scene, eng::Object& parent);

    // --- HUD and game-over screen (GameOverGUI.cpp) ---
    void Awake() override;      // takes menuAnimCtrl
    void OnDisable() override;  // resets resetObj
    void UpdateGUI(int32_t costToContinue, bool showBestScore, double bestWorldTourScore);
    void TimeOutAction();
    void OpenMainMenu();
    void OutOfRetriesBtns();
    void RetryBtns();
    void RateButton();
};

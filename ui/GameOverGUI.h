#pragma once
// The game-over screen: the paid-continue price, the World Tour best score and the continue,
// restart and end buttons. Its animator plays the choreography on the game flow's signals.

#include <cstdint>
#include <string>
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
    // The free continue on offer was paid for by a video, whose reward already counted the
    // retry; cleared by UpdateGUI at every game over.
    bool retryCounted = false;
    // The other buttons and the offer's countdown, which the choreography shows and hides.
    eng::Ref<eng::Object> contFreeBtn;
    eng::Ref<eng::Object> contVideoBtn;
    eng::Ref<eng::Object> restartBtn;
    eng::Ref<eng::Object> endBtn;
    eng::Ref<eng::Label> countdownText;

    // The game-over tree ("GameOver": "Title", "YourBestScore", "Countdown",
    // "ContinueFreeButton", "ContinueVideoButton", "ContinueCurrencyButton", "CostToContinue",
    // "CostToContinueCentered", "RestartButton", "EndButton"), hidden, under parent, with the
    // animator controller animators/GameOver and a Deactivate component for the continues. The
    // buttons call gameCont's continue, restart and end operations.
    static GameOverGUI& Build(eng::Scene& scene, eng::Object& parent);

    // --- HUD and game-over screen (GameOverGUI.cpp) ---
    void Awake() override;      // takes menuAnimCtrl
    void Update() override;     // the countdown's label
    void OnDisable() override;  // resets resetObj
    void OnDestroy() override;
    void UpdateGUI(int32_t costToContinue, bool showBestScore, double bestWorldTourScore);
    void TimeOutAction();
    void OpenMainMenu();
    void OutOfRetriesBtns();
    void RetryBtns();
    void RateButton();
    // A continue lifts the screen: the buttons slide out, the curtains go up, and the
    // Deactivate component switches the screen off after its wait.
    void CloseForContinue();
    // The free-continue button: a retry, unless a video already paid for it.
    void FreeContinue();

private:
    // Layouts the animator's state events ask for.
    void OnAnimationEvent(const std::string& name);
    void ShowLayout(bool freeBtn, bool videoBtn, bool coinzBtn, bool centered, bool countdown, bool endBtns);
    uint64_t animEventToken_ = 0;
};

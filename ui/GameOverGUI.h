#pragma once
// The game-over screen: why the run was lost, its score and followers, the World Tour best
// score, and the offers: the continues (free, after a video, for Coinz at a price), restart and
// end. Its animator plays the choreography on the game flow's signals.
//
// The offers are one column ("Offers") of what is on show, top down: the countdown, the
// continues, then restart and end. Another offer joins the column as one more button, above
// restart and end:
//   eng::Button& b = eng::ui::StyledButton(scene, gameOver.object(), "StoreOfferButton", eng::anchors::kTopLeft,
//                                          {0, 0}, GameOverGUI::kOfferSize, "GET COINZ", eng::ui::ButtonRole::Secondary);
//   gameOver.InsertOffer(b.object());

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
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
    // A button of the offers' column.
    static constexpr eng::Vector2 kOfferSize{680.0f, 120.0f};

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
    // The run that was lost (optional; filled by UpdateGUI from the runner and the scoring).
    eng::Ref<eng::Label> reasonText;
    eng::Ref<eng::Label> runScoreText;
    eng::Ref<eng::Label> runFollowersText;

    // The game-over tree, hidden, under parent, with the animator controller animators/GameOver
    // and a Deactivate component for the continues: "GameOver": "Summary" ("Title", "ReasonText",
    // "RunCard" with "RunScoreText" and "RunFollowersText", "YourBestScore") and "Offers"
    // ("Countdown", "ContinueFreeButton", "ContinueVideoButton", "ContinueCurrencyButton" (its
    // "CostToContinue" and "CostToContinueCentered"), "EndButtons" with "RestartButton" and
    // "EndButton"). On a phone the summary is above the offers; on a wide screen beside them. The buttons call gameCont's continue, restart and end operations.
    static GameOverGUI& Build(eng::Scene& scene, eng::Object& parent);

    // --- HUD and game-over screen (GameOverGUI.cpp) ---
    void Awake() override;      // takes menuAnimCtrl
    void Update() override;     // the countdown's label
    void OnDisable() override;  // resets resetObj
    void OnDestroy() override;
    // An offer button (made anywhere) moves into the offers' column, above restart and end.
    void InsertOffer(eng::Object& offer);
    // Also fills the run's reason, score and followers.
    void UpdateGUI(int32_t costToContinue, bool showBestScore, double bestWorldTourScore);
    // What the screen says for a runner's reasonForLoss ("MissedTurn": "Missed a turn"); empty
    // for a reason it does not know.
    static std::string ReasonText(const std::string& reasonForLoss);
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
    struct Layout {
        bool free = false, video = false, coinz = false, centered = false, countdown = false, endButtons = false;
    };
    void ShowLayout(const Layout& layout);
    void ShowRunSummary();
    uint64_t animEventToken_ = 0;
};

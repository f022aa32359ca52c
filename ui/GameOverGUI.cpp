/*
 * Builds the game-over screen and runs it from lost run to next choice. UpdateGUI fills in the
 * price, the best score and the summary of the run; after that the animator leads, and its named
 * events reach OnAnimationEvent, which picks a Layout for ShowLayout or ends the offer through
 * TimeOutAction. Button clicks go to the GameController, looked up at the moment of the click. The
 * parts listed in resetObj start hidden at zero scale and return to that state in OnDisable, so a
 * new showing begins clean. Build leaves gameCont and mainPnl for its caller to set.
 */
#include "ui/GameOverGUI.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "audio/Deactivate.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Responsive.h"
#include "engine/ui/UiBuild.h"
#include "game/GameController.h"
#include "runway/PlayerController.h"
#include "scoring/ScoringController.h"
#include "ui/ScreenStyle.h"

namespace {

// The layer indices must match the layer order in the animator controller. The buttons layer also
// times the offer: Update reads the countdown from its current state.
constexpr int kButtonsLayer = 0;
constexpr int kCurtainsLayer = 1;
// Seconds the curtains take to go up before the screen switches off.
constexpr float kCurtainsUpSeconds = 0.5f;

// An empty reference is skipped, so a screen built without some part still works. This is the
// counterpart of OnDisable, which sets both scale and active flag; switching a part on without
// restoring its scale would leave it invisible.
void Show(const eng::Ref<eng::Object>& ref, bool shown) {
    eng::Object* o = ref.get();
    if (!o) return;
    // Parts come back at full size: hiding the screen shrank them to nothing.
    if (shown) o->SetLocalScale(eng::Vector3(1.0f));
    o->SetActive(shown);
}

// A null component gives an empty reference, which Show then passes over, so callers need no check
// of their own.
eng::Ref<eng::Object> ObjectOf(eng::Component* c) { return eng::Ref<eng::Object>(c ? c->gameObject() : nullptr); }

// A null result makes Build leave the Animator out. No events arrive then, no layout is asked for,
// and the offers stay hidden as Build left them.
std::shared_ptr<const eng::AnimatorController> LoadController() {
    const auto text = eng::Resources::LoadText("animators", "GameOver");
    if (!text) {
        eng::Log::Error("GameOverGUI: animator controller animators/GameOver not found; the screen offers nothing");
        return nullptr;
    }
    return eng::AnimatorController::FromJson(*text, "animators/GameOver.json");
}

}  // namespace

// The handler holds a Ref and not a bare this, so an event that comes after the screen is gone
// finds an empty reference and does nothing. The token is kept for OnDestroy. Without an Animator
// the screen stays unsubscribed and the token stays 0.
void GameOverGUI::Awake() {
    menuAnimCtrl = eng::Ref<eng::Animator>(object().GetComponent<eng::Animator>());
    if (eng::Animator* anim = menuAnimCtrl.get()) {
        eng::Ref<GameOverGUI> self(this);
        animEventToken_ = anim->onAnimationEvent.Subscribe([self](const std::string& name) {
            if (GameOverGUI* screen = self.get()) screen->OnAnimationEvent(name);
        });
    }
}

// A token of 0 means there is no subscription to end, either because Awake found no animator or
// because it was already given back here.
void GameOverGUI::OnDestroy() {
    if (eng::Animator* anim = menuAnimCtrl.get())
        if (animEventToken_) anim->onAnimationEvent.Unsubscribe(animEventToken_);
    animEventToken_ = 0;
}

void GameOverGUI::Update() {
    // The offer waits while something is in front of it (a rewarded video, the coin store, a
    // popup): its countdown must not run out while the player watches or shops.
    if (eng::Animator* a = menuAnimCtrl.get()) a->SetSpeed(eng::IsBehindModal(object()) ? 0.0f : 1.0f);
    eng::Label* label = countdownText.get();
    const eng::Animator* anim = menuAnimCtrl.get();
    // With the label switched off, as in the tutorial and time-out layouts, there is no countdown
    // to write. The speed above is set before this check, so the animator also pauses behind a
    // modal in those layouts.
    if (!label || !anim || !label->object().activeSelf()) return;
    const eng::AnimatorStateInfo state = anim->GetCurrentAnimatorStateInfo(kButtonsLayer);
    // The time left is the unplayed share of the buttons layer's current state. A state of 10
    // seconds at normalizedTime 0.73 has 2.7 seconds left, and ceil shows 3, so the label reads 1
    // until the very end. normalizedTime can pass 1, and max keeps the label at 0 instead of going
    // negative.
    const double left = std::max(0.0, static_cast<double>(state.length) * (1.0 - state.normalizedTime));
    label->text = eng::Cat(static_cast<int>(std::ceil(left)));
}

void GameOverGUI::OnDisable() {
    // Every animation starts from scratch the next time the screen shows.
    for (const auto& ref : resetObj) {
        // Inactive alone would not be enough for the choreography: the zero scale gives its
        // animations the same starting point at each showing. Show undoes both when a layout needs
        // the part.
        if (eng::Object* o = ref.get()) {
            o->SetLocalScale(eng::Vector3(0.0f));
            o->SetActive(false);
        }
    }
}

// Call this at each game over, since the summary is copied into the labels here and does not
// follow the score afterwards. Clearing retryCounted first keeps a video watched for an earlier
// loss from paying for this one.
void GameOverGUI::UpdateGUI(int32_t costToContinue, bool showBestScore, double bestWorldTourScore) {
    retryCounted = false;
    const std::string price = eng::Cat(costToContinue, "  <sprite=0>");
    // Both price labels get the same text, because it is not known here which layout the animator
    // will ask for. ShowLayout later shows one of them at most.
    if (eng::Label* label = costToContinueObject.get()) label->text = price;
    if (eng::Label* label = costToContinueCenteredObject.get()) label->text = price;
    if (eng::Label* best = yourBestScore.get()) {
        // The label is disabled and its text emptied together, so a best score from an earlier run
        // cannot linger when this one has none to show.
        best->SetEnabled(showBestScore);
        best->text = showBestScore ? "Your Best:\n<color=#EFBF2C><size=90>" + eng::Culture::N0(bestWorldTourScore) : "";
    }
    ShowRunSummary();
}

namespace {

struct ReasonWords {
    const char* reason;  // the runner's reasonForLoss
    const char* text;
};
// The left column is compared as whole text, case included, so it must match what the runner
// writes to reasonForLoss. A new kind of loss needs a row here to be explained on the screen.
constexpr ReasonWords kReasons[] = {{"MissedTurn", "Missed a turn"},
                                    {"WrongTurn", "Took a wrong turn"},
                                    {"FallInGap", "Fell in the water"},
                                    {"PoseTimeout", "Out of time"}};

// Skips a label that was not built, and marks a present one dirty so that the new text is picked
// up.
void SetLabel(const eng::Ref<eng::Label>& ref, const std::string& text) {
    if (eng::Label* label = ref.get()) {
        label->text = text;
        label->SetDirty();
    }
}

}  // namespace

std::string GameOverGUI::ReasonText(const std::string& reasonForLoss) {
    for (const ReasonWords& r : kReasons)
        if (reasonForLoss == r.reason) return r.text;
    // An unknown reason leaves the line blank rather than showing the runner's internal word to
    // the player.
    return {};
}

// Each link from the controller to the runner and the scoring may be empty. Without a runner the
// reason is blank, and without scoring both numbers read as zero; the labels are written in either
// case, so nothing from the last game over stays behind.
void GameOverGUI::ShowRunSummary() {
    const GameController* gc = gameCont.get();
    const PlayerController* runner = gc ? gc->playerCont.get() : nullptr;
    const ScoringController* score = gc ? gc->scoreCont.get() : nullptr;
    SetLabel(reasonText, runner ? ReasonText(runner->reasonForLoss) : std::string());
    SetLabel(runScoreText, "<sprite name=Star> " + eng::Culture::N0(score ? score->curScore : 0.0));
    SetLabel(runFollowersText, "<sprite name=Heart> " + eng::Culture::N0(score ? score->curFollowers : 0.0));
}

// Reached through the animator's TimeOutAction event. The TimeOut trigger is set in every game
// mode, before the mode is checked. Outside World Tour the method stops there and the screen stays
// up, with the animator left to ask for the next layout.
void GameOverGUI::TimeOutAction() {
    if (eng::Animator* anim = menuAnimCtrl.get()) anim->SetTrigger("TimeOut");
    GameController* gc = gameCont.get();
    if (!gc || gc->gameMode != GameController::GameMode::WORLDTOUR) return;
    // A World Tour run ends with its result screen.
    gc->HideHUD();
    // The location is reported as not completed. The screen goes off last, and its OnDisable then
    // resets the parts for the next loss.
    gc->DoCompletedLocation(false);
    object().SetActive(false);
}

void GameOverGUI::OpenMainMenu() {
    object().SetActive(false);
    if (eng::Object* menu = mainPnl.get()) menu->SetActive(true);
}

// Changes nothing on the screen. The out-of-retries layout comes from the ShowOutOfRetriesBtns
// event, not from here.
void GameOverGUI::OutOfRetriesBtns() {
    const eng::Animator* anim = menuAnimCtrl.get();
    if (anim && anim->GetBool("OutOfRetries")) eng::Log::Info("<color=red>Moving Continue Btn</color>");
}

void GameOverGUI::RetryBtns() {}

void GameOverGUI::RateButton() {}

// Both clips are started from time 0 on their own layers, so they run side by side whatever the
// animator was doing. They need the screen to stay active for a while, which is why it is not
// simply switched off here.
void GameOverGUI::CloseForContinue() {
    if (!object().activeInHierarchy()) return;  // nothing on show to lift
    if (eng::Animator* anim = menuAnimCtrl.get()) {
        anim->Play("LoseGameBtns_Out", kButtonsLayer, 0.0f);
        anim->Play("UI_CurtainsUp", kCurtainsLayer, 0.0f);
    }
    // No second choice while the curtains go up.
    ShowLayout({});
    // Build sets the wait to the 0.5 seconds the curtains take. Without the component the screen
    // goes off at once and the curtains are not seen.
    if (Deactivate* off = object().GetComponent<Deactivate>())
        off->DeactivateObject();
    else
        object().SetActive(false);
}

void GameOverGUI::FreeContinue() {
    GameController* gc = gameCont.get();
    if (!gc) return;
    // The video's reward has already counted this retry, so the plain continue is called and the
    // free one, which stands for a retry of its own, is left alone. Only the path below lifts the
    // screen from here.
    if (retryCounted) {
        gc->LoseGameContinue();
        return;
    }
    CloseForContinue();
    gc->LoseGameContinueFree();
}

// The column is found as the parent of EndButtons, so renaming or moving that object breaks this
// method. The offer is not added to resetObj or to a Layout: whoever made it decides when it
// shows.
void GameOverGUI::InsertOffer(eng::Object& offer) {
    eng::Object* endButtons = object().FindDescendant("EndButtons");
    eng::Object* column = endButtons ? endButtons->parent() : nullptr;
    if (!column) {
        eng::Log::Error("GameOverGUI.InsertOffer: no offers' column; the offer is not shown");
        return;
    }
    // The offer must be a child of the column before its place among the siblings can be set. As
    // built, the column holds the countdown at 0, three continues at 1 to 3 and EndButtons at 4.
    // Moving the offer to index 4 pushes EndButtons down to 5, so restart and end remain last.
    offer.SetParent(column, false);
    size_t index = 0;
    for (size_t i = 0; i < column->children().size(); ++i)
        if (column->children()[i].get() == endButtons) index = i;
    offer.SetSiblingIndex(index);
}

void GameOverGUI::OnAnimationEvent(const std::string& name) {
    // What each signal of the choreography shows.
    static const std::map<std::string, Layout, std::less<>> kLayouts{
        {"ShowTutorialBtns", {.free = true, .endButtons = true}},
        {"ShowLoseGameBtns", {.free = true, .video = true, .coinz = true, .countdown = true, .endButtons = true}},
        {"ShowOutOfRetriesBtns", {.coinz = true, .centered = true, .countdown = true, .endButtons = true}},
        {"ShowTimeOutBtns", {.endButtons = true}},
        {"HideBtns", {}}};
    // Event names are matched exactly. A Layout field left out of the table is false and hides its
    // part, so "HideBtns" with its empty layout clears the offers. A name that is neither in the
    // table nor TimeOutAction is ignored.
    if (auto it = kLayouts.find(name); it != kLayouts.end())
        ShowLayout(it->second);
    else if (name == "TimeOutAction")
        TimeOutAction();
}

void GameOverGUI::ShowLayout(const Layout& layout) {
    // The continues' column closes up over the ones not on show; the Coinz one alone once the
    // retries are used up, with its price in the middle of the screen.
    Show(contFreeBtn, layout.free);
    // The whole set of parts is written on each call, on or off, so a layout replaces the one
    // before it and the order in which events arrive leaves no remains.
    Show(contVideoBtn, layout.video);
    Show(contCurrencyBtn, layout.coinz);
    // The two conditions exclude each other. For out of retries, coinz and centered are both true,
    // so this label goes off and the centred one on; with coinz false both are off.
    Show(ObjectOf(costToContinueObject.get()), layout.coinz && !layout.centered);
    Show(ObjectOf(costToContinueCenteredObject.get()), layout.coinz && layout.centered);
    Show(ObjectOf(countdownText.get()), layout.countdown);
    Show(restartBtn, layout.endButtons);
    Show(endBtn, layout.endButtons);
    // The column closes up at once, so the buttons are where they show from their first frame.
    if (eng::Object* column = contFreeBtn ? contFreeBtn->parent() : nullptr)
        if (auto* grid = column->GetComponent<eng::GridLayout>()) grid->Apply();
}

namespace {

// The offers' column: a button of it, placed by the column's layout.
eng::Button& Offer(eng::Scene& scene, eng::Object& column, const char* name, const char* caption, eng::ui::ButtonRole role,
                   const eng::ui::Palette& palette) {
    // The anchor and the zero position are placeholders, since the column's GridLayout decides
    // where the button goes.
    eng::Button& b = eng::ui::StyledButton(scene, column, name, eng::anchors::kTopLeft, eng::Vector2(0.0f), GameOverGUI::kOfferSize,
                                           caption, role, palette);
    if (eng::Label* text = eng::ui::CaptionOf(b)) text->wordWrap = false;  // one line, smaller if need be
    return b;
}

// A price on the right end of a button, its caption moved over to the left of it.
eng::Label& PriceOn(eng::Scene& scene, eng::Button& button, const char* name, const eng::ui::Palette& palette) {
    // Used twice on the same button, for the normal and the centred price, which therefore lie on
    // the same spot. They rely on ShowLayout to show no more than one.
    eng::Label& price = eng::ui::Text(scene, button.object(), name, eng::anchors::kRight, eng::Vector2(-40.0f, 0.0f),
                                      eng::Vector2(220.0f, 90.0f), "", 48.0f);
    price.horizontalAlignment = eng::HorizontalAlignment::Right;
    price.wordWrap = false;
    price.bold = true;
    price.color = palette.accent;
    return price;
}

}  // namespace

GameOverGUI& GameOverGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    const Palette palette = screen_style::Result();
    eng::Object& root = Screen(scene, parent, "GameOver", eng::ModalBackdrop::Opaque, palette);
    // Switched off before the components are added, so that Awake waits for the first showing. By
    // then the Animator added below is in place for it to find.
    root.SetActive(false);
    auto* screen = root.AddComponent<GameOverGUI>();
    if (auto controller = LoadController()) root.AddComponent<eng::Animator>(std::move(controller));
    auto* off = root.AddComponent<Deactivate>();
    // The component sits on the root and also targets it, so CloseForContinue can find it on its
    // own object and have the whole screen switched off.
    off->targetObject = eng::Ref<eng::Object>(&root);
    off->waitTime = kCurtainsUpSeconds;

    // --- what happened: at the top of a phone's screen, the left half of a wide one
    eng::Object& summary = scene.CreateObject("Summary", &root);
    summary.AddComponent<eng::RectTransform>()->Place(eng::anchors::kTop, eng::Vector2(0.0f, -30.0f), eng::Vector2(1000.0f, 560.0f));
    eng::ResponsiveRect& summaryFlow = eng::ResponsiveRect::On(summary);
    // On a wide screen the summary is centred 480 left of the middle and 900 wide, so it spans
    // -930 to -30. The offers mirror it from 30 to 930, which leaves a gap of 60 between them.
    // Change both together.
    summaryFlow.landscape = eng::RectPlacement::Placed(eng::anchors::kCenter, eng::Vector2(-480.0f, 60.0f), eng::Vector2(900.0f, 560.0f));
    summaryFlow.landscapeAspect = screen_style::kLandscapeAspect;
    const eng::Vector2 top = eng::anchors::kTop;
    StyledText(scene, summary, "Title", top, eng::Vector2(0.0f, 0.0f), eng::Vector2(900.0f, 110.0f), "GAME OVER", TextRole::Title,
               palette)
        .fontSize = 88.0f;
    eng::Label& reason = StyledText(scene, summary, "ReasonText", top, eng::Vector2(0.0f, -120.0f), eng::Vector2(900.0f, 64.0f), "",
                                    TextRole::Heading, palette);
    reason.bold = false;
    reason.fontSize = 48.0f;
    reason.color = eng::Vector4(1.0f, 0.55f, 0.6f, 1.0f);  // a soft red: what went wrong
    screen->reasonText = eng::Ref<eng::Label>(&reason);
    // The run's numbers on a card, each with its icon and what it counts.
    eng::Object& card = RoundedPanel(scene, summary, "RunCard", top, eng::Vector2(0.0f, -210.0f), eng::Vector2(900.0f, 180.0f),
                                     palette.panel)
                            .object();
    // Makes two labels on the card, a fixed caption at the top and an empty value at the bottom,
    // and returns the value for ShowRunSummary to fill. With x at -220 and 220 and a width of 420
    // they span -430 to -10 and 10 to 430, inside the card's 900.
    const auto number = [&](const char* name, const char* caption, float x) -> eng::Label& {
        StyledText(scene, card, eng::Cat(name, "Caption"), eng::anchors::kTop, eng::Vector2(x, -18.0f), eng::Vector2(420.0f, 44.0f),
                   caption, TextRole::Caption, palette);
        eng::Label& value = StyledText(scene, card, name, eng::anchors::kBottom, eng::Vector2(x, 22.0f), eng::Vector2(420.0f, 80.0f),
                                       "", TextRole::Heading, palette);
        value.wordWrap = false;
        return value;
    };
    screen->runScoreText = eng::Ref<eng::Label>(&number("RunScoreText", "SCORE", -220.0f));
    screen->runFollowersText = eng::Ref<eng::Label>(&number("RunFollowersText", "FOLLOWERS", 220.0f));
    screen->yourBestScore = eng::Ref<eng::Label>(&StyledText(scene, summary, "YourBestScore", top, eng::Vector2(0.0f, -400.0f),
                                                             eng::Vector2(900.0f, 160.0f), "", TextRole::Body, palette));

    // --- the offers, one column of them: under the summary on a phone, beside it on a wide screen
    eng::Object& offers = scene.CreateObject("Offers", &root);
    // The rest of the screen under the summary (at least 790 units on any screen), the column from
    // its top; on a wide screen the column in the middle of the right half.
    auto* offersRect = offers.AddComponent<eng::RectTransform>();
    // The summary starts 30 below the top and is 560 high, so it ends at 590; starting the offers
    // at 610 leaves 20 between the two.
    offersRect->Stretch(eng::Vector2(0.0f, 0.0f), eng::Vector2(0.0f, 610.0f));
    offersRect->maxSize = eng::Vector2(1000.0f, 0.0f);
    eng::ResponsiveRect& offersFlow = eng::ResponsiveRect::On(offers);
    offersFlow.landscape = eng::RectPlacement::Placed(eng::anchors::kCenter, eng::Vector2(480.0f, -100.0f), eng::Vector2(900.0f, 840.0f));
    offersFlow.landscapeAspect = screen_style::kLandscapeAspect;
    auto* column = offers.AddComponent<eng::GridLayout>();
    // Six rows of 120 with five gaps of 14 take 790 units: the countdown, three continues, the end
    // buttons and one inserted offer. That is just the least height named above, so a taller cell
    // or a further row would not fit the smallest screen. A width of 1000 has no room for a second
    // cell of 680 beside the first.
    column->cellSize = kOfferSize;
    column->spacing = eng::Vector2(14.0f);
    column->childAlignment = eng::Vector2(0.5f, 1.0f);
    screen->countdownText = eng::Ref<eng::Label>(
        &Text(scene, offers, "Countdown", eng::anchors::kTopLeft, eng::Vector2(0.0f), kOfferSize, "", 72.0f));
    screen->countdownText->bold = true;
    screen->countdownText->color = palette.accent;
    // The number sits at the bottom of its cell to leave room for the caption. The caption is a
    // child of the countdown, so it shows and hides with it.
    screen->countdownText->verticalAlignment = eng::VerticalAlignment::Bottom;
    // What the number counts down to, above it.
    StyledText(scene, screen->countdownText->object(), "CountdownCaption", eng::anchors::kTop, eng::Vector2(0.0f, 4.0f),
               eng::Vector2(600.0f, 40.0f), "The offers end in", TextRole::Caption, palette);

    // The click handlers hold a Ref and read gameCont when clicked, because the controller is not
    // assigned yet while Build runs. A click with no controller set does nothing.
    eng::Ref<GameOverGUI> self(screen);
    auto gameCont = [self]() -> GameController* {
        GameOverGUI* s = self.get();
        return s ? s->gameCont.get() : nullptr;
    };
    eng::Button& free = Offer(scene, offers, "ContinueFreeButton", "CONTINUE FOR FREE", ButtonRole::Primary, palette);
    free.onClick.Subscribe([self] {
        if (GameOverGUI* s = self.get()) s->FreeContinue();
    });
    eng::Button& video = Offer(scene, offers, "ContinueVideoButton", "CONTINUE WITH A VIDEO", ButtonRole::Primary, palette);
    video.onClick.Subscribe([gameCont] {
        if (GameController* gc = gameCont()) gc->LoseGameContinueWithAd();
    });
    eng::Button& coinz = Offer(scene, offers, "ContinueCurrencyButton", "CONTINUE", ButtonRole::Primary, palette);
    coinz.onClick.Subscribe([gameCont] {
        if (GameController* gc = gameCont()) gc->LoseGameContinueWithCoins();
    });
    if (eng::Label* caption = CaptionOf(coinz)) {
        auto* rt = caption->object().GetComponent<eng::RectTransform>();
        // The caption's right anchor moves to 65 percent of the button, 442 of its 680 units.
        rt->anchorMax.x = 0.65f;  // the price takes the right end
    }
    screen->costToContinueObject = eng::Ref<eng::Label>(&PriceOn(scene, coinz, "CostToContinue", palette));
    screen->costToContinueCenteredObject = eng::Ref<eng::Label>(&PriceOn(scene, coinz, "CostToContinueCentered", palette));

    // Restart and end, side by side under the continues; they leave the screen before the game
    // moves on.
    eng::Object& endButtons = scene.CreateObject("EndButtons", &offers);
    endButtons.AddComponent<eng::RectTransform>();
    // Two buttons of 333 with a gap of 14 fill the 680 of one cell, so the pair lines up with the
    // offers above it and has the same gap as the column.
    eng::Button& restart = StyledButton(scene, endButtons, "RestartButton", eng::anchors::kLeft, eng::Vector2(0.0f),
                                        eng::Vector2(333.0f, kOfferSize.y), "RESTART", ButtonRole::Secondary, palette);
    restart.onClick.Subscribe([gameCont] {
        if (GameController* gc = gameCont()) {
            gc->ClearLevel();
            gc->LoseGameRestart();
        }
    });
    eng::Button& end = StyledButton(scene, endButtons, "EndButton", eng::anchors::kRight, eng::Vector2(0.0f),
                                    eng::Vector2(333.0f, kOfferSize.y), "END RUN", ButtonRole::Secondary, palette);
    end.onClick.Subscribe([self, gameCont] {
        if (GameOverGUI* s = self.get()) s->object().SetActive(false);
        if (GameController* gc = gameCont()) gc->LoseGameEndSession();
    });

    screen->contFreeBtn = eng::Ref<eng::Object>(free.gameObject());
    screen->contVideoBtn = eng::Ref<eng::Object>(video.gameObject());
    screen->contCurrencyBtn = eng::Ref<eng::Object>(coinz.gameObject());
    screen->restartBtn = eng::Ref<eng::Object>(restart.gameObject());
    screen->endBtn = eng::Ref<eng::Object>(end.gameObject());
    // This list must name each part that ShowLayout can show. One left out would keep its state
    // when the screen is hidden and be on show at the start of the next game over.
    screen->resetObj = {screen->contFreeBtn,
                        screen->contVideoBtn,
                        screen->contCurrencyBtn,
                        ObjectOf(screen->costToContinueObject.get()),
                        ObjectOf(screen->costToContinueCenteredObject.get()),
                        ObjectOf(screen->countdownText.get()),
                        screen->restartBtn,
                        screen->endBtn};
    // Hidden until the choreography shows them, as after any hiding of the screen.
    for (const auto& ref : screen->resetObj) {
        // OnDisable cannot do this the first time, since the root has not been active yet. The
        // references need no null check here because the objects were all made above.
        ref->SetLocalScale(eng::Vector3(0.0f));
        ref->SetActive(false);
    }
    return *screen;
}

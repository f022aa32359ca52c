#include "ui/GameOverGUI.h"

#include <algorithm>
#include <cmath>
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
#include "engine/ui/RectTransform.h"
#include "game/GameController.h"
#include "engine/ui/Modal.h"
#include "engine/ui/UiBuild.h"
#include "ui/ScreenStyle.h"

namespace {

constexpr int kButtonsLayer = 0;
constexpr int kCurtainsLayer = 1;
// The Coinz button sits among the other continues, or alone in the middle once the retries
// are used up.
const eng::Vector2 kCoinzButtonAt(0.0f, -60.0f);
const eng::Vector2 kCoinzButtonCenteredAt(0.0f, 200.0f);
// Seconds the curtains take to go up before the screen switches off.
constexpr float kCurtainsUpSeconds = 0.5f;

void Show(const eng::Ref<eng::Object>& ref, bool shown) {
    eng::Object* o = ref.get();
    if (!o) return;
    // Parts come back at full size: hiding the screen shrank them to nothing.
    if (shown) o->SetLocalScale(eng::Vector3(1.0f));
    o->SetActive(shown);
}

eng::Ref<eng::Object> ObjectOf(eng::Component* c) { return eng::Ref<eng::Object>(c ? c->gameObject() : nullptr); }

std::shared_ptr<const eng::AnimatorController> LoadController() {
    const auto text = eng::Resources::LoadText("animators", "GameOver");
    if (!text) {
        eng::Log::Error("GameOverGUI: animator controller animators/GameOver not found; the screen offers nothing");
        return nullptr;
    }
    return eng::AnimatorController::FromJson(*text, "animators/GameOver.json");
}

}  // namespace

void GameOverGUI::Awake() {
    menuAnimCtrl = eng::Ref<eng::Animator>(object().GetComponent<eng::Animator>());
    if (eng::Animator* anim = menuAnimCtrl.get()) {
        eng::Ref<GameOverGUI> self(this);
        animEventToken_ = anim->onAnimationEvent.Subscribe([self](const std::string& name) {
            if (GameOverGUI* screen = self.get()) screen->OnAnimationEvent(name);
        });
    }
}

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
    if (!label || !anim || !label->object().activeSelf()) return;
    const eng::AnimatorStateInfo state = anim->GetCurrentAnimatorStateInfo(kButtonsLayer);
    const double left = std::max(0.0, static_cast<double>(state.length) * (1.0 - state.normalizedTime));
    label->text = eng::Cat(static_cast<int>(std::ceil(left)));
}

void GameOverGUI::OnDisable() {
    // Every animation starts from scratch the next time the screen shows.
    for (const auto& ref : resetObj) {
        if (eng::Object* o = ref.get()) {
            o->SetLocalScale(eng::Vector3(0.0f));
            o->SetActive(false);
        }
    }
}

void GameOverGUI::UpdateGUI(int32_t costToContinue, bool showBestScore, double bestWorldTourScore) {
    retryCounted = false;
    const std::string price = eng::Cat(costToContinue, "  <sprite=0>");
    if (eng::Label* label = costToContinueObject.get()) label->text = price;
    if (eng::Label* label = costToContinueCenteredObject.get()) label->text = price;
    if (eng::Label* best = yourBestScore.get()) {
        best->SetEnabled(showBestScore);
        best->text = showBestScore ? "Your Best:\n<color=#EFBF2C><size=90>" + eng::Culture::N0(bestWorldTourScore) : "";
    }
}

void GameOverGUI::TimeOutAction() {
    if (eng::Animator* anim = menuAnimCtrl.get()) anim->SetTrigger("TimeOut");
    GameController* gc = gameCont.get();
    if (!gc || gc->gameMode != GameController::GameMode::WORLDTOUR) return;
    // A World Tour run ends with its result screen.
    gc->HideHUD();
    gc->DoCompletedLocation(false);
    object().SetActive(false);
}

void GameOverGUI::OpenMainMenu() {
    object().SetActive(false);
    if (eng::Object* menu = mainPnl.get()) menu->SetActive(true);
}

void GameOverGUI::OutOfRetriesBtns() {
    const eng::Animator* anim = menuAnimCtrl.get();
    if (anim && anim->GetBool("OutOfRetries")) eng::Log::Info("<color=red>Moving Continue Btn</color>");
}

void GameOverGUI::RetryBtns() {}

void GameOverGUI::RateButton() {}

void GameOverGUI::CloseForContinue() {
    if (!object().activeInHierarchy()) return;  // nothing on show to lift
    if (eng::Animator* anim = menuAnimCtrl.get()) {
        anim->Play("LoseGameBtns_Out", kButtonsLayer, 0.0f);
        anim->Play("UI_CurtainsUp", kCurtainsLayer, 0.0f);
    }
    // No second choice while the curtains go up.
    ShowLayout(false, false, false, false, false, false);
    if (Deactivate* off = object().GetComponent<Deactivate>())
        off->DeactivateObject();
    else
        object().SetActive(false);
}

void GameOverGUI::FreeContinue() {
    GameController* gc = gameCont.get();
    if (!gc) return;
    if (retryCounted) {
        gc->LoseGameContinue();
        return;
    }
    CloseForContinue();
    gc->LoseGameContinueFree();
}

void GameOverGUI::OnAnimationEvent(const std::string& name) {
    if (name == "ShowTutorialBtns") {
        ShowLayout(true, false, false, false, false, true);
    } else if (name == "ShowLoseGameBtns") {
        ShowLayout(true, true, true, false, true, true);
    } else if (name == "ShowOutOfRetriesBtns") {
        ShowLayout(false, false, true, true, true, true);
    } else if (name == "ShowTimeOutBtns") {
        ShowLayout(false, false, false, false, false, true);
    } else if (name == "HideBtns") {
        ShowLayout(false, false, false, false, false, false);
    } else if (name == "TimeOutAction") {
        TimeOutAction();
    }
}

void GameOverGUI::ShowLayout(bool freeBtn, bool videoBtn, bool coinzBtn, bool centered, bool countdown, bool endBtns) {
    Show(contFreeBtn, freeBtn);
    Show(contVideoBtn, videoBtn);
    Show(contCurrencyBtn, coinzBtn);
    if (eng::Object* coinz = contCurrencyBtn.get())
        if (auto* rect = coinz->GetComponent<eng::RectTransform>())
            rect->anchoredPosition = centered ? kCoinzButtonCenteredAt : kCoinzButtonAt;
    Show(ObjectOf(costToContinueObject.get()), coinzBtn && !centered);
    Show(ObjectOf(costToContinueCenteredObject.get()), coinzBtn && centered);
    Show(ObjectOf(countdownText.get()), countdown);
    Show(restartBtn, endBtns);
    Show(endBtn, endBtns);
}

GameOverGUI& GameOverGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    eng::Object& root = Screen(scene, parent, "GameOver", eng::ModalBackdrop::Opaque, screen_style::Result());
    root.SetActive(false);
    auto* screen = root.AddComponent<GameOverGUI>();
    if (auto controller = LoadController()) root.AddComponent<eng::Animator>(std::move(controller));
    auto* off = root.AddComponent<Deactivate>();
    off->targetObject = eng::Ref<eng::Object>(&root);
    off->waitTime = kCurtainsUpSeconds;

    const eng::Vector2 mid(0.5f);
    Text(scene, root, "Title", mid, eng::Vector2(0.0f, 820.0f), eng::Vector2(900.0f, 120.0f), "GAME OVER", 80.0f).bold = true;
    screen->yourBestScore = eng::Ref<eng::Label>(
        &Text(scene, root, "YourBestScore", mid, eng::Vector2(0.0f, 640.0f), eng::Vector2(900.0f, 200.0f)));
    screen->countdownText = eng::Ref<eng::Label>(
        &Text(scene, root, "Countdown", mid, eng::Vector2(0.0f, 470.0f), eng::Vector2(400.0f, 90.0f), "", 72.0f));

    eng::Ref<GameOverGUI> self(screen);
    auto gameCont = [self]() -> GameController* {
        GameOverGUI* s = self.get();
        return s ? s->gameCont.get() : nullptr;
    };
    eng::Button& free = ButtonWithText(scene, root, "ContinueFreeButton", mid, eng::Vector2(0.0f, 300.0f),
                                       eng::Vector2(600.0f, 150.0f), "CONTINUE");
    free.onClick.Subscribe([self] {
        if (GameOverGUI* s = self.get()) s->FreeContinue();
    });
    eng::Button& video = ButtonWithText(scene, root, "ContinueVideoButton", mid, eng::Vector2(0.0f, 120.0f),
                                        eng::Vector2(600.0f, 150.0f), "WATCH A VIDEO");
    video.onClick.Subscribe([gameCont] {
        if (GameController* gc = gameCont()) gc->LoseGameContinueWithAd();
    });
    eng::Button& coinz = ButtonWithText(scene, root, "ContinueCurrencyButton", mid, kCoinzButtonAt,
                                        eng::Vector2(600.0f, 150.0f), "CONTINUE");
    coinz.onClick.Subscribe([gameCont] {
        if (GameController* gc = gameCont()) gc->LoseGameContinueWithCoins();
    });
    screen->costToContinueObject = eng::Ref<eng::Label>(
        &Text(scene, root, "CostToContinue", mid, eng::Vector2(0.0f, -170.0f), eng::Vector2(600.0f, 60.0f)));
    screen->costToContinueCenteredObject = eng::Ref<eng::Label>(
        &Text(scene, root, "CostToContinueCentered", mid, eng::Vector2(0.0f, 90.0f), eng::Vector2(600.0f, 60.0f)));
    // Restart and end leave the screen before the game moves on.
    eng::Button& restart = ButtonWithText(scene, root, "RestartButton", mid, eng::Vector2(0.0f, -350.0f),
                                          eng::Vector2(600.0f, 130.0f), "RESTART");
    restart.onClick.Subscribe([gameCont] {
        if (GameController* gc = gameCont()) {
            gc->ClearLevel();
            gc->LoseGameRestart();
        }
    });
    eng::Button& end = ButtonWithText(scene, root, "EndButton", mid, eng::Vector2(0.0f, -520.0f),
                                      eng::Vector2(600.0f, 130.0f), "END");
    end.onClick.Subscribe([self, gameCont] {
        if (GameOverGUI* s = self.get()) s->object().SetActive(false);
        if (GameController* gc = gameCont()) gc->LoseGameEndSession();
    });

    screen->contFreeBtn = eng::Ref<eng::Object>(free.gameObject());
    screen->contVideoBtn = eng::Ref<eng::Object>(video.gameObject());
    screen->contCurrencyBtn = eng::Ref<eng::Object>(coinz.gameObject());
    screen->restartBtn = eng::Ref<eng::Object>(restart.gameObject());
    screen->endBtn = eng::Ref<eng::Object>(end.gameObject());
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
        ref->SetLocalScale(eng::Vector3(0.0f));
        ref->SetActive(false);
    }
    return *screen;
}

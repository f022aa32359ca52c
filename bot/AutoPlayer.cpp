#include "bot/AutoPlayer.h"

#include "bot/RunStart.h"
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "game/GameRuntime.h"
#include "game/MainScene.h"
#include "runway/PlayerController.h"
#include "runway/RunwayLocation.h"
#include "runway/RunwayPath.h"
#include "runway/RunwayPoint.h"
#include "ui/LevelSelectGUI.h"
#include "ui/MainMenuGUI.h"
#include "ui/PopupWindowGUI.h"

std::string SummaryLine(const AutoPlayResult& r) {
    std::string grades;
    for (const auto& g : r.grades) grades += (grades.empty() ? "" : ",") + g;
    const char* outcome = !r.started ? "NOT STARTED" : !r.finished ? "TIMEOUT" : r.won ? "WIN" : "LOSS";
    std::string line = eng::Cat("autoplay: ", r.location, " level ", r.level, " ", outcome);
    if (r.finished && !r.won) line += eng::Cat(" (", r.reasonForLoss, ")");
    std::string poses;
    for (const auto& p : r.poses) poses += (poses.empty() ? "" : ",") + p;
    line += eng::Cat(" turns=", grades.empty() ? std::string("none") : grades,
                     " pose=", poses.empty() ? std::string("none") : poses, " jumps=", r.actions.jumpsCleared,
                     " hits=", r.actions.obstaclesHit, " pickups=", r.actions.pickups, " catches=", r.actions.catches,
                     " time=", eng::Culture::F(r.seconds, 2),
                     "s frames=", r.frames);
    return line;
}

bool StartLevelRun(GameController& gc, PlayerController& pc, GameController::Locations location, int32_t level) {
    gc.gameMode = GameController::GameMode::ONECITY;
    gc.curLocation = location;
    gc.curLevel = level;
    gc.curRetries = 0;

    // The level is set up the way the level-info curtain does it.
    pc.SetupLevel(static_cast<int32_t>(location), level);
    if (!pc.path || !pc.path->isActiveAndEnabled()) {
        // Level set-up is not there yet: activate the location and level here.
        const size_t loc = static_cast<size_t>(location);
        for (size_t i = 0; i < gc.locations.size(); ++i)
            if (RunwayLocation* l = gc.locations[i].get()) l->object().SetActive(i == loc);
        RunwayLocation* current = loc < gc.locations.size() ? gc.locations[loc].get() : nullptr;
        if (current) current->StartLevel(level);
        pc.runwayLocation = eng::Ref<RunwayLocation>(current);
        pc.path = eng::Ref<RunwayPath>(gc.scene().FindFirstOfType<RunwayPath>());
    }
    if (!pc.path) {
        eng::Log::Error(eng::Cat("StartLevelRun: ", location, " has no level ", level));
        return false;
    }

    // The menus a player has left on the way to a level: they are modal and would keep the
    // level's own screens (the pose's drawing area) from the finger.
    for (eng::Object* menu : {gc.loginMenu.get(), gc.charSelectMenu.get(), gc.levelInfo.get()})
        if (menu) menu->SetActive(false);
    if (MainMenuGUI* menu = gc.mainMenu.get()) menu->object().SetActive(false);
    if (LevelSelectGUI* select = gc.levelSelectMenu.get()) select->object().SetActive(false);
    // Popups too (the "Offline" one of a run without a back-end): a player answers them before
    // reaching a level, and while one is open the level's input is the popup's.
    for (PopupWindowGUI* popup : gc.scene().FindAllOfType<PopupWindowGUI>()) {
        const eng::Object* yesNo = popup->panelYesNo.get();
        if (yesNo && yesNo->activeSelf())
            popup->OnNo();
        else
            popup->OnOK();
    }

    // The curtain's start button.
    gc.StartGame();
    if (!pc.playing) {
        // Level start is not there yet: start the run directly, with the level's speed.
        gc.gameSpeed = pc.path->gameSpeed;
        gc.gameState = GameState::Start;
        pc.GameStart();
    }
    if (!pc.playing) {
        eng::Log::Error(eng::Cat("StartLevelRun: the run on ", location, " level ", level, " did not start"));
        return false;
    }
    return true;
}

bool AutoPlayer::BeginWatching(GameController::Locations location, int32_t level) {
    GameController* gc = gameCont.get();
    PlayerController* pc = runner.get();
    Unsubscribe();
    result_ = AutoPlayResult();
    result_.location = location;
    result_.level = level;
    active_ = false;
    if (!gc || !pc) {
        eng::Log::Error("AutoPlayer: no game controller or runner");
        return false;
    }
    endToken_ = pc->onRunEnded.Subscribe([this](bool won) { Finish(won); });
    gradeToken_ = pc->onTurnGraded.Subscribe(
        [this](const PlayerController::TurnGrade& g) { result_.grades.push_back(g.grade); });
    poseToken_ = pc->onPoseGraded.Subscribe([this](const PlayerController::PoseGrade& g) { OnPoseGraded(g); });
    outcomeToken_ = pc->onActionOutcome.Subscribe([this](PlayerController::ActionOutcome o) { OnActionOutcome(o); });
    actionTapper_.Reset();
    startTime_ = time().time;
    startFrame_ = time().frameCount;
    if (eng::Input* input = eng::Input::For(scene())) poseDrawer_.Stop(*input);
    poseDrawer_.readDelay = poseDelay;
    active_ = true;
    return true;
}

bool AutoPlayer::StartLevel(GameController::Locations location, int32_t level) {
    if (!BeginWatching(location, level)) return false;
    if (!StartLevelRun(*gameCont, *runner, location, level)) {
        Unsubscribe();
        active_ = false;
        return false;
    }
    result_.started = true;
    eng::Log::Info(eng::Cat("AutoPlayer: playing ", location, " level ", level));
    return true;
}

bool AutoPlayer::WatchStartedRun(GameController::Locations location, int32_t level) {
    if (!BeginWatching(location, level)) return false;
    if (!runner->playing) {
        eng::Log::Error(eng::Cat("AutoPlayer: no run is going on ", location, " level ", level));
        Unsubscribe();
        active_ = false;
        return false;
    }
    result_.started = true;
    eng::Log::Info(eng::Cat("AutoPlayer: playing ", location, " level ", level));
    return true;
}

void AutoPlayer::Update() {
    if (!active_) return;
    PlayerController* pc = runner.get();
    // Before the playing check: a finger still drawing when the pose timed out is lifted.
    if (pc) DrawPose(*pc);
    if (!pc || !pc->playing) return;
    if (AnswerPopup()) return;
    result_.seconds = time().time - startTime_;
    result_.frames = time().frameCount - startFrame_;

    if (eng::Input* input = eng::Input::For(scene())) turnSwiper_.Update(*input);
    if (pc->waitingForPose) return;  // the pose is being drawn
    Turn(*pc);
    // One thumb: no tap while a swipe is under way, as the detector follows one touch at a time
    // (a tap in the middle would restart the swipe). A missed turn is a fall, so turns come first.
    if (!turnSwiper_.busy()) DoActions(*pc);
}

bool AutoPlayer::AnswerPopup() {
    constexpr int kPopupFinger = 7;
    eng::Input* input = eng::Input::For(scene());
    if (!input) return false;
    if (popupFingerDown_) {
        popupFingerDown_ = false;
        // Lifted where it went down; the popup closes on it.
        input->InjectTouch(kPopupFinger, eng::TouchPhase::Ended, popupTapAt_);
        return true;
    }
    const eng::Modal* top = eng::Modal::Topmost(scene());
    const PopupWindowGUI* popup = top ? top->object().GetComponent<PopupWindowGUI>() : nullptr;
    if (!popup) return false;
    const eng::Object* yesNo = popup->panelYesNo.get();
    const char* answer = yesNo && yesNo->activeInHierarchy() ? "NoButton" : "OKButton";
    const eng::Object* button = popup->object().FindDescendant(answer);
    if (!button) return true;
    eng::Log::Info(eng::Cat("AutoPlayer: answering the popup \"", popup->titleText ? popup->titleText->text : std::string(),
                            "\" during the run"));
    popupTapAt_ = ScreenCenterOf(*button);
    input->InjectTouch(kPopupFinger, eng::TouchPhase::Began, popupTapAt_);
    popupFingerDown_ = true;
    return true;
}

void AutoPlayer::Turn(PlayerController& pc) {
    if (pc.didNecessarySwipe || pc.walkingToPose || pc.doingPoseAnim || pc.ignoringInput > 0.0f) return;
    if (pc.moveStraight && !pc.inGracePeriod) return;  // off the runway already

    const SwipeDirection next = pc.GetNextSwipeDirectionNeeded();
    if (next == SwipeDirection::None || !pc.HasNextPoint() || !pc.path) return;
    const auto& points = pc.path->runwayPoints;
    if (pc.curPoint < 0 || static_cast<size_t>(pc.curPoint) >= points.size() || !points[pc.curPoint]) return;
    // Along the ground: in the air the height would hide how close the point is, and the model
    // passes it all the same.
    eng::Vector3 offset = points[pc.curPoint]->object().position() - pc.object().position();
    offset.y = 0.0f;
    const float dist = glm::length(offset);
    if (MissesThisTurn()) return;
    eng::Input* input = eng::Input::For(scene());
    if (!input) return;
    // Through the real input path: a swipe on the screen, timed for the turn point (in the grace
    // period the point is already behind, so at once).
    const float gameSpeed = gameCont ? gameCont->gameSpeed : 1.0f;
    turnSwiper_.lead = swipeLead;
    turnSwiper_.Want(next, dist, pc.speed * gameSpeed * time().deltaTime, pc.inGracePeriod, *input, scene());
}

void AutoPlayer::Finish(bool won) {
    if (!active_) return;
    active_ = false;
    result_.finished = true;
    result_.won = won;
    if (PlayerController* pc = runner.get()) result_.reasonForLoss = won ? "" : pc->reasonForLoss;
    result_.seconds = time().time - startTime_;
    result_.frames = time().frameCount - startFrame_;
    if (eng::Input* input = eng::Input::For(scene())) {
        poseDrawer_.Stop(*input);
        turnSwiper_.Stop(*input);
    }
    Unsubscribe();
    onLevelFinished.Raise(result_);
}

void AutoPlayer::Unsubscribe() {
    if (PlayerController* pc = runner.get()) {
        if (endToken_) pc->onRunEnded.Unsubscribe(endToken_);
        if (gradeToken_) pc->onTurnGraded.Unsubscribe(gradeToken_);
        if (poseToken_) pc->onPoseGraded.Unsubscribe(poseToken_);
        if (outcomeToken_) pc->onActionOutcome.Unsubscribe(outcomeToken_);
    }
    endToken_ = 0;
    gradeToken_ = 0;
    poseToken_ = 0;
    outcomeToken_ = 0;
}

void AutoPlayer::OnDestroy() { Unsubscribe(); }

AutoPlayResult PlayLevelWithBot(GameRuntime& rt, const MainScene& ms, GameController::Locations location,
                                int32_t level, double maxSeconds) {
    eng::Scene& scene = rt.scene();
    AutoPlayer* bot = scene.FindFirstOfType<AutoPlayer>();
    if (!bot) {
        bot = scene.CreateObject("AutoPlayer").AddComponent<AutoPlayer>();
        bot->gameCont = eng::Ref<GameController>(ms.gameCont);
        bot->runner = eng::Ref<PlayerController>(ms.playerCont);
    }
    // Let the game finish its start-up before the run begins.
    if (rt.frameCount() == 0) BotStep(rt);
    if (!bot->StartLevel(location, level)) return bot->current();
    const double start = rt.timeSeconds();
    while (bot->playing() && rt.timeSeconds() - start < maxSeconds && BotStep(rt)) {
    }
    AutoPlayResult result = bot->current();
    eng::Log::Info(SummaryLine(result));
    return result;
}

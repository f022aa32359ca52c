/*
 * Runs the pose at the end of the outward walk, from offering a pattern to the grade or the
 * timeout. OpenPoseScreen hands one pattern to both the screen and the recognizer and starts the
 * countdown; each drawing then comes back through OnRecognize, which either lets the player try
 * again or grades the pose. waitingForPose admits a single accepted drawing, and doingPoseAnim
 * makes a late timeout harmless. The routines play out the slow parts, while the state flags
 * change at once in the methods that start them.
 */
#include "runway/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundController.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "game/GameController.h"
#include "gesture/DrawDetector.h"
#include "gesture/GesturePattern.h"
#include "gesture/GesturePatternDraw.h"
#include "gesture/Recognizer.h"
#include "runway/PoseScreen.h"
#include "runway/RunwayCamera.h"
#include "runway/RunwayPath.h"
#include "runway/TutorialTurnArrows.h"
#include "scoring/CameraFlashController.h"
#include "scoring/FeedbackController.h"
#include "scoring/ScoringController.h"

namespace {

const eng::Vector4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const eng::Vector4 kRed(1.0f, 0.0f, 0.0f, 1.0f);
const eng::Vector4 kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const eng::Vector4 kGreatGreen(171.0f / 255.0f, 1.0f, 89.0f / 255.0f, 1.0f);
const eng::Vector4 kYellow(1.0f, 0.92f, 0.016f, 1.0f);

constexpr size_t kTimerFillChild = 3;  // the pose timer's fourth child holds the fill image
constexpr float kDefaultPoseTime = 5.0f;
constexpr float kFaceCameraSeconds = 0.6f;
constexpr const char* kPoseMissTrigger = "PoseMiss";  // the model's shake of the head at a failed drawing
constexpr const char* kPoseStyle = "PoseStyle";

// Eases in and out, with no speed at either end: 0.25 gives about 0.156 and 0.5 gives 0.5. The
// clamp holds the result at 1 when the last frame overshoots.
float Smooth01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void PlayerController::SetGestureTextFeedback(const eng::Vector4& color, const std::string& text) {
    if (eng::Label* label = gestureTextResult.get()) {
        label->color = color;
        label->text = text;
        label->SetDirty();
    }
    // Played on each call, so a repeated message such as a second failed try is animated again.
    if (eng::ClipPlayer* anim = gestureTextAnim.get()) anim->Play(kPoseTextClip);
}

void PlayerController::OpenPoseScreen() {
    if (DrawDetector* draw = drawDetector.get()) draw->ClearLines();
    SetGestureTextFeedback(kWhite, "Draw the pattern!");

    eng::Object* screen = gameCont ? gameCont->poseScreen.get() : nullptr;
    // Never the last of two or more patterns; the single one when there is one.
    const int n = static_cast<int>(gesturePatterns.size());
    const int index = eng::RandomInt(0, n - 1);
    const std::shared_ptr<GesturePattern> chosen =
        index < n ? gesturePatterns[static_cast<size_t>(index)] : std::shared_ptr<GesturePattern>();
    if (!chosen) {
        eng::Log::Error(eng::Cat("OpenPoseScreen: no gesture pattern to offer (", n,
                                 " for this location); the pose cannot be drawn"));
    } else {
        // The screen's drawing and the recognizer get the same pattern object, so the shape shown
        // is the shape a drawing is compared with.
        if (screen)
            for (GesturePatternDraw* draw : screen->GetComponentsInChildren<GesturePatternDraw>(true))
                draw->SetPattern(chosen);
        if (recognizer) {
            // Entry 0 is replaced, not added to, so patterns from earlier poses do not pile up and
            // still match. Entries after it are kept.
            if (recognizer->patterns.empty())
                recognizer->patterns.push_back(chosen);
            else
                recognizer->patterns[0] = chosen;
        }
    }

    // Past this check gameCont is known to exist, since the screen was reached through it; the
    // timer lookup below relies on that.
    if (!screen) {
        eng::Log::Error("OpenPoseScreen: no pose screen in the scene");
        return;
    }
    float poseTime = path ? path->poseTime : kDefaultPoseTime;
    // Written as a negation so that NaN, which fails every comparison, is caught too. Zero would
    // break the division below, and infinity would give a countdown speed of 0 that never runs
    // out.
    if (!(poseTime > 0.0f) || !std::isfinite(poseTime)) {
        eng::Log::Warning(eng::Cat("OpenPoseScreen: pose time ", poseTime, " is not a duration, using ",
                                   kDefaultPoseTime, " seconds"));
        poseTime = kDefaultPoseTime;
    }
    eng::Object* timer = gameCont->poseTimer.get();
    // A pose time of 5 seconds plays the countdown at speed 2, and 10 seconds at speed 1. The
    // speed has to be in place before the screen is activated, as that starts the clip.
    if (eng::ClipPlayer* countdown = timer ? timer->GetComponent<eng::ClipPlayer>() : nullptr)
        countdown->SetSpeed(kPoseCountdownClip, 10.0f / poseTime);
    else
        eng::Log::Error("OpenPoseScreen: the pose timer has no countdown; the pose cannot time out");
    // A pose cut short (the run left mid-way) may have left the timer hidden.
    if (timer) timer->SetActive(true);
    screen->SetActive(true);  // starts the countdown from full
    StartRoutine(FaceTheCamera());
}

eng::Routine PlayerController::FaceTheCamera() {
    // She walks the last leg with her back to the camera; at the spot she turns to face it.
    while (playing && !waitingForPose && !doingPoseAnim) co_await eng::NextFrame();
    // The run ended before she reached the spot, so there is nothing to turn for.
    if (!playing && !doingPoseAnim) co_return;
    const RunwayCamera* cam = gameCont ? gameCont->mainCamera.get() : nullptr;
    if (!cam) co_return;
    eng::Vector3 toCamera = cam->object().position() - object().position();
    // Dropping the height keeps her upright, turning only about the vertical axis instead of
    // tilting up to the camera.
    toCamera.y = 0.0f;
    // Closer than about 0.001 units horizontally, the camera gives no usable direction to look in.
    if (toCamera.x * toCamera.x + toCamera.z * toCamera.z < 1e-6f) co_return;
    const eng::Quaternion from = object().rotation();
    const eng::Quaternion to = eng::LookRotation(toCamera);
    // Kept equal to the end of the blend, so that the stored target does not still point along the
    // last leg.
    targetRotation = to;
    for (float t = 0.0f; t < kFaceCameraSeconds;) {
        co_await eng::NextFrame();
        // The walk back turns her from here on.
        if (!waitingForPose && !doingPoseAnim) co_return;
        t += time().deltaTime;
        // Blends from the fixed starting rotation, not from the current one, so the turn takes the
        // same time at any frame rate. At 0.3 of the 0.6 seconds she is halfway round.
        object().SetRotation(eng::Slerp(from, to, Smooth01(t / kFaceCameraSeconds)));
    }
}

void PlayerController::OnRecognize(const RecognitionResultPtr& result) {
    if (!result || RecognitionResult::IsEmpty(result)) {
        eng::Log::Info("GestureRecognitition OnRecgonize result is Empty");
        OnFailedPose();
        return;
    }
    // Half-way scores go to the even neighbour (the default rounding mode).
    const auto pct = static_cast<int32_t>(std::nearbyint(result->score.score() * 100.0f));
    const std::string id = result->gesture ? result->gesture->id : std::string();
    eng::Log::Info(eng::Cat("GestureRecognitition OnRecgonize ", id, "\n", pct, "%"));
    if (pct < gestureScoreMin) {
        OnFailedPose();
        return;
    }
    // OnSuccessfulPose takes only a percentage, so the id travels in this field. It is cleared
    // afterwards so that a later call without a recognised pattern does not report the old one.
    gradedPatternId_ = id;
    OnSuccessfulPose(pct);
    gradedPatternId_.clear();
}

// Leaves waitingForPose and the countdown alone, so the player can keep drawing until the time
// runs out.
void PlayerController::OnFailedPose() {
    if (soundCont) soundCont->MissedTurn();
    SetGestureTextFeedback(kRed, "TRY AGAIN");
    // She shakes her head at it.
    if (eng::Animator* anim = playerAnimCtrl.get(); anim && anim->HasParameter(kPoseMissTrigger))
        anim->SetTrigger(kPoseMissTrigger);
}

void PlayerController::OnSuccessfulPose(int32_t pctScore) {
    // Drawn while still walking to the spot: ignored, to be drawn again there.
    if (!waitingForPose) return;
    // Cleared at once, so a second drawing recognised during the pose animation is not graded or
    // scored again.
    waitingForPose = false;
    if (soundCont) soundCont->WinGame();

    ScoringController* score = gameCont ? gameCont->scoreCont.get() : nullptr;
    PoseGrade grade;
    grade.patternId = gradedPatternId_;
    grade.percent = pctScore;
    eng::Vector4 color;
    // The limits are tested from the highest down. With the defaults, 85 fails 90 but passes 80,
    // and the label reads "GREAT! (85%)".
    if (pctScore >= gestureScorePerfect) {
        grade.grade = "PERFECT!";
        color = kGreen;
        if (score) score->PerfectPose();
    } else if (pctScore >= gestureScoreGreat) {
        grade.grade = "GREAT!";
        color = kGreatGreen;
        if (score) score->GreatPose();
    } else {
        grade.grade = "GOOD";
        color = kYellow;
        if (score) score->GoodPose();
    }
    SetGestureTextFeedback(color, eng::Cat(grade.grade, " (", pctScore, "%)"));
    const auto style = poseStyles.find(gradedPatternId_);
    StartRoutine(PoseRoutine(style == poseStyles.end() ? 0 : style->second));

    // The way back gets its own pickups, catchable and obstacles.
    if (RunwayPath* p = path.get()) {
        p->SetupPickups();
        if (gameCont && gameCont->flashCont) gameCont->flashCont->ChangeModes(true);
        p->SetupCatchables(true);
        p->SetupObstacles(-1, -1);
        // The arrow moves on before it is shown, as a jump or a hit on the way out may have hidden
        // it at its old place.
        if (TutorialTurnArrows* arrows = p->turnArrows.get(); arrows && arrows->isForActions) {
            arrows->MoveToNextArrow();
            arrows->object().SetActive(true);
        }
    } else if (gameCont && gameCont->flashCont) {
        gameCont->flashCont->ChangeModes(true);
    }
    // Takes over from waitingForPose within the same call, so FaceTheCamera does not find both
    // flags false on its next frame and break off the turn. It also makes OnPoseTimeout return
    // early.
    doingPoseAnim = true;
    onPoseGraded.Raise(grade);
}

void PlayerController::OnPoseTimeout() {
    if (doingPoseAnim) return;  // the pose made it in time
    if (!playing) {
        // The run ended some other way (a fall on the last leg) while the screen was up: it is
        // lost already, so only the screen goes.
        eng::Log::Info("OnPoseTimeout: the run is over already");
        if (eng::Object* screen = gameCont ? gameCont->poseScreen.get() : nullptr) screen->SetActive(false);
        return;
    }
    // From here a drawing finished too late is ignored by OnSuccessfulPose.
    waitingForPose = false;
    SetGestureTextFeedback(kRed, "Time Ran Out");
    StartRoutine(TimeoutRoutine());
    if (soundCont) soundCont->MissedTurn();
    DoVibration();
    playing = false;
    if (soundCont) soundCont->FallingRandom();
    reasonForLoss = "PoseTimeout";
    const bool firstLevel = gameCont && gameCont->curLevel == 0;
    // TimeoutRoutine waits 1.1 seconds in total, so the screen is closed before either delay is
    // up.
    StartRoutine(EndGameInSeconds(firstLevel ? 2.0f : 1.5f));
}

void PlayerController::ClosePoseScreen() {
    GameController* gc = gameCont.get();
    if (eng::Object* screen = gc ? gc->poseScreen.get() : nullptr) screen->SetActive(false);
    // PoseRoutine hides the timer and shows it again only at its end, so a run stopped in between
    // would leave it hidden.
    if (eng::Object* timer = gc ? gc->poseTimer.get() : nullptr) timer->SetActive(true);
    if (eng::Image* img = timerImg.get()) {
        img->fillAmount = 1.0f;
        img->SetDirty();
    }
}

// A part that is not found is logged and its reference left empty; the methods using these
// references check them each time, so the run goes on without it.
void PlayerController::FindPoseScreenParts() {
    eng::Label* text = gestureTextResult.get();
    gestureTextAnim = eng::Ref<eng::ClipPlayer>(text ? text->object().GetComponent<eng::ClipPlayer>() : nullptr);
    if (!gestureTextAnim) eng::Log::Error("PlayerController: the pose text has no animation");

    eng::Object* timer = gameCont ? gameCont->poseTimer.get() : nullptr;
    eng::Object* fill = timer ? timer->GetChild(kTimerFillChild) : nullptr;
    timerTransform = eng::Ref<eng::Object>(fill);
    timerImg = eng::Ref<eng::Image>(fill ? fill->GetComponent<eng::Image>() : nullptr);
    if (!timerImg) eng::Log::Error("PlayerController: the pose timer has no fill image on its fourth child");

    eng::Object* screen = gameCont ? gameCont->poseScreen.get() : nullptr;
    poseScreenAnimCtrl = eng::Ref<eng::Animator>(screen ? screen->GetComponent<eng::Animator>() : nullptr);
    if (!poseScreenAnimCtrl) eng::Log::Error("PlayerController: the pose screen has no animator");
}

eng::Routine PlayerController::PoseRoutine(int32_t style) {
    // The countdown disappears as soon as the pose is accepted, while the grade stays readable for
    // 1.5 seconds before she strikes the pose.
    if (eng::Object* timer = gameCont ? gameCont->poseTimer.get() : nullptr) timer->SetActive(false);
    co_await eng::Wait(1.5f);

    if (eng::Animator* screenAnim = poseScreenAnimCtrl.get()) screenAnim->Play(kPoseFadeOutState, 0, 1.0f);
    if (eng::Animator* anim = playerAnimCtrl.get()) {
        // Which pose she strikes: the pattern's own.
        if (anim->HasParameter(kPoseStyle)) anim->SetInteger(kPoseStyle, style);
        anim->SetTrigger("Pose");
        anim->SetBool("Idle", false);
    }
    co_await eng::Wait(1.0f);

    GameController* gc = gameCont.get();
    if (gc && gc->mainCamera) gc->mainCamera->poseMode = false;
    if (eng::Object* screen = gc ? gc->poseScreen.get() : nullptr) screen->SetActive(false);
    if (eng::Object* timer = gc ? gc->poseTimer.get() : nullptr) timer->SetActive(true);
    // The countdown stopped partway, so the fill is put back to full for the next pose.
    if (eng::Image* img = timerImg.get()) {
        img->fillAmount = 1.0f;
        img->SetDirty();
    }
    if (fbCont) fbCont->FeedbackSuccess("", "Pose", 1.0f);
}

eng::Routine PlayerController::TimeoutRoutine() {
    co_await eng::Wait(0.6f);
    if (eng::Animator* screenAnim = poseScreenAnimCtrl.get()) screenAnim->Play(kPoseFadeOutState, 0, 1.0f);
    if (eng::Animator* anim = playerAnimCtrl.get()) {
        anim->SetTrigger("Fall");
        anim->SetBool("Idle", false);
    }
    co_await eng::Wait(0.5f);

    // Looked up after the waits, not before, because the scene may have changed while the routine
    // was suspended.
    GameController* gc = gameCont.get();
    if (gc && gc->mainCamera) gc->mainCamera->poseMode = false;
    if (eng::Object* screen = gc ? gc->poseScreen.get() : nullptr) screen->SetActive(false);
    if (fbCont) fbCont->FeedbackFailPose(fbCont->timeOutText);
}

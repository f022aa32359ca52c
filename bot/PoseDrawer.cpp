/*
 * Runs a small state machine that turns the pattern on the pose screen into touches, and adds the
 * AutoPlayer methods that drive it. AutoPlayer::DrawPose feeds Update with the scene's input.
 * After a reading delay, PlanDrawing builds the strokes and AreaReachable tests their points
 * before the finger goes down. The drawing is then played out over many frames, followed by a wait
 * for the grade. The state shared between calls is the phase, one timer, the plan with its stroke
 * and point position, and whether the finger is down.
 */
#include "bot/PoseDrawer.h"

#include <algorithm>

#include "bot/AutoPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/GameController.h"
#include "gesture/DrawDetector.h"
#include "gesture/GesturePattern.h"
#include "gesture/GesturePatternDraw.h"
#include "runway/PlayerController.h"
#include "ui/PopupWindowGUI.h"

// The timer has a different meaning in each phase: reading delay, gap between strokes, or time
// left for an answer. Phases that end in return inject nothing more in that frame, while a
// successful plan falls through and puts the finger down at once.
void BotPoseDrawer::Update(PlayerController& runner, eng::Input& input, float deltaTime, int64_t frame) {
    if (!runner.playing || !runner.waitingForPose) {
        // Posed, timed out or left: nothing more to draw.
        if (phase_ != Phase::Waiting || fingerDown_) Stop(input);
        return;
    }
    switch (phase_) {
        case Phase::Waiting:
            phase_ = Phase::Reading;
            timer_ = readDelay;
            return;
        case Phase::Reading:
            timer_ -= deltaTime;
            if (timer_ > 0.0f) return;
            if (!PlanDrawing(runner, frame) || !AreaReachable(runner, input)) {
                // AreaReachable may have pressed a popup button and moved on to AnsweringPopup. In
                // that case the phase and timer must stay as they are, or the press would not be
                // released on the next frame.
                if (phase_ == Phase::Reading) timer_ = readDelay;  // look again in a moment
                return;
            }
            phase_ = Phase::Drawing;
            stroke_ = 0;
            point_ = 0;
            timer_ = 0.0f;
            ++drawings_;
            break;
        case Phase::Drawing:
            break;
        case Phase::Judging:
            timer_ -= deltaTime;
            if (timer_ <= 0.0f) {
                // With the timer at zero, the next Update plans again straight away instead of
                // waiting readDelay a second time.
                phase_ = Phase::Reading;  // not accepted: draw it again
                timer_ = 0.0f;
            }
            return;
        case Phase::AnsweringPopup:
            // The press was made at the button's centre by AreaReachable one Update earlier;
            // lifting at that same point completes the tap.
            Lift(input);
            phase_ = Phase::Reading;
            timer_ = 0.1f;  // the popup goes at the end of the frame
            return;
    }

    // For example, a gap of 0.1 s with frames of 0.03 s leaves 0.07, 0.04, 0.01 and then -0.02, so
    // four updates pass and the fifth starts the next stroke.
    if (timer_ > 0.0f) {  // finger up between strokes
        timer_ -= deltaTime;
        return;
    }
    // The index is valid here because PlanDrawing refuses an empty plan and the phase turns to
    // Judging as soon as the last stroke is lifted.
    const std::vector<eng::Vector2>& stroke = plan_[stroke_];
    if (!fingerDown_) {
        input.InjectTouch(fingerId, eng::TouchPhase::Began, stroke.front());
        fingerDown_ = true;
        lastPoint_ = stroke.front();
        // Point 0 was used for the touch down, so moves go on from 1. This also resets the
        // position left by the previous stroke.
        point_ = 1;
        return;
    }
    if (point_ < stroke.size()) {
        lastPoint_ = stroke[point_++];
        input.InjectTouch(fingerId, eng::TouchPhase::Moved, lastPoint_);
        return;
    }
    // The lift takes an update of its own: a stroke of three points needs four, one down, two
    // moves and one up.
    Lift(input);
    if (++stroke_ < plan_.size()) {
        timer_ = strokeGap;
    } else {
        phase_ = Phase::Judging;
        timer_ = judgeTime;
    }
}

void BotPoseDrawer::Stop(eng::Input& input) {
    Lift(input);
    phase_ = Phase::Waiting;
    plan_.clear();
    stroke_ = point_ = 0;
    timer_ = 0.0f;
    drawings_ = 0;
}

bool BotPoseDrawer::PlanDrawing(PlayerController& runner, int64_t frame) {
    GameController* gc = runner.gameCont.get();
    eng::Object* screen = gc ? gc->poseScreen.get() : nullptr;
    DrawDetector* area = runner.drawDetector.get();
    if (!screen || !screen->activeInHierarchy() || !area || !area->isActiveAndEnabled()) return false;
    // What the player is shown is what the bot copies.
    const GesturePatternDraw* shown = screen->GetComponentInChildren<GesturePatternDraw>();
    if (!shown || !shown->pattern) {
        eng::Log::Warning("AutoPlayer: the pose screen shows no pattern to draw");
        return false;
    }
    PatternStrokeOptions options = strokes;
    // Frame and drawing count both enter the seed, so a retry wobbles differently. With a base
    // seed of 5, frame 200 and one earlier drawing it is 5 + 200000600 + 1 = 200000606.
    options.seed = strokes.seed + static_cast<uint64_t>(frame) * 1000003u + static_cast<uint64_t>(drawings_);
    options.fixedArea = area->fixedArea;
    plan_ = PatternStrokes(*shown->pattern, eng::ScreenRectOf(area->object()), options);
    // A stroke needs a drag: a single point would be a tap.
    plan_.erase(std::remove_if(plan_.begin(), plan_.end(), [](const auto& s) { return s.size() < 2; }), plan_.end());
    return !plan_.empty();
}

bool BotPoseDrawer::AreaReachable(PlayerController& runner, eng::Input& input) {
    const eng::EventSystem* events = eng::EventSystem::For(runner.scene());
    const DrawDetector* area = runner.drawDetector.get();
    if (!events || !area) return true;
    for (const auto& stroke : plan_) {
        for (const eng::Vector2& p : stroke) {
            eng::Object* hit = events->Raycast(p);
            if (hit && hit->IsChildOf(&area->object())) continue;
            // Something lies over the area: a popup is answered, anything else is waited out.
            const PopupWindowGUI* popup = nullptr;
            // The ray may hit a label or panel deep inside a popup, so the search climbs the
            // parents until it finds the popup itself.
            for (eng::Object* o = hit; o && !popup; o = o->parent()) popup = o->GetComponent<PopupWindowGUI>();
            const bool ok = popup && popup->panelOK && popup->panelOK->activeInHierarchy();
            eng::Object* button = popup ? popup->object().FindDescendant(ok ? "OKButton" : "YesButton") : nullptr;
            if (!button || !button->activeInHierarchy()) {
                eng::Log::Warning(eng::Cat("AutoPlayer: the drawing area is covered by ",
                                           hit ? hit->name() : std::string("nothing that takes touches")));
                return false;
            }
            const std::string title = popup->titleText ? popup->titleText->text : std::string();
            eng::Log::Info(eng::Cat("AutoPlayer: answering the popup \"", title, "\" over the drawing area with ",
                                    ok ? "OK" : "YES"));
            // Lift releases at lastPoint_, so the button's centre has to be stored there for press
            // and release to land on the same button.
            lastPoint_ = eng::ScreenRectOf(*button).center();
            input.InjectTouch(fingerId, eng::TouchPhase::Began, lastPoint_);
            fingerDown_ = true;
            phase_ = Phase::AnsweringPopup;
            return false;
        }
    }
    return true;
}

void BotPoseDrawer::Lift(eng::Input& input) {
    // Does nothing with the finger up, which lets Stop call it in any phase without sending a
    // stray touch end.
    if (!fingerDown_) return;
    input.InjectTouch(fingerId, eng::TouchPhase::Ended, lastPoint_);
    fingerDown_ = false;
}

// ------------------------------------------------------------------ the bot's pose part

void AutoPlayer::DrawPose(PlayerController& pc) {
    if (eng::Input* input = eng::Input::For(scene())) poseDrawer_.Update(pc, *input, time().deltaTime, time().frameCount);
}

void AutoPlayer::OnPoseGraded(const PlayerController::PoseGrade& grade) {
    const std::string id = grade.patternId.empty() ? std::string("?") : grade.patternId;
    result_.poses.push_back(eng::Cat(id, " ", grade.percent, "%"));
    eng::Log::Info(eng::Cat("AutoPlayer: pose ", id, " ", grade.percent, "% ", grade.grade, " after ",
                            poseDrawer_.drawings(), poseDrawer_.drawings() == 1 ? " drawing" : " drawings"));
}

/*
 * Walks the model along a runway path out to a pose spot and back, judging swipes at the
 * waypoints. GameStart resets the run; from then on Update moves the body toward curPoint and
 * hands a passed point to DoPassedPoint, which advances or starts a missed turn. A correct swipe
 * advances early through the same MoveToNextRunwayPoint. The index curPoint and the sign of
 * direction say where the run is, while moveStraight, walkingToPose and waitingForPose decide what
 * a frame or an input may do. WinStep, EndGameInSeconds and StopRun end a run and raise
 * onRunEnded, with true only for a win.
 */
#include "runway/PlayerController.h"

#include <cmath>

#include "audio/SoundController.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/GameController.h"
#include "runway/RunwayCamera.h"
#include "runway/RunwayPath.h"
#include "runway/RunwayPoint.h"
#include "runway/SwipeDetector.h"
#include "runway/TutorialController.h"
#include "runway/TutorialTurnArrows.h"
#include "scoring/AudienceController.h"
#include "scoring/CameraFlashController.h"
#include "scoring/FeedbackController.h"
#include "scoring/ScoringController.h"
#include "wardrobe/CharacterBuilder.h"

namespace {

// Null for no path, an index outside the list or an empty entry, so callers can probe past either
// end without checking first.
RunwayPoint* PointAt(const RunwayPath* path, int32_t index) {
    if (!path || index < 0 || static_cast<size_t>(index) >= path->runwayPoints.size()) return nullptr;
    return path->runwayPoints[static_cast<size_t>(index)].get();
}

int32_t PointCount(const RunwayPath* path) {
    return path ? static_cast<int32_t>(path->runwayPoints.size()) : 0;
}

// A missing point counts as the world origin; code that must tell the two apart tests the pointer
// first, as the swipe direction getters do.
eng::Vector3 PositionOf(const RunwayPoint* point) {
    return point ? point->object().position() : eng::Vector3(0.0f);
}

// The grade of a correct swipe by the model's distance from the waypoint: feedback text and
// scale, and the volume of the correct-turn sound.
PlayerController::TurnGrade GradeTurn(float dist, float perfect, float great) {
    PlayerController::TurnGrade g;
    g.distance = dist;
    // The tighter limit is tested first and both limits are inclusive. With limits 0.5 and 1.0, a
    // distance of 0.5 is PERFECT, 0.8 is GREAT and 1.2 is GOOD.
    if (dist <= perfect) {
        g.grade = "PERFECT";
        g.feedbackText = "<color=green>PERFECT!";
        g.feedbackScale = 1.5f;
        g.volume = 1.0f;
    } else if (dist <= great) {
        g.grade = "GREAT";
        g.feedbackText = "<color=#ADFF2FFF>GREAT";
        g.feedbackScale = 0.9f;
        g.volume = 0.35f;
    } else {
        g.grade = "GOOD";
        g.feedbackText = "<color=#FFFF00FF>GOOD";
        g.feedbackScale = 0.6f;
        g.volume = 0.35f;
    }
    return g;
}

}  // namespace

// ------------------------------------------------------------------ life cycle

void PlayerController::Start() {
    // The event is static and the handler captures this, so the token is kept for OnDestroy to
    // unsubscribe; a swipe after destruction would otherwise call into a dead object. Token 0
    // means not subscribed.
    swipeToken = SwipeDetector::OnSwipe.Subscribe([this](SwipeData data) { SwipeDetector_OnSwipe(data); });
    FindPoseScreenParts();
}

void PlayerController::OnDestroy() {
    if (swipeToken != 0) SwipeDetector::OnSwipe.Unsubscribe(swipeToken);
    swipeToken = 0;
}

// ------------------------------------------------------------------ per-frame step

void PlayerController::Update() {
    NoteModalScreens();
    const float dt = time().deltaTime;
    // Counted down before the playing check, so the input pause also runs out while the model
    // waits at the pose spot or no run is on.
    if (ignoringInput > 0.0f) {
        ignoringInput -= dt;
        if (ignoringInput < 0.0f) ignoringInput = 0.0f;
    }
    if (!playing || waitingForPose) return;

    eng::Animator* anim = playerAnimCtrl.get();
    // The Jump flag is dropped only once the animator is already blending from Jump back to Move,
    // so it stays set for the whole jump.
    if (anim && anim->IsInTransition(0) && anim->GetNextAnimatorStateInfo(0).IsName("Move") &&
        anim->GetCurrentAnimatorStateInfo(0).IsName("Jump"))
        anim->SetBool("Jump", false);

    if (!isGrounded) CheckJumpedOverObstacle();

    if (doingPoseAnim) {
        const bool backToWalking = anim && anim->IsInTransition(0) &&
                                   anim->GetCurrentAnimatorStateInfo(0).IsName("Pose") &&
                                   anim->GetNextAnimatorStateInfo(0).IsName("Move");
        // Until the animator blends from Pose to Move, the rest of the frame is skipped: no
        // keyboard check, no walking, no turning. Getting past this line also proves anim is not
        // null.
        if (!backToWalking) return;
        doingPoseAnim = false;
        if (gameCont && gameCont->flashCont) gameCont->flashCont->ChangeModes(false);
        anim->SetBool("Pose", false);
        eng::Log::Info(eng::Cat("Going back to walking, curPoint is ", curPoint, " and path length is ",
                                PointCount(path.get())));
        // The walk home starts here. At the pose spot curPoint is the last index, so with 5 points
        // it goes from 4 to 3, and direction -1 makes point 4 the previous one.
        curPoint -= 1;
        direction = -1;
        currentFacing = eng::Normalized(PositionOf(PointAt(path.get(), curPoint)) - object().position());
        RotateToFaceNextPoint();
    }

    CheckKeyboard();

    eng::Rigidbody* rb = playerRB.get();
    const float step = speed * (gameCont ? gameCont->gameSpeed : 1.0f) * dt;
    const eng::Vector3 pos = object().position();

    if (moveStraight) {
        // The target lies one unit ahead along a unit direction, so one step covers at most one
        // unit, however long the frame.
        const eng::Vector3 newPos = eng::MoveTowards(pos, pos + moveStraightDirection, step);
        if (rb) rb->MovePosition(newPos);
        // The late swipe did not come within the grace distance of the missed waypoint.
        // moveStraight stays set, so the model keeps walking off, and the short input pause stops
        // a swipe from rescuing the turn right after the failure.
        if (inGracePeriod && eng::Distance(PositionOf(PointAt(path.get(), curPoint)), newPos) > gracePeriodDistance) {
            inGracePeriod = false;
            ignoringInput = 0.5f;
            if (fbCont) fbCont->FeedbackFail(fbCont->missedTurnText);
            if (soundCont) soundCont->MissedTurn();
            CloseTutorialOverlays();
            reasonForLoss = "MissedTurn";
        }
    } else if (path) {
        SwipeDirection prev = GetPreviousSwipeDirectionNeeded();
        SwipeDirection next = GetNextSwipeDirectionNeeded();
        // Two pass checks per frame: this one uses the position the body really reached, the later
        // one the position requested for this frame. Both start from lastPos.
        if (path->PassedRunwayPoint(lastPos, pos, prev, curPoint)) {
            DoPassedPoint(next);
            // The run may have ended, or the model arrived at the pose spot: a second pass
            // check below would report the same point again.
            if (!playing || waitingForPose) return;
            // DoPassedPoint may have advanced curPoint, so both directions are read again before
            // the second check uses them.
            prev = GetPreviousSwipeDirectionNeeded();
            next = GetNextSwipeDirectionNeeded();
        }
        const eng::Vector3 d = eng::Normalized(PositionOf(PointAt(path.get(), curPoint)) - pos);
        bool passed;
        // Without a horizontal direction there is nothing to walk along, so the point counts as
        // passed; otherwise the model would stand on it forever. A pure height difference ends up
        // here too.
        if (d.x == 0.0f && d.z == 0.0f) {
            eng::Log::Warning("MOVE VECTOR NORMALIZED IS 0,0 PASSING POINT");
            passed = true;
        } else {
            const eng::Vector3 newPos = pos + d * step;
            if (rb) rb->MovePosition(newPos);
            passed = path->PassedRunwayPoint(lastPos, newPos, prev, curPoint);
        }
        lastPos = object().position();
        if (passed) DoPassedPoint(next);
    }

    TurnTowardTargetFacing();
}

// ------------------------------------------------------------------ input

void PlayerController::SwipeDetector_OnSwipe(const SwipeData& data) {
    eng::Log::Info(eng::Cat("SwipeDetector_OnSwipe in Direction: ", data.Direction));
    // A swipe event without a direction stands for the action input, a jump or a catch.
    if (data.Direction == SwipeDirection::None)
        OnAction();
    else
        OnSwipe(data.Direction);
}

// Judges a swipe against the turn at curPoint. Walking Up with a turn to the Right ahead, Up and
// Down are ignored, Right takes the turn and Left sends the model off the runway. During the grace
// period curPoint still names the missed waypoint, so a late swipe is judged by the same rules.
void PlayerController::OnSwipe(SwipeDirection swipe) {
    if (!playing || walkingToPose || waitingForPose || didNecessarySwipe || ignoringInput > 0.0f) return;
    const SwipeDirection prev = GetPreviousSwipeDirectionNeeded();
    const SwipeDirection next = GetNextSwipeDirectionNeeded();
    if (swipe == prev || prev == SwipeDirection::None) return;

    eng::Log::Info(eng::Cat("OnSwipe: ", swipe));
    if (tutCont) tutCont->CloseHowToTurn();

    if (swipe == next && curPoint + direction >= 0) {
        // Measured before MoveToNextRunwayPoint advances curPoint; afterwards it would be the
        // distance to the following waypoint.
        const float dist = eng::Distance(object().position(), PositionOf(PointAt(path.get(), curPoint)));
        inGracePeriod = false;
        // Ends the straight walk of a grace period, so Update steers toward waypoints again.
        moveStraight = false;
        MoveToNextRunwayPoint();

        const TurnGrade grade = GradeTurn(dist, turnDistPerfect, turnDistGreat);
        if (fbCont) fbCont->FeedbackSuccess(grade.feedbackText, "", grade.feedbackScale);
        if (ScoringController* score = gameCont ? gameCont->scoreCont.get() : nullptr) {
            if (grade.grade == "PERFECT")
                score->CorrectTurnPerfect();
            else if (grade.grade == "GREAT")
                score->CorrectTurnGreat();
            else
                score->CorrectTurnGood();
        }
        if (soundCont) soundCont->CorrectTurn(grade.volume);
        onTurnGraded.Raise(grade);

        if (TutorialTurnArrows* arrows = path ? path->turnArrows.get() : nullptr) {
            if (!arrows->isForActions) {
                arrows->object().SetActive(false);
                StartRoutine(DelayedMovetoNextTurnArrow(7.0f));
            }
        }
        return;
    }

    if (RunwayPath::AreSwipeDirectionsOpposite(swipe, prev)) return;

    // Any other direction sends the model off the runway sideways.
    if (fbCont) fbCont->FeedbackFail(fbCont->wrongTurnText);
    MoveStraight(swipe);
    const float gameSpeed = gameCont ? gameCont->gameSpeed : 1.0f;
    // Dividing by the game speed keeps the distance walked during the pause the same at any speed:
    // at game speed 1.5 the pause is 1 second, at 1 it is 1.5 seconds.
    ignoringInput = 1.5f / gameSpeed;
    if (soundCont) soundCont->MissedTurn();
    CloseTutorialOverlays();
    reasonForLoss = "WrongTurn";
}

void PlayerController::OnAction() {
    eng::Log::Info("OnAction");
    if (!playing) {
        eng::Log::Info("NO ACTION: Not playing");
        return;
    }
    if (gameCont && gameCont->IsTutorialLondon0()) {
        eng::Log::Info("NO ACTION: IsTutorial");
        return;
    }
    // moveStraight is also set during the grace period, so no jump or catch is possible there,
    // although a late swipe is.
    if (moveStraight) {
        eng::Log::Info("NO ACTION: moveToFallOff");
        return;
    }
    if (walkingToPose) {
        eng::Log::Info("NO ACTION: walkingToPose");
        return;
    }
    if (didNecessarySwipe) {
        eng::Log::Info("NO ACTION: didNecessarySwipe");
        return;
    }
    if (ignoringInput > 0.0f) {
        eng::Log::Info(eng::Cat("NO ACTION: ignoringInput=", ignoringInput));
        return;
    }
    if (canCatchNow)
        DoCatch();
    else
        DoJump();
}

// ------------------------------------------------------------------ run start

void PlayerController::GameStart() {
    RunwayPath* p = path.get();
    // Checked before anything is changed, so a refused start leaves the current state as it was.
    if (!p || p->runwayPoints.size() < 2) {
        eng::Log::Error("GameStart: no runway path with waypoints is set up");
        return;
    }
    const float gameSpeed = gameCont ? gameCont->gameSpeed : 1.0f;
    eng::Object& model = object();
    const eng::Vector3 start = PositionOf(PointAt(p, 0));

    // Re-activating the model drops whatever its body and animator were doing.
    if (model.activeSelf()) model.SetActive(false);
    model.SetPosition(start);
    // lastPos must move with the model; an old value would make the first pass check span the jump
    // from the previous run's position to the start.
    lastPos = start;
    model.SetActive(true);

    if (eng::Animator* anim = playerAnimCtrl.get()) {
        anim->Play("Move", 0, 0.0f);
        anim->SetSpeed(gameSpeed);
        DoHighHeelsFix(*anim);
    }
    if (eng::Rigidbody* rb = playerRB.get()) rb->isKinematic = false;

    if (TutorialTurnArrows* arrows = p->turnArrows.get()) {
        arrows->ResetArrows();
        if (arrows->isForActions) arrows->object().SetActive(true);
    }
    if (tutCont) tutCont->TurnOffHandAnims();

    p->ResetStaticObstacles();
    p->SetupCatchables(false);
    p->SetupObstacles(-1, -1);
    p->SetupPickups();

    screamCount = 0;
    hasEntered = false;
    if (audienceCont) audienceCont->RestoreAudience();
    stopAudio = false;
    if (fbCont) fbCont->FindEmitters();

    // A run lost on the last leg (a fall) leaves the pose screen up with its countdown running,
    // which would end this run with a pose timeout.
    ClosePoseScreen();

    playing = true;
    // Makes the first waypoint pass without a swipe: until DoPassedPoint clears this flag at point
    // 1, OnSwipe and OnAction ignore input.
    didNecessarySwipe = true;
    moveStraight = false;
    doingPoseAnim = false;
    // A run that ended on the last leg or in a grace period must not carry that into the next.
    walkingToPose = false;
    waitingForPose = false;
    inGracePeriod = false;
    ignoringInput = 1.5f / gameSpeed;
    // The model stands on point 0, so the first target is point 1.
    curPoint = 1;
    direction = 1;
    RotateToFaceNextPoint();

    if (charBuilder && gameCont) charBuilder->BuildCharacter(gameCont->playerData.wearing, true);
    // The default reason for a loss; a missed or wrong turn and StopRun overwrite it.
    reasonForLoss = "FallInGap";
}

// ------------------------------------------------------------------ geometry

SwipeDirection PlayerController::DirectionOf(const eng::Vector3& d) {
    // The longer horizontal axis wins and height is ignored: (3, 0, -4) gives Down. A tie goes to
    // the z axis, so (2, 0, 2) gives Up, and a zero vector gives Down, which is why callers must
    // rule out comparing a point with itself.
    if (std::fabs(d.x) > std::fabs(d.z)) return d.x > 0.0f ? SwipeDirection::Right : SwipeDirection::Left;
    return d.z > 0.0f ? SwipeDirection::Up : SwipeDirection::Down;
}

SwipeDirection PlayerController::GetPreviousSwipeDirectionNeeded() const {
    // Without this check GetPreviousPoint would clamp to point 0, and the zero difference would
    // read as Down.
    if (curPoint - direction < 0) return SwipeDirection::None;
    const RunwayPoint* target = PointAt(path.get(), curPoint);
    const RunwayPoint* previous = GetPreviousPoint();
    if (!target || !previous) return SwipeDirection::None;
    return DirectionOf(PositionOf(target) - PositionOf(previous));
}

SwipeDirection PlayerController::GetNextSwipeDirectionNeeded() const {
    if (curPoint + direction < 0) return SwipeDirection::None;
    const RunwayPoint* target = PointAt(path.get(), curPoint);
    const RunwayPoint* following = GetNextPoint();
    if (!target || !following) return SwipeDirection::None;
    const SwipeDirection next = DirectionOf(PositionOf(following) - PositionOf(target));
    // None means no turn is needed, as the path runs straight on. At the pose spot the far end
    // mirrors back, so the result there is the reverse of the walking direction, not None.
    return next == GetPreviousSwipeDirectionNeeded() ? SwipeDirection::None : next;
}

RunwayPoint* PlayerController::GetPreviousPoint() const {
    const int32_t i = curPoint - direction;
    if (i < 0) return PointAt(path.get(), 0);
    if (i < PointCount(path.get())) return PointAt(path.get(), i);
    // Past the far end, the neighbour on the other side stands in. With 5 points, curPoint 4 and
    // direction -1, index 5 does not exist and point 3 is returned.
    return PointAt(path.get(), curPoint + direction);
}

RunwayPoint* PlayerController::GetNextPoint() const {
    const int32_t i = curPoint + direction;
    if (i < 0) return PointAt(path.get(), 0);
    if (i < PointCount(path.get())) return PointAt(path.get(), i);
    return PointAt(path.get(), curPoint - direction);  // the far end mirrors back
}

bool PlayerController::HasPreviousPoint() const { return curPoint - direction >= 0; }

// Only the near end counts as an end, since GetNextPoint mirrors at the far one.
bool PlayerController::HasNextPoint() const { return curPoint + direction >= 0; }

// ------------------------------------------------------------------ waypoints

void PlayerController::MoveToNextRunwayPoint() {
    const int32_t count = PointCount(path.get());
    const int32_t n = curPoint + direction;
    curPoint = n;
    if (n >= count) {
        // At the pose spot.
        curPoint = n - 1;
        walkingToPose = false;
        waitingForPose = true;
        if (eng::Animator* anim = playerAnimCtrl.get()) anim->SetBool("Idle", true);
    } else if (direction == -1 && n == 0) {
        // The last leg home.
        ignoringInput = 2.0f;
        if (soundCont && !(gameCont && gameCont->IsLondon0())) soundCont->Applause();
    } else if (direction == 1 && n == count - 1) {
        // The last leg out.
        OpenPoseScreen();
        if (gameCont && gameCont->mainCamera) gameCont->mainCamera->poseMode = true;
        walkingToPose = true;
    } else if (n >= 0) {
        CheckRunwayPieceTriggers();
    } else {
        WinStep();
    }

    const SwipeDirection next = GetNextSwipeDirectionNeeded();
    // Shown as soon as the new leg begins, so the player sees the needed swipe while still
    // approaching the waypoint.
    if (gameCont && gameCont->IsTutorialLondon0() && !walkingToPose && !waitingForPose &&
        next != SwipeDirection::None && curPoint + direction >= 0) {
        eng::Log::Info(eng::Cat("MUST SWIPE: ", next));
        if (tutCont) tutCont->OpenHowToTurn(next);
    }
    // Fixed at the start of the leg; MoveStraight follows this heading when the turn at its end is
    // missed.
    currentFacing = eng::Normalized(PositionOf(PointAt(path.get(), curPoint)) - object().position());
    if (!doingPoseAnim) RotateToFaceNextPoint();
}

// Handles a waypoint reached without a swipe having turned the model beforehand. It advances when
// no turn is due, when heading for the pose, or at the free first waypoint. Otherwise the turn was
// missed: the model walks straight on, either with a grace period or as an immediate failure.
void PlayerController::DoPassedPoint(SwipeDirection nextDir) {
    if (walkingToPose || nextDir == SwipeDirection::None || didNecessarySwipe) {
        // The pose spot does not score here, since its mirrored next direction is not None.
        if (nextDir == SwipeDirection::None && gameCont && gameCont->scoreCont)
            gameCont->scoreCont->PassedPointNoTurnRequired();
        didNecessarySwipe = false;
        MoveToNextRunwayPoint();
    } else if (gracePeriodDistance > 0.0f) {
        // A late swipe is still accepted inside the grace distance.
        inGracePeriod = true;
        MoveStraight(SwipeDirection::None);
    } else {
        if (fbCont) fbCont->FeedbackFail(fbCont->missedTurnText);
        MoveStraight(SwipeDirection::None);
        if (soundCont) soundCont->MissedTurn();
        CloseTutorialOverlays();
        reasonForLoss = "MissedTurn";
    }
}

// Leaves curPoint alone, so a grace period can still return to the waypoint. Directions are world
// axes, not relative to the model: Left is always -x, even when walking Down. None keeps the
// current heading and snaps to it at once, while the others turn gradually through targetRotation.
void PlayerController::MoveStraight(SwipeDirection dir) {
    eng::Log::Info(eng::Cat("MoveStraight: ", dir));
    moveStraight = true;
    switch (dir) {
        case SwipeDirection::Up: moveStraightDirection = eng::Vector3(0.0f, 0.0f, 1.0f); break;
        case SwipeDirection::Down: moveStraightDirection = eng::Vector3(0.0f, 0.0f, -1.0f); break;
        case SwipeDirection::Left: moveStraightDirection = eng::Vector3(-1.0f, 0.0f, 0.0f); break;
        case SwipeDirection::Right: moveStraightDirection = eng::Vector3(1.0f, 0.0f, 0.0f); break;
        case SwipeDirection::None:
            moveStraightDirection = currentFacing;
            if (currentFacing != eng::Vector3(0.0f)) object().SetRotation(eng::LookRotation(currentFacing));
            return;
    }
    RotateToFaceDirection(dir);
}

void PlayerController::RotateToFaceNextPoint() {
    eng::Vector3 d = PositionOf(PointAt(path.get(), curPoint)) - object().position();
    // Dropping the height keeps the model upright when the waypoint lies higher or lower.
    d.y = 0.0f;
    // Standing on the point itself: keep the facing there is.
    if (d.x == 0.0f && d.z == 0.0f) return;
    targetRotation = eng::LookRotation(d);
}

void PlayerController::RotateToFaceDirection(SwipeDirection dir) {
    float yaw;
    switch (dir) {
        case SwipeDirection::Up: yaw = 0.0f; break;
        case SwipeDirection::Down: yaw = 180.0f; break;
        case SwipeDirection::Left: yaw = -90.0f; break;
        case SwipeDirection::Right: yaw = 90.0f; break;
        default: return;
    }
    targetRotation = eng::EulerDegrees(0.0f, yaw, 0.0f);
}

void PlayerController::TurnTowardTargetFacing() {
    // Turns by a share of the remaining angle each frame, so the turn starts fast and eases out.
    // With a damping of 10 and a 0.02 second frame, the share is 0.2.
    object().SetRotation(eng::Slerp(object().rotation(), targetRotation, time().deltaTime * turnSlerpDamping));
}

// ------------------------------------------------------------------ run end

eng::Routine PlayerController::EndGameInSeconds(float secs) {
    co_await eng::Wait(secs);
    if (eng::Rigidbody* rb = playerRB.get()) rb->isKinematic = true;
    if (eng::Animator* anim = playerAnimCtrl.get()) anim->Play("Idle", 0, 0.0f);
    if (RunwayPoint* start = PointAt(path.get(), 0)) object().SetPosition(PositionOf(start));
    if (gameCont) gameCont->LoseGame();
    stopAudio = true;
    onRunEnded.Raise(false);
}

void PlayerController::DebugWinLevel() { WinStep(); }

void PlayerController::StopRun(const std::string& reason) {
    // Comes first, so that a pending EndGameInSeconds cannot report the same run as lost a second
    // time.
    StopAllRoutines();
    playing = false;
    walkingToPose = false;
    waitingForPose = false;
    doingPoseAnim = false;
    moveStraight = false;
    inGracePeriod = false;
    reasonForLoss = reason;
    if (eng::Rigidbody* rb = playerRB.get()) {
        rb->velocity = eng::Vector3(0.0f);
        rb->isKinematic = true;
    }
    if (eng::Animator* anim = playerAnimCtrl.get()) anim->Play("Idle", 0, 0.0f);
    if (RunwayPoint* start = PointAt(path.get(), 0)) object().SetPosition(PositionOf(start));
    CloseTutorialOverlays();
    if (gameCont) {
        if (eng::Object* screen = gameCont->poseScreen.get()) screen->SetActive(false);
        if (eng::Object* timer = gameCont->poseTimer.get()) timer->SetActive(false);
    }
    stopAudio = true;
    onRunEnded.Raise(false);
}

void PlayerController::WinStep() {
    // MoveToNextRunwayPoint carries on after this call with curPoint at -1; resetting it to 0
    // gives its remaining lookups a real point again.
    curPoint = 0;
    playing = false;
    StopMovement();
    if (gameCont) gameCont->WinGame();
    if (soundCont) soundCont->WinGame();
    onRunEnded.Raise(true);
}

void PlayerController::CloseTutorialOverlays() {
    if (!tutCont) return;
    tutCont->CloseHowToTurn();
    tutCont->CloseHowToJump();
    tutCont->CloseHowToCatch();
}

#pragma once
// The runner: walks the model along the current RunwayPath out to the pose spot and back,
// grades turns at waypoints, jumps, catches, poses, reacts to what it runs into, and reports
// the win or the loss of the run to the game controller.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "gesture/RecognitionResult.h"
#include "runway/Player.h"
#include "runway/SwipeData.h"
#include "runway/SwipeDirection.h"

namespace eng {
class Animator;
class ClipPlayer;
class Collider;
class Image;
class Label;
class Object;
struct Collision;
}  // namespace eng

class AudienceController;
class CharacterBuilder;
class DrawDetector;
class FeedbackController;
class GesturePattern;
class HitObject;
class Recognizer;
class RunwayLocation;
class RunwayPath;
class RunwayPoint;
class TutorialController;
struct GameServices;

class PlayerController : public Player {
public:
    eng::Ref<TutorialController> tutCont;
    eng::Ref<FeedbackController> fbCont;
    eng::Vector3 lastPos{0.0f};  // model position at the previous per-frame step
    float ignoringInput = 0.0f;  // seconds; swipes and actions are ignored while above 0
    bool playing = false;
    bool didNecessarySwipe = true;  // first leg: no input, the next waypoint turns by itself
    bool walkingToPose = false;
    bool waitingForPose = false;
    eng::Ref<RunwayLocation> runwayLocation;
    eng::Ref<RunwayPath> path;
    float speed = 0.0f;  // world units per second at game speed 1; set in the scene
    int32_t curPoint = 0;   // index into path.runwayPoints of the target waypoint
    int32_t direction = 1;  // +1 out, -1 back
    bool doingPoseAnim = false;
    float jumpModifier = 0.0f;  // extra jump height from clothing
    eng::Vector3 currentFacing{0.0f};
    bool moveStraight = false;
    eng::Vector3 moveStraightDirection{0.0f};
    eng::Quaternion targetRotation = eng::kIdentityRotation;
    float turnSlerpDamping = 7.5f;
    float gracePeriodDistance = 0.4f;
    bool inGracePeriod = false;
    float turnDistPerfect = 0.1f;
    float turnDistGreat = 0.3f;
    eng::Ref<CharacterBuilder> charBuilder;
    eng::Ref<eng::Animator> playerAnimCtrl;
    eng::Ref<eng::Animator> poseScreenAnimCtrl;  // found at start-up on gameCont.poseScreen
    float jumpVert = 0.0f;   // set in the scene
    float jumpHoriz = 0.0f;  // set in the scene
    bool isGrounded = false;
    bool jumpedOverObstacle = false;
    bool hitObstacleBeforeLanding = false;
    bool canCatchNow = false;
    bool didCatchAction = false;
    bool stopAudio = false;  // silences crowd screams
    std::string reasonForLoss = "FallInGap";  // "FallInGap", "WrongTurn", "MissedTurn", "PoseTimeout"
    int32_t gestureScoreMin = 70;      // percent
    int32_t gestureScoreGreat = 80;    // percent
    int32_t gestureScorePerfect = 90;  // percent
    eng::Ref<eng::Label> gestureTextResult;
    eng::Ref<DrawDetector> drawDetector;
    eng::Ref<eng::ClipPlayer> gestureTextAnim;  // found at start-up on gestureTextResult's object
    eng::Ref<eng::Image> timerImg;              // found at start-up: image of timerTransform
    eng::Ref<eng::Object> timerTransform;       // found at start-up: child 3 of gameCont.poseTimer
    std::vector<std::shared_ptr<GesturePattern>> gesturePatterns;  // the current location's
    // The pose the model strikes for each pattern (pattern id -> the model animator's integer
    // "PoseStyle"); set in the scene. A pattern without an entry strikes style 0.
    std::map<std::string, int32_t> poseStyles;
    eng::Ref<eng::Object> ps_Explosion2;   // effect template
    eng::Ref<eng::Object> ps_waterSplash;  // effect template
    eng::Ref<AudienceController> audienceCont;
    int32_t screamCount = 0;
    bool hasEntered = false;
    eng::Vector3 offset{0.0f, -0.5f, 0.0f};
    std::vector<eng::Ref<HitObject>> runwayPieceHitObjects;

    // The recognizer on the runner's object, shared with the pose screen's draw detector; the
    // pose puts its template into entry 0 of its patterns. Set in the scene.
    std::shared_ptr<Recognizer> recognizer;

    // Platform services (set by the scene builder; not owned).
    const GameServices* services = nullptr;

    // --- Movement and turning (PlayerController.cpp) ---
    void Start() override;      // subscribes to the swipe detector; start-up lookups
    void OnDestroy() override;  // unsubscribes from the swipe detector
    void Update() override;     // the per-frame step
    void SwipeDetector_OnSwipe(const SwipeData& data);
    void OnSwipe(SwipeDirection direction);
    void OnAction();
    void GameStart();
    SwipeDirection GetPreviousSwipeDirectionNeeded() const;
    SwipeDirection GetNextSwipeDirectionNeeded() const;
    RunwayPoint* GetPreviousPoint() const;
    RunwayPoint* GetNextPoint() const;
    bool HasPreviousPoint() const;
    bool HasNextPoint() const;
    void MoveToNextRunwayPoint();
    void DoPassedPoint(SwipeDirection nextDir);
    void MoveStraight(SwipeDirection direction);
    void RotateToFaceNextPoint();
    void RotateToFaceDirection(SwipeDirection direction);
    void TurnTowardTargetFacing();
    // Routine: start with StartRoutine(EndGameInSeconds(secs)).
    eng::Routine EndGameInSeconds(float secs);
    void DebugWinLevel();
    // Ends the run at once where it is, reported neither as a win nor as a loss (the player left
    // the level from the pause panel): the model stands still at the start, the pose screen and
    // the tutorial's overlays close, the run's routines stop; onRunEnded(false) is raised.
    void StopRun(const std::string& reason);

    // One graded turn as the runner judged it; raised on onTurnGraded after the feedback.
    struct TurnGrade {
        std::string grade;         // "PERFECT", "GREAT" or "GOOD"
        std::string feedbackText;  // the text given to the feedback controller
        float feedbackScale = 1.0f;
        float volume = 1.0f;       // of the correct-turn sound
        float distance = 0.0f;     // model to waypoint when the swipe came
    };
    // Listeners that read the run without taking part in it (the autoplay bot, tests).
    eng::Event<const TurnGrade&> onTurnGraded;
    // Raised once the win (true) or the loss (false) has been reported to the game controller.
    eng::Event<bool> onRunEnded;
    // What a jump, an obstacle, a pickup, a catchable or a fall came to, raised after its
    // feedback and score; for the same listeners.
    enum class ActionOutcome {
        JumpCleared,
        ObstacleHit,
        PickupTaken,
        GoodCatch,
        BadCatch,
        MissedCatch,
        CactusLeftAlone,
        Fell,
    };
    eng::Event<ActionOutcome> onActionOutcome;

    // One accepted pose as the runner graded it; raised on onPoseGraded after the feedback.
    struct PoseGrade {
        std::string patternId;  // of the recognised pattern; empty when graded without one
        int32_t percent = 0;
        std::string grade;  // "PERFECT!", "GREAT!" or "GOOD"
    };
    eng::Event<const PoseGrade&> onPoseGraded;

    // --- Keyboard (PlayerControllerKeyboard.cpp) ---
    // Arrow keys and space bar pressed this frame; called by the per-frame step. Keys go to the
    // menus while a modal screen or popup is open, and on the frame one closes (the key that
    // closed it is not also a jump).
    void CheckKeyboard();
    // Called first in every per-frame step, playing or not: notes whether the menus have the keys.
    void NoteModalScreens();

    // --- Jumps, obstacles and pickups (PlayerControllerJump.cpp) ---
    void DoJump();
    void DoVibration();
    void OnTriggerEnter(eng::Collider& other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;  // crowd
    void OnCollisionStay(const eng::Collision& collision) override;   // landing
    // Called by the per-frame step while airborne.
    void CheckJumpedOverObstacle();
    // Called when a new target waypoint is taken in the ordinary case.
    void CheckRunwayPieceTriggers();

    // --- Catchables (PlayerControllerCatch.cpp) ---
    void DoCatch();
    void OnCatchableMissed();
    // The model entered the trip's catchable trigger.
    void OnFlowerTrigger();
    // The item reached the model.
    void OnHitCatchable(eng::Object& catchable);

    // --- Posing (PlayerControllerPose.cpp) ---
    void OpenPoseScreen();
    // Bound to the draw detector's OnRecognize; RecognitionResult::IsEmpty marks a failure.
    void OnRecognize(const RecognitionResultPtr& result);
    void OnSuccessfulPose(int32_t pctScore);
    void OnFailedPose();
    void SetGestureTextFeedback(const eng::Vector4& color, const std::string& text);
    void OnPoseTimeout();
    // Hides the pose screen (which stops its countdown) and brings back a full pose timer; what a
    // run that ended on the last leg left open is closed by the next run's start.
    void ClosePoseScreen();

    // --- Tutorial arrows (PlayerControllerTutorial.cpp) ---
    // Routine: start with StartRoutine(DelayedMovetoNextTurnArrow(delaySeconds)).
    eng::Routine DelayedMovetoNextTurnArrow(float delaySeconds);

    // --- Level set-up (PlayerControllerSetup.cpp) ---
    void SetupLevel(int32_t location, int32_t level);
    void DoHighHeelsFix(eng::Animator& modelAnimator);

private:
    bool modalOpenLastFrame_ = false;
    bool keysTakenByMenus_ = false;

    // --- Movement helpers (PlayerController.cpp) ---
    // Direction of a leg: the larger of |x| and |z| decides; ties go to Up or Down.
    static SwipeDirection DirectionOf(const eng::Vector3& d);
    // The model passed waypoint 0 on the way back.
    void WinStep();
    // Closes the how-to-turn, how-to-jump and how-to-catch overlays.
    void CloseTutorialOverlays();

    // --- Jump helpers (PlayerControllerJump.cpp) ---
    void Fall();
    void HitObstacle(eng::Object& obstacle);
    void HitPickup(eng::Object& pickup);
    eng::Routine StumbleRoutine();
    eng::Routine StopScreamRoutine();

    // --- Pose helpers (PlayerControllerPose.cpp) ---
    // The pose screen parts found at start-up: gestureTextAnim, timerImg, timerTransform,
    // poseScreenAnimCtrl.
    void FindPoseScreenParts();
    eng::Routine PoseRoutine(int32_t style);
    eng::Routine TimeoutRoutine();
    // From the moment she reaches the pose spot: turns the model to face the camera, so her
    // pose is seen from the front (she walks back toward it next).
    eng::Routine FaceTheCamera();
    // Pattern id of the result being graded, for onPoseGraded.
    std::string gradedPatternId_;

    eng::Event<SwipeData>::Token swipeToken = 0;
};

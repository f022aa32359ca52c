/*
 * Launches jumps and turns the physics engine's contacts into falls, stumbles, pickups, catches
 * and crowd screams. A jump clears isGrounded and the two obstacle flags; while the model is
 * airborne, CheckJumpedOverObstacle notes a live obstacle passed underneath, and the first contact
 * without upward speed lands her and pays out the credit. Hitting an obstacle cancels that credit
 * for the rest of the flight. Trigger contacts are sorted by the tag of the object touched, and
 * some tags count on only one direction of the walk.
 */
#include "runway/PlayerController.h"

#include <cmath>

#include "audio/SoundController.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Device.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/GameController.h"
#include "game/GameServices.h"
#include "runway/HitObject.h"
#include "runway/RunwayCamera.h"
#include "runway/RunwayPath.h"
#include "runway/TutorialController.h"
#include "runway/TutorialTurnArrows.h"
#include "scoring/FeedbackController.h"
#include "scoring/ScoringController.h"
#include "ui/GameGUI.h"

namespace {

constexpr float kJumpOverDistance = 0.5f;   // horizontal, model to a live obstacle in the air
constexpr float kActionArrowDistance = 0.6f;  // a jump this close to the lit arrow hides the arrows
constexpr int kMaxScreams = 5;

// The horizontal part of a jump along a heading (world axes).
eng::Vector3 HeadingVector(SwipeDirection heading) {
    switch (heading) {
        case SwipeDirection::Up: return eng::Vector3(0.0f, 0.0f, 1.0f);
        case SwipeDirection::Down: return eng::Vector3(0.0f, 0.0f, -1.0f);
        case SwipeDirection::Left: return eng::Vector3(-1.0f, 0.0f, 0.0f);
        case SwipeDirection::Right: return eng::Vector3(1.0f, 0.0f, 0.0f);
        case SwipeDirection::None: break;
    }
    // Without a heading there is no horizontal push, so the jump goes straight up.
    return eng::Vector3(0.0f);
}

float HorizontalDistance(const eng::Vector3& a, const eng::Vector3& b) {
    // Height is left out, so how high she jumps has no bearing on whether she passes over
    // something. From (0, 2, 0) to (0.3, 0, 0.4) the result is 0.5, which PassesLiveObstacle
    // already counts as out of reach.
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Arrows that mark where to act, or none.
TutorialTurnArrows* ActionArrows(const RunwayPath* path) {
    TutorialTurnArrows* arrows = path ? path->turnArrows.get() : nullptr;
    return arrows && arrows->isForActions ? arrows : nullptr;
}

// True when one of parent's active children is a live obstacle within reach horizontally.
bool PassesLiveObstacle(const eng::Object* parent, const eng::Vector3& at) {
    if (!parent) return false;
    for (const auto& child : parent->children()) {
        if (!child->activeSelf()) continue;
        if (HorizontalDistance(at, child->position()) >= kJumpOverDistance) continue;
        // Only direct children are looked at, and the HitObject has to sit on the child itself,
        // not deeper down.
        const HitObject* hit = child->GetComponent<HitObject>();
        if (hit && hit->isAlive) return true;
    }
    return false;
}

}  // namespace

void PlayerController::DoJump() {
    eng::Log::Info("DoJump");
    eng::Animator* anim = playerAnimCtrl.get();
    // Three conditions refuse a jump: being airborne, an animator blend in progress, and a jump
    // animation still playing after landing. They stand before any change of state, so a refused
    // jump leaves the hints, arrows and flags alone.
    if (!isGrounded) {
        eng::Log::Info("NO JUMP: !isGrounded");
        return;
    }
    if (anim && anim->IsInTransition(0)) {
        eng::Log::Info("NO JUMP: playerAnimCtrl.IsInTransition(0)");
        return;
    }
    if (anim && anim->GetCurrentAnimatorStateInfo(0).IsName("Jump")) {
        eng::Log::Info("NO JUMP: playerAnimCtrl.GetCurrentAnimatorStateInfo(0).IsName(\"Jump\")");
        return;
    }

    if (tutCont) tutCont->CloseHowToJump();
    if (TutorialTurnArrows* arrows = ActionArrows(path.get())) {
        if (eng::Distance(arrows->CurrentPosition(), object().position()) <= kActionArrowDistance)
            arrows->object().SetActive(false);
    }
    if (anim) anim->SetBool("Jump", true);

    // The modifier raises only the vertical part: with jumpVert 4 and jumpModifier 0.25 the upward
    // impulse is 5, while the push along the current leg stays at jumpHoriz.
    const eng::Vector3 impulse = eng::Vector3(0.0f, jumpVert * (1.0f + jumpModifier), 0.0f) +
                                 HeadingVector(GetPreviousSwipeDirectionNeeded()) * jumpHoriz;
    if (eng::Rigidbody* rb = playerRB.get()) rb->AddForce(impulse, eng::ForceMode::Impulse);

    if (soundCont) {
        if (jumpModifier > 0.0f)
            soundCont->JumpBoing();
        else
            soundCont->Jump();
    }
    // Each flight starts with clean flags. A hit left over from before would block the credit for
    // this jump, and an old credit would be paid out at this landing.
    hitObstacleBeforeLanding = false;
    isGrounded = false;
    jumpedOverObstacle = false;
    eng::Log::Info("isGrounded = false");
}

void PlayerController::DoVibration() {
    eng::Log::Info("DoVibration");
    if (services && services->device) services->device->Vibrate();
}

void PlayerController::OnTriggerEnter(eng::Collider& other) {
    eng::Object* obj = other.gameObject();
    if (!obj) return;
    const std::string& tag = obj->tag();
    // The first row whose tag matches decides; a row whose condition fails does nothing, as no
    // later row has the same tag.
    if (tag == "OutOfBounds") {
        eng::Log::Info(eng::Cat("Hit OutOfBounds: ", obj->name()));
        // Fall clears playing, so touching a second out-of-bounds collider does not start another
        // fall or a second end of the run.
        if (playing) Fall();
    } else if (tag == "Obstacle") {
        HitObstacle(*obj);
    } else if (tag == "Pickup") {
        HitPickup(*obj);
    } else if (tag == "FlowerTrigger") {
        // The outward and the return leg have separate trigger tags, so crossing the other leg's
        // trigger does nothing.
        if (direction > 0) OnFlowerTrigger();
    } else if (tag == "FlowerTriggerReverse") {
        if (direction < 0) OnFlowerTrigger();
    } else if (tag == "Catchable") {
        OnHitCatchable(*obj);
    } else if (tag == "TutorialObstacle") {
        if (direction > 0 && tutCont) tutCont->OpenHowToJump();
    } else if (tag == "TutorialObstacleReverse") {
        if (direction < 0 && tutCont) tutCont->OpenHowToJump();
    } else if (tag == "Water") {
        if (eng::Object* fx = ps_waterSplash.get())
            scene().Instantiate(*fx, nullptr, object().position() + offset, eng::kIdentityRotation);
        if (soundCont) soundCont->WaterSplash();
    } else if (tag == "ObstacleTrigger") {
        if (HitObject* hit = obj->GetComponentInParent<HitObject>()) hit->TriggerObstactleAnim();
    }
}

void PlayerController::OnCollisionEnter(const eng::Collision& collision) {
    const eng::Object* other = collision.gameObject;
    if (!other || !other->CompareTag("Audience")) return;
    // Screams stop at whichever comes first, the fifth contact or the end of the second that
    // StopScreamRoutine counts. The vibration stops with them.
    if (stopAudio || screamCount >= kMaxScreams) return;
    if (!hasEntered) {
        // The first contact of the run: the screams last one second from here.
        hasEntered = true;
        if (eng::Object* fx = ps_Explosion2.get())
            scene().Instantiate(*fx, nullptr, object().position() + offset, object().rotation());
        StartRoutine(StopScreamRoutine());
    }
    ++screamCount;
    eng::Log::Info(eng::Cat("screamCount = ", screamCount));
    if (soundCont) soundCont->Scream();
    DoVibration();
}

void PlayerController::OnCollisionStay(const eng::Collision& /*collision*/) {
    const eng::Rigidbody* rb = playerRB.get();
    // Right after take-off the model may still touch the floor. Ignoring contacts while she moves
    // upward keeps such a touch from counting as a landing; a vertical speed of exactly 0 does
    // count. Once she is grounded, further contacts return here, so a landing is handled once.
    if (!rb || rb->velocity.y > 0.0f || isGrounded) return;
    isGrounded = true;
    if (!jumpedOverObstacle) return;
    if (soundCont) soundCont->CorrectTurn(0.5f);
    if (fbCont) fbCont->FeedbackSuccess("", "Jump", 1.0f);
    if (ScoringController* score = gameCont ? gameCont->scoreCont.get() : nullptr) score->JumpedOverObstacle();
    jumpedOverObstacle = false;
    onActionOutcome.Raise(ActionOutcome::JumpCleared);
}

void PlayerController::CheckJumpedOverObstacle() {
    // After a hit the obstacle can still be within reach for some frames. Without the second
    // condition those frames would give back the credit that HitObstacle has just taken away.
    if (isGrounded || hitObstacleBeforeLanding) return;
    const RunwayPath* p = path.get();
    if (!p || !p->obstaclesParent) return;
    const eng::Vector3 at = object().position();
    if (PassesLiveObstacle(p->obstaclesParent.get(), at) || PassesLiveObstacle(p->staticObstaclesParent.get(), at))
        jumpedOverObstacle = true;
}

void PlayerController::CheckRunwayPieceTriggers() {
    for (const auto& ref : runwayPieceHitObjects) {
        HitObject* piece = ref.get();
        if (!piece) continue;
        const eng::Collider* trigger = piece->ObstactleAnimTrigger.get();
        if (!trigger || !trigger->enabled()) continue;  // fired already this run
        // The margin of one fires a piece a waypoint early or later, never before that. With
        // triggerBeforePoint 4, a forward piece fires on the way out once the target waypoint is 3
        // or higher, and a backward piece on the way back once it is 5 or lower.
        const bool fire = piece->triggerBeforePointForward
                              ? direction > 0 && curPoint >= piece->triggerBeforePoint - 1
                              : direction < 0 && curPoint <= piece->triggerBeforePoint + 1;
        if (fire) piece->TriggerObstactleAnim();
    }
}

void PlayerController::Fall() {
    // Cleared before anything else, so that the rest of the fall already counts as a run that is
    // over.
    playing = false;
    if (eng::Rigidbody* rb = playerRB.get())
        rb->AddForce(object().forward() * eng::RandomReal(10.0f, 30.0f), eng::ForceMode::Force);
    if (eng::Animator* anim = playerAnimCtrl.get()) anim->Play("Fall", 0, 0.0f);
    if (soundCont) soundCont->FallingRandom();
    DoVibration();
    if (gameCont && gameCont->mainCamera) gameCont->mainCamera->poseMode = true;
    StartRoutine(EndGameInSeconds(2.0f));
    onActionOutcome.Raise(ActionOutcome::Fell);
}

void PlayerController::HitObstacle(eng::Object& obstacle) {
    if (tutCont) tutCont->CloseHowToJump();
    if (TutorialTurnArrows* arrows = ActionArrows(path.get())) arrows->object().SetActive(false);

    const eng::Rigidbody* rb = playerRB.get();
    // Only a rising model is spared. At the top of the jump or on the way down, and when walking
    // on level ground, the contact counts as a hit.
    if (rb && rb->velocity.y > 0.0f) {
        // Still rising over it: the jump may clear it yet.
        eng::Log::Info("Hit Obstacle and rigidbody Y velocity > 0");
        return;
    }
    eng::Log::Info("Hit Obstacle and rigidbody Y velocity <= 0");
    jumpedOverObstacle = false;
    hitObstacleBeforeLanding = true;
    // Still grounded means she walked into it without jumping; airborne means she jumped too soon
    // and came down on it.
    if (fbCont) fbCont->FeedbackFail(isGrounded ? fbCont->noJumpText : fbCont->earlyJumpText);
    HitObject* hit = obstacle.GetComponentInParent<HitObject>();
    if (hit) hit->HitObstacle(hit->object().position() - object().position());
    if (ScoringController* score = gameCont ? gameCont->scoreCont.get() : nullptr) score->HitObstacle();
    if (soundCont) soundCont->Stumble();
    DoVibration();
    StartRoutine(StumbleRoutine());
    onActionOutcome.Raise(ActionOutcome::ObstacleHit);
}

void PlayerController::HitPickup(eng::Object& pickup) {
    eng::Log::Info("Hit Pickup");
    if (soundCont) soundCont->ItemPickup(1.0f);
    if (GameController* gc = gameCont.get()) {
        // A pickup is worth the current multiplier, so with a multiplier of 3 it adds 3 to the
        // bonus. The HUD is marked dirty because its figures have changed.
        gc->playerData.bonusCoinz += gc->curCoinMultiplier;
        if (GameGUI* hud = gc->gameGUI.get()) hud->dirty = true;
    }
    if (HitObject* hit = pickup.GetComponentInParent<HitObject>())
        hit->HitPickup(hit->object().position() - object().position());
    onActionOutcome.Raise(ActionOutcome::PickupTaken);
}

eng::Routine PlayerController::StumbleRoutine() {
    eng::Animator* anim = playerAnimCtrl.get();
    if (anim) anim->SetBool("Stumble", true);
    // The stumble shortens as the game speeds up: 0.8 seconds at speed 1, 0.4 at speed 2. A
    // missing controller or a speed of 0 or less counts as 1, which also keeps the division valid.
    const float gameSpeed = gameCont && gameCont->gameSpeed > 0.0f ? gameCont->gameSpeed : 1.0f;
    co_await eng::Wait(0.8f / gameSpeed);
    // Looked up again because the animator may have gone during the wait.
    if (eng::Animator* a = playerAnimCtrl.get()) a->SetBool("Stumble", false);
}

eng::Routine PlayerController::StopScreamRoutine() {
    co_await eng::Wait(1.0);
    eng::Log::Info("StopScream");
    stopAudio = true;
}

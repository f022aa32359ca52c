/*
 * Switches an obstacle or pickup between its intact mesh and its broken pieces, and back again. A
 * hit or a trigger hides the mesh, shows bits and frees the pieces; after a hit, each piece also
 * gets a routine that spins it, lets it sink and parks it. A pickup only hides its mesh, shows an
 * effect and goes inactive after a wait. ResetObstacle undoes these switches for the next run, so
 * whatever is turned off elsewhere has to be turned on again there.
 */
#include "runway/HitObject.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"

namespace {

// The spin's counter runs 1, 0.97, 0.94, ... and the piece turns while it is not below 0.
constexpr int kSpinFrames = 34;
constexpr float kHitSpeed = 100.0f;
const eng::Vector3 kBreakVelocity(0.0f, 0.0f, -1.1f);  // toward the camera side

// The broken pieces: the direct children of bits.
std::vector<eng::Object*> Pieces(const eng::Ref<eng::Object>& bits) {
    std::vector<eng::Object*> out;
    if (eng::Object* b = bits.get())
        for (const auto& child : b->children()) out.push_back(child.get());
    return out;
}

// A piece without a Rigidbody is passed over and stays where it is.
void FreePiece(eng::Object& piece, const eng::Vector3& velocity) {
    if (eng::Rigidbody* rb = piece.GetComponent<eng::Rigidbody>()) {
        rb->isKinematic = false;
        rb->velocity = velocity;
    }
}

}  // namespace

// ps_hitObstacle is not in the list because it is a template shared by all copies, not a part of
// the obstacle. A new reference to a part needs a line here, or the copy would go on switching the
// parts of the object it was copied from.
void HitObject::RemapRefs(const eng::CloneMap& map) {
    map.Remap(obstCol);
    map.Remap(soundOnTrigger);
    map.Remap(bits);
    map.Remap(obst);
    map.Remap(ObstactleAnim);
    map.Remap(ObstactleAnimTrigger);
}

// Only the direction of dirHit counts: (0, 0, 3) and (0, 0, 1) both give the pieces a velocity of
// (0, 0, 100).
void HitObject::HitObstacle(const eng::Vector3& dirHit) {
    isAlive = false;
    if (eng::Collider* c = obstCol.get()) c->SetEnabled(false);
    if (eng::Object* b = bits.get()) b->SetActive(true);
    if (eng::MeshRenderer* m = obst.get()) m->SetEnabled(false);
    if (eng::Object* fx = ps_hitObstacle.get())
        scene().Instantiate(*fx, nullptr, object().position(), object().rotation());
    // The pieces fly away from the model.
    const eng::Vector3 velocity = eng::Normalized(dirHit) * kHitSpeed;
    for (eng::Object* piece : Pieces(bits)) {
        FreePiece(*piece, velocity);
        // The routine outlives this call, so it gets a Ref it can test after each wait, not the
        // bare pointer.
        StartRoutine(SpinAndDrop(eng::Ref<eng::Object>(piece)));
    }
}

void HitObject::HitPickup(const eng::Vector3& /*dirHit*/) {
    if (eng::MeshRenderer* m = obst.get()) m->SetEnabled(false);
    if (eng::Object* fx = ps_hitObstacle.get())
        scene().Instantiate(*fx, nullptr, object().position(), object().rotation());
    else
        eng::Log::Warning(eng::Cat("HitObject: pickup '", object().name(), "' has no effect template"));
    StartRoutine(DeactivateAfterPickup());
}

void HitObject::TriggerObstactleAnim() {
    switch (triggerMethod) {
        case 0:
            if (eng::Object* anim = ObstactleAnim.get()) anim->SetActive(true);
            // With its collider off the trigger stays quiet until ResetObstacle turns it on again.
            if (eng::Collider* t = ObstactleAnimTrigger.get()) t->SetEnabled(false);
            break;
        case 1:
            // Breaks apart by itself: the pieces drop without a spin, and it still counts as an
            // obstacle to clear.
            if (eng::Collider* c = obstCol.get()) c->SetEnabled(false);
            if (eng::AudioSource* s = soundOnTrigger.get()) s->Play();
            if (eng::Object* b = bits.get()) b->SetActive(true);
            if (eng::MeshRenderer* m = obst.get()) m->SetEnabled(false);
            if (eng::Object* fx = ps_hitObstacle.get())
                scene().Instantiate(*fx, nullptr, object().position() + psOffset, object().rotation());
            // isAlive is left true here, unlike in HitObstacle.
            for (eng::Object* piece : Pieces(bits)) FreePiece(*piece, kBreakVelocity);
            if (eng::Collider* t = ObstactleAnimTrigger.get()) t->SetEnabled(false);
            break;
        default:
            break;
    }
}

// Serves broken, triggered and picked-up objects alike, so it also turns on things that may not
// have been off.
void HitObject::ResetObstacle() {
    if (eng::Collider* c = obstCol.get()) c->SetEnabled(true);
    if (eng::Object* b = bits.get()) {
        for (eng::Object* piece : Pieces(bits)) {
            piece->SetLocalPosition(eng::Vector3(0.0f));
            piece->SetRotation(eng::kIdentityRotation);
        }
        b->SetActive(false);
    }
    if (eng::MeshRenderer* m = obst.get()) m->SetEnabled(true);
    triggerBeforePointForward = eng::RandomInt(0, 2) == 1;
    isAlive = true;
    object().SetActive(true);
    if (eng::Collider* t = ObstactleAnimTrigger.get()) t->SetEnabled(true);
}

void HitObject::MoveBitsOutOfPlay() {
    for (eng::Object* piece : Pieces(bits))
        if (eng::Rigidbody* rb = piece->GetComponent<eng::Rigidbody>()) rb->isKinematic = true;
}

void HitObject::BreaksNotKinematic() {
    for (eng::Object* piece : Pieces(bits))
        if (eng::Rigidbody* rb = piece->GetComponent<eng::Rigidbody>()) rb->isKinematic = false;
}

// The turn per frame is a whole number of degrees about a random axis in the piece's own x-y
// plane. An angle of 5 turns the piece 5 * 34 = 170 degrees in all.
eng::Routine HitObject::SpinAndDrop(eng::Ref<eng::Object> piece) {
    const float angle = static_cast<float>(eng::RandomInt(2, 8));
    const float around = eng::RandomReal(0.0f, 2.0f * 3.14159265358979f);
    const eng::Vector3 axis(std::cos(around), std::sin(around), 0.0f);
    const eng::Quaternion spin = glm::angleAxis(glm::radians(angle), axis);
    for (int frame = 0; frame < kSpinFrames; ++frame) {
        eng::Object* p = piece.get();
        if (!p) co_return;
        p->SetLocalRotation(p->localRotation() * spin);  // about the piece's own axes
        co_await eng::NextFrame();
    }
    co_await eng::Wait(2.0);
    eng::Rigidbody* rb = piece ? piece->GetComponent<eng::Rigidbody>() : nullptr;
    if (!rb) co_return;
    rb->detectCollisions = false;  // drops through the floor
    co_await eng::Wait(1.0);
    // Looked up afresh, since the piece or its body may have gone during the wait.
    rb = piece ? piece->GetComponent<eng::Rigidbody>() : nullptr;
    if (!rb) co_return;
    // Collisions come back for the next break, and the kinematic flag ends the fall.
    rb->detectCollisions = true;
    rb->isKinematic = true;
}

// The mesh is already hidden by HitPickup; ResetObstacle makes the object active again.
eng::Routine HitObject::DeactivateAfterPickup() {
    co_await eng::Wait(1.0);
    object().SetActive(false);
}

#include "runway/HitObject.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Renderable.h"

void HitObject::RemapRefs(const eng::CloneMap& map) {
    map.Remap(obstCol);
    map.Remap(soundOnTrigger);
    map.Remap(bits);
    map.Remap(obst);
    map.Remap(ObstactleAnim);
    map.Remap(ObstactleAnimTrigger);
}

void HitObject::HitObstacle(const eng::Vector3& /*dirHit*/) {
    // Filled with the jump and obstacle work.
}

void HitObject::HitPickup(const eng::Vector3& /*dirHit*/) {
    // Filled with the jump and obstacle work.
}

void HitObject::TriggerObstactleAnim() {
    // Filled with the jump and obstacle work.
}

void HitObject::ResetObstacle() {
    // Filled with the jump and obstacle work.
}

void HitObject::MoveBitsOutOfPlay() {
    // Filled with the jump and obstacle work.
}

void HitObject::BreaksNotKinematic() {
    // Filled with the jump and obstacle work.
}

eng::Routine HitObject::SpinAndDrop(eng::Ref<eng::Object> /*piece*/) {
    // Filled with the jump and obstacle work.
    co_return;
}

eng::Routine HitObject::DeactivateAfterPickup() {
    // Filled with the jump and obstacle work.
    co_return;
}

#pragma once
// On every obstacle and pickup, and on the obstacles built into a level: breaking apart, the
// pickup's disappearance, obstacles set off near a waypoint, and the reset at each run start.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class AudioSource;
class Collider;
class MeshRenderer;
class Object;
}  // namespace eng

class HitObject : public eng::Component {
public:
    CW_CLONEABLE(HitObject)

    eng::Ref<eng::Collider> obstCol;            // optional; disabled once hit or broken
    eng::Ref<eng::AudioSource> soundOnTrigger;  // optional; played when it breaks by itself
    eng::Ref<eng::Object> bits;                 // optional; broken pieces, hidden while intact
    eng::Ref<eng::MeshRenderer> obst;           // the intact mesh
    eng::Ref<eng::Object> ps_hitObstacle;       // effect template; pickups must have it
    eng::Vector3 psOffset{0.0f};
    eng::Ref<eng::Object> ObstactleAnim;            // switched on by trigger method 0
    eng::Ref<eng::Collider> ObstactleAnimTrigger;   // "ObstacleTrigger" volume
    int32_t triggerMethod = 0;        // 0 switch on ObstactleAnim, 1 break apart, other nothing
    int32_t triggerBeforePoint = -1;  // -1: not set off by a waypoint
    bool triggerBeforePointForward = true;  // re-drawn at every reset
    bool isAlive = true;

    // --- Obstacles and pickups (HitObject.cpp) ---
    // Points the references inside a copied obstacle at the copy's own parts.
    void RemapRefs(const eng::CloneMap& map) override;
    void HitObstacle(const eng::Vector3& dirHit);
    void HitPickup(const eng::Vector3& dirHit);
    void TriggerObstactleAnim();
    void ResetObstacle();
    void MoveBitsOutOfPlay();   // every piece kinematic
    void BreaksNotKinematic();  // every piece free

private:
    // --- Obstacle helpers (HitObject.cpp) ---
    eng::Routine SpinAndDrop(eng::Ref<eng::Object> piece);
    eng::Routine DeactivateAfterPickup();
};

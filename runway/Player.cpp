/*
 * Looks up the runner's shared references once at start-up and can bring its body to rest; a
 * lookup may come back empty, so StopMovement checks the body before touching it.
 */
#include "runway/Player.h"

#include "audio/SoundController.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/GameController.h"

void Player::Start() {
    if (eng::Object* o = scene().Find("GameController")) gameCont = eng::Ref<GameController>(o->GetComponent<GameController>());
    if (eng::Object* o = scene().Find("SoundController")) soundCont = eng::Ref<SoundController>(o->GetComponent<SoundController>());
    playerRB = eng::Ref<eng::Rigidbody>(object().GetComponent<eng::Rigidbody>());
    playerColl = eng::Ref<eng::CapsuleCollider>(object().GetComponent<eng::CapsuleCollider>());
    if (!gameCont) eng::Log::Warning("Player: no GameController in the scene");
    if (!playerRB) eng::Log::Warning("Player: no Rigidbody on the model");
}

void Player::StopMovement() {
    eng::Rigidbody* rb = playerRB.get();
    if (!rb) return;
    // With the velocities zeroed, nothing is left to carry over when the next run makes the body
    // non-kinematic again.
    rb->isKinematic = true;
    rb->velocity = eng::Vector3(0.0f);
    rb->angularVelocity = eng::Vector3(0.0f);
}

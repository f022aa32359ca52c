#pragma once
// Base of the runner: the references shared by runner code. On its own it looks up the scene
// objects "GameController" and "SoundController" and its own body and capsule at start-up;
// PlayerController replaces that step (its four references are set in the scene).

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class CapsuleCollider;
class Rigidbody;
}  // namespace eng

class GameController;
class SoundController;

class Player : public eng::Component {
public:
    eng::Ref<GameController> gameCont;
    eng::Ref<SoundController> soundCont;
    eng::Ref<eng::Rigidbody> playerRB;
    eng::Ref<eng::CapsuleCollider> playerColl;

    // --- Runner movement (Player.cpp) ---
    void Start() override;  // the lookups
    // Kinematic body with zero velocity.
    void StopMovement();
};

#include "runway/Player.h"

void Player::Start() {
    // Filled with the runner movement work.
}

void Player::StopMovement() {
    // Filled with the runner movement work.
}

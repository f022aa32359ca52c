#include "runway/PlayerController.h"

#include "engine/input/Input.h"
#include "engine/ui/Modal.h"

void PlayerController::NoteModalScreens() {
    const bool open = eng::Modal::AnyOpen(scene());
    keysTakenByMenus_ = open || modalOpenLastFrame_;
    modalOpenLastFrame_ = open;
}

void PlayerController::CheckKeyboard() {
    if (keysTakenByMenus_) return;
    const eng::Input* input = eng::Input::For(scene());
    if (!input) return;
    // Each key on its own, in this order: a turn pressed with space is tried before the action.
    if (input->GetKeyDown(eng::Key::LeftArrow)) OnSwipe(SwipeDirection::Left);
    if (input->GetKeyDown(eng::Key::RightArrow)) OnSwipe(SwipeDirection::Right);
    if (input->GetKeyDown(eng::Key::UpArrow)) OnSwipe(SwipeDirection::Up);
    if (input->GetKeyDown(eng::Key::DownArrow)) OnSwipe(SwipeDirection::Down);
    if (input->GetKeyDown(eng::Key::Space)) OnAction();
}

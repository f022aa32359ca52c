/*
 * Drives the tutorial overlays by switching scene objects on and off, with a null reference simply
 * skipped. The jump and catch overlays are plain toggles; the turn overlay also picks one hand
 * animation and writes a caption for the direction. Opening one overlay does not close another, so
 * callers pair each open with its close.
 */
#include "runway/TutorialController.h"

#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"

namespace {

void Show(const eng::Ref<eng::Object>& o, bool visible) {
    if (eng::Object* obj = o.get()) obj->SetActive(visible);
}

}  // namespace

void TutorialController::TurnOffHandAnims() {
    Show(handAnimationUp, false);
    Show(handAnimationDown, false);
    Show(handAnimationRight, false);
    Show(handAnimationLeft, false);
}

void TutorialController::OpenHowToTurn(SwipeDirection direction) {
    Show(howToTurn, true);
    // Reopening for another direction without a close in between would otherwise leave the earlier
    // hand visible. With None all four stay hidden.
    TurnOffHandAnims();
    switch (direction) {
        case SwipeDirection::Up: Show(handAnimationUp, true); break;
        case SwipeDirection::Down: Show(handAnimationDown, true); break;
        case SwipeDirection::Right: Show(handAnimationRight, true); break;
        case SwipeDirection::Left: Show(handAnimationLeft, true); break;
        case SwipeDirection::None: break;
    }
    if (eng::Label* caption = howToTurnText.get()) caption->text = eng::Cat("Swipe ", direction, "!");
}

void TutorialController::CloseHowToTurn() {
    Show(howToTurn, false);
    TurnOffHandAnims();
}

void TutorialController::OpenHowToJump() { Show(howToJump, true); }

void TutorialController::CloseHowToJump() { Show(howToJump, false); }

void TutorialController::OpenHowToCatch() { Show(howToCatch, true); }

void TutorialController::CloseHowToCatch() { Show(howToCatch, false); }

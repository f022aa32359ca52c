/*
 * Holds the scene references for three overlays and the calls that open and close them. It records
 * nowhere which overlay is open; that lives in the active state of the objects.
 */
#pragma once
// The how-to-turn, how-to-jump and how-to-catch overlays of the early levels.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "runway/SwipeDirection.h"

namespace eng {
class Label;
class Object;
}  // namespace eng

class GameController;

class TutorialController : public eng::Component {
public:
    eng::Ref<GameController> gameController;
    eng::Ref<eng::Object> howToTurn;
    // OpenHowToTurn shows at most one of these four hands at a time.
    eng::Ref<eng::Object> handAnimationUp;     // optional
    eng::Ref<eng::Object> handAnimationDown;   // optional
    eng::Ref<eng::Object> handAnimationRight;  // optional
    eng::Ref<eng::Object> handAnimationLeft;   // optional
    eng::Ref<eng::Label> howToTurnText;
    eng::Ref<eng::Object> howToJump;
    eng::Ref<eng::Object> howToCatch;

    // --- Tutorial (TutorialController.cpp) ---
    void TurnOffHandAnims();
    void OpenHowToTurn(SwipeDirection direction);
    void CloseHowToTurn();
    void OpenHowToJump();
    void CloseHowToJump();
    void OpenHowToCatch();
    void CloseHowToCatch();
};

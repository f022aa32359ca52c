/*
 * Waits, then shows the current path's turn arrows and advances them by one.
 */
#include "runway/PlayerController.h"

#include "engine/scene/Object.h"
#include "runway/RunwayPath.h"
#include "runway/TutorialTurnArrows.h"

eng::Routine PlayerController::DelayedMovetoNextTurnArrow(float delaySeconds) {
    co_await eng::Wait(delaySeconds);
    // Looked up only after the wait, since SetupLevel may replace path meanwhile.
    RunwayPath* p = path.get();
    TutorialTurnArrows* arrows = p ? p->turnArrows.get() : nullptr;
    if (!arrows) co_return;
    arrows->object().SetActive(true);
    arrows->MoveToNextArrow();
}

#include "runway/SwipeDetector.h"

#include <cmath>

#include "engine/input/Input.h"

void SwipeDetector::Update() {
    const eng::Input* input = eng::Input::For(scene());
    if (!input) return;
    // Every touch works on the same fields, so a second finger going down resets the
    // reference for the first one too.
    for (const eng::Touch& touch : input->touches()) {
        if (touch.phase == eng::TouchPhase::Began) {
            fingerUpPosition = touch.position;
            fingerDownPosition = touch.position;
            sentSwipe = false;
        }
        if (!detectSwipeOnlyAfterRelease && touch.phase == eng::TouchPhase::Moved) {
            fingerDownPosition = touch.position;
            DetectSwipe();
        }
        if (touch.phase == eng::TouchPhase::Ended && !sentSwipe) {
            fingerDownPosition = touch.position;
            if (SwipeDistanceCheckMet()) {
                DetectSwipe();
            } else {
                SendSwipe(SwipeDirection::None);  // a tap, however long the finger stayed
                fingerUpPosition = fingerDownPosition;
            }
        }
    }
}

float SwipeDetector::VerticalMovementDistance() const {
    return std::abs(fingerDownPosition.y - fingerUpPosition.y);
}

float SwipeDetector::HorizontalMovementDistance() const {
    return std::abs(fingerDownPosition.x - fingerUpPosition.x);
}

bool SwipeDetector::SwipeDistanceCheckMet() const {
    return VerticalMovementDistance() > minDistanceForSwipe || HorizontalMovementDistance() > minDistanceForSwipe;
}

bool SwipeDetector::IsVerticalSwipe() const {
    return VerticalMovementDistance() > HorizontalMovementDistance();
}

void SwipeDetector::DetectSwipe() {
    if (!SwipeDistanceCheckMet()) return;
    SwipeDirection direction;
    if (IsVerticalSwipe()) {
        direction = fingerDownPosition.y - fingerUpPosition.y > 0 ? SwipeDirection::Up : SwipeDirection::Down;
    } else {
        // Equal distances count as horizontal.
        direction = fingerDownPosition.x - fingerUpPosition.x > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    }
    SendSwipe(direction);
    sentSwipe = true;
    // Measure the rest of the drag from here, so one long drag can turn more than once.
    fingerUpPosition = fingerDownPosition;
}

void SwipeDetector::SendSwipe(SwipeDirection direction) {
    SwipeData data;
    data.StartPosition = fingerDownPosition;
    data.EndPosition = fingerUpPosition;
    data.Direction = direction;
    OnSwipe.Raise(data);
}

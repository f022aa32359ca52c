/*
 * Measures touches that did not begin on the menus against one reference point, fingerUpPosition,
 * and raises swipes and taps on OnSwipe. Update moves fingerDownPosition along with the finger;
 * DetectSwipe compares the two, picks the dominant axis and sends a direction. A release without
 * enough movement is sent as a tap unless a modal claims it. After each event the reference moves
 * to the finger.
 */
#include "runway/SwipeDetector.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Modal.h"

bool SwipeDetector::TakenByMenus(eng::Vector2 position) const {
    if (eng::Modal::AnyOpen(scene())) return true;
    const eng::EventSystem* events = eng::EventSystem::For(scene());
    // The topmost hit may be a child of a button, such as its label, so the parents are searched
    // too. A disabled button does not claim the touch.
    for (const eng::Object* o = events ? events->Raycast(position) : nullptr; o; o = o->parent())
        if (const eng::Button* button = o->GetComponent<eng::Button>(); button && button->isActiveAndEnabled()) return true;
    return false;
}

void SwipeDetector::Update() {
    const eng::Input* input = eng::Input::For(scene());
    if (!input) return;
    const bool modalOpen = eng::Modal::AnyOpen(scene());
    // The press that closed a popup or screen ends on this frame: it was the popup's.
    const bool tapsTaken = modalOpen || modalOpenLastFrame_;
    // Stored only after tapsTaken has read last frame's value; the other way round, the press that
    // closes a popup would count as a tap.
    modalOpenLastFrame_ = modalOpen;
    // Every touch works on the same fields, so a second finger going down resets the
    // reference for the first one too.
    for (const eng::Touch& touch : input->touches()) {
        auto menuFinger = std::find(menuFingers_.begin(), menuFingers_.end(), touch.fingerId);
        if (touch.phase == eng::TouchPhase::Began) {
            // A finger id can return with a new touch, so its old entry goes first and the new
            // position alone decides.
            if (menuFinger != menuFingers_.end()) menuFingers_.erase(menuFinger);
            if (TakenByMenus(touch.position)) {
                menuFingers_.push_back(touch.fingerId);
                continue;
            }
        } else if (menuFinger != menuFingers_.end()) {
            if (touch.phase == eng::TouchPhase::Ended || touch.phase == eng::TouchPhase::Canceled) menuFingers_.erase(menuFinger);
            continue;
        }
        if (touch.phase == eng::TouchPhase::Began) {
            fingerUpPosition = touch.position;
            fingerDownPosition = touch.position;
            sentSwipe = false;
        }
        if (!detectSwipeOnlyAfterRelease && touch.phase == eng::TouchPhase::Moved) {
            fingerDownPosition = touch.position;
            DetectSwipe();
        }
        // Once a drag has sent a swipe, its release sends nothing, neither a tap nor a swipe for
        // the remaining movement.
        if (touch.phase == eng::TouchPhase::Ended && !sentSwipe) {
            fingerDownPosition = touch.position;
            if (SwipeDistanceCheckMet()) {
                DetectSwipe();
            } else if (!tapsTaken) {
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
    // Each axis is tested alone: with the default 20, a diagonal move of 15 and 15 pixels is no
    // swipe, though about 21 long.
    return VerticalMovementDistance() > minDistanceForSwipe || HorizontalMovementDistance() > minDistanceForSwipe;
}

bool SwipeDetector::IsVerticalSwipe() const {
    return VerticalMovementDistance() > HorizontalMovementDistance();
}

void SwipeDetector::DetectSwipe() {
    if (!SwipeDistanceCheckMet()) return;
    SwipeDirection direction;
    if (IsVerticalSwipe()) {
        // From reference (100, 100) to finger (130, 160) the vertical 60 beats the horizontal 30,
        // and y grew, so this is Up.
        direction = fingerDownPosition.y - fingerUpPosition.y > 0 ? SwipeDirection::Up : SwipeDirection::Down;
    } else {
        // Equal distances count as horizontal.
        direction = fingerDownPosition.x - fingerUpPosition.x > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    }
    // Must come before the reference moves, since SendSwipe reads both positions and would
    // otherwise report them as equal.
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

#include "runway/SwipeDetector.h"

void SwipeDetector::Update() {
    // Filled with the swipe-input work.
}

float SwipeDetector::VerticalMovementDistance() const {
    // Filled with the swipe-input work.
    return 0;
}

float SwipeDetector::HorizontalMovementDistance() const {
    // Filled with the swipe-input work.
    return 0;
}

bool SwipeDetector::SwipeDistanceCheckMet() const {
    // Filled with the swipe-input work.
    return false;
}

bool SwipeDetector::IsVerticalSwipe() const {
    // Filled with the swipe-input work.
    return false;
}

void SwipeDetector::DetectSwipe() {
    // Filled with the swipe-input work.
}

void SwipeDetector::SendSwipe(SwipeDirection /*direction*/) {
    // Filled with the swipe-input work.
}

#include "runway/SwipeLogger.h"

void SwipeLogger::OnEnable() {
    // Filled with the swipe-input work.
}

void SwipeLogger::OnDisable() {
    // Filled with the swipe-input work.
}

void SwipeLogger::OnSwipe(const SwipeData& /*data*/) {
    // Filled with the swipe-input work.
}

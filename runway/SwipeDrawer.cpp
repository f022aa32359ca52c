#include "runway/SwipeDrawer.h"

void SwipeDrawer::OnEnable() {
    // Filled with the swipe-input work.
}

void SwipeDrawer::OnDisable() {
    // Filled with the swipe-input work.
}

void SwipeDrawer::OnSwipe(const SwipeData& /*data*/) {
    // Filled with the swipe-input work.
}

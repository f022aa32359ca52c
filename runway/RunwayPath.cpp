#include "runway/RunwayPath.h"

void RunwayPath::Awake() {
    // Filled with the runway-level work.
}

bool RunwayPath::AreSwipeDirectionsOpposite(SwipeDirection /*dir1*/, SwipeDirection /*dir2*/) {
    // Filled with the runway-level work.
    return false;
}

bool RunwayPath::PassedRunwayPoint(const eng::Vector3& /*startPos*/, const eng::Vector3& /*endPos*/, SwipeDirection /*dir*/, int32_t /*runwayPoint*/) const {
    // Filled with the runway-level work.
    return false;
}

void RunwayPath::SetupCatchables(bool /*bReverse*/) {
    // Filled with the runway-level work.
}

void RunwayPath::SetupObstacles(int32_t /*minOverride*/, int32_t /*maxOverride*/) {
    // Filled with the runway-level work.
}

void RunwayPath::SetupPickups() {
    // Filled with the runway-level work.
}

void RunwayPath::ResetStaticObstacles() {
    // Filled with the runway-level work.
}

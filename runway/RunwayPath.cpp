/*
 * Gathers a level's waypoints, tests whether a step crossed one, and lays out the random objects
 * of a run. SetupCatchables has to run before SetupObstacles: it picks one of the marked positions
 * and stores its index in catchableUsedObsPos, and SetupObstacles keeps off that position. Each
 * Setup method destroys its own previous objects before it creates new ones, so it can be called
 * again for the next run. Markers are read through their own active flags, so they still count
 * after their parent has been hidden.
 */
#include "runway/RunwayPath.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "runway/HitObject.h"
#include "runway/RunwayPoint.h"

namespace {

// World positions of the children whose own active flag is set, in child order.
std::vector<eng::Vector3> ActiveChildPositions(const eng::Object& parent) {
    std::vector<eng::Vector3> out;
    for (const auto& child : parent.children())
        if (child->activeSelf() && !child->IsDestroyed()) out.push_back(child->position());
    return out;
}

void DestroyChildren(eng::Object& parent) {
    // A copy of the list, so destroying a child cannot disturb the loop if the scene edits the
    // parent's own list.
    auto children = parent.children();
    for (auto& child : children) parent.scene()->Destroy(child.get());
}

}  // namespace

void RunwayPath::Awake() {
    runwayPoints.clear();
    eng::Object* parent = runwayParent.get();
    if (!parent) {
        eng::Log::Warning(eng::Cat("RunwayPath '", object().name(), "' has no runwayParent"));
        return;
    }
    for (const auto& child : parent->children()) {
        if (!child->activeSelf()) continue;
        // Child order becomes the waypoint index that PassedRunwayPoint takes; inactive children
        // and those without a RunwayPoint get no index.
        if (auto* point = child->GetComponent<RunwayPoint>()) runwayPoints.emplace_back(point);
    }
}

bool RunwayPath::AreSwipeDirectionsOpposite(SwipeDirection dir1, SwipeDirection dir2) {
    using D = SwipeDirection;
    return (dir1 == D::Left && dir2 == D::Right) || (dir1 == D::Right && dir2 == D::Left) ||
           (dir1 == D::Up && dir2 == D::Down) || (dir1 == D::Down && dir2 == D::Up);
}

bool RunwayPath::PassedRunwayPoint(const eng::Vector3& startPos, const eng::Vector3& endPos, SwipeDirection dir,
                                   int32_t runwayPoint) const {
    if (runwayPoint < 0 || static_cast<size_t>(runwayPoint) >= runwayPoints.size() || !runwayPoints[runwayPoint]) {
        eng::Log::Error(eng::Cat("PassedRunwayPoint: no waypoint ", runwayPoint, " on '", object().name(), "'"));
        return false;
    }
    const eng::Vector3 p = runwayPoints[runwayPoint]->object().position();
    switch (dir) {
        case SwipeDirection::Up: return startPos.z <= p.z && endPos.z >= p.z;
        case SwipeDirection::Down: return startPos.z >= p.z && endPos.z <= p.z;
        case SwipeDirection::Left: return startPos.x >= p.x && endPos.x <= p.x;
        case SwipeDirection::Right: return startPos.x <= p.x && endPos.x >= p.x;
        case SwipeDirection::None: return false;
    }
    return false;
}

void RunwayPath::SetupCatchables(bool bReverse) {
    // Reset before the early returns, so that a stale index from the last run cannot keep a
    // position from SetupObstacles.
    catchableUsedObsPos = -1;
    eng::Object* parent = catchableTriggersParent.get();
    if (!parent) return;
    DestroyChildren(*parent);

    std::vector<eng::Vector3> positions;
    if (eng::Object* posParent = obstaclePosParent.get()) positions = ActiveChildPositions(*posParent);
    const int n = static_cast<int>(positions.size());
    if (n == 0) {
        // Nowhere to put it: the trip simply has no catchable.
        eng::Log::Warning(eng::Cat("SetupCatchables: no obstacle position for the catchable trigger on '",
                                   object().name(), "'"));
        return;
    }
    catchableUsedObsPos = eng::RandomInt(0, n);
    eng::Log::Info(eng::Cat("numObstaclePos=", n, " choice=", catchableUsedObsPos));

    eng::Object* templ = catchableTriggerTemplate.get();
    if (!templ) {
        eng::Log::Error(eng::Cat("SetupCatchables: '", object().name(), "' has no catchable trigger template"));
        return;
    }
    eng::Object& trigger =
        scene().Instantiate(*templ, parent, positions[static_cast<size_t>(catchableUsedObsPos)], eng::kIdentityRotation);
    trigger.SetTag(bReverse ? "FlowerTriggerReverse" : "FlowerTrigger");
}

void RunwayPath::SetupObstacles(int32_t minOverride, int32_t maxOverride) {
    eng::Object* parent = obstaclesParent.get();
    eng::Object* posParent = obstaclePosParent.get();
    if (!parent || !posParent) return;
    DestroyChildren(*parent);

    std::vector<eng::Vector3> candidates;
    {
        // Counts only active markers, in the same order and with the same filter as
        // ActiveChildPositions, because catchableUsedObsPos is an index into that list. With six
        // active markers and the trigger on index 2, markers 0, 1, 3, 4 and 5 become candidates.
        int index = 0;
        for (const auto& child : posParent->children()) {
            if (!child->activeSelf() || child->IsDestroyed()) continue;
            if (index != catchableUsedObsPos) candidates.push_back(child->position());
            ++index;
        }
    }
    const int lo = minOverride == -1 ? minObstacles : minOverride;
    const int hi = maxOverride == -1 ? maxObstacles : maxOverride;
    // The upper bound is exclusive. With five candidates, a minimum of 1 and a maximum of 9, the
    // bound is 5, so one to four obstacles appear and at least one candidate stays free; with a
    // maximum of 3, one or two appear.
    const int count = eng::RandomInt(lo, std::min(static_cast<int>(candidates.size()), hi));

    for (int i = 0; i < count; ++i) {
        const int k = eng::RandomInt(0, static_cast<int>(candidates.size()));
        if (obstacleTemplates.empty()) {
            eng::Log::Error(eng::Cat("SetupObstacles: '", object().name(), "' has no obstacle templates"));
            break;
        }
        const auto& templRef = obstacleTemplates[static_cast<size_t>(eng::RandomInt(0, static_cast<int>(obstacleTemplates.size())))];
        eng::Object* templ = templRef.get();
        if (!templ) {
            eng::Log::Error(eng::Cat("SetupObstacles: a missing obstacle template on '", object().name(), "'"));
            continue;
        }
        eng::Object& obstacle = scene().Instantiate(*templ, parent);
        if (k < static_cast<int>(candidates.size())) {
            obstacle.SetPosition(candidates[static_cast<size_t>(k)]);
            // Removed once used, so two obstacles do not share a marker.
            candidates.erase(candidates.begin() + k);
        } else {
            eng::Log::Error(
                "Ran out of Obstacle positions, make sure the max is 1 less than the amount of obstacle positions if "
                "there may be a catchable using one of them");
        }
    }
    posParent->SetActive(false);
}

void RunwayPath::SetupPickups() {
    eng::Object* parent = pickupParent.get();
    eng::Object* posParent = pickupPosParent.get();
    if (!parent || !posParent) return;
    DestroyChildren(*parent);

    eng::Object* templ = pickupTemplate.get();
    const std::vector<eng::Vector3> positions = ActiveChildPositions(*posParent);
    // A missing template matters only when there are positions; with none, the loop below runs
    // zero times and templ is not dereferenced.
    if (!templ && !positions.empty()) {
        eng::Log::Error(eng::Cat("SetupPickups: '", object().name(), "' has no pickup template"));
    } else {
        for (const eng::Vector3& pos : positions) {
            // Whole degrees from 0 to 359, so pickups are turned independently of each other.
            const float yaw = static_cast<float>(eng::RandomInt(0, 360));
            scene().Instantiate(*templ, parent, pos, eng::EulerDegrees(0.0f, yaw, 0.0f));
        }
    }
    posParent->SetActive(false);
}

void RunwayPath::ClearLayout() {
    for (const auto* parent : {&obstaclesParent, &pickupParent, &catchableTriggersParent})
        if (eng::Object* p = parent->get()) DestroyChildren(*p);
}

void RunwayPath::ResetStaticObstacles() {
    eng::Object* parent = staticObstaclesParent.get();
    if (!parent) return;
    auto children = parent->children();
    for (auto& child : children)
        if (auto* hit = child->GetComponent<HitObject>()) hit->ResetObstacle();
}

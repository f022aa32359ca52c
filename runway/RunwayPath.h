#pragma once
// One level: the waypoint chain the model walks out and back, the anchors and templates for
// obstacles, pickups and the trip's catchable trigger, and the level's own tuning. It owns the
// objects it creates under obstaclesParent, pickupParent and catchableTriggersParent.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "runway/SwipeDirection.h"

namespace eng {
class AudioSource;
class Object;
}  // namespace eng

class RunwayCamera;
class RunwayPoint;
class TutorialTurnArrows;

class RunwayPath : public eng::Component {
public:
    eng::Ref<RunwayCamera> runwayCamera;  // template camera of the level
    eng::Ref<eng::Object> runwayParent;   // children are the waypoints
    eng::Ref<eng::Object> obstaclesParent;
    eng::Ref<eng::Object> staticObstaclesParent;  // built-in obstacles: reset, never destroyed
    eng::Ref<eng::Object> obstaclePosParent;      // children mark candidate obstacle positions
    std::vector<eng::Ref<eng::Object>> obstacleTemplates;
    eng::Ref<eng::Object> pickupPosParent;
    eng::Ref<eng::Object> pickupParent;
    eng::Ref<eng::Object> pickupTemplate;
    eng::Ref<eng::Object> catchableTriggersParent;
    eng::Ref<eng::Object> catchableTriggerTemplate;
    // Index, among the active obstacle positions, taken by the current catchable trigger; -1 none.
    int32_t catchableUsedObsPos = -1;
    eng::Ref<TutorialTurnArrows> turnArrows;  // optional
    bool bonusLevel = false;
    float gameSpeed = 1.0f;
    float gameSpeedEaseBack = 0.0f;
    float gameSpeedEaseBackMin = 0.0f;
    float poseTime = 5.0f;  // seconds
    int32_t minObstacles = 0;
    int32_t maxObstacles = 0;  // exclusive
    std::string levelBackground;  // sprite resource name
    std::string locationName;
    std::string levelName;
    std::string levelDescription;
    std::string levelQuote;
    std::vector<eng::Ref<eng::AudioSource>> ambients;
    std::vector<eng::Ref<RunwayPoint>> runwayPoints;  // walking order; filled at creation

    // --- Runway level model (RunwayPath.cpp) ---
    void Awake() override;  // gathers runwayPoints
    static bool AreSwipeDirectionsOpposite(SwipeDirection dir1, SwipeDirection dir2);
    bool PassedRunwayPoint(const eng::Vector3& startPos, const eng::Vector3& endPos, SwipeDirection dir, int32_t runwayPoint) const;
    void SetupCatchables(bool bReverse);
    // -1 stands for the path's own minObstacles / maxObstacles.
    void SetupObstacles(int32_t minOverride, int32_t maxOverride);
    void SetupPickups();
    // Destroys what SetupObstacles, SetupPickups and SetupCatchables laid out (the next run of
    // this level lays them out anew), so levels left behind do not keep theirs.
    void ClearLayout();
    void ResetStaticObstacles();
};

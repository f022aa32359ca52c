#pragma once
// Marks a waypoint of a runway; only its object's world position is used.

#include "engine/scene/Component.h"

class RunwayPoint : public eng::Component {
public:
    CW_CLONEABLE(RunwayPoint)
};

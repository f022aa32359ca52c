#pragma once
// Optional diagnostic listener: logs "Swipe in Direction: " + the direction of every swipe.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "runway/SwipeData.h"

class SwipeLogger : public eng::Component {
public:
    // --- Swipe input (SwipeLogger.cpp) ---
    void OnEnable() override;   // subscribes to SwipeDetector::OnSwipe
    void OnDisable() override;  // unsubscribes
    void OnSwipe(const SwipeData& data);

    eng::Event<SwipeData>::Token swipeToken = 0;  // of the OnSwipe subscription
};

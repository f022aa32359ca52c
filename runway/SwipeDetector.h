#pragma once
// Turns raw touches into swipes and taps and raises them on one class-wide event.

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "runway/SwipeData.h"

class SwipeDetector : public eng::Component {
public:
    eng::Vector2 fingerDownPosition{0.0f};  // the finger's latest position
    eng::Vector2 fingerUpPosition{0.0f};    // the reference position
    bool sentSwipe = false;
    bool detectSwipeOnlyAfterRelease = false;  // set in the scene
    float minDistanceForSwipe = 20.0f;         // pixels; strictly more counts

    // Every detector raises this one event; listeners hear every swipe and tap in
    // subscription order. A listener that can be destroyed keeps its token and unsubscribes
    // in OnDestroy, so no handler outlives its owner.
    static inline eng::Event<SwipeData> OnSwipe;

    // --- Swipe input (SwipeDetector.cpp) ---
    void Update() override;  // touches of this frame
    float VerticalMovementDistance() const;
    float HorizontalMovementDistance() const;
    bool SwipeDistanceCheckMet() const;
    bool IsVerticalSwipe() const;
    void DetectSwipe();
    void SendSwipe(SwipeDirection direction);
};

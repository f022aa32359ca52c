#pragma once
// Turns raw touches into swipes and taps and raises them on one class-wide event. Touches that
// belong to the menus are not the runner's: one that goes down while a modal screen or popup is
// open, or on a button (the pause button), is left out until it ends, and no tap is sent on a
// frame a modal is open or has just closed.

#include <vector>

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

private:
    // Whether a touch going down at this point belongs to the UI: a modal is open, or it lands on
    // a button.
    bool TakenByMenus(eng::Vector2 position) const;

    std::vector<int> menuFingers_;  // fingers that went down on the menus
    bool modalOpenLastFrame_ = false;
};

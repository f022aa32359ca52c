/*
 * Writes one info line for each event raised on SwipeDetector::OnSwipe while enabled, taps
 * included.
 */
#include "runway/SwipeLogger.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "runway/SwipeDetector.h"

void SwipeLogger::OnEnable() {
    if (swipeToken != 0) return;
    swipeToken = SwipeDetector::OnSwipe.Subscribe([this](SwipeData data) { OnSwipe(data); });
}

void SwipeLogger::OnDisable() {
    if (swipeToken == 0) return;
    // The handler captures this, so it must not stay subscribed after disabling.
    SwipeDetector::OnSwipe.Unsubscribe(swipeToken);
    swipeToken = 0;
}

void SwipeLogger::OnSwipe(const SwipeData& data) {
    eng::Log::Info(eng::Cat("Swipe in Direction: ", data.Direction));
}

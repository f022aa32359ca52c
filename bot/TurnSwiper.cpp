#include "bot/TurnSwiper.h"

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

namespace {
// Touches injected in a frame reach the detector in the next one.
constexpr int kLatencyFrames = 1;
}  // namespace

eng::Vector2 BotTurnSwiper::Offset(SwipeDirection d, float length) {
    switch (d) {
        case SwipeDirection::Up: return {0.0f, length};  // screen y is up, like the runway's +z
        case SwipeDirection::Down: return {0.0f, -length};
        case SwipeDirection::Left: return {-length, 0.0f};
        case SwipeDirection::Right: return {length, 0.0f};
        case SwipeDirection::None: break;
    }
    return {0.0f, 0.0f};
}

eng::Vector2 BotTurnSwiper::StartPoint(const eng::Input& input, const eng::Scene& scene, SwipeDirection d) const {
    // Somewhere the whole gesture stays off the UI, as a player's thumb would; failing that (a
    // popup covers the screen), at least off every button, so the swipe presses nothing.
    const float w = static_cast<float>(input.screenWidth()), h = static_cast<float>(input.screenHeight());
    const eng::EventSystem* events = eng::EventSystem::For(scene);
    const eng::Vector2 candidates[] = {{0.5f, 0.35f}, {0.5f, 0.2f}, {0.3f, 0.3f}, {0.7f, 0.3f}, {0.5f, 0.5f},
                                       {0.2f, 0.5f},  {0.8f, 0.5f}, {0.5f, 0.65f}, {0.15f, 0.1f}, {0.85f, 0.9f}};
    if (!events) return {w * candidates[0].x, h * candidates[0].y};
    auto onButton = [&](eng::Vector2 p) {
        const eng::Object* hit = events->Raycast(p);
        return hit && hit->GetComponentInParent<eng::Button>() != nullptr;
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const eng::Vector2& c : candidates) {
            const eng::Vector2 start{w * c.x, h * c.y};
            const eng::Vector2 end = start + Offset(d, swipeLength);
            const bool ok = pass == 0 ? (!events->Raycast(start) && !events->Raycast(end))
                                      : (!onButton(start) && !onButton(end));
            if (ok) return start;
        }
    }
    return {w * candidates[0].x, h * candidates[0].y};
}

void BotTurnSwiper::Want(SwipeDirection next, float distance, float step, bool late, eng::Input& input,
                         const eng::Scene& scene) {
    if (next == SwipeDirection::None) return;
    if (state_ == State::Idle) {
        // Put the finger down while there is still time for the move to land in front of the point.
        if (!late && distance - step * (kLatencyFrames + 2) > lead) return;
        start_ = StartPoint(input, scene, next);
        end_ = start_ + Offset(next, swipeLength);
        input.InjectTouch(fingerId, eng::TouchPhase::Began, start_);
        state_ = State::Down;
        frames_ = 0;
        return;
    }
    if (state_ == State::Down && frames_ >= 1) {
        // The move is seen next frame, when the model has walked one more step.
        if (late || distance - step * kLatencyFrames <= lead) {
            end_ = start_ + Offset(next, swipeLength);
            input.InjectTouch(fingerId, eng::TouchPhase::Moved, end_);
            state_ = State::Moved;
            frames_ = 0;
        }
    }
}

void BotTurnSwiper::Update(eng::Input& input) {
    if (state_ == State::Idle) return;
    ++frames_;
    if (state_ == State::Moved && frames_ >= 2) {
        input.InjectTouch(fingerId, eng::TouchPhase::Ended, end_);
        state_ = State::Idle;
    }
}

void BotTurnSwiper::Stop(eng::Input& input) {
    if (state_ == State::Idle) return;
    input.InjectTouch(fingerId, eng::TouchPhase::Canceled, state_ == State::Moved ? end_ : start_);
    state_ = State::Idle;
}

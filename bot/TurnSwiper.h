#pragma once
// The bot's turns: a real swipe on the screen, timed so the swipe detector fires when the model
// is right at the turn point. A finger goes down a few frames early, moves past the swipe
// threshold in the needed direction one frame before the turn, and lifts afterwards.

#include "engine/core/Math.h"
#include "runway/SwipeDirection.h"

namespace eng {
class Input;
class Scene;
}
class PlayerController;

class BotTurnSwiper {
public:
    int fingerId = 3;
    float swipeLength = 60.0f;  // pixels, well past the detector's threshold
    float lead = 0.09f;         // aim to be this close to the point when the swipe lands

    // Called once per frame while a turn is wanted (next is the needed direction, distance the
    // model's distance to the turn point, step how far it walks per frame).
    void Want(SwipeDirection next, float distance, float step, bool late, eng::Input& input,
              const eng::Scene& scene);
    // Called every frame: finishes a gesture in progress (lifts the finger after the move).
    void Update(eng::Input& input);
    void Stop(eng::Input& input);
    bool busy() const { return state_ != State::Idle; }

private:
    enum class State { Idle, Down, Moved };
    static eng::Vector2 Offset(SwipeDirection d, float length);
    eng::Vector2 StartPoint(const eng::Input& input, const eng::Scene& scene, SwipeDirection d) const;

    State state_ = State::Idle;
    eng::Vector2 start_{0.0f};
    eng::Vector2 end_{0.0f};
    int frames_ = 0;  // in the current state
};

#pragma once
// The bot's pose: once the model waits at the pose spot, the bot reads the pattern the pose
// screen shows and draws it on the drawing area with touches injected through the real input
// path, one point per frame, in the pattern's strokes (PatternStrokes: a little wobble, a steady
// finger speed). A drawing that is not accepted is drawn again, until the pose succeeds or the
// time runs out. A popup over the drawing area is answered first (OK or YES), as a player would.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "gesture/PatternStrokes.h"

namespace eng {
class Input;
}  // namespace eng

class PlayerController;

class BotPoseDrawer {
public:
    float readDelay = 0.5f;    // seconds at the pose spot before the finger goes down
    float strokeGap = 0.1f;    // seconds with the finger up between two strokes
    float judgeTime = 0.75f;   // seconds to wait for a drawing's answer before drawing again
    int fingerId = 0;
    PatternStrokeOptions strokes;  // spacing and wobble; the seed changes with every drawing

    // Called once per frame while a run is watched (also after it ended, so a finger still down
    // is lifted). Reads the runner and its pose screen; injects at most one touch event.
    void Update(PlayerController& runner, eng::Input& input, float deltaTime, int64_t frame);
    // Lifts a finger that is still down and forgets the drawing.
    void Stop(eng::Input& input);

    int drawings() const { return drawings_; }  // drawings started since the last Stop
    bool fingerDown() const { return fingerDown_; }

private:
    enum class Phase { Waiting, Reading, Drawing, Judging, AnsweringPopup };
    // The pattern shown and the area's screen rectangle; false when the screen shows none.
    bool PlanDrawing(PlayerController& runner, int64_t frame);
    // Whether every planned point reaches the drawing area; when a popup covers it, its OK (or
    // YES) button goes down and the popup is answered on the next frame.
    bool AreaReachable(PlayerController& runner, eng::Input& input);
    void Lift(eng::Input& input);

    Phase phase_ = Phase::Waiting;
    float timer_ = 0.0f;
    std::vector<std::vector<eng::Vector2>> plan_;
    size_t stroke_ = 0;
    size_t point_ = 0;
    bool fingerDown_ = false;
    eng::Vector2 lastPoint_{0.0f};
    int drawings_ = 0;
};

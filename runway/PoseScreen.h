#pragma once
// The pose screen: the line of text with its "Hoopla" animation, the drawing area (the draw
// detector, with its stroke renderer on a child), the pattern to copy, and the pose timer whose
// "UI_TimerRadial" countdown (10 s at speed 1) runs while the screen is shown. The timer's fourth
// child is the countdown's fill image; the screen's animator has the "FadeOutGroup" state.
//
// When the screen is shown, the draw detector waits for as many strokes as the pattern has
// (minLines and maxLines), and the next stroke after a finished drawing starts a new one
// (ClearAll); "StrokeText" on the drawing area says which stroke the player is on.
//
// The timer sits under the screen on purpose: hiding the screen stops the countdown, and
// showing it again restarts the countdown from full.

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Animator;
class ClipPlayer;
class Image;
class Label;
class Object;
class Scene;
}  // namespace eng

class DrawDetector;
class GesturePattern;
class GesturePatternDraw;
class PlayerController;
class Recognizer;

struct PoseScreenParts {
    eng::Object* screen = nullptr;       // "PoseScreen", hidden
    eng::Animator* screenAnimator = nullptr;
    eng::Label* resultText = nullptr;    // "GestureText"
    eng::ClipPlayer* textAnimation = nullptr;  // "Hoopla", on the text's object
    DrawDetector* drawDetector = nullptr;      // on "DrawArea"
    GesturePatternDraw* patternDraw = nullptr;
    eng::Object* timer = nullptr;              // "PoseTimer"
    eng::ClipPlayer* countdown = nullptr;      // "UI_TimerRadial", on the timer
    eng::Image* timerFill = nullptr;           // on the timer's fourth child
    eng::Label* strokeText = nullptr;          // "StrokeText": which stroke the player is on
};

// Clip and state names the screen's animations use.
inline constexpr const char* kPoseCountdownClip = "UI_TimerRadial";
inline constexpr const char* kPoseTextClip = "Hoopla";
inline constexpr const char* kPoseFadeOutState = "FadeOutGroup";

// Builds the screen under canvas; the draw detector matches against recognizer.
PoseScreenParts BuildPoseScreen(eng::Scene& scene, eng::Object& canvas, std::shared_ptr<Recognizer> recognizer);

// Binds the screen to the runner: the draw detector's results go to OnRecognize, the end of the
// countdown to OnPoseTimeout, and the text becomes the runner's gestureTextResult.
void ConnectPoseScreen(const PoseScreenParts& parts, PlayerController& runner);

// The gesture patterns of content/gestures by name, in order; a name without a readable
// pattern is left out with an error line.
std::vector<std::shared_ptr<GesturePattern>> LoadGesturePatterns(const std::vector<std::string>& names);

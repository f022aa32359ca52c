#pragma once
// Touches, keys and the screen of one scene.
//
// Everything that produces input (the desktop front end, the autoplay bot, replays, tests)
// injects events; they are queued and become visible in the next input step of the scene,
// so all sources go through one path. The state read by components (touches, keys) stays
// the same for the whole frame.
//
// Touch rules, per frame:
// - A touch that ended or was cancelled in the previous frame is gone.
// - A touch that did not move reads as Stationary with a zero delta.
// - Each finger shows at most one phase change per frame: moves in a row merge into one
//   Moved (latest position, summed delta); any other event for that finger waits for the
//   next frame. So a begin and an end injected together read as Began, then Ended one frame
//   later, and a move followed by an end is seen as Moved, then Ended.
// - Touches are listed in the order they began.
// Keys: a press is "down" for exactly one frame and "held" until released; a release is
// "up" for one frame. A press and a release of the same key queued together are seen in two
// frames. Pressing a held key again (auto-repeat) changes nothing.
// Text: characters typed (UTF-8, as a keyboard layout or an input method makes them) are read
// for one frame as typedText(), everything queued for that frame joined in order. Text is kept
// to valid UTF-8 without control characters (TextInput.h) when it is injected.
//
// Screen space is pixels, x right, y up, origin at the bottom-left corner.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/scene/Scene.h"

namespace eng {

class Camera;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
const char* ToString(TouchPhase phase);

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};       // pixels, y up
    Vector2 deltaPosition{0.0f};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Canceled;
};

// One injected event, as recorded for replays.
struct InputEvent {
    enum class Kind { Touch, Key, MousePosition, Text };
    Kind kind = Kind::Touch;
    int fingerId = 0;                     // Touch
    TouchPhase phase = TouchPhase::Began; // Touch
    Vector2 position{0.0f};               // Touch, MousePosition
    Key key = Key::None;                  // Key
    bool down = false;                    // Key
    std::string text;                     // Text (UTF-8)

    static InputEvent MakeTouch(int fingerId, TouchPhase phase, Vector2 position);
    static InputEvent MakeKey(Key key, bool down);
    static InputEvent MakeMousePosition(Vector2 position);
    static InputEvent MakeText(std::string text);
};

class Input : public SceneSystem {
public:
    static constexpr int kMouseFingerId = 0;  // the mouse acts as this finger
    static constexpr int kDefaultScreenWidth = 1080;
    static constexpr int kDefaultScreenHeight = 1920;

    Input() = default;                 // not attached: call Attach, or Step by hand
    explicit Input(Scene& scene);      // attaches to scene
    ~Input() override;                 // destroy before the scene it is attached to
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void Attach(Scene& scene);  // steps in the scene's input phase; one Input per scene
    void Detach();
    // The input attached to a scene, or none.
    static Input* For(const Scene& scene);

    // --- reading (state of the current frame) ---
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // The touch at index (0 .. touchCount-1); out of range logs an error and returns a
    // cancelled touch.
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    bool GetKeyDown(Key key) const;  // pressed this frame
    bool GetKey(Key key) const;      // held
    bool GetKeyUp(Key key) const;    // released this frame
    bool anyKeyDown() const;
    // Text typed this frame (UTF-8; empty when none).
    const std::string& typedText() const { return typedText_; }

    // Last known pointer position (mouse moves and finger kMouseFingerId), and whether a
    // mouse has reported a position without a button (so hover can be shown).
    Vector2 mousePosition() const { return mousePosition_; }
    bool mousePresent() const { return mousePresent_; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    Vector2 screenSize() const { return Vector2(float(screenWidth_), float(screenHeight_)); }
    // Sizes below 1 pixel are refused with an error line.
    void SetScreenSize(int width, int height);
    // A camera's projection of a world point on this screen (x, y pixels; z distance).
    Vector3 WorldToScreenPoint(const Camera& camera, const Vector3& world) const;

    // --- injection (visible from the next input step) ---
    void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
    void InjectKey(Key key, bool down);
    // Typed text; invalid UTF-8 and control characters are dropped, nothing left injects nothing.
    void InjectText(std::string_view utf8);
    // The mouse as finger kMouseFingerId: button down begins the touch, moves while held
    // move it, button up ends it; moves without the button only update mousePosition.
    void InjectMouseButton(bool down, Vector2 position);
    void InjectMouseMove(Vector2 position);
    void Inject(const InputEvent& event);  // a recorded event
    // Cancels every touch and releases every held key (focus lost).
    void ReleaseAll();
    size_t pendingCount() const { return pending_.size(); }

    // Raised for every injected event with the number of the frame whose input step will
    // first see it (replays inject it again before stepping that frame).
    Event<const InputEvent&, int64_t> onInjected;

    // --- frame ---
    void Step(Scene& scene, FramePhase phase) override;
    // Applies the queued events for the frame with that number; a second call for the same
    // frame does nothing (systems that depend on fresh input may call it first).
    void ProcessFrame(int64_t frame);
    int64_t frame() const { return frame_; }  // last processed frame

private:
    enum class Outcome { Applied, Deferred, Dropped };
    Outcome ApplyTouch(const InputEvent& e);
    Outcome ApplyKey(const InputEvent& e);
    Touch* FindTouch(int fingerId);
    int64_t NextFrame() const;

    Scene* scene_ = nullptr;
    std::vector<Touch> touches_;
    std::vector<InputEvent> pending_;
    uint8_t keys_[kKeyCount] = {};  // bit 0 held, bit 1 down this frame, bit 2 up this frame
    int screenWidth_ = kDefaultScreenWidth;
    int screenHeight_ = kDefaultScreenHeight;
    std::string typedText_;
    Vector2 mousePosition_{0.0f};
    bool mousePresent_ = false;
    bool mouseHeldPending_ = false;  // as injected: decides what a mouse event becomes
    int64_t frame_ = 0;
    bool processedAny_ = false;
};

}  // namespace eng

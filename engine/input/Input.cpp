/*
 * Turns a queue of injected events into touch, key and text state that changes once per frame. The
 * Inject functions end in Inject, which checks the event, queues it and raises onInjected. In the
 * scene's input phase Step calls ProcessFrame, which ages the state of the previous frame and then
 * applies the queue through ApplyTouch and ApplyKey. Events that would hide a change already shown
 * this frame go back to the queue in their old order. A registry shared by all inputs links each
 * attached scene to its Input.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/input/TextInput.h"
#include "engine/scene/Camera.h"

namespace eng {
namespace {

// A press sets kHeld and kDown together, a release leaves kUp alone, and masking with kHeld at the
// next frame clears both one-frame bits.
constexpr uint8_t kHeld = 1, kDown = 2, kUp = 4;

// One input per scene; main thread only.
std::vector<std::pair<const Scene*, Input*>>& Registry() {
    static std::vector<std::pair<const Scene*, Input*>> registry;
    return registry;
}

// Value 0 and values from kKeyCount up are refused, so a key that passes can index keys_.
bool ValidKey(Key key) {
    int i = static_cast<int>(key);
    return i > 0 && i < kKeyCount;
}

bool IsDown(TouchPhase p) { return p != TouchPhase::Ended && p != TouchPhase::Canceled; }

}  // namespace

const char* ToString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "Unknown";
}

InputEvent InputEvent::MakeTouch(int fingerId, TouchPhase phase, Vector2 position) {
    InputEvent e;
    e.kind = Kind::Touch;
    e.fingerId = fingerId;
    e.phase = phase;
    e.position = position;
    return e;
}

InputEvent InputEvent::MakeKey(Key key, bool down) {
    InputEvent e;
    e.kind = Kind::Key;
    e.key = key;
    e.down = down;
    return e;
}

InputEvent InputEvent::MakeMousePosition(Vector2 position) {
    InputEvent e;
    e.kind = Kind::MousePosition;
    e.position = position;
    return e;
}

InputEvent InputEvent::MakeText(std::string text) {
    InputEvent e;
    e.kind = Kind::Text;
    e.text = std::move(text);
    return e;
}

Input::Input(Scene& scene) { Attach(scene); }

Input::~Input() { Detach(); }

void Input::Attach(Scene& scene) {
    if (scene_ == &scene) return;
    Detach();
    auto& reg = Registry();
    for (auto& entry : reg) {
        if (entry.first == &scene) {
            Log::Error("Input: the scene already has an input; the new one replaces it");
            // With its scene cleared, the replaced input's later Detach returns at once and can't
            // remove the new registry entry or touch the scene.
            entry.second->scene_ = nullptr;
            scene.RemoveSystem(entry.second);
            entry.second = this;
            scene_ = &scene;
            scene.AddSystem(this);
            return;
        }
    }
    reg.emplace_back(&scene, this);
    scene_ = &scene;
    scene.AddSystem(this);
}

void Input::Detach() {
    if (!scene_) return;
    auto& reg = Registry();
    reg.erase(std::remove_if(reg.begin(), reg.end(), [this](const auto& e) { return e.second == this; }), reg.end());
    scene_->RemoveSystem(this);
    scene_ = nullptr;
}

Input* Input::For(const Scene& scene) {
    for (auto& entry : Registry())
        if (entry.first == &scene) return entry.second;
    return nullptr;
}

const Touch& Input::GetTouch(int index) const {
    // Static, so the reference returned for a bad index stays valid. A reference to a real touch
    // points into touches_ and should not be kept past the next ProcessFrame.
    static const Touch kNoTouch{};
    if (index < 0 || index >= touchCount()) {
        Log::Error(Cat("Input: no touch at index ", index, " (touchCount ", touchCount(), ")"));
        return kNoTouch;
    }
    return touches_[static_cast<size_t>(index)];
}

bool Input::GetKeyDown(Key key) const { return ValidKey(key) && (keys_[static_cast<int>(key)] & kDown); }
bool Input::GetKey(Key key) const { return ValidKey(key) && (keys_[static_cast<int>(key)] & kHeld); }
bool Input::GetKeyUp(Key key) const { return ValidKey(key) && (keys_[static_cast<int>(key)] & kUp); }

bool Input::anyKeyDown() const {
    for (uint8_t k : keys_)
        if (k & kDown) return true;
    return false;
}

void Input::SetScreenSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error(Cat("Input: refused screen size ", width, "x", height));
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

Vector3 Input::WorldToScreenPoint(const Camera& camera, const Vector3& world) const {
    return camera.WorldToScreenPoint(world, float(screenWidth_), float(screenHeight_));
}

// The frame number reported to onInjected. After a processed frame it is that number plus one;
// before that it follows the scene, so a frameCount of 7 gives 8, and without a scene it is 1.
int64_t Input::NextFrame() const {
    if (processedAny_) return frame_ + 1;
    return scene_ ? scene_->time().frameCount + 1 : 1;
}

void Input::Inject(const InputEvent& event) {
    // Refusing bad keys here is what lets ApplyKey, ProcessFrame and ReleaseAll index their arrays
    // by key without a check.
    if (event.kind == InputEvent::Kind::Key && !ValidKey(event.key)) {
        Log::Warning(Cat("Input: ignored an event for key ", static_cast<int>(event.key)));
        return;
    }
    if (event.kind == InputEvent::Kind::Text) {
        InputEvent clean = event;
        clean.text = SanitizeTypedText(event.text);
        if (clean.text.empty()) return;
        pending_.push_back(clean);
        // Listeners get the sanitized copy, the same text that was queued, so a recording matches
        // what this frame's readers will see.
        onInjected.Raise(clean, NextFrame());
        return;
    }
    pending_.push_back(event);
    onInjected.Raise(event, NextFrame());
}

void Input::InjectText(std::string_view utf8) { Inject(InputEvent::MakeText(std::string(utf8))); }

void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 position) {
    Inject(InputEvent::MakeTouch(fingerId, phase, position));
}

void Input::InjectKey(Key key, bool down) { Inject(InputEvent::MakeKey(key, down)); }

// Decides by what was injected before, not by touches_, because the earlier press may still be
// queued. Down, down, up becomes Began, Moved, Ended; a further up only reports a position.
void Input::InjectMouseButton(bool down, Vector2 position) {
    if (down) {
        InjectTouch(kMouseFingerId, mouseHeldPending_ ? TouchPhase::Moved : TouchPhase::Began, position);
        mouseHeldPending_ = true;
    } else if (mouseHeldPending_) {
        InjectTouch(kMouseFingerId, TouchPhase::Ended, position);
        mouseHeldPending_ = false;
    } else {
        Inject(InputEvent::MakeMousePosition(position));
    }
}

void Input::InjectMouseMove(Vector2 position) {
    if (mouseHeldPending_)
        InjectTouch(kMouseFingerId, TouchPhase::Moved, position);
    else
        Inject(InputEvent::MakeMousePosition(position));
}

// Plays the queue forward over the current state, then adds the cancels and releases behind it.
// Nothing queued is discarded: a key press still waiting is seen first and its release in a later
// frame.
void Input::ReleaseAll() {
    // What is down once every queued event has been applied.
    std::vector<std::pair<int, Vector2>> fingers;
    for (const Touch& t : touches_)
        if (IsDown(t.phase)) fingers.emplace_back(t.fingerId, t.position);
    bool held[kKeyCount];
    for (int i = 0; i < kKeyCount; ++i) held[i] = keys_[i] & kHeld;
    for (const InputEvent& e : pending_) {
        if (e.kind == InputEvent::Kind::Key) {
            held[static_cast<int>(e.key)] = e.down;
        } else if (e.kind == InputEvent::Kind::Touch) {
            auto it = std::find_if(fingers.begin(), fingers.end(), [&](auto& f) { return f.first == e.fingerId; });
            if (IsDown(e.phase)) {
                if (it == fingers.end())
                    fingers.emplace_back(e.fingerId, e.position);
                else
                    it->second = e.position;
            } else if (it != fingers.end()) {
                fingers.erase(it);
            }
        }
    }
    // The cancel uses the finger's last queued position, so it adds no movement of its own.
    for (auto& [id, pos] : fingers) InjectTouch(id, TouchPhase::Canceled, pos);
    // Starts at 1 because Inject refuses key 0.
    for (int i = 1; i < kKeyCount; ++i)
        if (held[i]) InjectKey(static_cast<Key>(i), false);
    mouseHeldPending_ = false;
}

Touch* Input::FindTouch(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Applies one event to its finger, or returns Deferred when the finger already shows a change this
// frame that the event would overwrite. Only Began can add a finger; other phases for an unknown
// finger are dropped with a warning.
Input::Outcome Input::ApplyTouch(const InputEvent& e) {
    Touch* t = FindTouch(e.fingerId);
    if (!t) {
        if (e.phase != TouchPhase::Began) {
            Log::Warning(Cat("Input: ignored ", ToString(e.phase), " of finger ", e.fingerId, ": it is not down"));
            return Outcome::Dropped;
        }
        touches_.push_back(Touch{e.fingerId, e.position, Vector2(0.0f), TouchPhase::Began});
        return Outcome::Applied;
    }
    switch (e.phase) {
        case TouchPhase::Stationary:
            return Outcome::Applied;
        case TouchPhase::Began:
            // A finger that already began, moved or ended this frame keeps that phase, and the new
            // Began waits. Only a resting finger takes it as a move.
            if (t->phase != TouchPhase::Stationary) return Outcome::Deferred;
            Log::Warning(Cat("Input: finger ", e.fingerId, " began while down; read as a move"));
            [[fallthrough]];
        case TouchPhase::Moved:
            if (t->phase != TouchPhase::Stationary && t->phase != TouchPhase::Moved) return Outcome::Deferred;
            // A move to the same position leaves the touch Stationary, so an end queued behind it
            // can still apply in this frame.
            if (e.position != t->position) {
                // Deltas add up while the position is replaced: from x 10, moves to 13 and 18 give
                // a delta of 3 + 5 = 8.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::Moved;
            }
            return Outcome::Applied;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // An end needs a resting finger, so one that follows a Began or Moved of the same
            // frame waits for the next.
            if (t->phase != TouchPhase::Stationary) return Outcome::Deferred;
            t->deltaPosition = e.position - t->position;
            t->position = e.position;
            t->phase = e.phase;
            return Outcome::Applied;
    }
    return Outcome::Dropped;
}

// With a press and a release queued for a key that is up, the first frame stores 3 (held and
// down). The next masks that to 1 and the release makes it 4 (up), and the one after masks it to
// 0.
Input::Outcome Input::ApplyKey(const InputEvent& e) {
    uint8_t& k = keys_[static_cast<int>(e.key)];
    if (k & (kDown | kUp)) return Outcome::Deferred;  // one change per key and frame
    if (e.down && !(k & kHeld)) k = kHeld | kDown;
    if (!e.down && (k & kHeld)) k = kUp;
    return Outcome::Applied;
}

void Input::ProcessFrame(int64_t frame) {
    // frame_ starts at 0, so processedAny_ is needed to tell a first call for frame 0 from a
    // repeated one.
    if (processedAny_ && frame == frame_) return;
    processedAny_ = true;
    frame_ = frame;

    // Must come before the reset below, which would turn ended touches back into Stationary ones.
    // The removal keeps the remaining touches in order.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const Touch& t) { return !IsDown(t.phase); }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
    }
    for (uint8_t& k : keys_) k &= kHeld;
    typedText_.clear();

    // Events behind a deferred one of the same finger or key wait too, so order is kept.
    std::vector<InputEvent> later;
    std::vector<int> blockedFingers;
    bool blockedKeys[kKeyCount] = {};
    for (const InputEvent& e : pending_) {
        switch (e.kind) {
            case InputEvent::Kind::Touch: {
                // Without this check, a move queued after a deferred end could merge into the
                // current frame's move and so overtake the end.
                bool blocked = std::find(blockedFingers.begin(), blockedFingers.end(), e.fingerId) != blockedFingers.end();
                Outcome o = blocked ? Outcome::Deferred : ApplyTouch(e);
                if (o == Outcome::Deferred) {
                    if (!blocked) blockedFingers.push_back(e.fingerId);
                    later.push_back(e);
                } else if (o == Outcome::Applied && e.fingerId == kMouseFingerId) {
                    mousePosition_ = e.position;
                }
                break;
            }
            case InputEvent::Kind::Key: {
                int i = static_cast<int>(e.key);
                // The blocked test comes first so that ApplyKey, which changes the key's state,
                // doesn't run for an event that has to wait.
                if (blockedKeys[i] || ApplyKey(e) == Outcome::Deferred) {
                    blockedKeys[i] = true;
                    later.push_back(e);
                }
                break;
            }
            case InputEvent::Kind::MousePosition:
                mousePosition_ = e.position;
                mousePresent_ = true;
                break;
            case InputEvent::Kind::Text:
                typedText_ += e.text;
                break;
        }
    }
    // Only the deferred events remain, in their queued order, and are tried first in the next
    // frame, ahead of anything injected after this.
    pending_ = std::move(later);
}

void Input::Step(Scene& scene, FramePhase phase) {
    if (phase != FramePhase::Input) return;
    ProcessFrame(scene.time().frameCount);
}

}  // namespace eng

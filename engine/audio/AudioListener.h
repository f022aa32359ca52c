#pragma once
// The listener's global settings: master volume (0..1, applied by the mixer to every
// source) and pause (no source advances or sounds while set). Process-wide, like the one
// listener a game has; safe to read from the audio thread.

namespace eng {

class AudioListener {
public:
    static float volume();
    static void SetVolume(float v);  // clamped to [0, 1]
    static bool pause();
    static void SetPause(bool p);
    // Back to volume 1, not paused (tests, start-up).
    static void Reset();
};

}  // namespace eng

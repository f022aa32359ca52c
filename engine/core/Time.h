#pragma once
// Frame timing of one running scene.

#include <cstdint>

namespace eng {

struct Time {
    float deltaTime = 1.0f / 60.0f;  // duration of the last frame, seconds
    double time = 0.0;               // seconds since the scene started, at the start of this frame
    int64_t frameCount = 0;          // frames started so far
    float fixedDeltaTime = 0.0f;     // > 0: every frame lasts exactly this long (tests, replays, headless)
    float maxDeltaTime = 0.1f;       // a longer real frame is clamped to this
    // Game time runs at this rate: 0 freezes movement, physics, animation and timed routines
    // (a paused level) while frames, input and the UI go on. Takes effect from the next frame.
    float timeScale = 1.0f;
    float unscaledDeltaTime = 1.0f / 60.0f;  // the last frame's real duration (clamped), whatever the scale

    // Advances to the next frame; realSeconds is ignored when fixedDeltaTime is set.
    void BeginFrame(float realSeconds) {
        float dt = fixedDeltaTime > 0.0f ? fixedDeltaTime : realSeconds;
        if (dt > maxDeltaTime) dt = maxDeltaTime;
        if (dt < 0.0f) dt = 0.0f;
        if (frameCount > 0) time += deltaTime;
        unscaledDeltaTime = dt;
        deltaTime = timeScale > 0.0f ? dt * timeScale : 0.0f;
        ++frameCount;
    }
};

}  // namespace eng

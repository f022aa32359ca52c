#pragma once
// A sound controller on its own object in a small scene with the audio system (the null mixer
// keeps playing positions), fixed 1/60 s frames and a seeded generator. Sources get silent clips
// of a chosen length that render on demand, so loading and unloading can be watched.

#include <memory>
#include <string>
#include <vector>

#include "audio/SoundController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"

struct SoundRig {
    static constexpr float kFrame = 1.0f / 60.0f;

    eng::AudioSystem audio;  // outlives the scene
    eng::Scene scene;
    eng::Object* holder = nullptr;
    SoundController* sound = nullptr;

    explicit SoundRig(uint64_t seed = 7) {
        eng::Random::SeedShared(seed);
        eng::AudioListener::Reset();
        scene.time().fixedDeltaTime = kFrame;
        scene.AddSystem(&audio);
        scene.BeginLoading();
        holder = &scene.CreateObject("SoundController");
        sound = holder->AddComponent<SoundController>();
    }
    ~SoundRig() { scene.RemoveSystem(&audio); }

    // A source on the controller's object with a silent clip of that length.
    eng::Ref<eng::AudioSource> Source(const std::string& name, float seconds, bool streamed = true) {
        const int rate = 1000;
        const int64_t frames = static_cast<int64_t>(seconds * rate);
        auto silence = [frames] { return std::vector<float>(static_cast<size_t>(frames), 0.0f); };
        auto clip = eng::AudioClip::FromLoader(name, rate, 1, frames, silence, !streamed);
        auto* source = holder->AddComponent<eng::AudioSource>();
        source->SetClip(clip);
        return eng::Ref<eng::AudioSource>(source);
    }

    // Wakes the controller (shuffles) and runs no frame yet.
    void Wake() { scene.FinishLoading(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step();
    }
};

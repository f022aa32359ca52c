// Synthesised clips are made once, the first time something that sounds asks for them: never by
// the null mixer or a silent one, whatever is played, loaded and unloaded.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoftwareMixer.h"
#include "engine/audio/Synth.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

constexpr const char* kTune = R"({"sampleRate": 8000, "parts": [
    {"instrument": {"wave": "square"}, "notes": [{"at": 0, "note": "A4", "length": 0.5}]}]})";

// A WhenHeard clip whose loader counts its runs.
std::shared_ptr<AudioClip> Counted(std::atomic<int>& runs, bool preload) {
    return AudioClip::FromLoader(
        "counted", 8000, 1, 4000,
        [&runs] {
            ++runs;
            return std::vector<float>(4000, 0.5f);
        },
        preload, AudioClip::Rendering::WhenHeard);
}

}  // namespace

TEST(LazySynthesis, PlayingLoadingAndUnloadingMakeNoSamplesWhereNothingSounds) {
    std::atomic<int> runs{0};
    SoftwareMixer silent;
    silent.SetSilent(true);
    for (AudioMixer* mixer : {static_cast<AudioMixer*>(nullptr), static_cast<AudioMixer*>(&silent)}) {
        SCOPED_TRACE(mixer ? "a silent software mixer" : "the null mixer");
        Scene scene;
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        NullMixer null;
        AudioSystem system(mixer ? *mixer : static_cast<AudioMixer&>(null));
        scene.AddSystem(&system);
        auto* source = scene.CreateObject("Speaker").AddComponent<AudioSource>();
        auto clip = Counted(runs, false);
        source->SetClip(clip);
        EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
        source->Play();
        EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded) << "playing loads, as before";
        for (int i = 0; i < 10; ++i) scene.Step();
        EXPECT_GT(source->time(), 0.15f) << "the position still moves on";
        source->PlayOneShot(Synth::Build("tune", kTune), 0.5f);
        scene.Step();
        source->Stop();
        clip->UnloadAudioData();
        EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
        EXPECT_TRUE(clip->LoadAudioData());
        EXPECT_FALSE(clip->rendered());
        scene.RemoveSystem(&system);
    }
    EXPECT_EQ(runs.load(), 0);
}

TEST(LazySynthesis, ASoundingMixerHasThemMadeOnceOnAWorkerAndDataMakesThemAtOnce) {
    AudioListener::Reset();
    std::atomic<int> runs{0};
    Scene scene;
    scene.time().fixedDeltaTime = 1.0f / 60.0f;
    SoftwareMixer mixer;
    AudioSystem system(mixer);
    scene.AddSystem(&system);
    auto* source = scene.CreateObject("Speaker").AddComponent<AudioSource>();
    auto clip = Counted(runs, true);
    source->SetClip(clip);
    source->Play();
    // Silent until the worker is done, then the published voice sounds.
    std::vector<float> out(512);
    bool sounded = false;
    for (int frame = 0; frame < 600 && !sounded; ++frame) {
        scene.Step();
        mixer.Render(out.data(), 256);
        for (float v : out) sounded = sounded || v != 0.0f;
        if (!sounded) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(sounded);
    EXPECT_TRUE(clip->rendered());
    // Unloading keeps them: loading again makes nothing new.
    source->Stop();
    clip->UnloadAudioData();
    EXPECT_EQ(clip->data(), nullptr) << "no samples while unloaded";
    ASSERT_TRUE(clip->LoadAudioData());
    source->Play();
    scene.Step();
    EXPECT_EQ(runs.load(), 1);
    scene.RemoveSystem(&system);

    // A loaded clip on an active source is made before it is first played.
    std::atomic<int> aheadRuns{0};
    auto ahead = Counted(aheadRuns, true);
    auto* quiet = scene.CreateObject("Quiet").AddComponent<AudioSource>();
    quiet->SetClip(ahead);
    scene.AddSystem(&system);
    for (int frame = 0; frame < 600 && !ahead->rendered(); ++frame) {
        scene.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    scene.RemoveSystem(&system);
    EXPECT_TRUE(ahead->rendered());
    EXPECT_EQ(aheadRuns.load(), 1);

    // A test or a tool that asks for the samples gets them at once.
    auto tune = Synth::Build("tune", kTune);
    ASSERT_NE(tune, nullptr);
    EXPECT_FALSE(tune->rendered());
    ASSERT_NE(tune->data(), nullptr);
    EXPECT_EQ(tune->data()->size(), static_cast<size_t>(tune->samples() * tune->channels()));
    EXPECT_TRUE(tune->rendered());

    // A WhenHeard loader that answers the wrong amount fails the clip once it has run.
    auto bad = AudioClip::FromLoader("bad", 8000, 1, 10, [] { return std::vector<float>(3); }, true,
                                     AudioClip::Rendering::WhenHeard);
    EXPECT_EQ(bad->loadState(), AudioDataLoadState::Loaded);
    EXPECT_EQ(bad->data(), nullptr);
    EXPECT_EQ(bad->loadState(), AudioDataLoadState::Failed);
    EXPECT_FALSE(bad->LoadAudioData());
}

/*
 * Plays constant and ramp clips through an AudioSource in a real Scene and checks the interleaved
 * stereo floats that SoftwareMixer renders. A scene step hands the source's current state to the
 * mixer, and Render then pulls a block the way a device would, so the tests change a setting,
 * step, then render. Listener volume and pause are shared static state, which the fixture resets
 * on both sides of a test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoftwareMixer.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

struct MixerFixture : ::testing::Test {
    Scene scene;
    SoftwareMixer mixer;
    // The system is built from the mixer, so the mixer must stay declared above it.
    AudioSystem system{mixer};
    AudioSource* source = nullptr;

    MixerFixture() {
        AudioListener::Reset();
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        scene.AddSystem(&system);
        source = scene.CreateObject("Speaker").AddComponent<AudioSource>();
    }
    ~MixerFixture() override { AudioListener::Reset(); }

    std::vector<float> Render(int frames) {
        // Samples start at -9, outside the clamped range, so a frame that Render left unwritten
        // fails the checks.
        std::vector<float> out(static_cast<size_t>(frames) * 2, -9.0f);
        mixer.Render(out.data(), frames);
        return out;
    }
    static std::shared_ptr<AudioClip> Constant(float value, float seconds, int rate = 48000) {
        return AudioClip::FromSamples("dc", rate, 1, std::vector<float>(static_cast<size_t>(seconds * rate), value));
    }
};

}  // namespace

TEST_F(MixerFixture, MasterAndSourceVolumeScaleTheMix) {
    source->SetClip(Constant(0.5f, 1.0f));
    source->Play();
    scene.Step();
    struct Case {
        float master;
        float volume;
        float expected;
    };
    // Expected values are clip level times master times volume: 0.5 * 0.8 * 0.5 = 0.2.
    for (Case c : {Case{1.0f, 1.0f, 0.5f}, Case{0.8f, 1.0f, 0.4f}, Case{0.8f, 0.5f, 0.2f}, Case{0.0f, 1.0f, 0.0f}}) {
        AudioListener::SetVolume(c.master);
        source->volume = c.volume;
        scene.Step();
        auto out = Render(64);
        for (float v : out) ASSERT_NEAR(v, c.expected, 1e-6f) << "master " << c.master << " volume " << c.volume;
    }
    // A paused listener is silent.
    AudioListener::SetVolume(1.0f);
    AudioListener::SetPause(true);
    for (float v : Render(64)) ASSERT_EQ(v, 0.0f);
}

TEST_F(MixerFixture, OneShotsAddUpAndClampMuteIsSilent) {
    source->SetClip(Constant(0.5f, 1.0f));
    source->Play();
    source->PlayOneShot(Constant(0.25f, 1.0f), 2.0f);  // 0.5 more
    source->PlayOneShot(Constant(0.25f, 1.0f), 1.0f);  // 0.25 more: 1.25 -> clamped
    scene.Step();
    EXPECT_EQ(mixer.voiceCount(), 3u);
    for (float v : Render(16)) ASSERT_FLOAT_EQ(v, 1.0f);
    // Mute has to cover the one-shots too; the quietest of the three voices alone would still give
    // 0.25.
    source->mute = true;
    scene.Step();
    for (float v : Render(16)) ASSERT_EQ(v, 0.0f);
}

TEST_F(MixerFixture, ResamplesMonoToBothSidesAndStereoApart) {
    // 24 kHz ramp: every output frame is halfway between two clip frames.
    std::vector<float> ramp(2400);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 4000.0f;
    source->SetClip(AudioClip::FromSamples("ramp", 24000, 1, ramp));
    source->Play();
    scene.Step();  // published at the position after one frame: 400 clip frames
    auto out = Render(8);
    for (int i = 0; i < 8; ++i) {
        // The output runs at 48 kHz, so an output frame moves half a clip frame: i = 3 reads 401.5
        // / 4000.
        const float expected = (400.0f + 0.5f * i) / 4000.0f;
        EXPECT_NEAR(out[2 * i], expected, 1e-6f) << i;
        EXPECT_EQ(out[2 * i], out[2 * i + 1]);
    }
    // The device keeps its own cursor between frames: the next block continues.
    auto next = Render(2);
    EXPECT_NEAR(next[0], (400.0f + 4.0f) / 4000.0f, 1e-6f);

    auto* stereo = scene.CreateObject("Stereo").AddComponent<AudioSource>();
    stereo->SetClip(AudioClip::FromSamples("lr", 48000, 2, std::vector<float>{0.1f, -0.2f, 0.1f, -0.2f, 0.1f, -0.2f}));
    source->Stop();
    stereo->SetTimeSamples(0);
    // Looping is needed because the clip has three frames and a step moves on 800.
    stereo->loop = true;
    stereo->Play();
    scene.Step();
    auto lr = Render(4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(lr[2 * i], 0.1f, 1e-6f);
        EXPECT_NEAR(lr[2 * i + 1], -0.2f, 1e-6f);
    }
}

TEST_F(MixerFixture, NonLoopingVoiceEndsInTheDeviceToo) {
    source->SetClip(Constant(0.5f, 0.001f));  // 48 frames
    source->Play();
    source->SetTimeSamples(0);
    // Publish without moving on, as if the device pulled right after Play.
    mixer.Update({source}, 0.0f);
    auto out = Render(64);
    for (int i = 0; i < 48; ++i) ASSERT_FLOAT_EQ(out[2 * i], 0.5f) << i;
    for (int i = 48; i < 64; ++i) ASSERT_EQ(out[2 * i], 0.0f) << i;
    // With no new Update, the ended voice must stay silent in the next block.
    for (float v : Render(16)) ASSERT_EQ(v, 0.0f);
}

TEST_F(MixerFixture, RenderFromAnotherThreadWhileFramesRun) {
    source->SetClip(Constant(0.3f, 1.0f));
    source->loop = true;
    source->Play();
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread device([&] {
        std::vector<float> buf(512);
        while (!stop) {
            mixer.Render(buf.data(), 256);
            // Silence is allowed since the device may render before the first step publishes the
            // voice.
            for (float v : buf)
                if (v != 0.0f && std::abs(v - 0.3f) > 1e-6f) ++bad;
        }
    });
    for (int i = 0; i < 200; ++i) {
        // These one-shots are all zeros, so they change the voice list under the running device
        // without changing the sum.
        if (i % 50 == 0) source->PlayOneShot(Constant(0.0f, 0.05f));
        scene.Step();
    }
    // The device loop ends on this flag, so it must be set before the join.
    stop = true;
    device.join();
    EXPECT_EQ(bad.load(), 0);
}

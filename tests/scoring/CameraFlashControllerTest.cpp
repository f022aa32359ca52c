// The photographers' flashes: a light pulsed at random intervals, faster after a good pose,
// each flash with the shutter sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/SoundController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/scene/Object.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"
#include "scoring/CameraFlashController.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class FlashRig {
public:
    FlashRig() {
        eng::Random::SeedShared(11);
        eng::AudioListener::Reset();
        scene.time().fixedDeltaTime = kFrame;
        scene.AddSystem(&audio);
        scene.BeginLoading();
        light = scene.CreateObject("Directional Light").AddComponent<eng::Light>();
        eng::Object& soundObj = scene.CreateObject("SoundController");
        sound = soundObj.AddComponent<SoundController>();
        shutter = soundObj.AddComponent<eng::AudioSource>();
        shutter->SetClip(eng::AudioClip::FromSamples("shutter", 1000, 1, std::vector<float>(100, 0.0f)));
        sound->cameraSound = eng::Ref<eng::AudioSource>(shutter);
        flash = scene.CreateObject("CameraFlashController").AddComponent<CameraFlashController>();
        flash->directionalLight = eng::Ref<eng::Light>(light);
        flash->soundCont = eng::Ref<SoundController>(sound);
        flash->bigFlashIntensity = 3.0f;  // tell the two kinds apart
        scene.FinishLoading();
    }
    ~FlashRig() { scene.RemoveSystem(&audio); }

    struct Flash {
        int frame;
        float intensity;
        float shutterGain;  // -1: no shutter in that frame
    };
    // Steps frames and notes every frame whose light is off the regular intensity or whose
    // shutter sounded.
    std::vector<Flash> Run(int frames) {
        std::vector<Flash> out;
        for (int i = 0; i < frames; ++i) {
            ++frame;
            scene.Step();
            std::vector<eng::AudioVoice> voices;
            shutter->CollectVoices(voices);
            const float gain = voices.empty() ? -1.0f : voices.back().gain;
            if (light->intensity != flash->regularIntensity || !voices.empty())
                out.push_back(Flash{frame, light->intensity, gain});
            shutter->Stop();  // so the next frame shows only its own shutter
        }
        return out;
    }

    eng::AudioSystem audio;
    eng::Scene scene;
    eng::Light* light = nullptr;
    SoundController* sound = nullptr;
    eng::AudioSource* shutter = nullptr;
    CameraFlashController* flash = nullptr;
    int frame = 0;
};

}  // namespace

TEST(CameraFlashController, NormalFlashesLightUpForOneFrameEvery03To3SecondsWithTheShutter) {
    FlashRig rig;
    rig.flash->doingFlashes = true;
    const auto flashes = rig.Run(60 * 60);
    ASSERT_GT(flashes.size(), 15u);
    EXPECT_EQ(flashes[0].frame, 1) << "the first comes at once";
    for (size_t i = 0; i < flashes.size(); ++i) {
        EXPECT_FLOAT_EQ(flashes[i].intensity, 2.0f);
        EXPECT_FLOAT_EQ(flashes[i].shutterGain, 1.0f);
        if (i == 0) continue;
        const int gap = flashes[i].frame - flashes[i - 1].frame;
        EXPECT_GE(gap, 18) << "0.3 s";
        EXPECT_LE(gap, 181) << "3 s";
    }
}

TEST(CameraFlashController, FastModeFlashesAfterATenthOfASecondThenEvery02To06Seconds) {
    FlashRig rig;
    rig.flash->doingFlashes = true;
    rig.Run(2);  // the first normal flash is over
    rig.flash->ChangeModes(true);
    EXPECT_TRUE(rig.flash->fastMode);
    const int switched = rig.frame;
    const auto flashes = rig.Run(60 * 10);
    ASSERT_GT(flashes.size(), 16u);
    EXPECT_GE(flashes[0].frame - switched, 6);
    EXPECT_LE(flashes[0].frame - switched, 7);
    for (size_t i = 0; i < flashes.size(); ++i) {
        EXPECT_FLOAT_EQ(flashes[i].intensity, 3.0f);
        EXPECT_FLOAT_EQ(flashes[i].shutterGain, 1.5f) << "the louder shutter";
        if (i == 0) continue;
        const int gap = flashes[i].frame - flashes[i - 1].frame;
        EXPECT_GE(gap, 12) << "0.2 s";
        EXPECT_LE(gap, 37) << "0.6 s";
    }

    // Back to normal: the next flash keeps its time, then normal delays and intensity.
    rig.flash->ChangeModes(false);
    const auto after = rig.Run(60 * 30);
    ASSERT_GT(after.size(), 3u);
    for (size_t i = 1; i < after.size(); ++i) {
        EXPECT_FLOAT_EQ(after[i].intensity, 2.0f);
        EXPECT_GE(after[i].frame - after[i - 1].frame, 18);
    }
}

TEST(CameraFlashController, FlashesOffLeaveTheLightAloneAndSilent) {
    FlashRig rig;
    rig.light->intensity = 1.3f;
    rig.flash->regularIntensity = 1.3f;
    EXPECT_TRUE(rig.Run(60 * 10).empty());
    rig.flash->ChangeModes(true);
    EXPECT_TRUE(rig.Run(60 * 2).empty());
    EXPECT_FLOAT_EQ(rig.light->intensity, 1.3f);
}

TEST(CameraFlashController, SwitchingOffDuringAFlashPutsTheLightBack) {
    FlashRig rig;
    rig.flash->doingFlashes = true;
    rig.flash->flashDuration = 0.5f;  // a long flash, to stop in the middle of
    const auto lit = rig.Run(1);
    ASSERT_EQ(lit.size(), 1u);
    ASSERT_FLOAT_EQ(rig.light->intensity, 2.0f);
    rig.flash->doingFlashes = false;  // the level ended
    rig.Run(1);
    EXPECT_FLOAT_EQ(rig.light->intensity, 1.0f);
    EXPECT_FLOAT_EQ(rig.flash->timeUntilFlashEnds, 0.0f);
}

TEST(CameraFlashController, MutedSoundStillFlashes) {
    FlashRig rig;
    rig.sound->soundMute = true;
    rig.flash->doingFlashes = true;
    const auto flashes = rig.Run(60 * 5);
    ASSERT_FALSE(flashes.empty());
    for (const auto& f : flashes) EXPECT_FLOAT_EQ(f.shutterGain, -1.0f);
}

TEST(CameraFlashController, EachFlashRestartsTheGlareOfThePhotographersCamerasInTurn) {
    FlashRig rig;
    // The photographers' cameras in the level on show, each with its glare, under a tagged parent.
    eng::Object& pit = rig.scene.CreateObject("Flashes");
    pit.SetTag(rig.flash->glareTag);
    std::vector<eng::ParticleBurst*> glares;
    for (int i = 0; i < 3; ++i) {
        auto* glare = rig.scene.CreateObject("Camera", &pit).AddComponent<eng::ParticleBurst>();
        glare->playOnEnable = false;
        glares.push_back(glare);
    }
    rig.scene.Step();
    for (const auto* g : glares) EXPECT_LT(g->startTime(), -1e6) << "nothing shows before a flash";
    const size_t objects = rig.scene.roots().size();
    rig.flash->doingFlashes = true;
    rig.flash->ChangeModes(true);  // a flash 0.1 s from now, then every 0.2 to 0.6 s
    std::vector<int> order;        // which glare each flash restarted
    std::vector<double> last(3, -1e9);
    for (int i = 0; i < 60 * 4; ++i) {
        rig.scene.Step();
        for (int k = 0; k < 3; ++k)
            if (glares[size_t(k)]->startTime() != last[size_t(k)]) {
                last[size_t(k)] = glares[size_t(k)]->startTime();
                EXPECT_DOUBLE_EQ(last[size_t(k)], rig.scene.time().time);
                order.push_back(k);
            }
    }
    ASSERT_GE(order.size(), 6u);
    for (size_t k = 0; k < order.size(); ++k) EXPECT_EQ(order[k], int(k % 3)) << "in turn, not at random";
    EXPECT_EQ(rig.scene.roots().size(), objects) << "a flash makes no objects";
    // The flashes of another level: its own cameras, found when the flashes start again.
    rig.flash->doingFlashes = false;
    rig.scene.Step();
    rig.scene.DestroyImmediate(&pit);
    rig.flash->doingFlashes = true;
    rig.flash->ChangeModes(true);
    for (int i = 0; i < 60; ++i) rig.scene.Step();  // no cameras: flashes without glares
}

/*
 * Plays silent clips through an AudioSource, stepping a scene at 1/60 s, and checks where playback
 * stands after a known number of steps. A position is expected to move by pitch/60 seconds of clip
 * time per step, whatever the sample rate. The listener's pause is static state shared by all
 * scenes, so the fixture resets it before and after each test. The rest covers one-shots, pausing,
 * disabled objects, loading on demand and what a copied source keeps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

// Makes a mono clip. The sample count is cut to a whole number: 0.25 s at 22050 Hz is 5512.5 and
// becomes 5512.
std::shared_ptr<AudioClip> Silence(float seconds, int rate = 48000, const char* name = "clip") {
    return AudioClip::FromSamples(name, rate, 1, std::vector<float>(static_cast<size_t>(seconds * rate), 0.0f));
}

struct AudioFixture : ::testing::Test {
    Scene scene;
    AudioSystem system;  // its own NullMixer
    AudioSource* source = nullptr;

    AudioFixture() {
        AudioListener::Reset();
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        scene.AddSystem(&system);
        source = scene.CreateObject("Music").AddComponent<AudioSource>();
    }
    // Resets again on the way out, so a test that fails while the listener is paused does not
    // freeze the next one.
    ~AudioFixture() override { AudioListener::Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step();
    }
};

}  // namespace

// A one-second clip at 1/60 s per frame: where the end falls for each rate and pitch.
struct EndCase {
    int rate;
    float pitch;
    // One second of clip takes 60 / pitch steps: 30 at pitch 2 and 120 at pitch 0.5.
    int framesToEnd;
};
// Joins the fixture with gtest's parameter interface, so the same body runs once for each rate and
// pitch.
class ClipEnd : public AudioFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ClipEnd, StopsAndRewindsOnTheLastFrameOrWraps) {
    const EndCase c = GetParam();
    source->SetClip(Silence(1.0f, c.rate));
    source->pitch = c.pitch;
    source->Play();
    EXPECT_EQ(source->time(), 0.0f);
    Frames(c.framesToEnd - 1);
    EXPECT_TRUE(source->isPlaying());
    // The position is in seconds of the clip, not of real time: at pitch 2, 29 steps give 0.967.
    EXPECT_NEAR(source->time(), (c.framesToEnd - 1) * c.pitch / 60.0f, 1e-4f);
    EXPECT_GT(source->timeSamples(), 0);
    // The step that reaches the end both stops and rewinds, so the full length is never seen as a
    // position.
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f) << "position back at 0 after the end";
    EXPECT_EQ(source->timeSamples(), 0);
    Frames(10);
    EXPECT_EQ(source->time(), 0.0f);

    source->loop = true;
    source->Play();
    // The same number of steps brings a looping source back to the start, still playing.
    Frames(c.framesToEnd);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.0f, 1e-4f);
    Frames(c.framesToEnd / 2);
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
}

// At 48000 and 44100 Hz a step at pitch 1 is a whole number of samples, 800 and 735. At 22050 Hz,
// or at 44100 Hz and pitch 0.5, it is 367.5. Losing the half each time would leave the clip 30
// samples short after 60 steps.
INSTANTIATE_TEST_SUITE_P(RatesAndPitches, ClipEnd,
                         ::testing::Values(EndCase{48000, 1.0f, 60}, EndCase{44100, 1.0f, 60},
                                           EndCase{22050, 1.0f, 60}, EndCase{48000, 2.0f, 30},
                                           EndCase{44100, 0.5f, 120}));

TEST_F(AudioFixture, OneShotLeavesTheClipAlone) {
    source->SetClip(Silence(2.0f));
    source->Play();
    Frames(30);
    const float before = source->time();
    source->PlayOneShot(Silence(0.25f, 22050, "click"), 0.5f);
    EXPECT_EQ(source->oneShotCount(), 1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), before);
    // 14 steps are 0.233 s of the 0.25 s click, and the 15th finishes it.
    Frames(14);
    EXPECT_EQ(source->oneShotCount(), 1);
    Frames(1);  // 0.25 s
    EXPECT_EQ(source->oneShotCount(), 0);
    EXPECT_NEAR(source->time(), before + 0.25f, 1e-4f);

    // On a stopped source a one-shot plays without starting the clip.
    source->Stop();
    source->PlayOneShot(source->clip(), 1.0f);
    // isPlaying and time speak only for the source's own clip, so both stay at rest while the
    // one-shot runs.
    Frames(5);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(source->oneShotCount(), 1);
    // Several at once, each ending on its own.
    source->PlayOneShot(Silence(0.1f), 1.0f);
    // 0.1 s is 6 steps, which ends the short one. The 2 s one has run for only 11 steps and stays.
    Frames(6);
    EXPECT_EQ(source->oneShotCount(), 1);
    // Stop ends the one-shots as well as the clip.
    source->Stop();
    EXPECT_EQ(source->oneShotCount(), 0);
}

TEST_F(AudioFixture, PauseKeepsThePositionAndPlayResumes) {
    source->SetClip(Silence(1.0f));
    source->Play();
    Frames(30);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    // Time spent paused must not count, however long it is.
    Frames(100);
    EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
    source->UnPause();
    Frames(15);
    EXPECT_NEAR(source->time(), 0.75f, 1e-4f);
    // Play on a paused source resumes as UnPause; on a playing one it restarts.
    source->Pause();
    source->Play();
    EXPECT_NEAR(source->time(), 0.75f, 1e-4f);
    EXPECT_TRUE(source->isPlaying());
    source->Play();
    EXPECT_EQ(source->time(), 0.0f);
    // Stop rewinds; time set while stopped is where Play starts.
    Frames(10);
    source->Stop();
    EXPECT_EQ(source->time(), 0.0f);
    // From 0.9 s the 1 s clip has 6 steps left, so it ends exactly within the steps below.
    source->SetTime(0.9f);
    source->Play();
    Frames(6);
    EXPECT_FALSE(source->isPlaying()) << "0.1 s left";
}

TEST_F(AudioFixture, ListenerPauseFreezesEverySource) {
    source->SetClip(Silence(1.0f));
    source->Play();
    Frames(6);
    AudioListener::SetPause(true);
    // The source itself is not paused; only the listener is. If these 30 steps counted, the last
    // check would read 0.7 and not 0.2.
    Frames(30);
    EXPECT_NEAR(source->time(), 0.1f, 1e-4f);
    AudioListener::SetPause(false);
    Frames(6);
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
}

TEST_F(AudioFixture, MuteStillAdvancesPitchIsClamped) {
    source->SetClip(Silence(1.0f));
    source->mute = true;
    source->pitch = 10.0f;  // counts as 3
    source->Play();
    // Ten steps at the capped pitch of 3 are 0.5 s. At the full 10 the clip would have been over
    // after six.
    Frames(10);
    EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
}

TEST_F(AudioFixture, DisabledSourcesDoNotPlay) {
    source->SetClip(Silence(1.0f));
    source->Play();
    Frames(10);
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying()) << "disabling stops";
    ScopedLogCapture log;
    source->Play();
    EXPECT_TRUE(log->Contains("AudioSource on 'Music': Play: cannot play a disabled audio source"));
    EXPECT_FALSE(source->isPlaying());
    // Play on awake: whenever enabled again.
    source->playOnAwake = true;
    // The flag was set while the object was inactive and takes effect on this activation, with no
    // call to Play.
    source->gameObject()->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioFixture, MissingAndUnloadedClips) {
    ScopedLogCapture log;
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{
                                "AudioSource on 'Music': Play: no clip",
                                "AudioSource on 'Music': PlayOneShot was called with no clip",
                            }));
    // A loader clip that is unloaded loads again on Play.
    int loads = 0;
    // The length is given up front as 4800 samples per channel, 0.1 s at 48000 Hz. With two
    // channels the loader has to return 9600 values. The final false leaves the data unloaded
    // until it is needed.
    auto clip = AudioClip::FromLoader(
        "song", 48000, 2, 4800,
        [&] {
            ++loads;
            return std::vector<float>(9600, 0.25f);
        },
        false);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);
    source->SetClip(clip);
    source->Play();
    // The data is there as soon as Play returns, with no step in between.
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    source->Stop();
    clip->UnloadAudioData();
    EXPECT_EQ(clip->data(), nullptr);
    EXPECT_EQ(clip->samples(), 4800) << "length is known while unloaded";
    source->Play();
    // One load for each Play that found the data missing.
    EXPECT_EQ(loads, 2);
    // A loader that answers the wrong amount fails the clip.
    auto bad = AudioClip::FromLoader("bad", 48000, 1, 10, [] { return std::vector<float>(3); }, true);
    EXPECT_EQ(bad->loadState(), AudioDataLoadState::Failed);
    EXPECT_TRUE(log->Contains("AudioClip 'bad': loader made 3 samples instead of 10"));
    // Three values cannot be shared out evenly between two channels, so no clip is made at all.
    EXPECT_EQ(AudioClip::FromSamples("odd", 48000, 2, std::vector<float>(3)), nullptr);
}

TEST_F(AudioFixture, CopiedSourcesKeepSettingsNotPlayback) {
    Object& tpl = scene.CreateTemplate("Effect");
    auto* s = tpl.AddComponent<AudioSource>();
    s->SetClip(Silence(0.5f));
    s->volume = 0.3f;
    s->pitch = 1.2f;
    s->loop = true;
    Object& copy = scene.Instantiate(tpl);
    auto* c = copy.GetComponent<AudioSource>();
    ASSERT_NE(c, nullptr);
    // The copy refers to the very same clip object, so the sample data is not duplicated.
    EXPECT_EQ(c->clip(), s->clip());
    EXPECT_FLOAT_EQ(c->volume, 0.3f);
    EXPECT_FLOAT_EQ(c->pitch, 1.2f);
    EXPECT_TRUE(c->loop);
    EXPECT_FALSE(c->isPlaying());
}

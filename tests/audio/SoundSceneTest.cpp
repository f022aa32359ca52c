// Sound, feedback, flashes and the crowd in the real main scene.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio/SoundController.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Object.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/SaveGame.h"
#include "runway/LevelLoader.h"
#include "runway/PlayerController.h"
#include "runway/RunwayLocation.h"
#include "runway/RunwayPath.h"
#include "scoring/AudienceController.h"
#include "scoring/CameraFlashController.h"
#include "scoring/FeedbackController.h"
#include "tests/support/GameFixture.h"

namespace {

using Loc = GameController::Locations;

// True only when the clip's state is exactly Loaded, so any other state counts as not loaded. Both
// the source and its clip are dereferenced unchecked and must be set.
bool Loaded(const eng::Ref<eng::AudioSource>& s) { return s->clip()->loadState() == eng::AudioDataLoadState::Loaded; }

// Answers the gain of the last voice the source collects, so a test must read it right after the
// shot it means. With no voices it answers -1, which cannot match a source's non-negative volume.
float LastOneShotGain(const eng::AudioSource& s) {
    std::vector<eng::AudioVoice> voices;
    s.CollectVoices(voices);
    return voices.empty() ? -1.0f : voices.back().gain;
}

// Looks at top-level objects only, so an effect parented under something else is not counted.
// Destroyed objects can still be in the root list and are skipped. The scene keeps ownership of
// the returned pointers.
std::vector<eng::Object*> RootsNamed(const eng::Scene& scene, const std::string& name) {
    std::vector<eng::Object*> out;
    for (const auto& r : scene.roots())
        if (!r->IsDestroyed() && r->name() == name) out.push_back(r.get());
    return out;
}

TEST(SoundScene, StartUpPlaysTheMenuMusicAndPreparesTheFirstGameSong) {
    GameFixture fx;
    fx.Step(3);
    SoundController& s = *fx.main().soundCont;
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.8f);
    EXPECT_TRUE(fx.log().Contains("[SoundController] Playing menu music from start"));
    ASSERT_EQ(s.menuMusic.size(), 2u);
    ASSERT_EQ(s.gameMusic.size(), 3u);
    EXPECT_EQ(s.curMenuMusic, 0);
    EXPECT_TRUE(s.menuMusic[0]->isPlaying());
    // A position above zero shows that playback really advances over the three frames, beyond the
    // isPlaying flag.
    EXPECT_GT(s.menuMusic[0]->time(), 0.0f);
    EXPECT_TRUE(s._menuMusicPlaying);
    EXPECT_EQ(s.curGameMusic, 0);
    // Load state and rendering are separate things: this clip reports Loaded here, yet the loop at
    // the end still finds it not rendered.
    EXPECT_TRUE(Loaded(s.gameMusic[0]));
    EXPECT_FALSE(Loaded(s.gameMusic[1]));
    EXPECT_FALSE(Loaded(s.gameMusic[2]));
    EXPECT_FALSE(Loaded(s.menuMusic[1]));
    // Headless, nothing is heard, so no song is synthesised, loaded or playing.
    for (const auto* list : {&s.menuMusic, &s.gameMusic})
        for (const auto& song : *list) EXPECT_FALSE(song->clip()->rendered()) << song->clip()->name();
}

// Two fixtures run one after the other on a single in-memory store, which is declared first so
// that it outlives both. The inner block destroys the first game before the second starts, so the
// flags can only come back through the store.
TEST(SoundScene, SavedMuteFlagsComeBackAtTheNextStartUp) {
    auto store = eng::PreferenceStore::OpenInMemory();
    {
        GameFixtureOptions first;
        first.preferences = store.get();
        GameFixture fx(first);
        fx.Step();
        fx.main().soundCont->soundMute = true;
        fx.main().soundCont->musicMute = true;
        // The flags above were set straight on the controller, so this call is what writes them to
        // the store.
        fx.main().saveGame->Save(true, false, true);
    }
    GameFixtureOptions second;
    second.preferences = store.get();
    GameFixture fx(second);
    fx.Step(3);
    SoundController& s = *fx.main().soundCont;
    EXPECT_TRUE(s.soundMute);
    EXPECT_TRUE(s.musicMute);
    for (const auto& song : s.menuMusic) EXPECT_FALSE(song->isPlaying());
    EXPECT_FALSE(fx.log().Contains("[SoundController] Playing menu music from start"));
    s.Click();
    // Zero shots means that mute keeps the click from starting at all, instead of playing it at no
    // volume.
    EXPECT_EQ(s.click->oneShotCount(), 0);
}

// A test runway on PARIS with the turn under test at the origin and two emitter points:
//   0 (0,0,-8) -> 1 (0,0,-4) -> 2 (0,0,0) turn Right -> 3 (6,0,0) turn Up -> 4 (6,0,6) -> 5 (6,0,10).
class SoundSceneRun : public ::testing::Test {
protected:
    // Builds a fresh game and runway for each test. The fixture has to exist first, because the
    // level is built in its scene, under the PARIS object and from its templates.
    void SetUp() override {
        fx_.emplace();
        LevelFile f;
        f.name = "TestRunway";
        f.waypoints = {{0, 0, -8}, {0, 0, -4}, {0, 0, 0}, {6, 0, 0}, {6, 0, 6}, {6, 0, 10}};
        f.obstaclePositions = {{0, 0, -2}};
        // The two points here are why the tests expect two FX_Success or FX_Fail roots: one effect
        // for each emitter.
        f.emitters = {{2, 1.2f, -2}, {-2, 1.2f, 1}};
        f.camera.position = eng::Vector3(0.0f, 3.6f, -12.0f);
        f.camera.clampLeft = -10.0f;
        f.camera.clampRight = 10.0f;
        f.camera.clampBackward = -20.0f;
        f.camera.clampForward = 20.0f;
        RunwayLocation* paris = fx().main().locations[static_cast<size_t>(Loc::PARIS)];
        paris->Levels.emplace_back(&BuildLevel(fx().scene(), paris->object(), f, fx().main().templates));
    }
    GameFixture& fx() { return *fx_; }
    PlayerController& pc() { return fx().runner(); }
    FeedbackController& fb() { return *fx().main().fbCont; }
    SoundController& sound() { return *fx().main().soundCont; }
    // Direct children of the text parent in child order, without those already destroyed. The
    // tests take the last entry as the newest text.
    std::vector<eng::Object*> Texts() {
        std::vector<eng::Object*> out;
        for (const auto& c : fb().textParent->children())
            if (!c->IsDestroyed()) out.push_back(c.get());
        return out;
    }
    // Dereferences the label unchecked, so the object must have one on itself or below it.
    static std::string TextOf(const eng::Object& o) { return o.GetComponentInChildren<eng::Label>(true)->text; }

    // Runs until the player heads for point 2, the turn, and input is accepted again, for at most
    // 600 steps. It then puts the runner 0.1 before the turn at the origin, keeping its height. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    void ReachTurnApproach() {
        ASSERT_TRUE(fx().StartRun(Loc::PARIS, 0));
        ASSERT_TRUE(fx().StepUntil([&] { return pc().curPoint == 2 && pc().ignoringInput <= 0.0f; }, 600));
        const eng::Vector3 p(0.0f, pc().object().position().y, -0.1f);
        pc().object().SetPosition(p);
        // Kept equal to the new position, so that the runner's remembered place and its real one
        // agree after the jump.
        pc().lastPos = p;
    }

    // Empty until SetUp fills it, so fx() and the accessors built on it are valid only from then
    // on.
    std::optional<GameFixture> fx_;
};

TEST_F(SoundSceneRun, APerfectTurnFloatsItsWordOverTheHeadWithEffectsAndTheTurnSound) {
    ReachTurnApproach();
    ASSERT_EQ(fb().emitters.size(), 2u) << "found again at the run's start";
    // Counted before the swipe, so texts already on show do not disturb the check for exactly one
    // new one.
    const size_t before = Texts().size();
    pc().OnSwipe(SwipeDirection::Right);

    const auto texts = Texts();
    ASSERT_EQ(texts.size(), before + 1);
    eng::Object& text = *texts.back();
    EXPECT_EQ(TextOf(text), "<color=green>PERFECT!");
    EXPECT_FLOAT_EQ(text.localScale().x, 1.5f);
    // Checked before any frame is stepped, so this is the place where the text appears, before any
    // later movement.
    EXPECT_LT(glm::distance(text.position(), fb().head->position()), 1e-4f);
    EXPECT_EQ(RootsNamed(fx().scene(), "FX_Success").size(), 2u);
    EXPECT_TRUE(fb().successFX->activeSelf());
    EXPECT_EQ(sound().correctTurn->oneShotCount(), 1);
    EXPECT_FLOAT_EQ(LastOneShotGain(*sound().correctTurn), sound().correctTurn->volume * 1.0f);

    // Drawn on the feedback canvas inside the screen, then gone.
    fx().Step(2);
    const eng::Vector2 screen = eng::Canvas::ScreenSizeOf(&fx().scene());
    const eng::Vector2 at = text.GetComponent<eng::RectTransform>()->pivotScreenPosition();
    EXPECT_GT(at.x, 0.0f);
    EXPECT_LT(at.x, screen.x);
    EXPECT_GT(at.y, screen.y * 0.3f) << "over the model, not at its feet";
    EXPECT_LT(at.y, screen.y);
    EXPECT_FLOAT_EQ(text.GetComponent<eng::CanvasGroup>()->alpha, 1.0f);
    // The raw reference must not be used once the object is gone. This Ref turns false on
    // destruction, which is how the test sees the text disappear within the next 100 steps.
    eng::Ref<eng::Object> ref(&text);
    fx().Step(100);
    EXPECT_FALSE(ref);
}

// No swipe is sent, so the runner passes the turn and the run is lost with MissedTurn as its
// reason.
TEST_F(SoundSceneRun, AMissedTurnShowsTheMissedTurnTextAndSound) {
    ReachTurnApproach();
    ASSERT_TRUE(fx().StepUntil([&] { return pc().reasonForLoss == "MissedTurn"; }, 600));
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(TextOf(*Texts().back()), fb().missedTurnText);
    EXPECT_EQ(RootsNamed(fx().scene(), "FX_Fail").size(), 2u);
    EXPECT_TRUE(fb().failFX->activeSelf());
    EXPECT_GE(sound().missedTurn->oneShotCount(), 1);
}

TEST(SoundScene, TheFlashesPulseTheLightTheFrontEndDraws) {
    GameFixture fx;
    fx.Step();
    eng::Light* drawn = nullptr;
    // Stops at the first directional light found, and the flash controller must hold that very
    // object.
    for (eng::Light* l : fx.scene().FindAllOfType<eng::Light>())
        if (l->kind == eng::Light::Kind::Directional) {
            drawn = l;
            break;
        }
    ASSERT_TRUE(drawn);
    CameraFlashController& flash = *fx.main().flashCont;
    EXPECT_EQ(flash.directionalLight.get(), drawn);
    flash.doingFlashes = true;
    int lit = 0;
    // Steps 300 frames and counts lit frames, not flashes, so a flash lasting three frames adds
    // three.
    for (int i = 0; i < 60 * 5; ++i) {
        fx.Step();
        // The exact comparison works because the intensity must be one of two set values. A frame
        // with anything in between fails in the else branch.
        if (drawn->intensity == flash.flashIntensity) ++lit;
        else EXPECT_FLOAT_EQ(drawn->intensity, flash.regularIntensity);
    }
    EXPECT_GE(lit, 2);
    EXPECT_LT(lit, 20);
}

TEST(SoundScene, EveryLevelHasItsCrowdSeatedWhenItIsShownAndPutBackAtEachRun) {
    GameFixture fx;
    ASSERT_TRUE(fx.StartRun(Loc::LONDON, 1));
    fx.Step();
    AudienceController* crowd = fx.runner().audienceCont.get();
    ASSERT_TRUE(crowd);
    const RunwayPath* level = fx.runner().path.get();
    ASSERT_TRUE(level);
    EXPECT_TRUE(crowd->object().IsChildOf(&level->object()));
    // Also makes index 3 below valid.
    ASSERT_GT(crowd->crowdObjects.size(), 10u);

    eng::Object* fan = crowd->crowdObjects[3].get();
    const eng::Vector3 seat = fan->parent()->position();
    // Moves the fan about 2.29 units from its seat, the square root of 1 + 0.25 + 4, far beyond
    // the 1e-4 tolerance. Its parent marks the seat and stays put.
    fan->SetPosition(seat + eng::Vector3(1.0f, -0.5f, 2.0f));
    // No frame is stepped before the check, so GameStart itself has to put the crowd back.
    fx.runner().GameStart();
    EXPECT_LT(glm::distance(fan->position(), seat), 1e-4f);

    // The level's crowd murmur plays through the run.
    ASSERT_FALSE(level->ambients.empty());
    EXPECT_TRUE(level->ambients[0]->isPlaying());
    EXPECT_TRUE(level->ambients[0]->loop);
}

}  // namespace

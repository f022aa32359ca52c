/*
 * Drives a SoundController in a small scene and checks, from its audio sources and its log lines,
 * which sounds play, which songs are loaded and what it remembers between calls. A test fills the
 * source fields first, then calls Wake, which shuffles the song lists in place, and after that
 * makes the game's calls and steps time forward. Tests that need the order of the songs therefore
 * read the lists after Wake. The song tests follow the change between menu and level music and the
 * music mute; the effect tests count one-shots and look at their pitch and gain.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "tests/audio/SoundRig.h"

namespace {

using ::testing::ElementsAre;
using Source = eng::Ref<eng::AudioSource>;

// An unset source gets a name too, so it can stand in a failure message. A source that is set must
// have a clip.
std::string ClipName(const Source& s) { return s ? s->clip()->name() : std::string("(none)"); }

// Needs a source that is set and has a clip; neither is checked.
bool Loaded(const Source& s) { return s->clip()->loadState() == eng::AudioDataLoadState::Loaded; }

// The [SoundController] lines, in order.
std::vector<std::string> SoundLines(const eng::LogCapture& log) {
    // Searching backwards from position 0 can match only at the very start of the text, so the
    // rfind below is a test for the prefix.
    std::vector<std::string> out;
    for (const auto& t : log.Texts())
        if (t.rfind("[SoundController]", 0) == 0) out.push_back(t);
    return out;
}

// The start-up calls of the game flow.
void StartUp(SoundController& s) {
    // The order matters for the last two: the move takes curGameMusic from -1 to the first song,
    // and the load then prepares the song it points at, so that it is ready before the first
    // level.
    s.PlayMenuMusic();
    s.MoveToNextGameSong();
    s.LoadGameMusic();
}

// --- shuffles ---

// The same draws as the controller's shuffle, on a generator seeded alike.
std::vector<std::string> ExpectedShuffle(std::vector<std::string> names, eng::Random& rng) {
    // For four names, k is drawn from 0 to 3 and swapped with place 3, then from 0 to 2 with place
    // 2, then from 0 to 1 with place 1: three draws in all.
    int n = static_cast<int>(names.size());
    while (n > 1) {
        // Drawn before n goes down, so k can be the last place itself and a name can stay where it
        // is. Drawn afterwards, some orders could not come up.
        const int k = rng.Int(0, n);
        --n;
        std::swap(names[static_cast<size_t>(k)], names[static_cast<size_t>(n)]);
    }
    return names;
}

TEST(SoundControllerShuffle, MenuThenGameListsAreShuffledInPlaceWithTheSharedGenerator) {
    std::set<std::string> seenOrders;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SoundRig rig(seed);
        rig.sound->menuMusic = {rig.Source("M0", 1), rig.Source("M1", 1), rig.Source("M2", 1), rig.Source("M3", 1)};
        rig.sound->gameMusic = {rig.Source("G0", 1), rig.Source("G1", 1), rig.Source("G2", 1)};
        rig.Wake();

        // One generator serves both lists, in this order: the menu's four songs use up three draws
        // and the game's three songs take the next two. Shuffling the lists the other way round,
        // or drawing once more in between, would give other orders.
        eng::Random expected(seed);
        const auto menu = ExpectedShuffle({"M0", "M1", "M2", "M3"}, expected);
        const auto game = ExpectedShuffle({"G0", "G1", "G2"}, expected);
        std::vector<std::string> gotMenu, gotGame;
        for (const auto& s : rig.sound->menuMusic) gotMenu.push_back(ClipName(s));
        for (const auto& s : rig.sound->gameMusic) gotGame.push_back(ClipName(s));
        EXPECT_EQ(gotMenu, menu) << "seed " << seed;
        EXPECT_EQ(gotGame, game) << "seed " << seed;
        // The joined names, such as G1G0G2, stand for one order. Three songs have 3 * 2 * 1 = 6 of
        // them, and the seeds are fixed, so the result is the same on each run.
        seenOrders.insert(gotGame[0] + gotGame[1] + gotGame[2]);
    }
    EXPECT_EQ(seenOrders.size(), 6u) << "every order of three songs comes up";
}

TEST(SoundControllerShuffle, MasterVolumeStartsAt08) {
    SoundRig rig;
    rig.Wake();
    // The volume belongs to the listener, not to one controller, so it is asked for without the
    // rig.
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.8f);
}

// --- game playlist ---

TEST(SoundControllerGameMusic, EachLevelPlaysTheNextShuffledSongAndWrapsAround) {
    SoundRig rig;
    rig.sound->gameMusic = {rig.Source("A", 5), rig.Source("B", 5), rig.Source("C", 5)};
    rig.sound->menuMusic = {rig.Source("Menu", 60)};
    rig.Wake();
    // Whatever the shuffle made, say B, A, C: levels play it in that order and then start over.
    const std::vector<Source> order = rig.sound->gameMusic;
    StartUp(*rig.sound);
    EXPECT_EQ(rig.sound->curGameMusic, 0);

    // Four levels for three songs: level 3 gives 3 % 3 = 0, the first song again.
    for (int level = 0; level < 4; ++level) {
        const Source& expected = order[static_cast<size_t>(level % 3)];
        EXPECT_TRUE(Loaded(expected)) << "preloaded before level " << level;
        rig.sound->PlayGameMusic(GameController::Locations::LONDON);
        rig.Step(30);
        // Looks at the other songs as well, so a second one playing at the same time would be
        // noticed.
        for (const auto& s : order) EXPECT_EQ(s->isPlaying(), s == expected) << "level " << level << " " << ClipName(s);

        // Leaving a level does more than bring the menu song back: it stops and unloads the
        // level's song, moves on in the list and loads the next one, so the next level can start
        // without a wait.
        rig.sound->SwitchToMenuMusic();
        EXPECT_FALSE(expected->isPlaying());
        EXPECT_FALSE(Loaded(expected)) << "a finished level's song is unloaded";
        const Source& next = order[static_cast<size_t>((level + 1) % 3)];
        EXPECT_TRUE(Loaded(next));
    }
}

TEST(SoundControllerGameMusic, NoGameSongsIsSaidOnceAndNothingPlays) {
    SoundRig rig;
    rig.sound->menuMusic = {rig.Source("Menu", 60)};
    rig.Wake();
    eng::ScopedLogCapture log;
    StartUp(*rig.sound);
    rig.sound->PlayGameMusic(GameController::Locations::PARIS);
    rig.sound->SwitchToMenuMusic();
    // With an empty list the index stays at -1, and starting a level must cope with that.
    EXPECT_EQ(rig.sound->curGameMusic, -1);
    // The counts are exact, so a message repeated by a later call would fail here.
    EXPECT_EQ(log->Count("[SoundController] No game songs"), 1);
    EXPECT_EQ(log->Count("[SoundController] No game song at -1"), 1);
}

// --- menu playlist ---

TEST(SoundControllerMenuMusic, AnEndedSongIsFollowedByTheNextOneWrappingToTheFirst) {
    SoundRig rig;
    rig.sound->menuMusic = {rig.Source("X", 0.5f), rig.Source("Y", 0.5f), rig.Source("Z", 0.5f)};
    rig.Wake();
    const std::vector<Source> order = rig.sound->menuMusic;
    eng::ScopedLogCapture log;
    rig.sound->PlayMenuMusic();
    rig.Step();

    // Notes the song's index each time it changes, starting with the first. Four entries mean that
    // three songs have ended.
    std::vector<int32_t> songs{rig.sound->curMenuMusic};
    // The limit of 180 frames makes a playlist that is stuck fail the check below instead of
    // looping for ever.
    for (int frame = 0; frame < 60 * 3 && songs.size() < 4; ++frame) {
        rig.Step();
        if (rig.sound->curMenuMusic != songs.back()) {
            songs.push_back(rig.sound->curMenuMusic);
            // The song that ended is stopped and freed; the next one plays.
            const Source& ended = order[static_cast<size_t>(songs[songs.size() - 2])];
            EXPECT_FALSE(ended->isPlaying());
            EXPECT_FALSE(Loaded(ended));
            EXPECT_TRUE(order[static_cast<size_t>(songs.back())]->isPlaying());
        }
    }
    EXPECT_THAT(songs, ElementsAre(0, 1, 2, 0));
    EXPECT_EQ(log->Count("[SoundController] Menu music completed, moving to next song"), 3);
}

TEST(SoundControllerMenuMusic, APausedSongKeepsItsPlaceDuringALevelAndResumesAfterIt) {
    SoundRig rig;
    rig.sound->menuMusic = {rig.Source("X", 1.0f), rig.Source("Y", 1.0f)};
    rig.sound->gameMusic = {rig.Source("G", 1.0f)};
    rig.Wake();
    StartUp(*rig.sound);
    rig.Step(30);
    const Source song = rig.sound->menuMusic[0];
    const float heard = song->time();
    // The song must really be under way, or keeping its place would prove nothing: a song still at
    // 0 would pass as well.
    ASSERT_GT(heard, 0.4f);

    // Starts after the start-up calls, so the list compared below holds only the lines of entering
    // the level and leaving it.
    eng::ScopedLogCapture log;
    rig.sound->PlayGameMusic(GameController::Locations::NEWYORK);
    EXPECT_TRUE(rig.sound->menuMusicPaused);
    rig.Step(60 * 3);  // far longer than the song
    // Had the paused song run on, or had the pause been taken for its end, the index would have
    // moved to 1.
    EXPECT_EQ(rig.sound->curMenuMusic, 0);
    EXPECT_FLOAT_EQ(song->time(), heard);

    rig.sound->SwitchToMenuMusic();
    EXPECT_FALSE(rig.sound->menuMusicPaused);
    EXPECT_TRUE(song->isPlaying());
    EXPECT_FLOAT_EQ(song->time(), heard);
    // These lines and no others of the controller, in this order: the menu song pauses before the
    // game song starts, and the game music stops before the menu song goes on, so the two do not
    // sound together.
    EXPECT_THAT(SoundLines(*log), ElementsAre("[SoundController] Pausing menu music",
                                              "[SoundController] Playing game music",
                                              "[SoundController] Stopping all game music",
                                              "[SoundController] UnPausing menu music"));
}

// --- music mute ---

TEST(SoundControllerMusicMute, ALevelStartedMutedPlaysNothingAndUnmutingInTheMenusResumesTheMenuSong) {
    SoundRig rig;
    // Set before Wake, so the start-up calls already meet the mute.
    rig.sound->musicMute = true;
    rig.sound->menuMusic = {rig.Source("X", 10), rig.Source("Y", 10)};
    rig.sound->gameMusic = {rig.Source("G", 10)};
    rig.Wake();
    StartUp(*rig.sound);
    rig.Step(10);
    for (const auto& s : rig.sound->menuMusic) EXPECT_FALSE(s->isPlaying());

    rig.sound->PlayGameMusic(GameController::Locations::LONDON);
    rig.Step(10);
    // The menu song counts as paused although it was not heard. This mark is what makes the later
    // PlayMenuMusic resume it and not start it anew.
    EXPECT_TRUE(rig.sound->menuMusicPaused);
    EXPECT_FALSE(rig.sound->gameMusic[0]->isPlaying());
    rig.sound->SwitchToMenuMusic();
    EXPECT_TRUE(rig.sound->menuMusicPaused) << "still muted: nothing to resume yet";

    // The settings screen's unmute.
    eng::ScopedLogCapture log;
    rig.sound->musicMute = false;
    // PlayMenuMusic chooses by menuMusicPaused: when it is set the song goes on, otherwise it
    // starts from the beginning, as the next test shows.
    rig.sound->PlayMenuMusic();
    EXPECT_TRUE(log->Contains("[SoundController] UnPausing menu music"));
    EXPECT_FALSE(rig.sound->menuMusicPaused);
    EXPECT_TRUE(rig.sound->menuMusic[0]->isPlaying());
    rig.Step(30);
    // Being marked as playing is not enough: the time must move as well.
    EXPECT_GT(rig.sound->menuMusic[0]->time(), 0.0f);
}

TEST(SoundControllerMusicMute, StopAllMusicStopsAndFreesEverySongAndResetsTheMenuState) {
    SoundRig rig;
    rig.sound->menuMusic = {rig.Source("X", 10), rig.Source("Y", 10)};
    rig.sound->gameMusic = {rig.Source("G", 10), rig.Source("H", 10)};
    rig.Wake();
    StartUp(*rig.sound);
    rig.Step(5);
    // The level leaves the menu song paused and a game song playing, so stopping everything has to
    // deal with both states.
    rig.sound->PlayGameMusic(GameController::Locations::LONDON);
    rig.Step(5);

    eng::ScopedLogCapture log;
    rig.sound->musicMute = true;
    rig.sound->StopAllMusic();
    // The mark of the pause must go too. If it stayed, the next PlayMenuMusic would try to resume
    // a song that has been stopped and unloaded.
    EXPECT_FALSE(rig.sound->menuMusicPaused);
    EXPECT_FALSE(rig.sound->_menuMusicPlaying);
    for (const auto* list : {&rig.sound->menuMusic, &rig.sound->gameMusic})
        for (const auto& s : *list) {
            EXPECT_FALSE(s->isPlaying()) << ClipName(s);
            EXPECT_FALSE(Loaded(s)) << ClipName(s);
        }
    EXPECT_TRUE(log->Contains("[SoundController] Stopping all music"));

    // Music back on: the menu song starts from the beginning.
    rig.sound->musicMute = false;
    rig.sound->PlayMenuMusic();
    EXPECT_TRUE(log->Contains("[SoundController] Playing menu music from start"));
    EXPECT_TRUE(rig.sound->menuMusic[0]->isPlaying());
    // Read before any further step, so a song that starts anew still stands at exactly 0.
    EXPECT_FLOAT_EQ(rig.sound->menuMusic[0]->time(), 0.0f);
}

TEST(SoundControllerMusicMute, TheMenuPlaylistStandsStillWhileMusicIsMuted) {
    SoundRig rig;
    rig.sound->menuMusic = {rig.Source("X", 0.25f), rig.Source("Y", 0.25f)};
    rig.Wake();
    rig.sound->PlayMenuMusic();
    rig.Step(5);
    rig.sound->musicMute = true;  // muted without stopping: the song plays out, the list stays
    // Far longer than the rest of the song, so it ends by itself while muted. That the index stays
    // at 0 shows that this end was not taken as a reason to move on.
    rig.Step(60);
    EXPECT_EQ(rig.sound->curMenuMusic, 0);
}

// --- effects ---

struct EffectCase {
    const char* name;
    std::function<void(SoundController&)> call;
    // A pointer to a member, so one row can both fill the controller's field and find the source
    // again later.
    Source SoundController::*source;
    // The gain expected of the one-shot while the source's own volume is 1.
    float volume;
    float minPitch, maxPitch;  // 0, 0: the pitch is left alone
};

// The gain a mixer would use for the source's newest one-shot (volume * scale).
float LastOneShotGain(const eng::AudioSource& s) {
    // The last voice collected is taken as the newest. The -1 for no voice differs from each
    // volume in the table, so a missing sound cannot pass.
    std::vector<eng::AudioVoice> voices;
    s.CollectVoices(voices);
    return voices.empty() ? -1.0f : voices.back().gain;
}

TEST(SoundControllerEffects, EachEffectPlaysItsSourceOnceWithItsVolumeAndPitch) {
    // CorrectTurn and Camera are given their volume by the caller: 0.35 must arrive as 0.35, and
    // 1.5 as 1.5, so the gain is not cut off at 1.
    const std::vector<EffectCase> cases = {
        {"Click", [](SoundController& s) { s.Click(); }, &SoundController::click, 1.0f, 0.95f, 1.05f},
        {"CorrectTurn", [](SoundController& s) { s.CorrectTurn(0.35f); }, &SoundController::correctTurn, 0.35f, 0, 0},
        {"MissedTurn", [](SoundController& s) { s.MissedTurn(); }, &SoundController::missedTurn, 1.0f, 0, 0},
        {"WinGame", [](SoundController& s) { s.WinGame(); }, &SoundController::winGame, 1.0f, 0, 0},
        {"LoseGame", [](SoundController& s) { s.LoseGame(); }, &SoundController::loseGame, 1.0f, 0, 0},
        {"Jump", [](SoundController& s) { s.Jump(); }, &SoundController::jump, 1.0f, 0.95f, 1.05f},
        {"JumpBoing", [](SoundController& s) { s.JumpBoing(); }, &SoundController::jumpBoing, 1.0f, 0.95f, 1.05f},
        {"Stumble", [](SoundController& s) { s.Stumble(); }, &SoundController::stumble, 1.0f, 0, 0},
        {"SlideIn", [](SoundController& s) { s.SlideIn(); }, &SoundController::slideIn, 1.0f, 0, 0},
        {"SlideOut", [](SoundController& s) { s.SlideOut(); }, &SoundController::slideOut, 1.0f, 0, 0},
        {"Camera", [](SoundController& s) { s.Camera(1.5f); }, &SoundController::cameraSound, 1.5f, 0.95f, 1.05f},
        {"ItemPickup", [](SoundController& s) { s.ItemPickup(1.0f); }, &SoundController::itemPickup, 1.0f, 0.98f, 1.0f},
        {"Applause", [](SoundController& s) { s.Applause(); }, &SoundController::applause, 1.0f, 0, 0},
        {"WaterfallAmbient", [](SoundController& s) { s.WaterfallAmbient(); }, &SoundController::waterfallAmbient, 1.0f,
         0, 0},
        {"WaterSplash", [](SoundController& s) { s.WaterSplash(); }, &SoundController::waterSplash01, 1.0f, 0.95f, 1.05f},
        {"CoinShower", [](SoundController& s) { s.CoinShower(); }, &SoundController::coinShower, 1.0f, 0, 0},
        {"PizzaHit", [](SoundController& s) { s.PizzaHit(); }, &SoundController::pizzaHit, 1.0f, 0, 0},
    };
    SoundRig rig;
    std::vector<Source*> all;
    for (const auto& c : cases) {
        // Each clip is named after its case, so when a call plays the wrong source the failure
        // message tells which one it was.
        rig.sound->*c.source = rig.Source(c.name, 0.5f);
        all.push_back(&(rig.sound->*c.source));
    }
    rig.Wake();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::AudioSource& src = *(rig.sound->*c.source);
        // The gain is the source's volume times the scale of the call, so with 1 here it equals
        // the scale alone.
        src.volume = 1.0f;
        // The pitch is drawn at random, so each effect is called twenty times to try its range and
        // not a single lucky value.
        for (int i = 0; i < 20; ++i) {
            src.pitch = 0.5f;  // not a value any effect picks
            c.call(*rig.sound);
            if (c.maxPitch > 0.0f) {
                EXPECT_GE(src.pitch, c.minPitch);
                EXPECT_LE(src.pitch, c.maxPitch);
            } else {
                EXPECT_FLOAT_EQ(src.pitch, 0.5f);
            }
        }
        // No frame is stepped between the calls, so none of the half-second one-shots can end and
        // all twenty still count.
        EXPECT_EQ(src.oneShotCount(), 20) << "each call plays once, over the ones before";
        EXPECT_FALSE(src.isPlaying()) << "one-shots leave the source's own playback alone";
        EXPECT_FLOAT_EQ(LastOneShotGain(src), c.volume);
        for (Source* other : all)
            if (other->get() != &src) {
                EXPECT_EQ((*other)->oneShotCount(), 0) << ClipName(*other);
            }
        // Clears the one-shots. Otherwise the next case, which wants none on the other sources,
        // would find these twenty.
        src.Stop();
    }
}

TEST(SoundControllerEffects, FallingAndScreamsPickEverySourceOfTheirList) {
    SoundRig rig;
    rig.sound->fallingSounds = {rig.Source("F0", 1), rig.Source("F1", 1), rig.Source("F2", 1)};
    rig.sound->Screams = {rig.Source("S0", 1), rig.Source("S1", 1)};
    rig.Wake();
    // Time stands still in this loop, so no one-shot ends and the counts add up. 60 calls make
    // about 20 for each of the three falling sounds and 30 for each of the two screams; the floors
    // of 5 and 10 below leave room for uneven draws.
    for (int i = 0; i < 60; ++i) {
        rig.sound->FallingRandom();
        rig.sound->Scream();
        // randScream holds the source picked by the latest call, which is how its pitch can be
        // checked without knowing which one it was.
        ASSERT_TRUE(rig.sound->randScream);
        EXPECT_GE(rig.sound->randScream->pitch, 0.95f);
        EXPECT_LE(rig.sound->randScream->pitch, 1.05f);
    }
    int falls = 0;
    for (const auto& s : rig.sound->fallingSounds) {
        EXPECT_GT(s->oneShotCount(), 5) << ClipName(s);
        falls += s->oneShotCount();
    }
    // The sum shows that each call played one source, neither none nor two.
    EXPECT_EQ(falls, 60);
    for (const auto& s : rig.sound->Screams) EXPECT_GT(s->oneShotCount(), 10) << ClipName(s);
}

TEST(SoundControllerEffects, WithSoundMuteNoEffectPlaysAndNoRandomNumberIsDrawn) {
    SoundRig rig;
    rig.sound->soundMute = true;
    rig.sound->click = rig.Source("click", 1);
    rig.sound->jump = rig.Source("jump", 1);
    rig.sound->cameraSound = rig.Source("camera", 1);
    rig.sound->fallingSounds = {rig.Source("F0", 1), rig.Source("F1", 1)};
    rig.sound->Screams = {rig.Source("S0", 1)};
    rig.Wake();
    // A copy of the shared generator, not a reference. Copy and original give the same next number
    // only if nothing has drawn from the original in between.
    eng::Random probe = eng::Random::Shared();
    rig.sound->Click();
    rig.sound->Jump();
    rig.sound->Camera(1.0f);
    rig.sound->CorrectTurn(1.0f);  // no source at all: muted first
    rig.sound->FallingRandom();
    rig.sound->Scream();
    EXPECT_EQ(probe.Next(), eng::Random::Shared().Next()) << "the shared sequence is untouched";
    for (const auto* s : {&rig.sound->click, &rig.sound->jump, &rig.sound->cameraSound})
        EXPECT_EQ((*s)->oneShotCount(), 0);
    for (const auto& s : rig.sound->fallingSounds) EXPECT_EQ(s->oneShotCount(), 0);
    // No scream was picked, so the field is still empty.
    EXPECT_FALSE(rig.sound->randScream);
}

TEST(SoundControllerEffects, AMissingSourceIsSaidOnceAndNothingBreaks) {
    SoundRig rig;
    rig.Wake();
    eng::ScopedLogCapture log;
    // Three rounds, so a message written on each call would be counted 3 times and not once.
    for (int i = 0; i < 3; ++i) {
        rig.sound->Jump();
        rig.sound->Scream();
        rig.sound->FallingRandom();
    }
    EXPECT_EQ(log->Count("[SoundController] No audio source for jump"), 1);
    EXPECT_EQ(log->Count("[SoundController] No screams"), 1);
    EXPECT_EQ(log->Count("[SoundController] No falling sounds"), 1);
}

// --- the in-game mute button ---

TEST(SoundControllerMuteToggle, SilencesEverythingThroughTheMasterVolumeAndBack) {
    SoundRig rig;
    rig.sound->click = rig.Source("click", 1);
    // The names follow the mute and not the sound: muteOnSprite is the icon shown while the sound
    // is off.
    rig.sound->muteOnSprite = "SoundOffIcon";
    rig.sound->muteOffSprite = "SoundOnIcon";
    eng::Object& button = rig.scene.CreateObject("MuteButton");
    rig.sound->soundState = eng::Ref<eng::Image>(button.AddComponent<eng::Image>());
    eng::Object& text = rig.scene.CreateObject("MuteText", &button);
    auto* label = text.AddComponent<eng::Label>();
    // Refers to the object and not to its label, so the controller has to find the Label on it.
    rig.sound->muteObj = eng::Ref<eng::Object>(&text);
    rig.Wake();

    rig.sound->MuteToggle();
    EXPECT_TRUE(rig.sound->soundMute);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.0f);
    EXPECT_EQ(rig.sound->soundState->sprite, "SoundOffIcon");
    EXPECT_EQ(label->text, "Sound Off");
    rig.sound->Click();
    // The mute works in two ways: the master volume is 0, and no new effect is started either, so
    // nothing is left to be heard when the sound comes back.
    EXPECT_EQ(rig.sound->click->oneShotCount(), 0);

    rig.sound->MuteToggle();
    EXPECT_FALSE(rig.sound->soundMute);
    // Back to the 0.8 of the start-up and not to full volume.
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.8f);
    EXPECT_EQ(rig.sound->soundState->sprite, "SoundOnIcon");
    EXPECT_EQ(label->text, "Sound On");
    rig.sound->Click();
    EXPECT_EQ(rig.sound->click->oneShotCount(), 1);
}

}  // namespace

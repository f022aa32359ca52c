// The sound bank: every source of the sound controller made from the recipes in content/audio.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

#include "audio/SoundBank.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/storage/Resources.h"
#include "tests/audio/SoundRig.h"

namespace {

namespace fs = std::filesystem;
using Source = eng::Ref<eng::AudioSource>;

const fs::path kContent = fs::path(CATWALK_SOURCE_DIR) / "content";

// Points the resource root at a folder for the length of a scope. The root is shared by the whole
// process, so it must be put back or later tests would read the wrong folder. It goes back to the
// game's content, not to the value before, so these are not for nesting.
struct ContentRoot {
    explicit ContentRoot(const fs::path& root) { eng::Resources::SetRoot(root); }
    ~ContentRoot() { eng::Resources::SetRoot(kContent); }
};

// Loudest sample, or -1 when a sample is not finite or out of [-1, 1].
float Peak(const eng::AudioClip& clip) {
    // An empty clip gives 0. That and the -1 for bad samples both fail the checks for more than
    // 0.1, so one comparison finds silence as well as broken sound.
    float peak = 0.0f;
    for (float v : *clip.data()) {
        // The test for finite values is needed beside the range: a comparison with NaN is false,
        // so NaN would slip through the second half.
        if (!std::isfinite(v) || std::fabs(v) > 1.0f) return -1.0f;
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

TEST(SoundBank, TheGamesBankGivesEveryFieldASoundingClipWithoutAComplaint) {
    ContentRoot root(kContent);
    SoundRig rig;
    eng::ScopedLogCapture log;
    const SoundBankResult r = LoadSoundBank(*rig.sound);
    for (const auto& line : log->Lines()) ADD_FAILURE() << "unexpected line: " << line.text;
    EXPECT_EQ(r.failed, 0);
    SoundController& s = *rig.sound;

    // Listed by hand: a new field with an entry in the bank has to be added here too, or the count
    // of sources at the end of the test no longer agrees.
    const std::vector<const Source*> effects = {&s.click,    &s.correctTurn, &s.missedTurn,  &s.loseGame,
                                                &s.winGame,  &s.applause,    &s.falling1,    &s.jump,
                                                &s.jumpBoing, &s.stumble,    &s.slideIn,     &s.slideOut,
                                                &s.cameraSound, &s.itemPickup, &s.waterSplash01, &s.coinShower,
                                                &s.pizzaHit};
    std::vector<const Source*> all = effects;
    for (const auto* list : {&s.fallingSounds, &s.Screams}) {
        ASSERT_EQ(list->size(), 3u);
        for (const auto& src : *list) all.push_back(&src);
    }
    for (const auto& src : all) {
        ASSERT_TRUE(*src);
        const auto& clip = (*src)->clip();
        ASSERT_TRUE(clip);
        SCOPED_TRACE(clip->name());
        EXPECT_EQ(clip->loadState(), eng::AudioDataLoadState::Loaded) << "effects are ready at start-up";
        EXPECT_GT(clip->length(), 0.02f);
        EXPECT_LT(clip->length(), 4.0f);
        EXPECT_GT(Peak(*clip), 0.1f);
        EXPECT_FALSE((*src)->loop);
    }
    EXPECT_EQ(s.falling1->clip(), s.fallingSounds[0]->clip()) << "a recipe used twice is built once";
    // The samples are shared but the sources are not, so each keeps its own volume, pitch and
    // playback.
    EXPECT_NE(s.falling1.get(), s.fallingSounds[0].get());

    ASSERT_EQ(s.menuMusic.size(), 2u);
    ASSERT_EQ(s.gameMusic.size(), 3u);
    const std::vector<const Source*> extras = {&s.waterfallAmbient, &s.crowdAmbient};
    // The songs join the list only now, for the count at the end. The loop above demands loaded
    // clips of less than 4 seconds, which they are not.
    for (const auto* list : {&s.menuMusic, &s.gameMusic})
        for (const auto& src : *list) all.push_back(&src);
    for (const auto* list : {&s.menuMusic, &s.gameMusic}) {
        for (const auto& song : *list) {
            const auto& clip = song->clip();
            SCOPED_TRACE(clip->name());
            EXPECT_EQ(clip->loadState(), eng::AudioDataLoadState::Unloaded) << "songs render when needed";
            // Length and channels must be known although no sample has been rendered yet.
            EXPECT_GT(clip->length(), 20.0f);
            EXPECT_EQ(clip->channels(), 2);
            // Menu songs end (the playlist moves on); game songs loop through a level.
            EXPECT_EQ(song->loop, list == &s.gameMusic);
            // Peak needs the samples, so the song is rendered for it and unloaded again before the
            // next one takes up memory.
            ASSERT_TRUE(clip->LoadAudioData());
            EXPECT_GT(Peak(*clip), 0.1f);
            clip->UnloadAudioData();
        }
    }
    for (const auto* src : extras) {
        ASSERT_TRUE(*src);
        EXPECT_TRUE((*src)->loop);
        EXPECT_EQ((*src)->clip()->loadState(), eng::AudioDataLoadState::Unloaded);
    }
    // 17 effects, two lists of three and 5 songs make 28, and the two ambient sounds make 30.
    EXPECT_EQ(r.sources, static_cast<int>(all.size() + extras.size()));
    // The components on the holder must agree with the number reported, so no source was made
    // without being counted.
    EXPECT_EQ(static_cast<int>(rig.holder->GetComponents<eng::AudioSource>().size()), r.sources);
}

TEST(SoundBank, EveryRecipeInTheFolderIsUsedAndBuildsCleanly) {
    // A set, because several sounds may share a recipe and its name must count once.
    std::set<std::string> used;
    {
        std::ifstream in(kContent / "audio" / "SoundBank.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A plain text search, not a JSON parser: from each key it goes past the colon to the next
        // quote and takes what stands before the closing one. From "recipe": "beep" it takes beep.
        // Names must therefore hold no escaped quotes.
        for (size_t at = text.find("\"recipe\""); at != std::string::npos; at = text.find("\"recipe\"", at + 1)) {
            const size_t open = text.find('"', text.find(':', at) + 1);
            used.insert(text.substr(open + 1, text.find('"', open + 1) - open - 1));
        }
    }
    int recipes = 0;
    for (const auto& entry : fs::directory_iterator(kContent / "audio")) {
        // The bank lies in the same folder as the recipes but is itself none.
        if (entry.path().extension() != ".json" || entry.path().stem() == "SoundBank") continue;
        ++recipes;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        EXPECT_TRUE(used.count(name)) << "a recipe no sound uses";
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        eng::ScopedLogCapture log;
        EXPECT_TRUE(eng::Synth::Build(name, text, false));
        EXPECT_TRUE(log->Lines().empty()) << (log->Lines().empty() ? "" : log->Lines()[0].text);
    }
    // The loop has shown that each file is used. With equal counts the reverse holds as well: each
    // name used has its file.
    EXPECT_EQ(recipes, static_cast<int>(used.size()));
}

TEST(SoundBank, FaultyEntriesAreReportedAndTheRestStillLoads) {
    // The process id keeps two test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("catwalk_soundbank_" + std::to_string(::getpid()));
    fs::create_directories(dir / "audio");
    auto write = [&](const std::string& name, const std::string& text) { std::ofstream(dir / "audio" / name) << text; };
    write("beep.json", R"({"parts": [{"instrument": {"wave": "sine"}, "notes": [{"at": 0, "note": "A4", "length": 0.1}]}]})");
    // Valid JSON with a wave that the synth does not know, so the fault appears when the sound is
    // built and not when the file is read.
    write("broken.json", R"({"parts": [{"instrument": {"wave": "kazoo"}, "notes": []}]})");
    write("SoundBank.json", R"({
      "click": {"recipe": "beep", "volume": 0.5, "pitch": 2},
      "jump": {"recipe": "nothing_here"},
      "stumble": {"recipe": "beep", "volume": 3},
      "slideIn": {"recipe": "broken"},
      "menuMusic": {"recipe": "beep"},
      "gameMusic": [{"recipe": "beep", "loop": "yes"}, {"recipe": "beep", "loop": true, "stream": true}],
      "kazoo": {"recipe": "beep"}
    })");
    ContentRoot root(dir);
    SoundRig rig;
    eng::ScopedLogCapture log;
    const SoundBankResult r = LoadSoundBank(*rig.sound);
    SoundController& s = *rig.sound;

    // The two sources are click and the second game song, both made from beep and so sharing one
    // clip. The five failures are jump, stumble, slideIn, menuMusic and the first game song. The
    // unknown key "pitch" and the unknown field "kazoo" are logged but not counted.
    EXPECT_EQ(r.sources, 2);
    EXPECT_EQ(r.clips, 1);
    EXPECT_EQ(r.failed, 5);
    ASSERT_TRUE(s.click);
    EXPECT_FLOAT_EQ(s.click->volume, 0.5f);
    EXPECT_FALSE(s.jump);
    EXPECT_FALSE(s.stumble);
    EXPECT_FALSE(s.slideIn);
    EXPECT_TRUE(s.menuMusic.empty());
    // A faulty entry is left out of the list and leaves no empty source behind, so the good song
    // moves from place 1 to place 0.
    ASSERT_EQ(s.gameMusic.size(), 1u);
    EXPECT_TRUE(s.gameMusic[0]->loop);
    EXPECT_EQ(s.gameMusic[0]->clip(), s.click->clip()) << "one clip per recipe, loaded for the click";
    EXPECT_TRUE(log->Contains("SoundBank 'SoundBank': click: unknown key \"pitch\" ignored"));
    EXPECT_TRUE(log->Contains("SoundBank 'SoundBank': recipe 'nothing_here' not found in audio"));
    EXPECT_TRUE(log->Contains("SoundBank 'SoundBank': jump: no sound from recipe 'nothing_here'"));
    EXPECT_TRUE(log->Contains("SoundBank 'SoundBank': stumble: \"volume\" must be a number from 0 to 1"));
    EXPECT_TRUE(log->Contains("SoundBank 'SoundBank': slideIn: no sound from recipe 'broken'"));
    EXPECT_TRUE(log->Contains("SoundBank 'SoundBank': menuMusic: must be a list of entries"));
    EXPECT_TRUE(log->Contains("SoundBank 'SoundBank': gameMusic[0]: \"loop\" must be true or false"));
    EXPECT_TRUE(log->Contains("SoundBank 'SoundBank': no sound field \"kazoo\", ignored"));
    EXPECT_TRUE(log->ContainsPart("Synth 'broken'"));

    // A bank that is not there at all.
    SoundRig other;
    EXPECT_EQ(LoadSoundBank(*other.sound, "NoSuchBank").sources, 0);
    EXPECT_TRUE(log->Contains("SoundBank 'NoSuchBank': not found in audio; the game has no sound"));
    // The resource root still points here until the end of the scope, so nothing may be loaded
    // after this line.
    fs::remove_all(dir);
}

}  // namespace

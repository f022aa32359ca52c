/*
 * Builds clips from JSON recipes with Synth::Build and judges them by their samples. Pitch is
 * measured by counting zero crossings and loudness by the highest absolute sample, both over a
 * window in seconds, so the checks do not depend on exact waveforms. Other tests pin
 * repeatability, clip length, and the error line logged when a recipe is refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

using namespace eng;

namespace {

// Upward zero crossings of one channel in [from, to) seconds: about frequency * duration.
int Crossings(const AudioClip& clip, double from, double to, int channel = 0) {
    // data() is null for an unloaded or failed clip, so callers must pass a loaded one.
    const auto& s = *clip.data();
    const int ch = clip.channels();
    const int64_t a = static_cast<int64_t>(from * clip.frequency()), b = static_cast<int64_t>(to * clip.frequency());
    int n = 0;
    // Starts at 1 at the earliest because a crossing compares a sample with the one before it.
    for (int64_t i = std::max<int64_t>(a, 1); i < b && i < clip.samples(); ++i)
        if (s[(i - 1) * ch + channel] < 0.0f && s[i * ch + channel] >= 0.0f) ++n;
    return n;
}

// Highest absolute sample of one channel in [from, to) seconds. Unlike Crossings it does not stop
// at the clip's end, so the window must lie inside the clip.
float Peak(const AudioClip& clip, double from, double to, int channel = 0) {
    const auto& s = *clip.data();
    float p = 0.0f;
    for (int64_t i = static_cast<int64_t>(from * clip.frequency()); i < static_cast<int64_t>(to * clip.frequency()); ++i)
        p = std::max(p, std::fabs(s[i * clip.channels() + channel]));
    return p;
}

// Three parts use the pattern, arpeggio and note-list forms, with instruments both named and
// inline. The noise wave and the random order draw on the seed, which the repeatability test
// relies on.
constexpr const char* kBusy = R"({
  "sampleRate": 22050, "channels": 2, "bpm": 120, "seed": 7, "gain": 0.7,
  "instruments": {
    "hat": {"wave": "noise", "gain": 0.3, "envelope": {"attack": 0, "decay": 0.05, "sustain": 0, "release": 0.01},
            "filter": {"type": "highpass", "cutoff": 6000}},
    "lead": {"wave": "square", "duty": 0.25, "pan": -0.5, "vibrato": {"rate": 6, "depth": 0.3},
             "filter": {"type": "lowpass", "cutoff": 3000, "cutoffEnd": 400, "q": 2}}
  },
  "parts": [
    {"instrument": "hat", "pattern": "x x x x | x . x -", "step": 0.5, "repeat": 2},
    {"instrument": "lead", "arpeggio": {"chords": ["C4+E4+G4", "A3+C4+E4"], "order": "random", "rate": 0.25}},
    {"instrument": {"wave": "sine", "slide": -24, "envelope": {"release": 0.2}}, "notes": [{"at": 0, "note": "C3", "length": 0.5}]}
  ]
})";

}  // namespace

TEST(SynthTest, SameRecipeSameSamplesAlsoAfterReload) {
    auto a = Synth::Build("Busy", kBusy);
    auto b = Synth::Build("Busy", kBusy);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->loadState(), AudioDataLoadState::Loaded);
    // A copy is needed: data() turns null at the unload below, and the reloaded samples are
    // compared with these.
    const std::vector<float> first = *a->data();
    EXPECT_EQ(first, *b->data());
    a->UnloadAudioData();
    EXPECT_EQ(a->data(), nullptr);
    ASSERT_TRUE(a->LoadAudioData());
    EXPECT_EQ(first, *a->data());

    std::string other = kBusy;
    // The 9 is the length of the replaced text, quotes and space included; the new text is just as
    // long, so the JSON stays valid.
    other.replace(other.find("\"seed\": 7"), 9, "\"seed\": 8");
    auto c = Synth::Build("Busy", other);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(first, *c->data()) << "noise and random arpeggios follow the seed";
    // Guards against the equal buffers above simply being silent.
    EXPECT_GT(Peak(*a, 0.0, a->length()), 0.05f);
}

TEST(SynthTest, LengthInBeatsOrFromTheLastNote) {
    auto byNotes = Synth::Build("Blip", R"({"sampleRate": 8000, "parts": [
        {"instrument": {"envelope": {"release": 0.25}}, "notes": [{"at": 1, "note": "A4", "length": 0.5}]}]})");
    ASSERT_NE(byNotes, nullptr);
    // With no bpm given a beat lasts one second, and 1.75 s * 8000 = 14000.
    EXPECT_EQ(byNotes->samples(), 14000);  // 1 + 0.5 + 0.25 s
    EXPECT_EQ(byNotes->frequency(), 8000);
    EXPECT_EQ(byNotes->channels(), 1);

    auto byLength = Synth::Build("Loop", R"({"sampleRate": 8000, "bpm": 120, "length": 8, "parts": [
        {"instrument": {}, "pattern": "A4 A4", "step": 16}]})");
    ASSERT_NE(byLength, nullptr);
    EXPECT_FLOAT_EQ(byLength->length(), 4.0f) << "8 beats at 120 bpm; notes past the end are cut";

    auto lazy = Synth::Build("Lazy", R"({"parts": [{"instrument": {}, "notes": [{"at": 0, "note": "A4"}]}]})", false);
    ASSERT_NE(lazy, nullptr);
    EXPECT_EQ(lazy->loadState(), AudioDataLoadState::Unloaded);
    // The sample count is known before loading. The recipe gives no rate, note length or release,
    // and the defaults come to 22050 Hz and 1.02 s, so 22491 samples.
    EXPECT_EQ(lazy->samples(), static_cast<int64_t>(22050 * 1.02 + 0.5));
}

// One JSON object for the recipe's parts list and the pitch it must sound at. Each part has to
// sound for the full first second, because the test counts crossings over exactly that window.
struct PitchCase {
    const char* part;
    double hz;
};
class SynthPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(SynthPitch, NotesSoundAtTheirFrequency) {
    std::string recipe = std::string(R"({"sampleRate": 44100, "parts": [)") + GetParam().part + "]}";
    auto clip = Synth::Build("Tone", recipe);
    ASSERT_NE(clip, nullptr);
    // Over one second the crossing count is the frequency in Hz. The margin of 2 covers fractional
    // frequencies such as 261.63 and a period cut at either end.
    EXPECT_NEAR(Crossings(*clip, 0.0, 1.0), GetParam().hz, 2.0) << GetParam().part;
}

// Octave 1, and detune 1200 (cents), both lift A3 from 220 to 440 Hz; transpose 12 (semitones)
// lifts A4 to 880. The pattern "A4 -" fills its second with two steps of 0.5.
INSTANTIATE_TEST_SUITE_P(
    Notes, SynthPitch,
    ::testing::Values(PitchCase{R"({"instrument": {}, "notes": [{"at": 0, "note": "A4", "length": 1}]})", 440.0},
                      PitchCase{R"({"instrument": {}, "notes": [{"at": 0, "note": "C4", "length": 1}]})", 261.63},
                      PitchCase{R"({"instrument": {}, "notes": [{"at": 0, "note": "F#5", "length": 1}]})", 739.99},
                      PitchCase{R"({"instrument": {"octave": 1}, "notes": [{"at": 0, "note": "A3", "length": 1}]})", 440.0},
                      PitchCase{R"({"instrument": {}, "transpose": 12, "pattern": "A4 -", "step": 0.5})", 880.0},
                      PitchCase{R"({"instrument": {"wave": "saw"}, "notes": [{"at": 0, "freq": 1000, "length": 1}]})", 1000.0},
                      PitchCase{R"({"instrument": {"wave": "triangle", "detune": 1200}, "notes": [{"at": 0, "note": "A3", "length": 1}]})", 440.0}));

TEST(SynthTest, PatternStepsRestsAndHolds) {
    // One step is half a beat: A4 for a step, a rest, A4 held for two steps.
    auto clip = Synth::Build("Pat", R"({"sampleRate": 8000, "length": 2, "parts": [
        {"instrument": {"envelope": {"attack": 0, "release": 0}}, "pattern": "A4 . A4 -", "step": 0.5}]})");
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(Peak(*clip, 0.01, 0.49), 0.9f);
    // Exact silence in the rest depends on the zero release above; a longer one would let the
    // first note ring into it.
    EXPECT_EQ(Peak(*clip, 0.5, 1.0), 0.0f);
    EXPECT_GT(Peak(*clip, 1.01, 1.99), 0.9f);
    EXPECT_NEAR(Crossings(*clip, 1.0, 2.0), 440.0, 2.0);
}

TEST(SynthTest, ArpeggioOrderUpDown) {
    auto clip = Synth::Build("Arp", R"({"sampleRate": 44100, "length": 2, "parts": [
        {"instrument": {"envelope": {"attack": 0, "release": 0}},
         "arpeggio": {"chords": ["G4+C4+E4"], "chordLength": 2, "rate": 0.25, "order": "upDown"}}]})");
    ASSERT_NE(clip, nullptr);
    // The chord is written G4, C4, E4 but is played sorted by pitch. Going back down does not
    // repeat the top or bottom note, so the cycle is four notes long.
    const double hz[] = {261.63, 329.63, 392.00, 329.63, 261.63, 329.63, 392.00, 329.63};
    // A note lasts a quarter second, so its count is multiplied by 4 to get Hz. One miscounted
    // crossing shifts that by 4, and the margin allows two.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(Crossings(*clip, i * 0.25, (i + 1) * 0.25) * 4.0, hz[i], 8.0) << i;
}

TEST(SynthTest, PanNormalizeAndClamp) {
    auto left = Synth::Build("Left", R"({"channels": 2, "parts": [
        {"instrument": {"pan": -1}, "notes": [{"at": 0, "note": "A4", "length": 0.5}]}]})");
    ASSERT_NE(left, nullptr);
    EXPECT_GT(Peak(*left, 0.0, 0.5, 0), 0.9f);
    // Full left pan must leave exactly nothing on the right, not just little.
    EXPECT_EQ(Peak(*left, 0.0, 0.5, 1), 0.0f);

    auto norm = Synth::Build("Norm", R"({"gain": 0.5, "normalize": true, "parts": [
        {"instrument": {"gain": 0.1}, "notes": [{"at": 0, "note": "A4", "length": 0.5}]}]})");
    ASSERT_NE(norm, nullptr);
    // Normalizing scales the peak to the recipe's gain, so the instrument's own 0.1 no longer
    // shows.
    EXPECT_NEAR(Peak(*norm, 0.0, norm->length()), 0.5f, 1e-6f);

    auto loud = Synth::Build("Loud", R"({"parts": [
        {"instrument": {"gain": 4}, "pattern": "A4+C5+E5", "step": 0.5}]})");
    ASSERT_NE(loud, nullptr);
    // Three notes at gain 4 add up far beyond full scale, so the peak sits exactly at the clamp.
    EXPECT_FLOAT_EQ(Peak(*loud, 0.0, loud->length()), 1.0f);
}

TEST(SynthTest, InvalidRecipesLogOneLine) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message is a fragment looked up inside the logged line. Parts, notes and chords are
    // numbered from 0 in the messages, but pattern steps from 1, so "H2" in "C4 H2" is step 2.
    const Case cases[] = {
        {R"({"parts": [)", "not valid JSON"},
        {R"({"channels": 3, "parts": []})", "\"channels\" must be between 1 and 2"},
        {R"({"parts": [{"instrument": {"wave": "organ"}, "pattern": "C4"}]})", "parts[0].instrument: unknown \"wave\" \"organ\""},
        {R"({"parts": [{"instrument": "bass", "pattern": "C4"}]})", "parts[0]: no instrument \"bass\""},
        {R"({"parts": [{"instrument": {}, "pattern": "C4 H2"}]})", "pattern step 2: \"H2\" is not a note"},
        {R"({"parts": [{"instrument": {}, "pattern": "C4", "notes": []}]})", "exactly one of"},
        {R"({"parts": [{"instrument": {}, "notes": [{"at": 0}]}]})", "parts[0].notes[0]: a note needs exactly one of"},
        {R"({"parts": [{"instrument": {}, "arpeggio": {"chords": ["C4+X"]}}]})", "parts[0].arpeggio.chords[0]"},
        {R"({"parts": [{"instrument": {"filter": {"type": "notch"}}, "pattern": "C4"}]})", "\"type\" must be"},
        {R"({"length": 700, "parts": []})", "more than 600"},
        {R"({"instruments": [], "parts": []})", "\"instruments\" must be an object"},
    };
    for (const Case& c : cases) {
        // A fresh capture per case keeps the line count from including earlier failures.
        ScopedLogCapture log;
        EXPECT_EQ(Synth::Build("Bad", c.json), nullptr) << c.json;
        auto lines = log->Lines();
        ASSERT_EQ(lines.size(), 1u) << c.json;
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        // rfind with position 0 tests for a prefix: the line must begin with the clip's name.
        EXPECT_EQ(lines[0].text.rfind("Synth 'Bad': ", 0), 0u);
        EXPECT_NE(lines[0].text.find(c.message), std::string::npos) << lines[0].text;
    }
    ScopedLogCapture log;
    // A misspelt key is reported but does not stop the build, and an empty parts list is accepted.
    EXPECT_NE(Synth::Build("Typo", R"({"sampelRate": 8000, "parts": []})"), nullptr);
    EXPECT_TRUE(log->Contains("Synth 'Typo': top level: unknown key \"sampelRate\" ignored"));
}

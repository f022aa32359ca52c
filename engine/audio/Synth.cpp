/*
 * Turns a JSON recipe of instruments and parts into an audio clip. Build reads the settings
 * through a Reader, which remembers the first error, and a Parser expands the parts into a flat
 * list of notes in seconds, each pointing at an instrument by index. Only then is the clip's
 * length known, and the finished recipe is handed to the clip inside a loader. When that loader
 * runs, Render adds the notes one by one into a buffer and then scales and clamps the sum. The
 * output depends only on the recipe, as the random streams are seeded from it.
 */
#include "engine/audio/Synth.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"

namespace eng {

namespace {

using Json = nlohmann::json;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kMaxSeconds = 600.0;
constexpr size_t kMaxNotes = 100000;
constexpr int kFilterUpdate = 16;  // samples between coefficient updates of a sweeping filter

enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

// Times are in seconds and levels run from 0 to 1. The defaults give short ramps at both ends,
// which avoid clicks.
struct Envelope {
    double attack = 0.002;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.02;

    // Level at t seconds into a note whose key is held for gate seconds.
    double Level(double t, double gate) const {
        // Zero attack or decay is not divided by, because the test before each division then fails
        // for times from 0 on.
        auto held = [&](double x) {
            if (x < attack) return x / attack;
            // With attack 0.1, decay 0.2 and sustain 0.5, the level at 0.2 s is halfway down the
            // decay: 1 - 0.5 * 0.5 = 0.75.
            if (x < attack + decay) return 1.0 - (1.0 - sustain) * (x - attack) / decay;
            return sustain;
        };
        if (t < gate) return held(t);
        if (release <= 0.0) return 0.0;
        // The release fades from the level reached when the key goes up, not from sustain. A key
        // let go at 0.05 s of a 0.1 s attack fades from 0.5, so there is no jump.
        return std::max(0.0, held(gate) * (1.0 - (t - gate) / release));
    }
};

struct Filter {
    FilterType type = FilterType::None;
    double cutoff = 1000.0;
    double cutoffEnd = -1.0;  // < 0: no sweep
    double q = 0.7071;
};

struct Instrument {
    Wave wave = Wave::Sine;
    double duty = 0.5;
    double gain = 1.0;
    double pan = 0.0;
    double detune = 0.0;  // cents
    int octave = 0;
    double slide = 0.0;  // semitones over the note
    double vibratoRate = 0.0;
    double vibratoDepth = 0.0;  // semitones
    Envelope envelope;
    Filter filter;
};

// One sounding pitch with beats, repeats and transposition already worked out; a chord becomes
// several of these.
struct Note {
    double start = 0.0;   // seconds
    double length = 0.0;  // seconds the key is held
    double freq = 440.0;
    double gain = 1.0;
    int instrument = 0;
};

// Filled in by Synth::Build and read-only while rendering. Build sets frames last, since it may
// depend on the notes.
struct Recipe {
    int rate = 22050;
    int channels = 1;
    double gain = 1.0;
    bool normalize = false;
    uint64_t seed = 1;
    int64_t frames = 0;
    std::vector<Instrument> instruments;
    std::vector<Note> notes;
};

// --- checked JSON reading ---

class Reader {
public:
    explicit Reader(std::string clip) : clip_(std::move(clip)) {}
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

    // Keeps the first error only. The readers below do nothing once it is set, so callers can read
    // several keys in a row and test failed() once, and the message still names the first cause.
    void Fail(std::string_view where, std::string_view msg) {
        if (failed_) return;
        failed_ = true;
        error_ = where.empty() ? std::string(msg) : Cat(where, ": ", msg);
    }
    // An unknown key is only warned about, so a misspelt one leaves its default in force without
    // refusing the recipe.
    void Keys(const Json& o, std::initializer_list<std::string_view> known, std::string_view where) {
        if (!o.is_object()) return;
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                Log::Warning(Cat("Synth '", clip_, "': ", where.empty() ? std::string_view("top level") : where,
                                 ": unknown key \"", it.key(), "\" ignored"));
        }
    }
    // The pointer refers into the JSON document and is valid only while that document lives
    // unchanged.
    const Json* Get(const Json& o, std::string_view key) const {
        auto it = o.find(key);
        return it == o.end() ? nullptr : &*it;
    }
    // Number in [lo, hi]; absent keeps out.
    void Num(const Json& o, std::string_view key, double& out, double lo, double hi, std::string_view where) {
        const Json* m = Get(o, key);
        if (!m || failed_) return;
        if (!m->is_number()) return Fail(where, Cat("\"", key, "\" must be a number"));
        double v = m->get<double>();
        // The test is phrased as not inside the range, so that NaN would be refused too.
        if (!(v >= lo && v <= hi)) return Fail(where, Cat("\"", key, "\" must be between ", lo, " and ", hi));
        out = v;
    }
    void Int(const Json& o, std::string_view key, int& out, int lo, int hi, std::string_view where) {
        const Json* m = Get(o, key);
        if (!m || failed_) return;
        if (!m->is_number_integer()) return Fail(where, Cat("\"", key, "\" must be a whole number"));
        int64_t v = m->get<int64_t>();
        if (v < lo || v > hi) return Fail(where, Cat("\"", key, "\" must be between ", lo, " and ", hi));
        out = static_cast<int>(v);
    }
    void Bool(const Json& o, std::string_view key, bool& out, std::string_view where) {
        const Json* m = Get(o, key);
        if (!m || failed_) return;
        if (!m->is_boolean()) return Fail(where, Cat("\"", key, "\" must be true or false"));
        out = m->get<bool>();
    }
    // True only when a string was read. An absent key gives false without an error, so the
    // caller's default stands.
    bool Str(const Json& o, std::string_view key, std::string& out, std::string_view where) {
        const Json* m = Get(o, key);
        if (!m || failed_) return false;
        if (!m->is_string()) {
            Fail(where, Cat("\"", key, "\" must be a string"));
            return false;
        }
        out = m->get<std::string>();
        return true;
    }
    // Also false when an earlier read has failed, so a true result means that reading may go on.
    bool Object(const Json& j, std::string_view where) {
        if (!j.is_object()) Fail(where, "must be an object");
        return !failed_;
    }

private:
    std::string clip_;
    bool failed_ = false;
    std::string error_;
};

// "C4", "F#3", "Bb-1": MIDI note number (C4 = 60, A4 = 69).
std::optional<int> ParseNoteName(std::string_view s) {
    if (s.empty()) return std::nullopt;
    // Semitones above C in the same octave, indexed by letter from A.
    static constexpr int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semi = kSemis[letter - 'A'];
    size_t i = 1;
    if (i < s.size() && (s[i] == '#' || s[i] == 'b')) {
        // The result may leave 0 to 11 and still comes out right in the sum below: Cb4 is 60 - 1 =
        // 59, the same key as B3.
        semi += s[i] == '#' ? 1 : -1;
        ++i;
    }
    bool neg = false;
    if (i < s.size() && s[i] == '-') {
        neg = true;
        ++i;
    }
    // Exactly one digit must be left, so "C", "C10" and "C4x" are all refused.
    if (i >= s.size() || i + 1 < s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    int octave = s[i] - '0';
    if (neg) octave = -octave;
    // F#3 is 12 * 4 + 6 = 54, and Bb-1 is 12 * 0 + 10 = 10.
    return 12 * (octave + 1) + semi;
}

// Equal temperament: 12 semitones double the frequency, so 69 gives 440 Hz and 81 gives 880 Hz.
double MidiToFreq(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// "C4+E4+G4" -> frequencies.
std::optional<std::vector<double>> ParseChord(std::string_view token, int transpose) {
    std::vector<double> out;
    size_t pos = 0;
    // The bound includes the end of the token so that a trailing plus, as in "C4+", yields an
    // empty last part. ParseNoteName refuses that, and one bad part refuses the whole chord.
    while (pos <= token.size()) {
        size_t plus = token.find('+', pos);
        std::string_view part = token.substr(pos, plus == std::string_view::npos ? std::string_view::npos : plus - pos);
        auto midi = ParseNoteName(part);
        if (!midi) return std::nullopt;
        out.push_back(MidiToFreq(*midi + transpose));
        if (plus == std::string_view::npos) break;
        pos = plus + 1;
    }
    return out;
}

// Splits at white space and at bar lines, which count as spacing only: "C4 | E4" gives two tokens.
// The views point into the given text, which must outlive them.
std::vector<std::string_view> Tokens(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == '|')) ++i;
        size_t j = i;
        while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j])) && s[j] != '|') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Fills the recipe's instruments and notes from the JSON. Instruments has to run before Parts,
// because parts look up instruments by name among those already read.
class Parser {
public:
    Parser(Recipe& r, Reader& rd) : recipe_(r), rd_(rd) {}

    // Overwrites only what the JSON gives, so absent keys keep the defaults of the Instrument
    // passed in. On false the instrument may be half filled and must not be used.
    bool ReadInstrument(const Json& j, std::string_view where, Instrument& ins) {
        if (!rd_.Object(j, where)) return false;
        rd_.Keys(j, {"wave", "duty", "gain", "pan", "detune", "octave", "slide", "vibrato", "envelope", "filter"},
                 where);
        std::string wave;
        if (rd_.Str(j, "wave", wave, where)) {
            static const std::pair<const char*, Wave> kWaves[] = {{"sine", Wave::Sine},
                                                                  {"square", Wave::Square},
                                                                  {"triangle", Wave::Triangle},
                                                                  {"saw", Wave::Saw},
                                                                  {"noise", Wave::Noise}};
            bool ok = false;
            for (auto& [n, w] : kWaves)
                if (wave == n) {
                    ins.wave = w;
                    ok = true;
                }
            if (!ok) rd_.Fail(where, Cat("unknown \"wave\" \"", wave, "\""));
        }
        rd_.Num(j, "duty", ins.duty, 0.05, 0.95, where);
        rd_.Num(j, "gain", ins.gain, 0.0, 16.0, where);
        rd_.Num(j, "pan", ins.pan, -1.0, 1.0, where);
        rd_.Num(j, "detune", ins.detune, -1200.0, 1200.0, where);
        rd_.Int(j, "octave", ins.octave, -4, 4, where);
        rd_.Num(j, "slide", ins.slide, -96.0, 96.0, where);
        if (const Json* v = rd_.Get(j, "vibrato")) {
            std::string w = Cat(where, ".vibrato");
            if (rd_.Object(*v, w)) {
                rd_.Keys(*v, {"rate", "depth"}, w);
                rd_.Num(*v, "rate", ins.vibratoRate, 0.0, 100.0, w);
                rd_.Num(*v, "depth", ins.vibratoDepth, 0.0, 24.0, w);
            }
        }
        if (const Json* e = rd_.Get(j, "envelope")) {
            std::string w = Cat(where, ".envelope");
            if (rd_.Object(*e, w)) {
                rd_.Keys(*e, {"attack", "decay", "sustain", "release"}, w);
                rd_.Num(*e, "attack", ins.envelope.attack, 0.0, 60.0, w);
                rd_.Num(*e, "decay", ins.envelope.decay, 0.0, 60.0, w);
                rd_.Num(*e, "sustain", ins.envelope.sustain, 0.0, 1.0, w);
                rd_.Num(*e, "release", ins.envelope.release, 0.0, 60.0, w);
            }
        }
        if (const Json* f = rd_.Get(j, "filter")) {
            std::string w = Cat(where, ".filter");
            if (rd_.Object(*f, w)) {
                rd_.Keys(*f, {"type", "cutoff", "cutoffEnd", "q"}, w);
                std::string type;
                // A filter has to state its type: when the key is absent the string stays empty
                // and falls through to the error below.
                rd_.Str(*f, "type", type, w);
                if (type == "lowpass")
                    ins.filter.type = FilterType::Lowpass;
                else if (type == "highpass")
                    ins.filter.type = FilterType::Highpass;
                else if (type == "bandpass")
                    ins.filter.type = FilterType::Bandpass;
                else
                    rd_.Fail(w, "\"type\" must be \"lowpass\", \"highpass\" or \"bandpass\"");
                rd_.Num(*f, "cutoff", ins.filter.cutoff, 10.0, 40000.0, w);
                // The lowest value accepted is 10, so the negative default, meaning no sweep,
                // remains only when the key is absent.
                rd_.Num(*f, "cutoffEnd", ins.filter.cutoffEnd, 10.0, 40000.0, w);
                rd_.Num(*f, "q", ins.filter.q, 0.1, 30.0, w);
            }
        }
        return !rd_.failed();
    }

    void Instruments(const Json& root) {
        const Json* list = rd_.Get(root, "instruments");
        if (!list) return;
        if (!list->is_object()) return rd_.Fail("", "\"instruments\" must be an object of named instruments");
        for (auto it = list->begin(); it != list->end() && !rd_.failed(); ++it) {
            Instrument ins;
            if (!ReadInstrument(it.value(), Cat("instruments.", it.key()), ins)) return;
            // names_ and recipe_.instruments grow together, so a position in one is the same
            // instrument in the other.
            names_.push_back(it.key());
            recipe_.instruments.push_back(ins);
        }
    }

    // Unlike instruments, the parts are required; beat is the length of one beat in seconds.
    void Parts(const Json& root, double beat) {
        const Json* list = rd_.Get(root, "parts");
        if (!list || !list->is_array()) return rd_.Fail("", "\"parts\" must be an array");
        for (size_t i = 0; i < list->size() && !rd_.failed(); ++i) Part((*list)[i], Cat("parts[", i, "]"), beat);
    }

    void Part(const Json& p, const std::string& w, double beat) {
        if (!rd_.Object(p, w)) return;
        rd_.Keys(p, {"instrument", "start", "repeat", "transpose", "gain", "notes", "pattern", "step", "note", "arpeggio"},
                 w);
        // Instrument: a name or an inline definition.
        int ins = -1;
        const Json* ij = rd_.Get(p, "instrument");
        if (!ij) return rd_.Fail(w, "\"instrument\" is missing");
        if (ij->is_string()) {
            std::string name = ij->get<std::string>();
            for (size_t k = 0; k < names_.size(); ++k)
                if (names_[k] == name) ins = static_cast<int>(k);
            if (ins < 0) return rd_.Fail(w, Cat("no instrument \"", name, "\""));
        } else {
            Instrument inline_;
            if (!ReadInstrument(*ij, Cat(w, ".instrument"), inline_)) return;
            // An inline instrument takes an empty name to keep the two lists in step.
            names_.emplace_back();
            recipe_.instruments.push_back(inline_);
            ins = static_cast<int>(recipe_.instruments.size()) - 1;
        }
        double start = 0.0, gain = 1.0;
        int repeat = 1, transpose = 0;
        rd_.Num(p, "start", start, 0.0, 1e6, w);
        rd_.Int(p, "repeat", repeat, 1, 10000, w);
        rd_.Int(p, "transpose", transpose, -48, 48, w);
        rd_.Num(p, "gain", gain, 0.0, 16.0, w);
        // The three kinds exclude each other, so the branches below can test them in turn without
        // one hiding another.
        const int kinds = (rd_.Get(p, "notes") ? 1 : 0) + (rd_.Get(p, "pattern") ? 1 : 0) + (rd_.Get(p, "arpeggio") ? 1 : 0);
        if (kinds != 1) return rd_.Fail(w, "a part needs exactly one of \"notes\", \"pattern\" or \"arpeggio\"");
        if (rd_.failed()) return;

        // Events of one pass, in beats from the part's start; span = length of one pass.
        struct Ev {
            double at, len, freq, gain;
        };
        std::vector<Ev> evs;
        double span = 0.0;
        if (const Json* notes = rd_.Get(p, "notes")) {
            if (!notes->is_array()) return rd_.Fail(w, "\"notes\" must be an array");
            for (size_t k = 0; k < notes->size() && !rd_.failed(); ++k) {
                const Json& n = (*notes)[k];
                std::string nw = Cat(w, ".notes[", k, "]");
                if (!rd_.Object(n, nw)) return;
                rd_.Keys(n, {"at", "note", "freq", "length", "gain"}, nw);
                // A note that says nothing more starts with the part, lasts one beat and has full
                // gain.
                Ev e{0.0, 1.0, 0.0, 1.0};
                rd_.Num(n, "at", e.at, 0.0, 1e6, nw);
                rd_.Num(n, "length", e.len, 0.0, 1e6, nw);
                rd_.Num(n, "gain", e.gain, 0.0, 16.0, nw);
                std::string name;
                const bool hasName = rd_.Str(n, "note", name, nw);
                const bool hasFreq = rd_.Get(n, "freq") != nullptr;
                // Equal flags mean that both keys or neither were given. A "note" of the wrong
                // type also gets here as false, but its own error came first and is the one kept.
                if (hasName == hasFreq) return rd_.Fail(nw, "a note needs exactly one of \"note\" or \"freq\"");
                if (hasName) {
                    auto midi = ParseNoteName(name);
                    if (!midi) return rd_.Fail(nw, Cat("\"", name, "\" is not a note name like C4 or F#3"));
                    e.freq = MidiToFreq(*midi + transpose);
                } else {
                    // A frequency given in hertz is taken as it is; transpose acts on note names
                    // only.
                    rd_.Num(n, "freq", e.freq, 1.0, 40000.0, nw);
                }
                evs.push_back(e);
                // A pass lasts until its latest note ends, and the next repeat starts there. Notes
                // at 0 for 1 beat and at 1 for 0.5 give a span of 1.5.
                span = std::max(span, e.at + e.len);
            }
        } else if (const Json* pat = rd_.Get(p, "pattern")) {
            if (!pat->is_string()) return rd_.Fail(w, "\"pattern\" must be a string");
            double step = 0.25;
            rd_.Num(p, "step", step, 1e-4, 1e4, w);
            std::string hit = "C4";
            rd_.Str(p, "note", hit, w);
            if (rd_.failed()) return;
            std::vector<size_t> open;  // events the next "-" extends
            // A named copy, since the tokens are views into it and are used throughout the loop.
            const std::string text = pat->get<std::string>();
            auto toks = Tokens(text);
            for (size_t k = 0; k < toks.size(); ++k) {
                std::string_view t = toks[k];
                if (t == ".") {
                    // A rest closes the open notes, so a "-" straight after it lengthens nothing.
                    open.clear();
                } else if (t == "-") {
                    // All notes of a chord are held on together. With step 0.25, "C4 - . E4" holds
                    // C4 from 0 to 0.5 and starts E4 at 0.75.
                    for (size_t idx : open) evs[idx].len += step;
                } else {
                    auto chord = ParseChord(t == "x" ? std::string_view(hit) : t, transpose);
                    if (!chord)
                        return rd_.Fail(w, Cat("pattern step ", k + 1, ": \"", t,
                                               "\" is not a note, chord (C4+E4), \"x\", \"-\" or \".\""));
                    open.clear();
                    for (double f : *chord) {
                        open.push_back(evs.size());
                        evs.push_back(Ev{static_cast<double>(k) * step, step, f, 1.0});
                    }
                }
            }
            // Counts all tokens, so rests at the end keep their time when the part repeats.
            span = static_cast<double>(toks.size()) * step;
        } else if (const Json* arp = rd_.Get(p, "arpeggio")) {
            std::string aw = Cat(w, ".arpeggio");
            if (!rd_.Object(*arp, aw)) return;
            rd_.Keys(*arp, {"chords", "chordLength", "rate", "noteLength", "order"}, aw);
            double chordLen = 1.0, rate = 0.125, noteLen = -1.0;
            rd_.Num(*arp, "chordLength", chordLen, 1e-4, 1e4, aw);
            rd_.Num(*arp, "rate", rate, 1e-4, 1e4, aw);
            rd_.Num(*arp, "noteLength", noteLen, 1e-4, 1e4, aw);
            // The negative start value marks an absent noteLength, which makes each note last
            // until the next one begins.
            if (noteLen < 0.0) noteLen = rate;
            std::string order = "up";
            rd_.Str(*arp, "order", order, aw);
            if (order != "up" && order != "down" && order != "upDown" && order != "random")
                return rd_.Fail(aw, "\"order\" must be \"up\", \"down\", \"upDown\" or \"random\"");
            const Json* chords = rd_.Get(*arp, "chords");
            if (!chords || !chords->is_array() || chords->empty())
                return rd_.Fail(aw, "\"chords\" must be a non-empty array of chords like \"C4+E4+G4\"");
            if (rd_.failed()) return;
            // The notes made so far enter the seed, so random arpeggios with different numbers of
            // notes before them get different seeds, while the same recipe gives the same notes
            // again.
            Random rng(recipe_.seed * 0x9E3779B97F4A7C15ull + 0x51ED + recipe_.notes.size());
            // The small addition keeps rounding from losing a note: 0.3 / 0.1 comes out just below
            // 3 in doubles and would be floored to 2. A rate longer than the chord still gives one
            // note.
            const int perChord = std::max(1, static_cast<int>(std::floor(chordLen / rate + 1e-9)));
            for (size_t c = 0; c < chords->size(); ++c) {
                const Json& cj = (*chords)[c];
                auto chord = cj.is_string() ? ParseChord(cj.get<std::string>(), transpose) : std::nullopt;
                if (!chord) return rd_.Fail(Cat(aw, ".chords[", c, "]"), "must be a chord like \"C4+E4+G4\"");
                std::vector<double> notes = *chord;
                // Sorting makes "up" and "down" follow pitch, whatever order the chord was written
                // in.
                std::sort(notes.begin(), notes.end());
                if (order == "down") std::reverse(notes.begin(), notes.end());
                // Adds the inner notes in falling order, so C E G becomes C E G E and neither end
                // sounds twice when the cycle repeats. Two notes alternate already, and with a
                // single note size() - 2 would wrap around.
                if (order == "upDown" && notes.size() > 2)
                    for (size_t k = notes.size() - 2; k >= 1; --k) notes.push_back(notes[k]);
                // The cycle starts afresh with each chord and may be cut short: 8 steps over 3
                // notes play 1 2 3 1 2 3 1 2.
                for (int s = 0; s < perChord; ++s) {
                    double f = order == "random"
                                   ? notes[static_cast<size_t>(rng.Int(0, static_cast<int>(notes.size())))]
                                   : notes[static_cast<size_t>(s) % notes.size()];
                    evs.push_back(Ev{static_cast<double>(c) * chordLen + s * rate, noteLen, f, 1.0});
                }
            }
            span = static_cast<double>(chords->size()) * chordLen;
        }
        if (rd_.failed()) return;
        for (int r = 0; r < repeat; ++r) {
            for (const Ev& e : evs) {
                // The limit covers all parts together and is tested for each note, so large repeat
                // counts stop early instead of filling memory.
                if (recipe_.notes.size() >= kMaxNotes) return rd_.Fail(w, Cat("more than ", kMaxNotes, " notes"));
                Note n;
                // Beats become seconds here. With start 4, span 2 and 0.5 s per beat, an event at
                // 1 in the third pass starts at (4 + 2 * 2 + 1) * 0.5 = 4.5 s.
                n.start = (start + r * span + e.at) * beat;
                n.length = e.len * beat;
                n.freq = e.freq;
                n.gain = e.gain * gain;
                n.instrument = ins;
                recipe_.notes.push_back(n);
            }
        }
    }

private:
    Recipe& recipe_;
    Reader& rd_;
    std::vector<std::string> names_;  // instrument names, "" for inline ones
};

// --- rendering ---

struct Biquad {
    // The initial coefficients pass the input through unchanged.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The last two inputs and outputs. Set leaves them alone, so a sweep can change coefficients
    // in mid-note without restarting the filter.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    void Set(FilterType type, double cutoff, double q, double rate) {
        // The upper limit stays below half the sample rate, where the formulas need it: at 22050
        // Hz a cutoff of 40000 becomes 9922.5.
        cutoff = std::clamp(cutoff, 10.0, 0.45 * rate);
        const double w0 = kTwoPi * cutoff / rate;
        const double cw = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        double nb0 = 1, nb1 = 0, nb2 = 0;
        switch (type) {
            case FilterType::Lowpass: nb0 = (1 - cw) / 2, nb1 = 1 - cw, nb2 = (1 - cw) / 2; break;
            case FilterType::Highpass: nb0 = (1 + cw) / 2, nb1 = -(1 + cw), nb2 = (1 + cw) / 2; break;
            case FilterType::Bandpass: nb0 = alpha, nb1 = 0, nb2 = -alpha; break;
            case FilterType::None: return;
        }
        // Dividing by a0 here saves a division per sample in Run.
        b0 = nb0 / a0, b1 = nb1 / a0, b2 = nb2 / a0, a1 = -2 * cw / a0, a2 = (1 - alpha) / a0;
    }
    double Run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values must move first, or x2 and y2 would receive the new sample.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// Adds one note to the buffer, on top of what earlier notes left there. The index is the note's
// place in the recipe and serves only to seed its noise.
void RenderNote(const Recipe& r, const Note& n, size_t index, std::vector<float>& out) {
    const Instrument& ins = r.instruments[static_cast<size_t>(n.instrument)];
    const double rate = r.rate;
    const int64_t s0 = static_cast<int64_t>(std::llround(n.start * rate));
    // The note sounds on through its release after the key goes up.
    const double total = n.length + ins.envelope.release;
    // Cut at the end of the clip, which keeps the writes below inside the buffer; an explicit
    // length may end before the notes do.
    const int64_t s1 = std::min(r.frames, s0 + static_cast<int64_t>(std::ceil(total * rate)));
    if (s0 >= s1) return;
    // Each note has its own generator, so its noise does not depend on how many samples other
    // notes drew.
    Random rng(r.seed * 0x9E3779B97F4A7C15ull + index);
    const double base = n.freq * std::pow(2.0, ins.octave + ins.detune / 1200.0);
    const double gain = ins.gain * n.gain;
    // Panning only lowers the far side: 0.25 gives left 0.75 and right 1, and the centre leaves
    // both at full level.
    const double left = ins.pan <= 0.0 ? 1.0 : 1.0 - ins.pan;
    const double right = ins.pan >= 0.0 ? 1.0 : 1.0 + ins.pan;
    const bool sweep = ins.filter.type != FilterType::None && ins.filter.cutoffEnd > 0.0;
    Biquad filter;
    filter.Set(ins.filter.type, ins.filter.cutoff, ins.filter.q, rate);
    double phase = 0.0;
    for (int64_t s = s0; s < s1; ++s) {
        const double t = static_cast<double>(s - s0) / rate;
        // Progress of slide and sweep over the held time, staying at 1 during the release. A note
        // of no length counts as complete, which avoids dividing by zero.
        const double through = n.length > 0.0 ? std::min(1.0, t / n.length) : 1.0;
        double semis = ins.slide * through;
        if (ins.vibratoDepth > 0.0) semis += ins.vibratoDepth * std::sin(kTwoPi * ins.vibratoRate * t);
        const double freq = semis != 0.0 ? base * std::pow(2.0, semis / 12.0) : base;
        double v = 0.0;
        switch (ins.wave) {
            case Wave::Sine: v = std::sin(kTwoPi * phase); break;
            case Wave::Square: v = phase < ins.duty ? 1.0 : -1.0; break;
            // Rises from -1 at phase 0 to 1 at 0.5 and falls back: phase 0.25 and 0.75 both give
            // 0.
            case Wave::Triangle: v = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase; break;
            case Wave::Saw: v = 2.0 * phase - 1.0; break;
            case Wave::Noise: v = rng.RealD(-1.0, 1.0); break;
        }
        // Summing the phase, instead of computing it from t, keeps the wave continuous while slide
        // or vibrato changes the frequency.
        phase += freq / rate;
        // Brings the phase back into 0 to 1, which the wave shapes above rely on.
        phase -= std::floor(phase);
        if (ins.filter.type != FilterType::None) {
            // The sweep moves by equal ratios, not equal steps: from 100 to 10000 Hz it stands at
            // 1000 halfway. Updating every kFilterUpdate samples saves the costly recomputation in
            // between.
            if (sweep && (s - s0) % kFilterUpdate == 0)
                filter.Set(ins.filter.type, ins.filter.cutoff * std::pow(ins.filter.cutoffEnd / ins.filter.cutoff, through),
                           ins.filter.q, rate);
            v = filter.Run(v);
        }
        // The envelope comes after the filter, so the filter's ringing fades out with the note as
        // well.
        v *= gain * ins.envelope.Level(t, n.length);
        // A mono clip ignores pan and takes the signal at full level.
        if (r.channels == 1) {
            out[static_cast<size_t>(s)] += static_cast<float>(v);
        } else {
            out[static_cast<size_t>(2 * s)] += static_cast<float>(v * left);
            out[static_cast<size_t>(2 * s + 1)] += static_cast<float>(v * right);
        }
    }
}

// Notes are summed without a limit first and clamped only at the end, so that the peak is measured
// on the true sum.
std::vector<float> Render(const Recipe& r) {
    std::vector<float> out(static_cast<size_t>(r.frames) * static_cast<size_t>(r.channels), 0.0f);
    for (size_t i = 0; i < r.notes.size(); ++i) RenderNote(r, r.notes[i], i, out);
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    // With normalize, gain is the peak to reach: a peak of 2 and a gain of 0.8 scale by 0.4. A
    // silent buffer has no peak to divide by and takes the plain gain.
    const double scale = r.normalize && peak > 0.0f ? r.gain / peak : r.gain;
    for (float& v : out) v = std::clamp(static_cast<float>(v * scale), -1.0f, 1.0f);
    return out;
}

}  // namespace

// Returns null with an error line when the recipe is refused. Nothing is rendered here, so
// mistakes in the recipe show at once while the cost comes when the samples are first asked for.
std::shared_ptr<AudioClip> Synth::Build(std::string name, std::string_view recipeJson, bool preload) {
    auto fail = [&](std::string_view msg) -> std::shared_ptr<AudioClip> {
        Log::Error(Cat("Synth '", name, "': ", msg));
        return nullptr;
    };
    Json root;
    try {
        root = Json::parse(recipeJson.begin(), recipeJson.end());
    } catch (const Json::exception& e) {
        return fail(Cat("not valid JSON (", e.what(), ")"));
    }
    auto recipe = std::make_shared<Recipe>();
    Reader rd(name);
    if (!rd.Object(root, "")) return fail(rd.error());
    rd.Keys(root, {"sampleRate", "channels", "bpm", "length", "gain", "normalize", "seed", "instruments", "parts"}, "");
    // At the default of 60 beats per minute a beat is one second, so a recipe without bpm is
    // written in seconds. The negative length marks an absent key.
    double bpm = 60.0, length = -1.0;
    int seed = 1;
    rd.Int(root, "sampleRate", recipe->rate, 8000, 96000, "");
    rd.Int(root, "channels", recipe->channels, 1, 2, "");
    rd.Num(root, "bpm", bpm, 1.0, 1000.0, "");
    rd.Num(root, "length", length, 0.0, 1e6, "");
    rd.Num(root, "gain", recipe->gain, 0.0, 16.0, "");
    rd.Bool(root, "normalize", recipe->normalize, "");
    rd.Int(root, "seed", seed, 0, 2147483647, "");
    recipe->seed = static_cast<uint64_t>(seed);
    const double beat = 60.0 / bpm;
    Parser parser(*recipe, rd);
    if (!rd.failed()) parser.Instruments(root);
    if (!rd.failed()) parser.Parts(root, beat);
    if (rd.failed()) return fail(rd.error());
    // A given length is in beats and cuts off or pads the notes. Otherwise the clip lasts until
    // the last release has faded, so a recipe without notes gets length 0.
    double seconds = length >= 0.0 ? length * beat : 0.0;
    if (length < 0.0) {
        for (const Note& n : recipe->notes)
            seconds = std::max(seconds, n.start + n.length +
                                            recipe->instruments[static_cast<size_t>(n.instrument)].envelope.release);
    }
    // Checked before the conversion to frames, so the buffer Render allocates later stays bounded.
    if (seconds > kMaxSeconds) return fail(Cat("the clip would last ", seconds, " s, more than ", kMaxSeconds));
    // Rounds up so that the tail is kept, but a product a hair above a whole number, such as
    // 2205.0000000002, gives 2205 and not 2206.
    recipe->frames = static_cast<int64_t>(std::ceil(seconds * recipe->rate - 1e-6));
    // The loader shares ownership, because it may run on a worker thread long after this function
    // has returned; the recipe is not changed from here on.
    std::shared_ptr<const Recipe> shared = recipe;
    return AudioClip::FromLoader(std::move(name), recipe->rate, recipe->channels, recipe->frames,
                                 [shared] { return Render(*shared); }, preload, AudioClip::Rendering::WhenHeard);
}

}  // namespace eng

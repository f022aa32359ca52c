/*
 * Turns a run's input into text lines and back. Recording writes an encoded header, subscribes to
 * an input's injected events and appends one encoded line for each; loading checks the header,
 * then each event line, and gives up at the first bad one. Playback injects the parsed events by
 * frame number through a cursor that only moves forward. Encoders and parsers share key names and
 * value types, so a change on one side needs its match on the other.
 */
#include "app/Replay.h"

#include <climits>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/NumberCast.h"
#include "engine/core/PrivateFile.h"
#include "engine/core/Text.h"
#include "engine/input/Key.h"

namespace {

using nlohmann::json;

// Compares with the names ToString gives, the same ones EncodeReplayEvent writes, so both
// directions stay in step; the match is exact, case included.
std::optional<eng::TouchPhase> PhaseFromName(const std::string& name) {
    for (auto p : {eng::TouchPhase::Began, eng::TouchPhase::Moved, eng::TouchPhase::Stationary,
                   eng::TouchPhase::Ended, eng::TouchPhase::Canceled})
        if (name == eng::ToString(p)) return p;
    return std::nullopt;
}

std::string IsoUtc(const eng::DateTime& t) {
    char buf[64];
    // %07d pads the tick fraction: 5 ticks must come out as .0000005, since an unpadded .5 would
    // read as half a second.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07dZ", t.Year(), t.Month(), t.Day(), t.Hour(),
                  t.Minute(), t.Second(), static_cast<int>(t.Ticks() % eng::DateTime::TicksPerSecond));
    return buf;
}

// Fills out and returns true, or sets why and returns false; out may already hold the frame by
// then, so callers must drop it on failure. The first kind key found decides, in the order touch,
// key, mouse, text, and keys that kind does not use are ignored.
bool ParseEvent(const json& j, RecordedEvent& out, std::string& why) {
    // contains() comes before each [] because j is const: looking up a missing key in a const json
    // is undefined, not an insertion.
    if (!j.is_object() || !j.contains("frame") || !j["frame"].is_number_integer()) {
        why = "an event needs an integer \"frame\"";
        return false;
    }
    out.frame = j["frame"].get<int64_t>();
    if (out.frame < 1) {
        why = "frames start at 1";
        return false;
    }
    // Leaves v alone and answers false when the key is missing, is not a number or gets no value
    // from ToFiniteFloat.
    auto number = [&](const char* key, float& v) {
        const auto f = j.contains(key) && j[key].is_number() ? eng::ToFiniteFloat(j[key].get<double>()) : std::nullopt;
        if (f) v = *f;
        return f.has_value();
    };
    if (j.contains("touch")) {
        float x = 0, y = 0;
        if (!j["touch"].is_number_integer() || !j.contains("phase") || !j["phase"].is_string() || !number("x", x) ||
            !number("y", y)) {
            why = "a touch needs \"touch\" (finger), \"phase\", \"x\" and \"y\"";
            return false;
        }
        auto phase = PhaseFromName(j["phase"].get<std::string>());
        if (!phase) {
            why = "unknown touch phase \"" + j["phase"].get<std::string>() + "\"";
            return false;
        }
        out.event = eng::InputEvent::MakeTouch(j["touch"].get<int>(), *phase, eng::Vector2(x, y));
        return true;
    }
    if (j.contains("key")) {
        if (!j["key"].is_string() || !j.contains("down") || !j["down"].is_boolean()) {
            why = "a key event needs \"key\" and \"down\"";
            return false;
        }
        auto key = eng::KeyFromName(j["key"].get<std::string>());
        if (!key) {
            why = "unknown key \"" + j["key"].get<std::string>() + "\"";
            return false;
        }
        out.event = eng::InputEvent::MakeKey(*key, j["down"].get<bool>());
        return true;
    }
    if (j.contains("mouse")) {
        const json& m = j["mouse"];
        // The size is tested before the elements, so [270] or a plain number ends in the error
        // below rather than in a bad index.
        const bool pair = m.is_array() && m.size() == 2 && m[0].is_number() && m[1].is_number();
        const auto x = pair ? eng::ToFiniteFloat(m[0].get<double>()) : std::nullopt;
        const auto y = pair ? eng::ToFiniteFloat(m[1].get<double>()) : std::nullopt;
        if (!x || !y) {
            why = "\"mouse\" needs [x, y]";
            return false;
        }
        out.event = eng::InputEvent::MakeMousePosition(eng::Vector2(*x, *y));
        return true;
    }
    if (j.contains("text")) {
        if (!j["text"].is_string()) {
            why = "\"text\" must be a text";
            return false;
        }
        out.event = eng::InputEvent::MakeText(j["text"].get<std::string>());
        return true;
    }
    why = "an event is a \"touch\", a \"key\" or a \"mouse\" move";
    return false;
}

}  // namespace

std::string EncodeReplayHeader(const ReplayHeader& h) {
    json j;
    j["catwalkReplay"] = 1;
    j["seed"] = h.seed;
    j["start"] = IsoUtc(h.start);
    j["frameTime"] = h.frameTime;
    json prefs = json::object();
    for (const auto& [key, value] : h.preferences) {
        // The JSON type carries the variant's type: 12 is read back as an int32_t, "12" as a
        // string.
        if (const auto* i = std::get_if<int32_t>(&value)) prefs[key] = *i;
        else prefs[key] = std::get<std::string>(value);
    }
    j["preferences"] = prefs;
    // A stored text that is not UTF-8 is written with replacement characters, not thrown on.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string EncodeReplayEvent(const eng::InputEvent& e, int64_t frame) {
    json j;
    j["frame"] = frame;
    switch (e.kind) {
        case eng::InputEvent::Kind::Touch:
            j["touch"] = e.fingerId;
            j["phase"] = eng::ToString(e.phase);
            j["x"] = e.position.x;
            j["y"] = e.position.y;
            break;
        case eng::InputEvent::Kind::Key:
            j["key"] = eng::ToString(e.key);
            j["down"] = e.down;
            break;
        case eng::InputEvent::Kind::MousePosition:
            j["mouse"] = {e.position.x, e.position.y};
            break;
        case eng::InputEvent::Kind::Text:
            j["text"] = e.text;  // valid UTF-8: the input cleans typed text
            break;
    }
    return j.dump();
}

std::optional<Replay> ParseReplay(const std::string& text, const std::string& name, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    Replay replay;
    bool haveHeader = false;
    while (std::getline(in, line)) {
        ++lineNo;
        // Blank lines are skipped but still counted, so reported line numbers match the file; \r
        // covers blank lines that end in CRLF.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        json j = json::parse(line, nullptr, false);
        auto fail = [&](const std::string& why) {
            error = eng::Cat(name, ":", lineNo, ": ", why);
            return std::nullopt;
        };
        if (j.is_discarded()) return fail("not a JSON line");
        if (!haveHeader) {
            if (!j.is_object() || !j.contains("catwalkReplay") || j["catwalkReplay"] != 1)
                return fail("not a catwalk replay (the first line must be its header)");
            // The JSON parser stores non-negative integers as unsigned, so 42 passes while -1, 4.5
            // and "42" are refused.
            if (!j.contains("seed") || !j["seed"].is_number_unsigned()) return fail("the header needs a \"seed\"");
            if (!j.contains("start") || !j["start"].is_string()) return fail("the header needs a \"start\" time");
            auto start = eng::Culture::ParseDateTime(j["start"].get<std::string>());
            if (!start) return fail("the header's \"start\" is not a date and time");
            replay.header.seed = j["seed"].get<uint64_t>();
            replay.header.start = start->WithKind(eng::DateTimeKind::Utc);
            if (j.contains("frameTime")) {
                const double t = j["frameTime"].is_number() ? j["frameTime"].get<double>() : 0.0;
                // The second test catches values such as 1e-60, above zero as a double but zero
                // once narrowed to float. A value that is not a number became 0.0 above and is
                // refused here too; a missing key keeps the header's default.
                if (!(t > 0.0 && t <= 1.0) || static_cast<float>(t) <= 0.0f)
                    return fail("\"frameTime\" must be a number of seconds in (0, 1]");
                replay.header.frameTime = static_cast<float>(t);
            }
            if (j.contains("preferences")) {
                if (!j["preferences"].is_object()) return fail("\"preferences\" must be an object");
                for (auto it = j["preferences"].begin(); it != j["preferences"].end(); ++it) {
                    if (it->is_number_integer() && it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX)
                        replay.header.preferences.emplace_back(it.key(), it->get<int32_t>());
                    else if (it->is_string())
                        replay.header.preferences.emplace_back(it.key(), it->get<std::string>());
                    else
                        return fail("preference \"" + it.key() + "\" is neither a 32-bit integer nor a text");
                }
            }
            haveHeader = true;
            continue;
        }
        RecordedEvent ev;
        std::string why;
        if (!ParseEvent(j, ev, why)) return fail(why);
        // Equal frames are fine and keep file order: 12, 12, 15 passes, 15, 12 fails. Feed stops
        // at the first event later than its frame, so an unsorted list would hold back events that
        // are already due.
        if (!replay.events.empty() && ev.frame < replay.events.back().frame) return fail("frames go backwards");
        replay.events.push_back(ev);
    }
    // Reached only when no line had content, as any other first line either sets haveHeader or
    // returns an error.
    if (!haveHeader) {
        error = eng::Cat(name, ": empty file, not a catwalk replay");
        return std::nullopt;
    }
    return replay;
}

std::optional<Replay> LoadReplay(const std::string& path, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = eng::Cat(path, ": cannot be read");
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    return ParseReplay(ss.str(), path, error);
}

ReplayRecorder::~ReplayRecorder() {
    // The subscribed lambda holds this, so it must go before the recorder does; an attached input
    // has to be still alive here.
    if (input_ && token_) input_->onInjected.Unsubscribe(token_);
    if (file_) std::fclose(file_);
}

bool ReplayRecorder::Open(const std::string& path, const ReplayHeader& header) {
    // The header holds the player's saved game: the file is the owner's only.
    eng::MakePrivateFile(path);
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        eng::Log::Error(eng::Cat("Replay: cannot write ", path));
        return false;
    }
    // The header must be the first line, as ParseReplay takes it from there; events that arrive
    // before Open are dropped by Write.
    std::fprintf(file_, "%s\n", EncodeReplayHeader(header).c_str());
    std::fflush(file_);
    return true;
}

void ReplayRecorder::Attach(eng::Input& input) {
    input_ = &input;
    token_ = input.onInjected.Subscribe([this](const eng::InputEvent& e, int64_t frame) { Write(e, frame); });
}

void ReplayRecorder::Write(const eng::InputEvent& event, int64_t frame) {
    if (!file_) return;
    std::fprintf(file_, "%s\n", EncodeReplayEvent(event, frame).c_str());
    std::fflush(file_);  // a run that crashes still leaves a usable recording
}

void ReplayPlayer::Feed(eng::Input& input, int64_t frame) {
    // <= rather than == lets a skipped frame catch up: with events at 3, 3 and 5, Feed(4) injects
    // both 3s and leaves 5 for later.
    while (next_ < replay_.events.size() && replay_.events[next_].frame <= frame) {
        input.Inject(replay_.events[next_].event);
        ++next_;
    }
}

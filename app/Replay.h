#pragma once
// Input recordings: every input event with the frame that first sees it, the run's seed and its
// start date and time. Played back at the same frames with a fixed frame time and the game's
// clock starting at the recorded time, a recording gives the same run every time.
//
// File format: JSON lines. The first line is the header
//   {"catwalkReplay":1,"seed":42,"start":"2026-12-22T10:00:00.0000000Z","frameTime":0.016666668,
//    "preferences":{"Coins":12,"Wearing":"..."}}
// and every further line one event:
//   {"frame":12,"touch":0,"phase":"Began","x":270,"y":480}
//   {"frame":15,"key":"Left","down":true}
//   {"frame":16,"mouse":[270,480]}

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/input/Input.h"

struct ReplayHeader {
    uint64_t seed = 0;
    eng::DateTime start;  // UTC
    float frameTime = 1.0f / 60.0f;
    // The saved game the run started from (the preference store's keys and values).
    std::vector<std::pair<std::string, std::variant<int32_t, std::string>>> preferences;
};

struct RecordedEvent {
    int64_t frame = 0;
    eng::InputEvent event;
};

struct Replay {
    ReplayHeader header;
    std::vector<RecordedEvent> events;  // in file order (frames never decrease)
    int64_t LastFrame() const { return events.empty() ? 0 : events.back().frame; }
};

// Reads a recording; on failure returns nullopt and sets error to "<file>:<line>: <reason>".
std::optional<Replay> LoadReplay(const std::string& path, std::string& error);
std::optional<Replay> ParseReplay(const std::string& text, const std::string& name, std::string& error);

// Writes events as they are injected into an input (subscribe it before the first frame).
class ReplayRecorder {
public:
    ReplayRecorder() = default;
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    bool Open(const std::string& path, const ReplayHeader& header);
    void Attach(eng::Input& input);
    void Write(const eng::InputEvent& event, int64_t frame);

private:
    std::FILE* file_ = nullptr;
    eng::Input* input_ = nullptr;
    uint64_t token_ = 0;
};

// Feeds a recording back: call Feed(input, frame) right before stepping that frame.
class ReplayPlayer {
public:
    explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}
    void Feed(eng::Input& input, int64_t frame);
    bool Done() const { return next_ >= replay_.events.size(); }
    const Replay& replay() const { return replay_; }

private:
    Replay replay_;
    size_t next_ = 0;
};

std::string EncodeReplayHeader(const ReplayHeader& header);
std::string EncodeReplayEvent(const eng::InputEvent& event, int64_t frame);

/*
 * Checks the replay format twice over: in memory, by encoding a header and events and parsing them
 * back, and end to end, by running the catwalk program through the shell and comparing the logs it
 * writes. The program cases keep their replay, data and logs in a temporary directory and judge a
 * run by its exit status and its log, since its console output is thrown away. To compare a played
 * run with its replay, the lines that belong to one of the two runs are dropped first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Replay.h"
#include "tests/engine/storage/TempDir.h"

namespace fs = std::filesystem;

namespace {

const char* kHeader = R"({"catwalkReplay":1,"seed":7,"start":"2026-12-22T10:00:00Z","frameTime":0.016666668})";

using testutil::ReadFile;
using testutil::TempDir;

// The log without what only one of the two runs writes: where it keeps its data, how it got its
// input (the bot and its session report, or the replay), and when it stopped.
std::string GameLines(const std::string& log) {
    // Matched anywhere in a line, so text in front of the message does not matter. A part that
    // also occurs in a line about the game would hide that line from the comparison, so keep each
    // one specific.
    static const char* kOnlyOneRun[] = {"catwalk starting", "catwalk stopping", "Preference store ", "Recording input",
                                        "Replaying ", "Bot: ", "AutoPlayer: ", "autoplay: ", "curtain: ", "result: "};
    std::istringstream in(log);
    std::string out, line;
    while (std::getline(in, line)) {
        bool skip = false;
        for (const char* part : kOnlyOneRun) skip = skip || line.find(part) != std::string::npos;
        // Kept lines stay in order and with their repeats, so two logs agree only when the same
        // things were logged in the same sequence.
        if (!skip) out += line + "\n";
    }
    return out;
}

int RunCatwalk(const std::string& args) {
    // The order of the redirects matters: 2>&1 copies where stdout points at that moment, so
    // stdout must go to /dev/null first.
    std::string cmd = std::string(CATWALK_PROGRAM) + " " + args + " >/dev/null 2>&1";
    // This is the raw status of std::system, not the plain exit code (on Linux an exit code of 1
    // comes back as 256), so callers compare it with 0 and nothing else.
    return std::system(cmd.c_str());
}

}  // namespace

TEST(ReplayFile, RoundTripsEveryKindOfEventAndTheSavedGame) {
    ReplayHeader h;
    h.seed = 99;
    h.start = eng::DateTime(2026, 12, 22, 10, 30, 0, 0, eng::DateTimeKind::Utc);
    h.preferences = {{"Coins", int32_t{12}}, {"Wearing", std::string("CH_HD_Bob01")}};
    // Two of the events share frame 4: several inputs in one frame are allowed, and only a step
    // backwards is refused.
    std::string text = EncodeReplayHeader(h) + "\n" +
                       EncodeReplayEvent(eng::InputEvent::MakeTouch(1, eng::TouchPhase::Moved, {10.5f, 20}), 3) +
                       "\n" + EncodeReplayEvent(eng::InputEvent::MakeKey(eng::Key::LeftArrow, true), 4) + "\n" +
                       EncodeReplayEvent(eng::InputEvent::MakeMousePosition({5, 6}), 4) + "\n";
    std::string error;
    auto r = ParseReplay(text, "mem", error);
    // Stops the test here on failure, because r is dereferenced from the next line on.
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->header.seed, 99u);
    EXPECT_EQ(r->header.start, h.start);
    ASSERT_EQ(r->header.preferences.size(), 2u);
    EXPECT_EQ(std::get<int32_t>(r->header.preferences[0].second), 12);
    ASSERT_EQ(r->events.size(), 3u);
    EXPECT_EQ(r->events[0].frame, 3);
    EXPECT_EQ(r->events[0].event.fingerId, 1);
    EXPECT_EQ(r->events[0].event.phase, eng::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(r->events[0].event.position.x, 10.5f);
    EXPECT_EQ(r->events[1].event.key, eng::Key::LeftArrow);
    EXPECT_TRUE(r->events[1].event.down);
    EXPECT_EQ(r->events[2].event.kind, eng::InputEvent::Kind::MousePosition);
    // The frame of the latest event, 4, and not the number of events, 3.
    EXPECT_EQ(r->LastFrame(), 4);
}

TEST(ReplayFile, TypedTextRoundTripsAndABadOneIsRefused) {
    const std::string text = std::string(kHeader) + "\n" +
                             EncodeReplayEvent(eng::InputEvent::MakeText("Zo\xc3\xab \"<b>\""), 6) + "\n";
    std::string error;
    auto r = ParseReplay(text, "mem", error);
    ASSERT_TRUE(r) << error;
    ASSERT_EQ(r->events.size(), 1u);
    EXPECT_EQ(r->events[0].event.kind, eng::InputEvent::Kind::Text);
    EXPECT_EQ(r->events[0].event.text, "Zo\xc3\xab \"<b>\"");
    // A number where a text belongs is refused, not converted.
    EXPECT_FALSE(ParseReplay(std::string(kHeader) + "\n{\"frame\":2,\"text\":5}", "mem", error));
    EXPECT_EQ(error, "mem:2: \"text\" must be a text");
}

TEST(ReplayFile, RefusesBrokenFilesWithTheLineAndReason) {
    // Each case is a whole file with the exact message expected: source name, line counted from 1,
    // reason. The empty file has no line to name, so its message goes without a number.
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"", "mem: empty file, not a catwalk replay"},
        {"hello", "mem:1: not a JSON line"},
        {R"({"seed":1})", "mem:1: not a catwalk replay (the first line must be its header)"},
        {R"({"catwalkReplay":1,"start":"2026-01-01T00:00:00Z"})", "mem:1: the header needs a \"seed\""},
        {R"({"catwalkReplay":1,"seed":1,"start":"yesterday"})", "mem:1: the header's \"start\" is not a date and time"},
        {std::string(kHeader) + "\n{\"frame\":2,\"touch\":0,\"phase\":\"Wiggle\",\"x\":1,\"y\":1}",
         "mem:2: unknown touch phase \"Wiggle\""},
        {std::string(kHeader) + "\n{\"frame\":2,\"key\":\"NoSuchKey\",\"down\":true}", "mem:2: unknown key \"NoSuchKey\""},
        {std::string(kHeader) + "\n{\"frame\":5,\"key\":\"LeftArrow\",\"down\":true}\n{\"frame\":4,\"key\":\"LeftArrow\",\"down\":false}",
         "mem:3: frames go backwards"},
        {std::string(kHeader) + "\n{\"frame\":0,\"key\":\"LeftArrow\",\"down\":true}", "mem:2: frames start at 1"},
        {std::string(kHeader) + "\n{\"frame\":3}", "mem:2: an event is a \"touch\", a \"key\" or a \"mouse\" move"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by the case before cannot pass for this one's.
        std::string error;
        EXPECT_FALSE(ParseReplay(c.text, "mem", error)) << c.text;
        EXPECT_EQ(error, c.expected) << c.text;
    }
}

TEST(ReplayProgram, TheSameReplayGivesTheSameLogEveryTime) {
    TempDir dir;
    const fs::path replay = dir.path() / "run.jsonl";
    {
        // The stream lives in its own block, so the file is flushed and closed before the program
        // reads it.
        std::ofstream f(replay);
        f << kHeader << "\n";
        // Choose the first look on the character screen, then taps and keys during the menus.
        f << R"({"frame":5,"touch":0,"phase":"Began","x":270,"y":660})" << "\n";
        f << R"({"frame":6,"touch":0,"phase":"Ended","x":270,"y":660})" << "\n";
        f << R"({"frame":40,"key":"Space","down":true})" << "\n";
        f << R"({"frame":41,"key":"Space","down":false})" << "\n";
    }
    const fs::path data = dir.path() / "data";
    const fs::path log1 = dir.path() / "a.log", log2 = dir.path() / "b.log";
    // Both runs share one data directory, so the second finds whatever the first stored there. The
    // logs must be equal all the same.
    ASSERT_EQ(RunCatwalk("--headless --replay " + replay.string() + " --data-dir " + data.string() + " --log " + log1.string()), 0);
    ASSERT_EQ(RunCatwalk("--headless --replay " + replay.string() + " --data-dir " + data.string() + " --log " + log2.string()), 0);
    const std::string a = ReadFile(log1), b = ReadFile(log2);
    // Two empty logs would be equal as well, so the log must first prove to have content and to
    // come from a replay.
    EXPECT_FALSE(a.empty());
    EXPECT_NE(a.find("Replaying "), std::string::npos);
    EXPECT_EQ(a, b);
}

TEST(ReplayProgram, ABrokenReplayIsRefusedWithAClearMessage) {
    TempDir dir;
    const fs::path replay = dir.path() / "bad.jsonl";
    std::ofstream(replay) << "not a replay\n";
    const fs::path log = dir.path() / "run.log";
    EXPECT_NE(RunCatwalk("--headless --replay " + replay.string() + " --data-dir " + (dir.path() / "d").string() + " --log " +
                  log.string()),
              0);
    EXPECT_NE(ReadFile(log).find("Replay refused: " + replay.string() + ":1: not a JSON line"), std::string::npos);
}

TEST(ReplayProgram, TheBotsRecordedLondonSessionReplaysToTheSameGame) {
    // The bot plays through the real input path, so its touches alone replay the whole session:
    // every level, the tutorial wardrobe, the bonus level and the result screen.
    TempDir dir;
    const fs::path replay = dir.path() / "london.jsonl";
    const fs::path log1 = dir.path() / "played.log", log2 = dir.path() / "replayed.log";
    ASSERT_EQ(RunCatwalk("--headless --offline --location LONDON --seed 11 --record " + replay.string() + " --data-dir " +
                         (dir.path() / "a").string() + " --log " + log1.string()),
              0);
    // This run gets neither location nor seed, so both must come from the recording, and its own
    // data directory keeps anything saved by the first run out of reach.
    ASSERT_EQ(RunCatwalk("--headless --replay " + replay.string() + " --data-dir " + (dir.path() / "b").string() +
                         " --log " + log2.string()),
              0);
    const std::string played = GameLines(ReadFile(log1)), replayed = GameLines(ReadFile(log2));
    // Two sessions that both broke off early could still compare equal; this line shows that the
    // played one got as far as storing this statistic.
    EXPECT_NE(played.find("UpdateStatisticInt statName=LastLocationCompleted count=0"), std::string::npos);
    EXPECT_EQ(played, replayed);
}

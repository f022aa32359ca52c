// The catwalk program's command line as a new user tries it: each case runs the real program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/RunCommand.h"
#include "tests/engine/storage/TempDir.h"

namespace fs = std::filesystem;

namespace {

using testutil::Outcome;
using testutil::ReadFile;
using testutil::TempDir;

Outcome Catwalk(const TempDir& dir, const std::string& args) {
    return testutil::RunCommand(dir, std::string(CATWALK_PROGRAM) + " " + args);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Headless(const TempDir& dir) { return "--headless --offline --seed 3 --data-dir " + dir.File("data"); }

}  // namespace

TEST(CommandLine, FramesIsATotalForTheBotsWholeSessionAndStoppingAsAskedSucceeds) {
    struct Case {
        const char* args;
    };
    for (const Case& c : {Case{"--autoplay --frames 1700"}, Case{"--location LONDON --frames 900"},
                          Case{"--worldtour --frames 400"}}) {
        SCOPED_TRACE(c.args);
        TempDir dir;
        const std::string log = dir.File("log.txt");
        const Outcome r = Catwalk(dir, Headless(dir) + " " + c.args + " --log " + log);
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        const std::string frames = std::string(c.args).substr(std::string(c.args).rfind(' ') + 1);
        EXPECT_NE(ReadFile(log).find("catwalk stopping after " + frames + " frames"), std::string::npos);
        EXPECT_NE(r.out.find("autoplay: stopped after " + frames + " frames, as --frames asked"), std::string::npos)
            << r.out;
        EXPECT_EQ(ReadFile(log).find("ERROR Bot:"), std::string::npos);
    }
}

TEST(CommandLine, NegativeOrMalformedSeedsAreRefused) {
    TempDir dir;
    for (const char* seed : {"-5", "1.5", "x", "18446744073709551616"}) {
        SCOPED_TRACE(seed);
        const Outcome r = Catwalk(dir, std::string("--headless --offline --frames 1 --seed ") + seed);
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.err.find("expected a whole number from 0 to 18446744073709551615"), std::string::npos) << r.err;
    }
    const Outcome ok = Catwalk(dir, "--headless --offline --frames 1 --seed 18446744073709551615 --data-dir " +
                                    dir.File("data") + " --log -");
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_NE(ok.out.find("seed 18446744073709551615"), std::string::npos);
    const Outcome help = Catwalk(dir, "--help");
    EXPECT_NE(help.out.find("negative seeds are refused"), std::string::npos) << help.out;
}

// (Offline, so the back-end's seed folder is not needed.)
TEST(CommandLine, AMissingOrEmptyContentFolderIsOneLineAndAFailure) {
    TempDir dir;
    fs::create_directories(dir.path() / "empty");
    fs::create_directories(dir.path() / "partial" / "levels");
    struct Case {
        std::string folder;
        std::string line;
    };
    const std::string expected = "levels/, backend/, animators/, gestures/, pieces/, thumbnails/, trends/, audio/";
    for (const Case& c : {Case{dir.File("missing"), "catwalk: no content in " + dir.File("missing") + ": expected " + expected},
                          Case{dir.File("empty"), "catwalk: no content in " + dir.File("empty") + ": expected " + expected},
                          Case{dir.File("partial"), "catwalk: the content in " + dir.File("partial") +
                                                        " is incomplete: animators/, gestures/, pieces/, "
                                                        "thumbnails/, trends/, audio/ missing"}}) {
        SCOPED_TRACE(c.folder);
        const Outcome r = Catwalk(dir, Headless(dir) + " --frames 5 --content " + c.folder);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(Lines(r.err), std::vector<std::string>{c.line});
    }
}

// The whole campaign as --worldtour plays it from a new player: every location in order, each
// from its first level to its finale and its bonus level, then a World Tour run whose first 28
// levels are every location's ordinary ones (the eighth, World-Tour-only ones too) at rising
// speeds, each won, before the bot misses a turn on purpose.
TEST(CommandLine, TheBotsCampaignWinsEveryLocationInOrderThenEveryWorldTourLevel) {
    TempDir dir;
    const Outcome r = Catwalk(dir, "--headless --worldtour --worldtour-levels 28 --seed 1 --data-dir " + dir.File("data"));
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const std::regex run(R"(^autoplay: (LONDON|LOSANGELES|NEWYORK|PARIS) level (\d) (WIN|LOSS)\b.*)");
    const char* cities[] = {"London", "Los Angeles", "New York", "Paris"};
    std::vector<std::string> results;
    std::map<std::string, std::vector<int>> oneCity;  // levels played per location before the World Tour
    std::set<std::pair<std::string, int>> tourWins;
    int tourLosses = 0;
    bool lostInTour = false;
    for (const std::string& line : Lines(r.out)) {
        if (line.rfind("result: ", 0) == 0) results.push_back(line.substr(8, line.find(" |") - 8));
        std::smatch m;
        if (!std::regex_match(line, m, run)) continue;
        const bool won = m[3] == "WIN";
        const int level = std::stoi(m[2]);
        if (results.size() < 4) {
            EXPECT_TRUE(won) << line;
            oneCity[m[1]].push_back(level);
        } else if (!won) {
            ++tourLosses;
            lostInTour = true;
        } else {
            EXPECT_FALSE(lostInTour) << "a World Tour level won after a loss: " << line;
            if (level != 3) {
                EXPECT_TRUE(tourWins.insert({m[1], level}).second) << "played twice: " << line;
            }
        }
    }
    ASSERT_EQ(results.size(), 5u) << r.out;
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(results[i], cities[i]);
    EXPECT_EQ(results[4], "World Tour");
    for (const char* loc : {"LONDON", "LOSANGELES", "NEWYORK", "PARIS"})
        EXPECT_EQ(oneCity[loc], (std::vector<int>{0, 1, 2, 4, 5, 6, 3})) << loc;
    EXPECT_EQ(tourWins.size(), 28u);
    for (const char* loc : {"LONDON", "LOSANGELES", "NEWYORK", "PARIS"})
        for (int level : {0, 1, 2, 4, 5, 6, 7}) EXPECT_TRUE(tourWins.count({loc, level})) << loc << " level " << level;
    // The run ends on the miss (a bonus level lost on the way there does not end it).
    EXPECT_GE(tourLosses, 1);
    EXPECT_NE(r.out.find("3.0, 3.0"), std::string::npos) << "the World Tour reached its top speed";
}

TEST(CommandLine, ALockedLocationIsReachedByCompletingTheOnesBeforeIt) {
    TempDir dir;
    const Outcome r = Catwalk(dir, Headless(dir) + " --location PARIS --frames 1500");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("autoplay: PARIS is locked; playing LONDON first"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("cannot be pressed"), std::string::npos) << r.err;
}

// The picture is drawn offscreen; where no GL context can be made at all, the program says so in
// one line and fails (CI has one, so there the picture must exist).
TEST(CommandLine, AHeadlessScreenshotIsDrawnOffscreenOrRefused) {
    TempDir dir;
    const std::string png = dir.File("shot.png");
    for (const char* mode : {"--frames 3", "--autoplay --frames 30"}) {
        SCOPED_TRACE(mode);
        fs::remove(png);
        // Mesa's driver keeps start-up allocations LeakSanitizer would report at exit; sound goes nowhere.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
        const Outcome r = Catwalk(dir, Headless(dir) + " " + mode + " --screenshot " + png);
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
        if (r.code == 0) {
            EXPECT_TRUE(fs::exists(png) && fs::file_size(png) > 100);
        } else {
            EXPECT_FALSE(std::getenv("CATWALK_REQUIRE_DISPLAY")) << r.err;
            EXPECT_EQ(r.code, 1);
            ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
            EXPECT_EQ(Lines(r.err)[0].rfind("catwalk: cannot write the screenshot " + png, 0), 0u);
        }
    }
}

namespace {

fs::perms Mode(const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; }

}  // namespace

// Everything the game writes is the player's own: the directory it makes is 0700, its files 0600
// (SQLite's -wal and -shm included); a directory the user named keeps its mode.
TEST(CommandLine, TheGameKeepsItsFilesToTheirOwner) {
    TempDir dir;
    const fs::path made = dir.path() / "new" / "catwalk";
    fs::create_directories(dir.path() / "chosen");
    fs::permissions(dir.path() / "chosen", fs::perms(0755));
    for (const fs::path& data : {made, dir.path() / "chosen"}) {
        SCOPED_TRACE(data.string());
        // The embedded back-end and the save both write; --record writes the saved game too.
        const Outcome r = Catwalk(dir, "--headless --autoplay --frames 300 --seed 2 --data-dir " + data.string() +
                                       " --record " + (data / "run.jsonl").string());
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Mode(data), data == made ? fs::perms(0700) : fs::perms(0755));
        for (const char* name : {"preferences.db", "backend.db", "catwalk.log", "run.jsonl"}) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(fs::exists(data / name));
            EXPECT_EQ(Mode(data / name), fs::perms(0600));
        }
        for (const auto& entry : fs::directory_iterator(data)) {
            if (entry.is_regular_file()) {
                EXPECT_EQ(Mode(entry.path()), fs::perms(0600)) << entry.path();
            }
        }
    }
}

// A log left large by earlier runs is moved aside at the first line, not appended to forever.
TEST(CommandLine, TheGameLogIsRotated) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    testutil::WriteFile(data / "catwalk.log", std::string(6 * 1024 * 1024, 'x') + "\n");
    const Outcome r = Catwalk(dir, "--headless --offline --frames 5 --data-dir " + data.string());
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_TRUE(fs::exists(data / "catwalk.1.log"));
    EXPECT_EQ(fs::file_size(data / "catwalk.1.log"), 6u * 1024 * 1024 + 1);
    EXPECT_LT(fs::file_size(data / "catwalk.log"), 1024u * 1024);
    EXPECT_NE(ReadFile((data / "catwalk.log").string()).find("catwalk starting"), std::string::npos);
    EXPECT_EQ(Mode(data / "catwalk.log"), fs::perms(0600));
}

// The bot buys a coin pack in the store as a player does, on the embedded back-end, which keeps
// the Coinz and the store's key pair in the data directory from one run to the next.
TEST(CommandLine, TheStoreTourBuysAPackAndPrintsTheBalanceBeforeAndAfter) {
    TempDir dir;
    const std::string args = "--headless --tour store --seed 3 --data-dir " + dir.File("data");
    const Outcome first = Catwalk(dir, args);
    ASSERT_EQ(first.code, 0) << first.out << first.err;
    EXPECT_EQ(Lines(first.out), (std::vector<std::string>{"store: balance before 0 Coinz",
                                                           "store: bought Handful of Coinz (500 Coinz) for $0.99: SUCCESS",
                                                           "store: balance after 500 Coinz"}));
    const std::string key = ReadFile(dir.path() / "data" / "store_key.pem");
    const Outcome second = Catwalk(dir, args);
    ASSERT_EQ(second.code, 0) << second.out << second.err;
    EXPECT_EQ(Lines(second.out).front(), "store: balance before 500 Coinz");
    EXPECT_EQ(Lines(second.out).back(), "store: balance after 1000 Coinz");
    EXPECT_EQ(ReadFile(dir.path() / "data" / "store_key.pem"), key);  // the same store from run to run
    EXPECT_EQ(fs::status(dir.path() / "data" / "store_key.pem").permissions() & fs::perms::mask, fs::perms(0600));

    // Offline the store is never set up: the tour says so and fails.
    const Outcome offline = Catwalk(dir, Headless(dir) + " --tour store");
    EXPECT_EQ(offline.code, 2);
    EXPECT_NE(offline.out.find("store: the store was not set up"), std::string::npos) << offline.out;
}

TEST(CommandLine, TheStoreAndAdOptionsAreListedAndAStoreKeyThatDoesNotReadIsOneLine) {
    TempDir dir;
    const Outcome help = Catwalk(dir, "--help");
    EXPECT_EQ(help.code, 0);
    for (const char* option : {"--store-key", "--store-card", "--ad-videos", "--ad-video-seconds", "--tour"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    testutil::WriteFile(dir.path() / "bad.pem", "not a key");
    const Outcome bad = Catwalk(dir, Headless(dir) + " --backend http://127.0.0.1:9 --store-key " + dir.File("bad.pem"));
    EXPECT_EQ(bad.code, 1);
    ASSERT_EQ(Lines(bad.err).size(), 1u) << bad.err;
    EXPECT_NE(bad.err.find("catwalk: --store-key " + dir.File("bad.pem") + ": not a PEM private key"), std::string::npos)
        << bad.err;
    const Outcome card = Catwalk(dir, Headless(dir) + " --store-card maybe");
    EXPECT_NE(card.code, 0);
}

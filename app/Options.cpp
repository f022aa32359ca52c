/*
 * Turns the command line into an AppOptions in two passes. First CLI11 parses argv, writing plain
 * values straight into the options and text that needs converting into local strings, with checks
 * that refuse bad values. Then, once parsing has succeeded, the local strings are converted and
 * the switches that imply others are settled. The seed and window size parsers serve both passes:
 * as a check that throws its result away, then as the real conversion, so the two cannot disagree
 * about what is valid.
 */
#include "app/Options.h"

#include <cctype>
#include <charconv>
#include <system_error>

#include <CLI/CLI.hpp>

// Splits at the first 'x' and reads each side as plain decimal digits. The outputs are written
// only on success, so a refused text leaves the caller's size as it was.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    // Each side must have 1 to 4 characters, which keeps the sum below at 9999 or less, so it
    // cannot overflow an int. For "540x960", x is 3 and the second side has 7 - 3 - 1 = 3
    // characters.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size() || x > 4 || text.size() - x - 1 > 4) return false;
    int values[2] = {0, 0};
    const std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
    for (int i = 0; i < 2; ++i) {
        for (char c : parts[i]) {
            // Also refuses signs, spaces and a second 'x': "64x64x" splits into "64" and "64x",
            // and the last character fails here.
            if (c < '0' || c > '9') return false;
            values[i] = values[i] * 10 + (c - '0');
        }
        if (values[i] < 64 || values[i] > 8192) return false;
    }
    width = values[0];
    height = values[1];
    return true;
}

bool ParseSeed(const std::string& text, uint64_t& seed) {
    // from_chars takes no sign, so "-5" cannot wrap around to a huge seed.
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, seed);
    // All of the text must be used: "42x" stops at the 'x', so ptr is not end. A number above the
    // 64-bit maximum sets ec. On false, seed may still have changed ("42x" leaves 42 in it), so
    // use it only after true.
    return !text.empty() && ec == std::errc() && ptr == end;
}

std::optional<int> ParseOptions(int argc, char** argv, AppOptions& o) {
    CLI::App app{"Catwalk - a fashion runway game"};
    app.add_flag("--headless", o.headless, "Run without a window");
    app.add_flag("--autoplay", o.autoplay, "A bot plays through the real input path");
    app.add_flag("--autoplay-mistakes", o.autoplayMistakes,
                 "Like --autoplay, but the bot misses a turn on purpose, so the run is lost");
    app.add_option("--location", o.location,
                   "The bot plays a whole location (LONDON, LOSANGELES, NEWYORK or PARIS), its bonus level and "
                   "result screen included; while it is locked, the bot first completes the locations before it "
                   "(implies --autoplay)")
        ->check(CLI::IsMember({"LONDON", "LOSANGELES", "NEWYORK", "PARIS"}, CLI::ignore_case));
    app.add_flag("--worldtour", o.worldTour,
                 "The bot plays a World Tour run; while it is locked it first completes the locations (implies "
                 "--autoplay)");
    app.add_option("--worldtour-levels", o.worldTourLevels, "World Tour levels the bot wins before it ends the run")
        ->check(CLI::Range(1, 1000));
    app.add_option("--tour", o.tour,
                   "The bot tours screens instead of playing levels (implies --autoplay), one line per step: "
                   "\"menus\" = settings (links and unlinks Google and Facebook through their dialogs, sound and "
                   "music), both leaderboard tabs with both filters, the developer menu (given by the back-end's admin "
                   "call; over --backend an HTTP back-end needs CATWALK_ADMIN_KEY set to its --admin-key), the pause "
                   "panel and the first-time flow; \"store\" = buys a coin pack from the main menu's store and prints "
                   "the balance before and after")
        ->check(CLI::IsMember({"menus", "store"}, CLI::ignore_case));
    app.add_option("--backend", o.backendUrl, "Use the game back-end at this URL (HTTP) instead of the embedded one");
    app.add_flag("--offline", o.offline, "No back-end at all (login fails, the game plays on local data)");
    app.add_option("--data-dir", o.dataDir, "Player data directory (saves, log, embedded back-end database)");
    app.add_option("--content", o.contentDir, "Content folder");
    // CLI11 keeps a reference to this string and fills it during parse, so it must live until
    // then, as must the other local strings below.
    std::string seedText;
    auto* seedOpt = app.add_option("--seed", seedText,
                                   "Random seed, a whole number from 0 to 18446744073709551615 (negative seeds are "
                                   "refused; default: from the clock)")
                        ->check([](const std::string& text) {
                            uint64_t seed = 0;
                            return ParseSeed(text, seed) ? std::string()
                                                         : std::string("expected a whole number from 0 to 18446744073709551615");
                        });
    app.add_option("--frames", o.frames, "Stop after this many frames in all (the bot's whole session included)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--screenshot", o.screenshot,
                   "Write a PNG of the last frame (with --frames); with --headless it is drawn offscreen");
    std::string windowSize;
    app.add_option("--window-size", windowSize, "Window size in screen points, WxH (default 540x960)")
        ->check([](const std::string& text) {
            int w = 0, h = 0;
            return ParseWindowSize(text, w, h) ? std::string() : std::string("expected WxH, each side 64 to 8192");
        });
    app.add_option("--log", o.logFile, "Also write the game log to FILE ('-' for standard output)");
    app.add_option("--record", o.recordFile, "Record every input event to FILE");
    app.add_option("--replay", o.replayFile, "Replay the input events of FILE");
    app.add_option("--store-key", o.storeKeyFile,
                   "The test store's private key (PEM) that signs receipts for --backend URL; the back-end must "
                   "trust its public key (catwalk-backend create-store-key makes a pair)");
    std::string card = "approves";
    app.add_option("--store-card", card, "The test store's card: approves or declines every payment")
        ->check(CLI::IsMember({"approves", "declines"}));
    std::string videos = "ready";
    app.add_option("--ad-videos", videos, "Whether the desktop ad network has rewarded videos: ready or none")
        ->check(CLI::IsMember({"ready", "none"}));
    app.add_option("--ad-video-seconds", o.adVideoSeconds, "How long a rewarded video plays")
        ->check(CLI::Range(0.5f, 120.0f));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help arrives here as an exception too. exit prints the help or the error and gives the
        // code; the steps below are then skipped, so the options are incomplete.
        return app.exit(e);
    }
    // Exact comparison is enough, because the checks on these two options accept only the
    // lower-case words.
    o.storeCardDeclines = card == "declines";
    o.adVideosReady = videos == "ready";
    // Counting the option tells "--seed 0" apart from no seed at all; the value alone could not.
    o.seedGiven = seedOpt->count() > 0;
    if (o.seedGiven) ParseSeed(seedText, o.seed);
    // Empty means the option was not given, and the default size stays.
    if (!windowSize.empty()) ParseWindowSize(windowSize, o.windowWidth, o.windowHeight);
    // Main starts its location and World Tour sessions only with autoplay set. --worldtour-levels
    // alone does not turn it on.
    if (o.autoplayMistakes || !o.location.empty() || o.worldTour || !o.tour.empty()) o.autoplay = true;
    // The check ignores case but Main compares names exactly and falls back to London, so "paris"
    // must become "PARIS" here. The tour name needs the same care, in lower case.
    for (char& c : o.location) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : o.tour) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::nullopt;
}

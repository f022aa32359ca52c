#pragma once
// Command line of the catwalk program.

#include <cstdint>
#include <optional>
#include <string>

struct AppOptions {
    bool headless = false;
    bool autoplay = false;
    bool autoplayMistakes = false;  // the bot misses a turn on purpose (implies autoplay)
    std::string location;        // autoplay: play this whole location ("LONDON" ...)
    bool worldTour = false;       // autoplay: a World Tour run (the locations first while it is locked)
    int worldTourLevels = 5;      // World Tour levels the bot wins before it ends the run
    std::string tour;             // a bot tour instead of levels: "menus" or "store" (implies autoplay)
    bool offline = false;
    std::string backendUrl;   // empty: the embedded local back-end
    std::string dataDir;      // empty: $XDG_DATA_HOME/catwalk or ~/.local/share/catwalk
    std::string contentDir;   // empty: the content folder next to the sources
    uint64_t seed = 0;        // 0: from the clock
    bool seedGiven = false;
    int64_t frames = -1;      // < 0: run until the game ends (autoplay) or the window closes
    std::string screenshot;
    int windowWidth = 540;    // --window-size WxH
    int windowHeight = 960;
    std::string logFile;      // "-" = standard output
    std::string recordFile;
    std::string replayFile;
    std::string storeKeyFile;     // the test store's private key, for --backend URL
    bool storeCardDeclines = false;  // --store-card declines
    bool adVideosReady = true;    // --ad-videos none: the ad network never has a video
    float adVideoSeconds = 5.0f;  // how long a rewarded video plays
};

// "540x960" to a window size; false for anything else (each side 64 .. 8192).
bool ParseWindowSize(const std::string& text, int& width, int& height);

// "42" to a seed; false for anything else, a sign included.
bool ParseSeed(const std::string& text, uint64_t& seed);

// Parses argv; returns the exit code to stop with (0 after --help), or nullopt to run.
std::optional<int> ParseOptions(int argc, char** argv, AppOptions& out);

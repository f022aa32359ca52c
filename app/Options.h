#pragma once
// Command line of the catwalk program.

#include <cstdint>
#include <optional>
#include <string>

struct AppOptions {
    bool headless = false;
    bool autoplay = false;
    bool autoplayMistakes = false;  // the bot misses a turn on purpose (implies autoplay)
    bool offline = false;
    std::string backendUrl;   // empty: the embedded local back-end
    std::string dataDir;      // empty: $XDG_DATA_HOME/catwalk or ~/.local/share/catwalk
    std::string contentDir;   // empty: the content folder next to the sources
    uint64_t seed = 0;        // 0: from the clock
    bool seedGiven = false;
    int64_t frames = -1;      // < 0: run until the game ends (autoplay) or the window closes
    std::string screenshot;
    std::string logFile;      // "-" = standard output
    std::string recordFile;
    std::string replayFile;
};

// Parses argv; returns the exit code to stop with (0 after --help), or nullopt to run.
std::optional<int> ParseOptions(int argc, char** argv, AppOptions& out);

#include "app/Options.h"

#include <CLI/CLI.hpp>

std::optional<int> ParseOptions(int argc, char** argv, AppOptions& o) {
    CLI::App app{"Catwalk - a fashion runway game"};
    app.add_flag("--headless", o.headless, "Run without a window");
    app.add_flag("--autoplay", o.autoplay, "A bot plays through the real input path");
    app.add_flag("--autoplay-mistakes", o.autoplayMistakes,
                 "Like --autoplay, but the bot misses a turn on purpose, so the run is lost");
    app.add_option("--backend", o.backendUrl, "Use the game back-end at this URL (HTTP) instead of the embedded one");
    app.add_flag("--offline", o.offline, "No back-end at all (login fails, the game plays on local data)");
    app.add_option("--data-dir", o.dataDir, "Player data directory (saves, log, embedded back-end database)");
    app.add_option("--content", o.contentDir, "Content folder");
    auto* seedOpt = app.add_option("--seed", o.seed, "Random seed");
    app.add_option("--frames", o.frames, "Stop after this many frames");
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame (with --frames)");
    app.add_option("--log", o.logFile, "Also write the game log to FILE ('-' for standard output)");
    app.add_option("--record", o.recordFile, "Record every input event to FILE");
    app.add_option("--replay", o.replayFile, "Replay the input events of FILE");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    o.seedGiven = seedOpt->count() > 0;
    if (o.autoplayMistakes) o.autoplay = true;
    return std::nullopt;
}

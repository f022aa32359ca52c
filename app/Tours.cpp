/*
 * Runs the menu tour with its lines sent to standard output and turns the result into an exit
 * code.
 */
#include "app/Tours.h"

#include <cstdio>
#include <cstdlib>

#include "app/Options.h"
#include "bot/MenuTour.h"
#include "bot/RunStart.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/GameRuntime.h"

int RunMenuTour(GameRuntime& runtime, const MainScene& scene, const AppOptions& /*options*/) {
    MenuTourOptions tour;
    if (const char* key = std::getenv("CATWALK_ADMIN_KEY")) tour.adminKey = key;
    const MenuTourResult result = PlayMenuTour(runtime, scene, tour, [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        // Flushed line by line so progress shows at once when the output is a pipe or a file.
        std::fflush(stdout);
    });
    if (result.stoppedAtFrameLimit) return 0;  // --frames ran out: what was asked was done
    return result.completed ? 0 : 2;
}

#pragma once
// The bot in the coin store, as a player: from the first screen to the store (the main menu's
// store button where the menu has one, otherwise the way the menu's button opens it), a tap on a
// pack's price, BUY in the test store's confirm dialog, the validation's popup answered, and the
// balance read before and after. catwalk --tour store prints its lines.
//   StoreTourResult r = PlayStoreTour(runtime, scene, 0);
//   for (const std::string& line : StoreTourLines(r)) std::printf("%s\n", line.c_str());

#include <cstdint>
#include <string>
#include <vector>

class GameRuntime;
struct MainScene;

struct StoreTourResult {
    bool bought = false;        // the back-end credited the pack and the balance rose by its Coinz
    int32_t before = 0;         // Coinz shown when the store opened
    int32_t after = 0;          // Coinz shown once the purchase was validated
    std::string pack;           // its name, as the store shows it
    std::string coinz;          // the Coinz it holds
    std::string price;          // its price, as the store shows it
    std::string answer;         // the validation popup's message ("SUCCESS", or "ERROR: ...")
    std::string problem;        // why the tour stopped, when it did
};

// Buys the pack of that tier (0 to 3). Waits at most maxSeconds for each step.
StoreTourResult PlayStoreTour(GameRuntime& rt, const MainScene& ms, int32_t tier = 0, double maxSeconds = 20.0);

// "store: balance before 120 Coinz", "store: bought Handful of Coinz (500 Coinz) for $0.99: SUCCESS",
// "store: balance after 620 Coinz" (or the problem).
std::vector<std::string> StoreTourLines(const StoreTourResult& result);

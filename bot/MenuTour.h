#pragma once
// The bot's tour of the menus (catwalk --tour menus), played the way a player plays them: finger
// taps on the real buttons, typing into the sign-in dialogs, keys where a player would press them.
// From the main menu: the settings (Google and Facebook linked, unlinked and linked again, sound
// and music off and on), both leaderboard tabs over all players and over friends, the developer
// menu (after an operator gave it through the back-end's admin call: +100 / -100 Coinz, a
// game-speed step, big head, the bonus timers, a level from the picker, paused and left from the
// pause panel), and the first-time flow back to the main menu. Each step reports one line:
//   "tour: settings | google=Connect for <color=yellow>Free Coinz</color>! | facebook=... | sound=Sound On | ..."
// Main thread only; it steps the runtime itself (through BotStep, so --frames ends it).

#include <functional>
#include <string>
#include <vector>

class GameRuntime;
struct MainScene;

struct MenuTourOptions {
    // The operator key for an HTTP back-end's admin calls ("SecretKey"); the embedded one needs none.
    std::string adminKey;
    double maxSecondsPerStep = 20.0;
};

struct MenuTourResult {
    std::vector<std::string> lines;  // one per step, as reported
    bool completed = false;          // every step did what it should
    std::string failure;             // the first step that did not, and why
    bool stoppedAtFrameLimit = false;
};

// `report` hears each line as it comes (the program prints it).
MenuTourResult PlayMenuTour(GameRuntime& rt, const MainScene& ms, const MenuTourOptions& options,
                            const std::function<void(const std::string&)>& report = {});

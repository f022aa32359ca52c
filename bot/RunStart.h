#pragma once
// How the bot gets a run going the way a player does: finger taps on the real buttons, through
// the input and the UI's event system. From the first screen of the start-up (character select or
// main menu) to the level-select screen, a location button, and the curtain's start button.
// Popups on the way are answered with their OK (or YES) button.

#include <cstdint>
#include <string>
#include <vector>

#include "bot/AutoPlayer.h"
#include "engine/core/Math.h"
#include "game/GameController.h"

namespace eng {
class Button;
class Object;
}  // namespace eng

class GameRuntime;
struct MainScene;

// Centre of an object's rectangle on the screen (pixels, y up).
eng::Vector2 ScreenCenterOf(const eng::Object& obj);

// A finger down over the button's centre on one frame and up on the next. False (after a log
// line) when the button is hidden or not interactable, or when something else covers it.
bool TapButton(GameRuntime& rt, eng::Button& button);

// Answers every open popup with OK or YES, topmost first; the number answered.
int AnswerPopups(GameRuntime& rt, const MainScene& ms);

// From the start-up's first screen to the level-select screen: waits for the back-end's first
// answers (at most maxSeconds), answers popups, picks the first preset look on the character
// select or taps Play on the main menu. False (after a log line) when the screen never showed.
bool OpenLevelSelect(GameRuntime& rt, const MainScene& ms, double maxSeconds = 10.0);

// The curtain's texts as the player sees them.
struct CurtainTexts {
    std::string locationName;
    std::string title;
    std::string description;
    std::string quote;
};
CurtainTexts ReadCurtain(const MainScene& ms);
// "curtain: London | First Steps | Walk the runway ... | "Fashion is a language.""
std::string CurtainLine(const CurtainTexts& texts);

// On the level-select screen: taps the location's button, then the start button of the curtain
// it opens. False (after a log line) when the location is locked, no curtain came, or the run did
// not start.
bool StartFromLevelSelect(GameRuntime& rt, const MainScene& ms, GameController::Locations location);
// The curtain is showing: taps its start button. False (after a log line) when no run started.
bool TapCurtainStart(GameRuntime& rt, const MainScene& ms);

struct SessionLevelResult {
    AutoPlayResult run;
    CurtainTexts curtain;
    double score = 0;      // the run's score at the end of the level
    double followers = 0;  // the run's followers at the end of the level
};

// "autoplay: LONDON level 1 score=1,020 followers=1,020"
std::string ScoreLine(const SessionLevelResult& result);

// A short session as a player plays it: the location's level 0 from the level-select screen,
// then each further level up to lastLevel from its curtain (the one the game shows next, else the
// developer start of that level). Stops at the first level that is not won. Each level's summary,
// score and curtain lines go to the log.
std::vector<SessionLevelResult> PlayAutoplaySession(GameRuntime& rt, const MainScene& ms, GameController::Locations location,
                                                    int32_t lastLevel, double maxSecondsPerLevel = 300.0);

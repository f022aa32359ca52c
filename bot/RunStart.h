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

// The program's --frames for the bot: while one lives, the bot steps its runtime up to lastFrame
// in all and no further. Every wait of the bot ends there; the sessions return what they played
// and report stoppedAtFrameLimit. One at a time, main thread only.
//   FrameLimit limit(runtime, 1700);  PlayLocationSession(runtime, scene, LONDON);
class FrameLimit {
public:
    FrameLimit(const GameRuntime& rt, int64_t lastFrame);
    ~FrameLimit();
    FrameLimit(const FrameLimit&) = delete;
    FrameLimit& operator=(const FrameLimit&) = delete;
    // Whether rt has stepped as many frames as its limit allows (false without a limit).
    static bool Reached(const GameRuntime& rt);
};

// One frame as the bot steps it: false, without stepping, once the frame limit is reached.
bool BotStep(GameRuntime& rt);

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
    bool bonusLevel = false;  // the level played was a bonus level
    float gameSpeed = 0.0f;   // the game speed the run started with
};

// "autoplay: LONDON level 1 score=1,020 followers=1,020"
std::string ScoreLine(const SessionLevelResult& result);

// The wardrobe is showing: leaves it as a player does. In tutorial mode first gets and wears
// the tutorial item (its category, its tile, the buy or wear button, then waits for the back-end
// to hand it over). False (after a log line) when the wardrobe could not be left.
bool PassWardrobe(GameRuntime& rt, const MainScene& ms, double maxSeconds = 20.0);

// The result screen's texts as the player sees them.
struct ResultTexts {
    std::string modePlayed;
    std::string score;
    std::string highScore;
    std::string rewards;
    bool newClothing = false;
};
ResultTexts ReadResult(const MainScene& ms);
// "result: London | SCORE: 1234 |  | Unlocked Los Angeles and earned 30  <sprite index=0> | new clothing"
std::string ResultLine(const ResultTexts& texts);

// What a session played: every run in order (continues of a lost level are runs too), whether the
// result screen came, and its texts.
struct SessionResult {
    std::vector<SessionLevelResult> levels;
    bool completed = false;  // the result screen showed and the bot continued from it
    ResultTexts result;
    int continues = 0;  // continues taken after lost runs
    bool stoppedAtFrameLimit = false;  // the session ended because the frame limit was reached
};

// A whole location as a player plays it, from the level-select screen: every level the game
// offers, the wardrobe when the game sends the player there (the tutorial one included), the bonus
// level when it is offered (popups answered OK, so a video is watched), lost runs continued from the
// game-over screen while a continue is offered for free or after a video, then the result screen,
// whose texts go to the log, and its continue button. Each level's summary, score and curtain lines
// go to the log.
SessionResult PlayLocationSession(GameRuntime& rt, const MainScene& ms, GameController::Locations location,
                                  double maxSecondsPerLevel = 300.0);

// A World Tour run from the level-select screen (false result when World Tour is locked): wins
// levelsToWin levels (the bonus levels it earns come on top and are played too), then misses a turn
// on purpose, ends the run from the game-over screen, reads the result screen and continues.
SessionResult PlayWorldTourSession(GameRuntime& rt, const MainScene& ms, int levelsToWin, double maxSecondsPerLevel = 300.0);

// A short session as a player plays it: the location's level 0 from the level-select screen,
// then each further level up to lastLevel from its curtain (the one the game shows next, else the
// developer start of that level). Stops at the first level that is not won. Each level's summary,
// score and curtain lines go to the log.
std::vector<SessionLevelResult> PlayAutoplaySession(GameRuntime& rt, const MainScene& ms, GameController::Locations location,
                                                    int32_t lastLevel, double maxSecondsPerLevel = 300.0);

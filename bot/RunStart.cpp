/*
 * Drives the game from its first screen through whole sessions by injecting finger taps and
 * stepping the runtime until the effect shows. Small helpers find buttons, popups and screens;
 * TapButton and BotStep are the base on which the menu, curtain, wardrobe and session functions
 * are built. PlayAutoplaySession plays a fixed list of levels, while SessionDriver reacts to
 * whatever screen is up until the result screen has been left. A single static frame limit is
 * shared by them, and waiting loops must end when BotStep returns false. AutoPlayer does the
 * playing itself; the code here starts runs and collects their results.
 */
#include "bot/RunStart.h"

#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/GameRuntime.h"
#include "game/MainScene.h"
#include "runway/PlayerController.h"
#include "scoring/ScoringController.h"
#include "ui/GameOverGUI.h"
#include "ui/LevelInfoGUI.h"
#include "ui/LevelSelectGUI.h"
#include "ui/LocationCompletedGUI.h"
#include "ui/MainMenuGUI.h"
#include "ui/PopupWindowGUI.h"
#include "runway/RunwayPath.h"
#include "scoring/FashionTrendController.h"
#include "wardrobe/WardrobeGUI.h"
#include "wardrobe/WardrobeItemGUI.h"

namespace {

constexpr int kFinger = 0;
// How long the bot lets the back-end's first answers (title data, catalog) arrive before it
// leaves the first screen, as a player looks at the menu for a moment.
constexpr double kSettleSeconds = 3.0;

// A missing root, child or Button component all give null, so callers need one check before they
// tap.
eng::Button* ButtonIn(const eng::Object* root, const char* name) {
    eng::Object* o = root ? root->FindDescendant(name) : nullptr;
    return o ? o->GetComponent<eng::Button>() : nullptr;
}

bool Shown(const eng::Object* o) { return o && o->activeInHierarchy(); }

// Looks at direct children of the canvas and keeps their order, on which AnswerPopups relies when
// it takes the last one as the topmost.
std::vector<PopupWindowGUI*> OpenPopups(const MainScene& ms) {
    std::vector<PopupWindowGUI*> popups;
    if (!ms.canvas) return popups;
    for (const auto& child : ms.canvas->children())
        if (auto* p = child ? child->GetComponent<PopupWindowGUI>() : nullptr)
            if (p->object().activeInHierarchy()) popups.push_back(p);
    return popups;
}

std::string LabelText(const eng::Object* root, const char* name) {
    const eng::Object* o = root ? root->FindDescendant(name) : nullptr;
    const eng::Label* label = o ? o->GetComponent<eng::Label>() : nullptr;
    return label ? label->text : std::string();
}

bool CurtainShown(const MainScene& ms) { return ms.levelInfo && Shown(ms.levelInfo->gameObject()); }

bool WardrobeShown(const MainScene& ms) { return ms.wardrobe && Shown(ms.wardrobe->gameObject()); }

bool ResultShown(const MainScene& ms) { return ms.locationCompleted && Shown(ms.locationCompleted->gameObject()); }

// A finger can reach the object: the topmost thing that takes taps at its centre is it or
// one of its children.
bool Reachable(GameRuntime& rt, const eng::Object& obj) {
    const eng::EventSystem* events = eng::EventSystem::For(rt.scene());
    // Without an event system there is nothing to ask about what covers the object, so it counts
    // as reachable.
    if (!events) return true;
    const eng::Object* hit = events->Raycast(ScreenCenterOf(obj));
    return hit && hit->IsChildOf(&obj);
}

void StepSeconds(GameRuntime& rt, double seconds) {
    // Counts runtime seconds, not wall-clock time, and stops early when the frame limit refuses a
    // step.
    const double until = rt.timeSeconds() + seconds;
    while (rt.timeSeconds() < until && BotStep(rt)) {
    }
}

// A slow upward drag over a scrolling list, as a thumb does, so its lower rows come into view.
void DragUp(GameRuntime& rt, const eng::Object& list) {
    const eng::Vector2 from = ScreenCenterOf(list);
    const eng::Vector2 to = from + eng::Vector2(0.0f, 120.0f);
    rt.input().InjectTouch(kFinger, eng::TouchPhase::Began, from);
    BotStep(rt);
    // The 120 units are covered in six moves of 20, one per frame. With the press and the release
    // the whole drag takes eight steps.
    for (int i = 1; i <= 6; ++i) {
        rt.input().InjectTouch(kFinger, eng::TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / 6.0f));
        BotStep(rt);
    }
    rt.input().InjectTouch(kFinger, eng::TouchPhase::Ended, to);
    BotStep(rt);
}

WardrobeItemGUI* TileOf(const WardrobeGUI& w, const std::string& itemId) {
    const eng::Object* parent = w.storeContentsParent.get();
    if (!parent) return nullptr;
    for (const auto& child : parent->children()) {
        // A destroyed tile can still be in the child list, and returning it would have the bot tap
        // something that is about to go.
        if (!child || child->IsDestroyed()) continue;
        if (auto* tile = child->GetComponent<WardrobeItemGUI>())
            if (tile->itemId == itemId) return tile;
    }
    return nullptr;
}

// The game-over screen has its choices on show (not while they slide in or out).
bool GameOverChoicesShown(const MainScene& ms) {
    const GameOverGUI* over = ms.gameOver;
    if (!over || !Shown(over->gameObject())) return false;
    for (const eng::Ref<eng::Object>* part : {&over->contFreeBtn, &over->contVideoBtn, &over->contCurrencyBtn, &over->endBtn})
        if (Shown(part->get())) return true;
    return false;
}

// A screen of an outside service is up (a rewarded video, the test store's confirm dialog): a
// player watches it through; what is behind cannot be pressed meanwhile.
bool ServiceDialogShown(const MainScene& ms) {
    if (!ms.canvas) return false;
    for (const auto& child : ms.canvas->children())
        if (child && child->activeInHierarchy() && child->GetComponent<eng::Dialog>()) return true;
    return false;
}

// Gives null for a hidden button as well as a missing one, so AnswerGameOver can try its choices
// in turn by testing the pointer.
eng::Button* ShownButton(const eng::Ref<eng::Object>& part) {
    eng::Object* o = part.get();
    return o && o->activeInHierarchy() ? o->GetComponent<eng::Button>() : nullptr;
}

}  // namespace

namespace {
// A null runtime means that no limit is set; Reached is then false for every runtime.
struct ActiveLimit {
    const GameRuntime* runtime = nullptr;
    int64_t lastFrame = 0;
};
ActiveLimit& TheLimit() {
    static ActiveLimit limit;
    return limit;
}
}  // namespace

// There is one slot for the limit: a second FrameLimit overwrites the first, and destroying either
// clears it. Keep one alive at a time, for as long as the bot is to be bounded.
FrameLimit::FrameLimit(const GameRuntime& rt, int64_t lastFrame) { TheLimit() = {&rt, lastFrame}; }
FrameLimit::~FrameLimit() { TheLimit() = {}; }

bool FrameLimit::Reached(const GameRuntime& rt) {
    const ActiveLimit& limit = TheLimit();
    // The runtime must match, so a limit set for one does not stop another. With lastFrame 100,
    // the step from 99 to 100 still runs and the next is refused.
    return limit.runtime == &rt && rt.frameCount() >= limit.lastFrame;
}

// False means that no frame was run. Loops that wait for something must end on it, because neither
// time nor game state will move any further.
bool BotStep(GameRuntime& rt) {
    if (FrameLimit::Reached(rt)) return false;
    rt.Step();
    return true;
}

eng::Vector2 ScreenCenterOf(const eng::Object& obj) { return eng::ScreenRectOf(obj).center(); }

// True means that the tap was sent, not that the button did its work, so callers check the effect
// themselves. A successful tap advances the game by up to two frames, after which pointers to
// tiles or popups may be out of date.
bool TapButton(GameRuntime& rt, eng::Button& button) {
    if (FrameLimit::Reached(rt)) return false;
    eng::Object& target = button.object();
    if (!button.IsInteractable()) {
        eng::Log::Error(eng::Cat("Bot: the button ", target.name(), " cannot be pressed now"));
        return false;
    }
    const eng::Vector2 at = ScreenCenterOf(target);
    if (const eng::EventSystem* events = eng::EventSystem::For(rt.scene())) {
        const eng::Object* hit = events->Raycast(at);
        // Hitting a child counts as well, since a label or image inside the button may be the
        // topmost thing under the finger.
        if (!hit || !hit->IsChildOf(&target)) {
            eng::Log::Error(eng::Cat("Bot: the button ", target.name(), " is covered by ",
                                     hit ? hit->name() : std::string("nothing that takes taps")));
            return false;
        }
    }
    eng::Log::Info(eng::Cat("Bot: tap on ", target.name()));
    rt.input().InjectTouch(kFinger, eng::TouchPhase::Began, at);
    // Press and release go into separate frames, so the game handles the touch down before it sees
    // the touch up.
    BotStep(rt);
    rt.input().InjectTouch(kFinger, eng::TouchPhase::Ended, at);
    BotStep(rt);
    return true;
}

int AnswerPopups(GameRuntime& rt, const MainScene& ms) {
    int answered = 0;
    // Answering one popup can reveal or open another, so the list is read afresh on each pass. The
    // bound of 16 keeps a popup that comes back again and again from holding the bot here.
    for (int guard = 0; guard < 16; ++guard) {
        const auto popups = OpenPopups(ms);
        if (popups.empty()) break;
        // The last sibling lies on top; one further down could be covered, and TapButton would
        // refuse it.
        PopupWindowGUI& top = *popups.back();
        const std::string title = top.titleText ? top.titleText->text : std::string();
        const bool ok = Shown(top.panelOK.get());
        eng::Button* button = ButtonIn(&top.object(), ok ? "OKButton" : "YesButton");
        eng::Log::Info(eng::Cat("Bot: answering the popup \"", title, "\" with ", ok ? "OK" : "YES"));
        if (!button || !TapButton(rt, *button)) {
            // A tap that fails because the frames ran out is a normal end, so it is not logged as
            // an error.
            if (!FrameLimit::Reached(rt)) eng::Log::Error(eng::Cat("Bot: the popup \"", title, "\" cannot be answered"));
            break;
        }
        BotStep(rt);  // the answered popup goes at the end of the frame
        ++answered;
    }
    return answered;
}

bool OpenLevelSelect(GameRuntime& rt, const MainScene& ms, double maxSeconds) {
    // A runtime that has not stepped yet gets one frame first, before any screen is looked at.
    if (rt.frameCount() == 0) BotStep(rt);
    const double start = rt.timeSeconds();
    const GameController& gc = *ms.gameCont;
    while (rt.timeSeconds() - start < maxSeconds) {
        if (FrameLimit::Reached(rt)) return false;
        // Answering popups has run frames and may have changed the screen, so the checks start
        // over.
        if (AnswerPopups(rt, ms) > 0) continue;
        // Either both back-end answers are there or the settling time has passed. A back-end that
        // stays silent therefore delays the bot by three seconds but does not block it.
        const bool settled = (gc.levelData && gc.catalogContents) || rt.timeSeconds() - start >= kSettleSeconds;
        if (!settled) {
            BotStep(rt);
            continue;
        }
        if (ms.levelSelect && Shown(ms.levelSelect->gameObject())) return true;
        // The way leads from the main menu's PlayButton to Character0 on the character screen and
        // on to the level select. One button is tapped per pass, and the next pass looks at which
        // screen came up.
        eng::Button* next = nullptr;
        if (Shown(ms.charSelectMenu))
            next = ButtonIn(ms.charSelectMenu, "Character0");
        else if (ms.mainMenu && Shown(ms.mainMenu->gameObject()))
            next = ButtonIn(ms.mainMenu->gameObject(), "PlayButton");
        // If there was no tap, a frame must be stepped here; otherwise the runtime's clock would
        // stand still and the loop's time limit could not end it.
        if (!next || !TapButton(rt, *next)) BotStep(rt);
    }
    eng::Log::Error("Bot: the level-select screen did not show");
    return false;
}

CurtainTexts ReadCurtain(const MainScene& ms) {
    CurtainTexts t;
    // Without a curtain, or when a label is missing, the text concerned stays empty instead of
    // failing.
    const eng::Object* info = ms.levelInfo ? ms.levelInfo->gameObject() : nullptr;
    t.locationName = LabelText(info, "LocationName");
    t.title = LabelText(info, "Level Title");
    t.description = LabelText(info, "Level Description");
    t.quote = LabelText(info, "Level Quote");
    return t;
}

std::string CurtainLine(const CurtainTexts& t) {
    return eng::Cat("curtain: ", t.locationName, " | ", t.title, " | ", t.description, " | ", t.quote);
}

bool TapCurtainStart(GameRuntime& rt, const MainScene& ms) {
    if (!CurtainShown(ms)) {
        eng::Log::Error("Bot: no level-info curtain is showing");
        return false;
    }
    eng::Button* start = ms.levelInfo->levelInfoButton.get();
    if (!start || !TapButton(rt, *start)) return false;
    // The run is expected to be on by the time the tap's two frames are over. At the frame limit
    // the check is left out, because the release may not have been handled yet.
    if (!ms.playerCont->playing && !FrameLimit::Reached(rt)) {
        eng::Log::Error("Bot: the curtain's start button did not start a run");
        return false;
    }
    return true;
}

bool StartFromLevelSelect(GameRuntime& rt, const MainScene& ms, GameController::Locations location) {
    // The enum value serves directly as index into locButtons, so the buttons must be in the order
    // of GameController::Locations.
    const size_t index = static_cast<size_t>(location);
    if (!ms.levelSelect || !Shown(ms.levelSelect->gameObject()) || index >= ms.levelSelect->locButtons.size()) {
        eng::Log::Error("Bot: the level-select screen is not showing");
        return false;
    }
    eng::Button* button = ms.levelSelect->locButtons[index].get();
    if (!button || !TapButton(rt, *button)) return false;
    // Noted before the popups are answered, because it is needed later for the log line if no
    // curtain opens.
    const bool popup = !OpenPopups(ms).empty();
    AnswerPopups(rt, ms);
    // Being sent to the wardrobe counts as a failure on this path. PlayLocationSession taps the
    // same button but lets SessionDriver pass the wardrobe and carry on.
    if (ms.wardrobe && Shown(ms.wardrobe->gameObject())) {
        eng::Log::Error(eng::Cat("Bot: ", location, " sent the player to the wardrobe for new trends first"));
        return false;
    }
    if (!CurtainShown(ms)) {
        eng::Log::Error(eng::Cat("Bot: ", location, " did not open its curtain", popup ? " (a popup answered)" : ""));
        return false;
    }
    return TapCurtainStart(rt, ms);
}

std::string ScoreLine(const SessionLevelResult& r) {
    return eng::Cat("autoplay: ", r.run.location, " level ", r.run.level, " score=", eng::Culture::N0(r.score),
                    " followers=", eng::Culture::N0(r.followers));
}

std::vector<SessionLevelResult> PlayAutoplaySession(GameRuntime& rt, const MainScene& ms, GameController::Locations location,
                                                    int32_t lastLevel, double maxSecondsPerLevel) {
    // Levels run from 0 to lastLevel inclusive, so lastLevel 2 means up to three runs. The list
    // ends with the first level that was not won, and it is empty if the level select could not be
    // reached.
    std::vector<SessionLevelResult> results;
    eng::Scene& scene = rt.scene();
    // An AutoPlayer already in the scene is used again, so a second session does not put two bots
    // on the same runner.
    AutoPlayer* bot = scene.FindFirstOfType<AutoPlayer>();
    if (!bot) {
        bot = scene.CreateObject("AutoPlayer").AddComponent<AutoPlayer>();
        bot->gameCont = eng::Ref<GameController>(ms.gameCont);
        bot->runner = eng::Ref<PlayerController>(ms.playerCont);
    }
    if (!OpenLevelSelect(rt, ms)) return results;

    GameController& gc = *ms.gameCont;
    for (int32_t level = 0; level <= lastLevel; ++level) {
        SessionLevelResult r;
        // Filled in before the start, so a level that fails to start is still reported under its
        // own location and number.
        r.run.location = location;
        r.run.level = level;
        bool started;
        if (level == 0) {
            started = StartFromLevelSelect(rt, ms, location);
        } else {
            AnswerPopups(rt, ms);
            // After the first level the tutorial goes on in the wardrobe.
            if (WardrobeShown(ms) && PassWardrobe(rt, ms)) AnswerPopups(rt, ms);
            // Once the level end moves on by itself the next curtain is already up.
            const bool nextShown = CurtainShown(ms) && gc.curLocation == location && gc.curLevel == level;
            // A curtain for another location or level does not count. The wanted level is then
            // asked for directly, and TapCurtainStart reports an error if that brings no curtain
            // up.
            if (!nextShown) gc.DebugMenuPlay(location, level);
            started = TapCurtainStart(rt, ms);
        }
        r.curtain = ReadCurtain(ms);
        eng::Log::Info(CurtainLine(r.curtain));
        if (started && bot->WatchStartedRun(location, level)) {
            const double start = rt.timeSeconds();
            // Ends with the run, with the time allowed for the level or with the frame limit. The
            // bot's record is copied in each case, so an unfinished run is reported too.
            while (bot->playing() && rt.timeSeconds() - start < maxSecondsPerLevel && BotStep(rt)) {
            }
            r.run = bot->current();
        }
        if (const ScoringController* score = ms.scoreCont) {
            r.score = score->curScore;
            r.followers = score->curFollowers;
        }
        eng::Log::Info(SummaryLine(r.run));
        eng::Log::Info(ScoreLine(r));
        results.push_back(r);
        if (!r.run.won) break;
        // The level end plays out (result screens, the next curtain) before the next start.
        for (int i = 0; i < 60 && BotStep(rt); ++i) {
        }
    }
    return results;
}

// ------------------------------------------------------------------ wardrobe and result screen

bool PassWardrobe(GameRuntime& rt, const MainScene& ms, double maxSeconds) {
    WardrobeGUI* w = ms.wardrobe;
    if (!WardrobeShown(ms)) {
        eng::Log::Error("Bot: the wardrobe is not showing");
        return false;
    }
    AnswerPopups(rt, ms);
    // In the tutorial the wardrobe wants the tutorial item worn before it lets the player go: find
    // its category, bring its tile into view, select it, buy or wear it, then close. Outside the
    // tutorial the close button is enough.
    if (w->tutorialMode) {
        const std::string item = ms.ftCont ? ms.ftCont->tutorialItem : std::string();
        // kCategoryCount stands for "not found", as it is one past the last valid index.
        size_t category = WardrobeGUI::kCategoryCount;
        // rfind with position 0 tests for a prefix. If a category's abbreviation were XX, the item
        // CH_XX_7 would belong to it, while CH_XXY_7 would not because of the closing underscore.
        for (size_t i = 0; i < WardrobeGUI::kCategoryCount; ++i)
            if (item.rfind("CH_" + WardrobeGUI::categoryAbbrev[i] + "_", 0) == 0) category = i;
        if (category == WardrobeGUI::kCategoryCount) {
            eng::Log::Error(eng::Cat("Bot: the tutorial item \"", item, "\" names no wardrobe category"));
            return false;
        }
        if (static_cast<size_t>(w->category) != category) {
            // Tabs are found by name and number: category 2 is looked up as CategoryButton2.
            eng::Button* tab = ButtonIn(w->gameObject(), eng::Cat("CategoryButton", category).c_str());
            if (!tab || !TapButton(rt, *tab)) return false;
            StepSeconds(rt, 0.25);  // the list scrolls back to its top
        }
        WardrobeItemGUI* tile = TileOf(*w, item);
        if (!tile) {
            eng::Log::Error(eng::Cat("Bot: the tutorial item ", item, " is not in the wardrobe's list"));
            return false;
        }
        // An item that is worn already needs no tap, and the bot goes straight to the close
        // button.
        if (!tile->isWorn) {
            const eng::Object* list = w->storeContentsParent ? w->storeContentsParent->parent() : nullptr;
            // Up to eight drags bring the tile under the finger. It is looked up again after each
            // one because frames have run and the old pointer may no longer be in the list. If it
            // is still covered afterwards, TapButton logs it and fails.
            for (int drags = 0; list && drags < 8 && !Reachable(rt, tile->object()); ++drags) {
                DragUp(rt, *list);
                tile = TileOf(*w, item);
                if (!tile) return false;
            }
            eng::Button* tileButton = tile->object().GetComponent<eng::Button>();
            if (!tileButton || !TapButton(rt, *tileButton)) return false;
            eng::Log::Info(eng::Cat("Bot: the wardrobe offers ", item, " with \"", w->buyWearText ? w->buyWearText->text : "", "\""));
            eng::Button* buyWear = w->buyWearButton.get();
            if (!buyWear || !TapButton(rt, *buyWear)) return false;
            // A purchase completes when the back-end answers.
            const double start = rt.timeSeconds();
            for (;;) {
                const WardrobeItemGUI* now = TileOf(*w, item);
                // Success is tested before popups and time, so an item that arrives worn together
                // with a popup still counts as got. The tile is fetched anew on each pass, since
                // the list may change when the purchase completes.
                if (now && now->isWorn) break;
                if (FrameLimit::Reached(rt)) return false;
                if (!OpenPopups(ms).empty() || rt.timeSeconds() - start > maxSeconds) {
                    eng::Log::Error(eng::Cat("Bot: ", item, " could not be got and worn"));
                    AnswerPopups(rt, ms);
                    return false;
                }
                BotStep(rt);
            }
            eng::Log::Info(eng::Cat("Bot: wearing ", item));
        }
    }
    eng::Button* close = ButtonIn(w->gameObject(), "CloseButton");
    if (!close || !TapButton(rt, *close)) return false;
    // One more frame lets the closing take effect before the check; at the frame limit the outcome
    // cannot be seen, so it counts as not passed.
    if (!BotStep(rt)) return false;
    if (WardrobeShown(ms)) {
        eng::Log::Error("Bot: the wardrobe did not let go");
        AnswerPopups(rt, ms);
        return false;
    }
    return true;
}

ResultTexts ReadResult(const MainScene& ms) {
    ResultTexts t;
    const LocationCompletedGUI* screen = ms.locationCompleted;
    if (!screen) return t;
    // A label that is not set gives an empty text, so one missing part does not keep the others
    // from being read.
    auto text = [](const eng::Ref<eng::Label>& label) { return label ? label->text : std::string(); };
    t.modePlayed = text(screen->modePlayedText);
    t.score = text(screen->scoreText);
    t.highScore = text(screen->highScoreText);
    t.rewards = text(screen->rewardsText);
    t.newClothing = Shown(screen->newClothingNotification.get());
    return t;
}

std::string ResultLine(const ResultTexts& t) {
    return eng::Cat("result: ", t.modePlayed, " | ", t.score, " | ", t.highScore, " | ", t.rewards,
                    t.newClothing ? " | new clothing" : "");
}

// ------------------------------------------------------------------ whole sessions

namespace {

// Finds the scene's AutoPlayer or creates it and connects it to the game and the runner. The
// object belongs to the scene and stays there after the session.
AutoPlayer& BotOf(GameRuntime& rt, const MainScene& ms) {
    AutoPlayer* bot = rt.scene().FindFirstOfType<AutoPlayer>();
    if (!bot) {
        bot = rt.scene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>();
        bot->gameCont = eng::Ref<GameController>(ms.gameCont);
        bot->runner = eng::Ref<PlayerController>(ms.playerCont);
    }
    return *bot;
}

// Plays whatever the game offers next, as a player would, until the result screen has been read
// and left (true) or the session cannot go on (false, after a log line).
class SessionDriver {
public:
    // The runtime and scene are kept as references, so both must outlive the driver. The bot is
    // fetched here, which means that creating a driver may already add an object to the scene.
    SessionDriver(GameRuntime& rt, const MainScene& ms, double maxSecondsPerLevel)
        : rt_(rt), ms_(ms), bot_(BotOf(rt, ms)), maxSecondsPerLevel_(maxSecondsPerLevel) {}

    // World Tour: after this many won levels (bonus levels not counted) the next run is lost on
    // purpose and the run ended from the game-over screen.
    int winsBeforeEnding = -1;
    SessionResult result;

    bool Run() {
        // The bot outlives this driver and PlayFromCurtain changes its missATurn, so the setting
        // is put back however the loop ends.
        const bool missed = bot_.missATurn;
        const bool ok = Loop();
        bot_.missATurn = missed;
        result.stoppedAtFrameLimit = FrameLimit::Reached(rt_);
        return ok;
    }

private:
    // Idle time is counted from the last screen that was dealt with, not from the start, so a long
    // session does not run into it.
    static constexpr double kIdleSeconds = 30.0;
    static constexpr int kMaxContinues = 8;

    // Looks at what is on show and handles one thing per pass. The order matters: popups and
    // service dialogs lie over the other screens, so they come first, or the taps behind them
    // would be refused. When nothing matches, a frame is stepped to let transitions finish.
    bool Loop() {
        double idleSince = rt_.timeSeconds();
        while (rt_.timeSeconds() - idleSince < kIdleSeconds) {
            if (FrameLimit::Reached(rt_)) return false;
            if (AnswerPopups(rt_, ms_) > 0) {
                idleSince = rt_.timeSeconds();
            } else if (ServiceDialogShown(ms_)) {
                BotStep(rt_);  // a video plays to its end
                idleSince = rt_.timeSeconds();
            } else if (WardrobeShown(ms_)) {
                if (!PassWardrobe(rt_, ms_)) return false;
                idleSince = rt_.timeSeconds();
            } else if (ResultShown(ms_)) {
                return LeaveResult();
            } else if (CurtainShown(ms_)) {
                if (!PlayFromCurtain()) return false;
                idleSince = rt_.timeSeconds();
            } else if (GameOverChoicesShown(ms_)) {
                if (!AnswerGameOver()) return false;
                idleSince = rt_.timeSeconds();
            } else {
                BotStep(rt_);
            }
        }
        eng::Log::Error(eng::Cat("Bot: the game offered nothing to do for ", kIdleSeconds, " s"));
        return false;
    }

    // With winsBeforeEnding 2 it is false after zero or one win and true from the second on. Zero
    // makes the very first run the lost one, and a negative value turns the ending off.
    bool EndingNow() const { return winsBeforeEnding >= 0 && wins_ >= winsBeforeEnding; }

    bool PlayFromCurtain() {
        GameController& gc = *ms_.gameCont;
        SessionLevelResult r;
        r.curtain = ReadCurtain(ms_);
        eng::Log::Info(CurtainLine(r.curtain));
        // Location and level are copied before the tap, so the record and the log name the run
        // that was started even if the game moves on while it plays.
        const GameController::Locations location = gc.curLocation;
        const int32_t level = gc.curLevel;
        // Must be set before the run starts, so that a run meant to be lost misses a turn from its
        // beginning.
        bot_.missATurn = EndingNow();
        if (!TapCurtainStart(rt_, ms_)) return false;
        const RunwayPath* path = ms_.playerCont->path.get();
        // Without a path the run counts as a normal level, and a win then adds to wins_.
        r.bonusLevel = path && path->bonusLevel;
        r.gameSpeed = gc.gameSpeed;
        if (!bot_.WatchStartedRun(location, level)) return false;
        const double start = rt_.timeSeconds();
        while (bot_.playing() && rt_.timeSeconds() - start < maxSecondsPerLevel_ && BotStep(rt_)) {
        }
        r.run = bot_.current();
        if (const ScoringController* score = ms_.scoreCont) {
            r.score = score->curScore;
            r.followers = score->curFollowers;
        }
        eng::Log::Info(SummaryLine(r.run));
        eng::Log::Info(ScoreLine(r));
        // Stored before the check below, so a run cut off by time or frames still appears in the
        // session's result.
        result.levels.push_back(r);
        if (!r.run.finished) {
            if (FrameLimit::Reached(rt_)) return false;
            eng::Log::Error(eng::Cat("Bot: ", location, " level ", level, " did not end in ", maxSecondsPerLevel_, " s"));
            return false;
        }
        if (r.run.won && !r.bonusLevel) ++wins_;
        // A lost run is not a failure here: the loop goes on and meets the game-over screen, where
        // AnswerGameOver decides.
        return true;
    }

    bool AnswerGameOver() {
        GameOverGUI& over = *ms_.gameOver;
        const GameController& gc = *ms_.gameCont;
        eng::Button* choice = nullptr;
        const char* what = "";
        // Continues are tried from cheapest to dearest: free, after a video, then paid if the
        // coins cover the cost, exactly enough included. After eight continues, or when the run is
        // meant to end, none is considered and the end button is taken.
        if (!EndingNow() && result.continues < kMaxContinues) {
            if ((choice = ShownButton(over.contFreeBtn))) {
                what = "a free continue";
            } else if ((choice = ShownButton(over.contVideoBtn))) {
                what = "a continue after a video";
            } else if (gc.playerData.coins >= gc.costToContinue && (choice = ShownButton(over.contCurrencyBtn))) {
                what = "a paid continue";
            }
        }
        if (choice) {
            eng::Log::Info(eng::Cat("Bot: the game is over; taking ", what));
            ++result.continues;
            if (!TapButton(rt_, *choice)) return false;
            return true;
        }
        eng::Button* end = ShownButton(over.endBtn);
        // Fails if the end button is not on show, for instance when only continues are offered but
        // none may be taken.
        if (!end) return false;
        eng::Log::Info("Bot: the game is over; ending the run");
        if (!TapButton(rt_, *end)) return false;
        if (gc.gameMode != GameController::GameMode::WORLDTOUR) {
            // Only a World Tour run has a result screen after its end.
            eng::Log::Error("Bot: the run ended without a result");
            return false;
        }
        // The result screen may take some frames to appear; the loop waits for it and then calls
        // LeaveResult.
        return true;
    }

    bool LeaveResult() {
        // The texts are read before the tap, because the screen may be gone afterwards.
        result.result = ReadResult(ms_);
        eng::Log::Info(ResultLine(result.result));
        eng::Button* next = ButtonIn(ms_.locationCompleted->gameObject(), "ContinueButton");
        if (!next || !TapButton(rt_, *next)) return false;
        // Set after the continue button was tapped, so a result that was read but could not be
        // left does not count as completed.
        result.completed = true;
        return true;
    }

    GameRuntime& rt_;
    const MainScene& ms_;
    AutoPlayer& bot_;
    double maxSecondsPerLevel_;
    int wins_ = 0;
};

}  // namespace

SessionResult PlayLocationSession(GameRuntime& rt, const MainScene& ms, GameController::Locations location,
                                  double maxSecondsPerLevel) {
    // Created before the menus are walked so that its result can be returned from the early exits
    // too.
    SessionDriver driver(rt, ms, maxSecondsPerLevel);
    if (!OpenLevelSelect(rt, ms)) {
        driver.result.stoppedAtFrameLimit = FrameLimit::Reached(rt);
        return driver.result;
    }
    const size_t index = static_cast<size_t>(location);
    // A location without a button gives null and is reported below instead of reading past the end
    // of the list.
    eng::Button* button = index < ms.levelSelect->locButtons.size() ? ms.levelSelect->locButtons[index].get() : nullptr;
    if (!button || !TapButton(rt, *button)) {
        driver.result.stoppedAtFrameLimit = FrameLimit::Reached(rt);
        if (!driver.result.stoppedAtFrameLimit)
            eng::Log::Error(eng::Cat("Bot: ", location, " cannot be started from the level-select screen"));
        return driver.result;
    }
    // The returned bool is not needed, as the result already holds completed and
    // stoppedAtFrameLimit.
    driver.Run();
    return driver.result;
}

SessionResult PlayWorldTourSession(GameRuntime& rt, const MainScene& ms, int levelsToWin, double maxSecondsPerLevel) {
    SessionDriver driver(rt, ms, maxSecondsPerLevel);
    // With levelsToWin 3, the run after the third won normal level is played to lose and then
    // ended, which leads to the result screen.
    driver.winsBeforeEnding = levelsToWin;
    if (!OpenLevelSelect(rt, ms)) {
        driver.result.stoppedAtFrameLimit = FrameLimit::Reached(rt);
        return driver.result;
    }
    if (!ms.gameCont->playerData.worldTourUnlocked) {
        eng::Log::Error("Bot: World Tour is locked; complete all four locations first");
        // Returns with completed still false and no levels, so the caller can tell this from a
        // session that was played.
        return driver.result;
    }
    eng::Button* button = ms.levelSelect->wtButton.get();
    if (!button || !TapButton(rt, *button)) {
        driver.result.stoppedAtFrameLimit = FrameLimit::Reached(rt);
        return driver.result;
    }
    driver.Run();
    return driver.result;
}

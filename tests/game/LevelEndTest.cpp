// The end of a level on the real main scene: Coinz and followers, the progression through a
// location with its bonus level, bonus timers and notifications, World Tour counting, the
// game-over offers and the three kinds of continue, restart and end, and the analytics events.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bot/RunStart.h"
#include "engine/anim/Animator.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "online/CurrencyStoreGUI.h"
#include "runway/LevelLoader.h"
#include "runway/PlayerController.h"
#include "runway/RunwayCamera.h"
#include "runway/RunwayLocation.h"
#include "runway/RunwayPath.h"
#include "scoring/CameraFlashController.h"
#include "scoring/FashionTrendController.h"
#include "scoring/ScoringController.h"
#include "tests/online/WrapperTestSupport.h"
#include "tests/support/GameFixture.h"
#include "ui/GameGUI.h"
#include "ui/GameOverGUI.h"
#include "ui/LevelInfoGUI.h"
#include "ui/LevelSelectGUI.h"
#include "ui/LocationCompletedGUI.h"
#include "ui/MainMenuGUI.h"
#include "ui/PopupWindowGUI.h"
#include "wardrobe/WardrobeGUI.h"

namespace {

using Loc = GameController::Locations;
using Mode = GameController::GameMode;
using wrappertest::ScriptedBackend;

// A fixed "now" (UTC, local time = UTC) for the date rules.
class FixedClock {
public:
    // The clock's source and offset are process-wide, so an object of this class is declared
    // before the world it governs: start-up then already sees the fixed time, and so does the
    // teardown.
    explicit FixedClock(const eng::DateTime& utc) { Set(utc); }
    // Gives the process-wide clock back to its default, so that tests run later in the same
    // process do not see the frozen time.
    ~FixedClock() {
        eng::Clock::SetSource(nullptr);
        eng::Clock::SetLocalOffset(std::nullopt);
    }
    void Set(const eng::DateTime& utc) {
        // Reduced to a number that the lambda copies. The date passed in is often a temporary, and
        // capturing it by reference would leave the source reading a dead object.
        const int64_t ticks = utc.Ticks();
        eng::Clock::SetSource([ticks] { return ticks; });
        eng::Clock::SetLocalOffset(0);
    }
};

// The main scene after its start-up, with helpers to look at what the player sees.
struct EndWorld {
    // Not owned, and null when offline. It must stay declared ahead of fx: members are initialised
    // in declaration order, so the null is written first and the factory handed to fx can then
    // fill it in. The other way round, the null could overwrite the pointer.
    ScriptedBackend* backend = nullptr;
    GameFixture fx;

    // The start-up's answers (and its "Offline" popup) are out of the way.
    explicit EndWorld(bool online = false) : fx(Options(online, backend)) {
        fx.Step(10);
        // Popups left over from start-up would otherwise turn up in Popups(), where the tutorial
        // test expects exactly one.
        AnswerPopups(fx.runtime(), fx.main());
        fx.Step();
    }

    // Takes the pointer by reference so that the factory writes into the EndWorld member itself,
    // even if it runs after this function has returned. Offline, makeBackend is left as it is and
    // backend stays null.
    static GameFixtureOptions Options(bool online, ScriptedBackend*& backend) {
        GameFixtureOptions o;
        if (online)
            o.makeBackend = [&backend](eng::MainThreadQueue& q) {
                auto b = std::make_unique<ScriptedBackend>(q);
                // Standing answers for two calls that wins and losses send. A test that needs a
                // further call answered adds its own, as the replay test does for UpdateUserData.
                b->Answer("WritePlayerEvent", wrappertest::Ok());
                b->Answer("UpdatePlayerStatistics", wrappertest::Ok());
                // Taken before the move, which empties b. From then on the returned pointer owns
                // the backend, and this one is valid only as long as the game keeps it.
                backend = b.get();
                return std::unique_ptr<BackendClient>(std::move(b));
            };
        return o;
    }

    GameController& gc() { return fx.gc(); }
    const MainScene& ms() { return fx.main(); }
    GameOverGUI& over() { return *ms().gameOver; }

    // Looks at the canvas's direct children, in their order. A destroyed popup can still be in the
    // list, so it is left out; otherwise a popup just answered could be found again.
    std::vector<PopupWindowGUI*> Popups() {
        std::vector<PopupWindowGUI*> out;
        for (const auto& child : ms().canvas->children())
            if (auto* p = child->GetComponent<PopupWindowGUI>())
                if (!child->IsDestroyed()) out.push_back(p);
        return out;
    }
    PopupWindowGUI* Popup(const std::string& title) {
        for (PopupWindowGUI* p : Popups())
            if (p->titleText->text == title) return p;
        return nullptr;
    }
    // A failed ASSERT in a helper ends only the helper, not the test that called it, so the title
    // and button are printed to show which answer went wrong. The Step afterwards lets the game
    // act on the tap.
    void Answer(const std::string& title, const char* button) {
        PopupWindowGUI* p = Popup(title);
        ASSERT_NE(p, nullptr) << title;
        eng::Button* b = p->object().FindDescendant(button)->GetComponent<eng::Button>();
        ASSERT_TRUE(TapButton(fx.runtime(), *b)) << button;
        fx.Step();
    }
    void AnswerAll() {
        AnswerPopups(fx.runtime(), ms());
        fx.Step();
    }

    bool CurtainShown() { return ms().levelInfo->object().activeSelf(); }
    bool ResultShown() { return ms().locationCompleted->object().activeSelf(); }
    const RunwayPath* Path() { return fx.runner().path.get(); }
    // The set of offers on the game-over screen is read from the name of its animator's state,
    // such as LoseGameBtns, TutorialBtns, OutOfRetriesBtns or TimeOut. The state changes as the
    // scene is stepped, so step before reading it.
    std::string Layout() { return over().menuAnimCtrl->GetCurrentAnimatorStateInfo(0).name; }
    // False for an empty reference too. The whole hierarchy counts, so an active button under a
    // hidden parent is not shown.
    bool Shown(const eng::Ref<eng::Object>& part) { return part && part->activeInHierarchy(); }
    void Tap(const eng::Ref<eng::Object>& part) {
        ASSERT_TRUE(Shown(part)) << (part ? part->name() : std::string("none"));
        const bool tapped = TapButton(fx.runtime(), *part->GetComponent<eng::Button>());
        ASSERT_TRUE(tapped) << LastLine();
    }
    std::string LastLine() {
        const auto lines = fx.log().Texts();
        return lines.empty() ? std::string() : lines.back();
    }

    // The enum value is the index into the scene's locations, the same number that
    // lastLocationCompleted and locationCompletedDateTime use.
    RunwayLocation& Location(Loc loc) { return *ms().locations[static_cast<size_t>(loc)]; }
    // Gives a location a copy of London's eight levels (bonus at 3), whatever content it has.
    void GiveLevels(Loc loc) {
        RunwayLocation& location = Location(loc);
        location.Levels = LoadLocationLevels(fx.scene(), location.object(), "london", ms().templates);
        ASSERT_EQ(location.Levels.size(), 8u);
        // World Tour draws from every location's ordinary levels, as the scene builder lists them.
        gc().worldTourLevelList.clear();
        // Rebuilt from scratch, because the old list still held the levels just replaced. Bonus
        // levels are left out, as the World Tour brings them in through its run of wins.
        for (const RunwayLocation* l : ms().locations)
            for (const auto& level : l->Levels)
                if (level && !level->bonusLevel) gc().worldTourLevelList.push_back(level);
    }

    // The level on its curtain, then its end as the runner reports it.
    void Play(Loc loc, int level) { gc().DebugMenuPlay(loc, level); }
    // The run starts as from the curtain's button (which lifts the curtain), or again after a
    // continue.
    void Start() {
        if (CurtainShown())
            ASSERT_TRUE(TapCurtainStart(fx.runtime(), ms()));
        else
            gc().StartGame();
    }
    // Leaves the next level's curtain up unless a wardrobe, popup or result comes first, so calls
    // in a row play consecutive levels.
    void Win() {
        Start();
        gc().WinGame();
        fx.Step();
    }
    void Lose(const char* reason = "MissedTurn") {
        Start();
        fx.runner().reasonForLoss = reason;
        gc().LoseGame();
        fx.Step(2);  // the choreography shows its choices
    }

    // Returns the bodies of the events with this name, in the order they were sent since the last
    // ClearCalls. Offline there is no backend and the list is empty.
    std::vector<nlohmann::json> Events(const std::string& name) {
        std::vector<nlohmann::json> out;
        if (!backend) return out;
        for (const auto& call : backend->CallsNamed("WritePlayerEvent"))
            if (call.body.value("EventName", "") == name) out.push_back(call.body.at("Body"));
        return out;
    }
};

// ------------------------------------------------------------------ Coinz, followers, analytics

TEST(LevelEnd, AWinCreditsThePickupsAndFollowersAndReportsTheNextLevel) {
    EndWorld w(true);
    GameController& gc = w.gc();
    gc.playerData.displayName = "Runway Rita";
    w.Play(Loc::LONDON, 1);
    // Started directly instead of through Win(), because the pickups and followers have to be set
    // while the level is running, between start and win.
    gc.StartGame();
    ASSERT_TRUE(w.ms().mainCamera->following);
    gc.playerData.coins = 10;
    gc.playerData.bonusCoinz = 26;
    gc.coinzEarned = 5;
    w.ms().scoreCont->curFollowers = 512;
    w.backend->ClearCalls();
    gc.WinGame();

    // The 26 pickups go into both totals: 10 + 26 = 36 Coinz owned and 5 + 26 = 31 earned in this
    // run. The pickup counter returns to 0, so the next win does not credit them again.
    EXPECT_EQ(gc.playerData.coins, 36);
    EXPECT_EQ(gc.playerData.bonusCoinz, 0);
    EXPECT_EQ(gc.coinzEarned, 31);
    EXPECT_DOUBLE_EQ(gc.playerData.followers, 512.0);
    EXPECT_FALSE(w.ms().mainCamera->following);
    EXPECT_FALSE(w.ms().flashCont->doingFlashes);
    const auto add = w.backend->CallsNamed("AddUserVirtualCurrency");
    ASSERT_EQ(add.size(), 1u);
    EXPECT_EQ(add[0].body.at("VirtualCurrency"), "CZ");
    // The back end is sent the change of 26, not the new total of 36.
    EXPECT_EQ(add[0].body.at("Amount"), 26);
    const auto stats = w.backend->CallsNamed("UpdatePlayerStatistics");
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].body.at("Statistics")[0].at("StatisticName"), "Followers");
    EXPECT_EQ(stats[0].body.at("Statistics")[0].at("Value"), 512);

    // The event is built after the step on to the next level.
    EXPECT_TRUE(w.CurtainShown());
    EXPECT_EQ(gc.curLevel, 2);
    const auto won = w.Events("player_won_level");
    ASSERT_EQ(won.size(), 1u);
    const RunwayPath& next = *w.Location(Loc::LONDON).Levels[2];
    const nlohmann::json expected = {{"Location", next.locationName}, {"Level", next.levelName}, {"BonusLevel", false},
                                     {"GameMode", "ONECITY"},         {"LastLocationCompleted", -1}, {"CurRetries", 0},
                                     {"MaxRetries", gc.maxRetries}};
    EXPECT_EQ(won[0], expected);

    // No pickups: nothing credited; no display name: no leaderboard.
    gc.playerData.displayName.clear();
    w.backend->ClearCalls();
    w.Win();
    EXPECT_TRUE(w.backend->CallsNamed("AddUserVirtualCurrency").empty());
    EXPECT_TRUE(w.backend->CallsNamed("UpdatePlayerStatistics").empty());
    EXPECT_EQ(gc.coinzEarned, 31);
}

// ------------------------------------------------------------------ the tutorial hand-over

// The catalog entry and clothing store the tutorial item needs.
void StockTutorialItem(GameController& gc, const std::string& item) {
    // The catalog entry gives the item its name, tag and price, and the store entry puts it on
    // sale. The display name set here is the one that the tutorial's popup quotes.
    CatalogContents catalog;
    catalog[item]["DisplayName"] = "Sun Hat";
    catalog[item]["Tags"] = "HeadDress";
    catalog[item]["Cost"] = "250";
    gc.catalogContents = std::move(catalog);
    CatalogContents store;
    store[item]["Cost"] = "0";
    gc.storeContents[ClothingCatalog::CLOTHING_STORE_ID] = std::move(store);
}

TEST(LevelEnd, WinningLondonLevelZeroOpensTheTutorialWardrobeOnTop) {
    EndWorld w;
    GameController& gc = w.gc();
    FashionTrendController& ft = *w.ms().ftCont;
    StockTutorialItem(gc, ft.tutorialItem);
    gc.LevelSelectPlayOneCityMode(Loc::LONDON);
    w.Win();

    WardrobeGUI& wardrobe = *w.ms().wardrobe;
    EXPECT_TRUE(wardrobe.object().activeSelf());
    EXPECT_TRUE(wardrobe.tutorialMode);
    EXPECT_EQ(wardrobe.category, WardrobeGUI::Category::TOP);
    // The level has already moved on to 1, but its curtain waits until the wardrobe is left.
    EXPECT_EQ(gc.curLevel, 1);
    EXPECT_FALSE(w.ms().hud->object().activeSelf());
    EXPECT_EQ(ft.curTrends, ft.tutorialTrends);
    EXPECT_FALSE(w.CurtainShown());
    ASSERT_EQ(w.Popups().size(), 1u);
    EXPECT_EQ(w.Popups()[0]->titleText->text, "New Fashion Trend!");
    EXPECT_EQ(w.Popups()[0]->messageText->text,
              "To continue, please get and wear <color=blue>Sun Hat</color> in order to match the current fashion trend.");

    // Leaving the wardrobe goes on to level 1 (the test lets go without the item).
    ASSERT_TRUE(wardrobe.onExit);
    // In tutorial mode the wardrobe keeps the player in, so the mode is switched off first. Close
    // then leads on through onExit, which raises the curtain of level 1.
    wardrobe.tutorialMode = false;
    wardrobe.Close();
    EXPECT_TRUE(w.CurtainShown());
    EXPECT_EQ(w.Path(), w.Location(Loc::LONDON).Levels[1].get());
}

// Offline the wardrobe has nothing to sell, and it would never let go of the player.
TEST(LevelEnd, WithoutTheTutorialItemOnSaleTheTutorialGoesOnToLevelOne) {
    EndWorld w;
    GameController& gc = w.gc();
    gc.LevelSelectPlayOneCityMode(Loc::LONDON);
    w.Win();
    EXPECT_FALSE(w.ms().wardrobe->object().activeSelf());
    // Without a back end no store was loaded, so the item cannot be found on sale. This log line
    // marks the branch that passes over the wardrobe.
    EXPECT_TRUE(w.fx.log().ContainsPart("cannot be got now"));
    EXPECT_EQ(gc.curLevel, 1);
    EXPECT_TRUE(w.CurtainShown());
    EXPECT_EQ(w.Path(), w.Location(Loc::LONDON).Levels[1].get());
    EXPECT_EQ(w.ms().ftCont->curTrends, w.ms().ftCont->tutorialTrends);
}

// ------------------------------------------------------------------ progression and bonus

TEST(LevelEnd, ProgressionSkipsTheBonusLevelAndEndsTwoLevelsBeforeTheList) {
    struct Case {
        const char* name;
        size_t levels;     // London's list cut to this length (bonus at 3)
        int played;        // the level won
        int lastCompleted;
        int nextLevel;     // the curtain that follows; -1: the location ends
    };
    // The location ends on the level at length minus 2: level 5 of seven, level 6 of eight. With
    // six, winning level 2 skips the bonus at 3 and lands on 4, which is 6 - 2, so the location
    // ends at once and level 4 gets no curtain.
    const Case cases[] = {
        {"1 -> 2", 7, 1, -1, 2},
        {"2 skips the bonus", 7, 2, -1, 4},
        {"4 -> 5", 7, 4, -1, 5},
        {"5 ends seven levels", 7, 5, 0, -1},
        {"5 -> 6, the finale, of eight", 8, 5, -1, 6},
        {"6 ends eight levels: the last is the World Tour's", 8, 6, 0, -1},
        {"six levels end at 4", 6, 2, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndWorld w;
        GameController& gc = w.gc();
        w.Location(Loc::LONDON).Levels.resize(c.levels);
        gc.playerData.lastLocationCompleted = c.lastCompleted;  // completed before: no bonus while dailies are off
        w.Play(Loc::LONDON, c.played);
        w.Win();
        if (c.nextLevel >= 0) {
            EXPECT_EQ(gc.curLevel, c.nextLevel);
            EXPECT_TRUE(w.CurtainShown());
            EXPECT_EQ(w.Path(), w.Location(Loc::LONDON).Levels[static_cast<size_t>(c.nextLevel)].get());
        } else {
            EXPECT_TRUE(w.ResultShown());
            EXPECT_FALSE(w.CurtainShown());
            EXPECT_FALSE(w.ms().hud->object().activeSelf());
            EXPECT_FALSE(gc.doingCompletedBonusLevel);
            EXPECT_EQ(w.ms().locationCompleted->rewardsText->text, "");  // a replay without Coinz
        }
    }
}

TEST(LevelEnd, ReplayingACompletedLocationSavesTheFollowersItWon) {
    EndWorld w(true);
    GameController& gc = w.gc();
    w.backend->Answer("UpdateUserData", wrappertest::Ok(R"({"DataVersion":1})"));
    gc.playerData.lastLocationCompleted = 0;  // London done before: no bonus while dailies are off
    gc.playerData.followers = 300;
    // London has its full eight levels here, so winning level 5 leads on to 6 and winning 6 ends
    // the location. The different follower counts, 640 and 777, show which of the two wins was
    // saved.
    w.Play(Loc::LONDON, 5);
    w.ms().scoreCont->curFollowers = 640;
    w.Win();
    ASSERT_TRUE(w.CurtainShown());
    EXPECT_FALSE(w.fx.preferences().HasKey("Followers"));  // an ordinary win saves nothing

    w.backend->ClearCalls();
    w.ms().scoreCont->curFollowers = 777;
    w.Win();
    ASSERT_TRUE(w.ResultShown());
    EXPECT_EQ(gc.playerData.lastLocationCompleted, 0);
    EXPECT_EQ(w.fx.preferences().GetString("Followers"), "777");
    EXPECT_TRUE(w.fx.preferences().HasKey("LastSaved"));
    const auto sent = w.backend->CallsNamed("UpdateUserData");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body.at("Data").at("Followers"), "777");
}

TEST(LocationBonus, TheFirstCompletionPlaysTheBonusThenShowsTheResult) {
    EndWorld w;
    GameController& gc = w.gc();
    gc.showAds = false;  // no video: the bonus comes at once
    // With six levels, winning level 2 completes London, so the first Win earns the bonus and the
    // second one plays it.
    w.Location(Loc::LONDON).Levels.resize(6);
    w.Play(Loc::LONDON, 2);
    gc.coinzEarned = 30;
    w.Win();
    // The bonus is put in front of the result: curLevel goes to 3, and the result screen waits
    // until the bonus level has ended.
    EXPECT_TRUE(gc.doingCompletedBonusLevel);
    EXPECT_EQ(gc.curLevel, 3);
    EXPECT_TRUE(w.CurtainShown());
    EXPECT_TRUE(w.Path()->bonusLevel);
    EXPECT_FALSE(w.ResultShown());

    w.Win();
    EXPECT_FALSE(gc.doingCompletedBonusLevel);
    EXPECT_TRUE(w.ResultShown());
    EXPECT_EQ(gc.playerData.lastLocationCompleted, 0);
    EXPECT_EQ(w.ms().locationCompleted->modePlayedText->text, "London");
    EXPECT_EQ(w.ms().locationCompleted->rewardsText->text, "Unlocked Los Angeles and earned 30  <sprite index=0>");
    EXPECT_TRUE(w.ms().locationCompleted->newClothingNotification->activeSelf());
    EXPECT_EQ(w.fx.preferences().GetInt("LastLocationCompleted"), 0);

    // Its continue button leads back to the level select, where Los Angeles is open now.
    eng::Button* next = w.ms().locationCompleted->object().FindDescendant("ContinueButton")->GetComponent<eng::Button>();
    ASSERT_TRUE(TapButton(w.fx.runtime(), *next));
    EXPECT_FALSE(w.ResultShown());
    EXPECT_TRUE(w.ms().levelSelect->object().activeSelf());
    EXPECT_TRUE(w.ms().levelSelect->locButtons[1]->interactable);
}

TEST(LocationBonus, WithAVideoThePlayerIsAskedFirstAndTheRewardStartsTheBonus) {
    EndWorld w;
    GameController& gc = w.gc();
    ASSERT_TRUE(gc.showAds);  // the simulated network always has a video
    w.Play(Loc::LONDON, 6);  // the location's last level in the one-city run
    w.Win();
    EXPECT_FALSE(w.CurtainShown());
    PopupWindowGUI* popup = w.Popup("Great job!");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->messageText->text, "You earned a Bonus level! It will be available after a brief video.");
    w.Answer("Great job!", "OKButton");
    // The video plays to its end (5 s), then the reward opens the bonus level.
    w.fx.Step(60);
    EXPECT_FALSE(w.CurtainShown());
    ASSERT_TRUE(w.fx.StepUntil([&] { return w.CurtainShown(); }, 400));
    EXPECT_TRUE(gc.doingCompletedBonusLevel);
    EXPECT_EQ(gc.curLevel, 3);
    EXPECT_TRUE(w.fx.log().ContainsPart("BonusLevel"));
}

TEST(LocationBonus, FirstNewYorkCompletionIsReadyWithoutATimerAndSchedulesNothingWhileDailiesAreOff) {
    FixedClock clock(eng::DateTime(2026, 3, 3, 12, 0, 0, 0, eng::DateTimeKind::Utc));
    EndWorld w;
    GameController& gc = w.gc();
    gc.showAds = false;
    w.GiveLevels(Loc::NEWYORK);
    // Los Angeles, index 1, is the last one completed, so New York, index 2, is a first completion
    // and needs no timer, though only one of the 24 hours has passed.
    gc.playerData.lastLocationCompleted = 1;
    const eng::DateTime hourAgo = eng::DateTime::UtcNow().AddHours(-1);
    gc.playerData.locationCompletedDateTime[2] = hourAgo;  // granted recently: no matter for a first completion
    EXPECT_TRUE(gc.IsLocationCompletedBonusReady(2));

    w.Play(Loc::NEWYORK, 6);
    w.Win();
    EXPECT_TRUE(gc.doingCompletedBonusLevel);
    // Granting the bonus stamps the location with the current time, from which the next 24 hours
    // count, and stores the date under the location's index before the bonus level is even played.
    EXPECT_EQ(gc.playerData.locationCompletedDateTime[2], eng::DateTime::UtcNow());
    EXPECT_FALSE(w.fx.log().ContainsPart("bonus-ready notification"));
    EXPECT_NE(w.fx.preferences().GetString("LastCompletedLocation2"), "");

    w.Win();
    // Completing New York opens Paris but neither the dailies nor the World Tour; both wait for
    // Paris, the last location.
    EXPECT_EQ(gc.playerData.lastLocationCompleted, 2);
    EXPECT_FALSE(gc.dailiesEnabled);
    EXPECT_FALSE(gc.playerData.worldTourUnlocked);
    EXPECT_EQ(w.ms().locationCompleted->rewardsText->text, "Unlocked Paris");
}

TEST(LocationBonus, ParisSchedulesItsNotificationBeforeDailiesAndWorldTourOpen) {
    // Ready again on 4 March (day 63, 63 mod 4 = 3): Paris will be the MEGA location then.
    FixedClock clock(eng::DateTime(2026, 3, 3, 12, 0, 0, 0, eng::DateTimeKind::Utc));
    EndWorld w(true);
    GameController& gc = w.gc();
    gc.showAds = false;
    w.GiveLevels(Loc::PARIS);
    gc.playerData.lastLocationCompleted = 2;
    w.Play(Loc::PARIS, 6);
    w.Win();
    EXPECT_TRUE(w.fx.log().Contains("Bonus level granted: scheduling the bonus-ready notification for PARIS super=True"));
    // At the moment of the grant both are still closed. They open when the bonus level has ended
    // and the completion is recorded, so the notification for Paris does not depend on
    // dailiesEnabled.
    EXPECT_FALSE(gc.dailiesEnabled);
    EXPECT_FALSE(gc.playerData.worldTourUnlocked);
    EXPECT_TRUE(w.Path()->bonusLevel);

    gc.coinzEarned = 30;
    w.backend->ClearCalls();
    w.Win();
    EXPECT_TRUE(gc.dailiesEnabled);
    EXPECT_TRUE(gc.playerData.worldTourUnlocked);
    EXPECT_EQ(gc.playerData.lastLocationCompleted, 3);
    EXPECT_EQ(w.ms().locationCompleted->rewardsText->text, "Unlocked World Tour and earned 30  <sprite index=0>");
    bool sent = false;
    // Several statistics may go out in one or more calls, so all of them are searched for the one
    // that carries the new progress of 3.
    for (const auto& call : w.backend->CallsNamed("UpdatePlayerStatistics"))
        for (const auto& stat : call.body.at("Statistics"))
            if (stat.at("StatisticName") == "LastLocationCompleted") sent = stat.at("Value") == 3;
    EXPECT_TRUE(sent);

    // Another day, dailies on: a daily bonus of London is granted with a notification too; it is
    // ready again on 5 March (day 64), London's MEGA day.
    clock.Set(eng::DateTime(2026, 3, 4, 12, 0, 0, 0, eng::DateTimeKind::Utc));
    gc.LocationCompletedContinue();
    w.fx.log().Clear();
    // London was granted no bonus earlier in this game, so its date is still the one from 1970 and
    // the 24 hours are long over.
    w.Play(Loc::LONDON, 6);  // the location's last level in the one-city run
    w.Win();
    EXPECT_TRUE(w.fx.log().Contains("Bonus level granted: scheduling the bonus-ready notification for LONDON super=True"));
}

TEST(LocationBonus, TheDailyTimerCountsFractionalHours) {
    FixedClock clock(eng::DateTime(2026, 5, 10, 8, 30, 0, 0, eng::DateTimeKind::Utc));
    struct Case {
        double hoursAgo;
        bool dailies;
        int lastCompleted;
        int loc;
        bool ready;
    };
    // With dailies on, the limit is 24 hours, inclusive and not rounded: 23.5 is too early and
    // 24.0 is ready. With dailies off, waiting does not help a completed location, as the 500
    // hours show, while the next one in order is ready at once: with 1 completed last, index 2 is
    // ready and index 3 is not.
    const Case cases[] = {
        {23.5, true, 3, 0, false}, {24.0, true, 3, 0, true},  {500.0, false, 3, 0, false},
        {0.0, false, 1, 2, true},  {0.0, false, 1, 3, false}, {30.0, true, 1, 1, true},
    };
    EndWorld w;
    GameController& gc = w.gc();
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::Cat(c.hoursAgo, "h dailies=", c.dailies, " last=", c.lastCompleted, " loc=", c.loc));
        gc.dailiesEnabled = c.dailies;
        gc.playerData.lastLocationCompleted = c.lastCompleted;
        // Exact because the clock stands still. With a running clock some time would pass before
        // the question is asked, and the 24.0 case would no longer test the boundary.
        gc.playerData.locationCompletedDateTime[static_cast<size_t>(c.loc)] = eng::DateTime::UtcNow().AddHours(-c.hoursAgo);
        EXPECT_EQ(gc.IsLocationCompletedBonusReady(c.loc), c.ready);
    }
}

// ------------------------------------------------------------------ World Tour

struct TourWorld : EndWorld {
    // Gives the tour levels in all four locations, marks them completed and unlocks it. A change
    // rate of 0 keeps the regular trend changes away, so a win leads straight to the next curtain
    // unless a bonus comes.
    explicit TourWorld(bool online = false) : EndWorld(online) {
        for (Loc loc : {Loc::LOSANGELES, Loc::NEWYORK, Loc::PARIS}) GiveLevels(loc);
        gc().playerData.worldTourUnlocked = true;
        gc().playerData.lastLocationCompleted = 3;
        ms().ftCont->wtChangeRate = 0;
    }
    // World Tour from its button; the trends it draws send the player to the wardrobe first.
    void StartTour() {
        gc().LevelSelectPlayWorldTourMode();
        if (ms().wardrobe->object().activeSelf()) ms().wardrobe->Close();
        AnswerAll();
        ASSERT_TRUE(CurtainShown());
    }
};

TEST(WorldTour, TheSecondWinInARowStartsTheBonusAtOnceWithoutAVideo) {
    TourWorld w;
    GameController& gc = w.gc();
    gc.showAds = false;
    w.StartTour();
    w.Win();
    // The count is that of the game about to be played, so it is 2 after the first win.
    EXPECT_EQ(gc.worldTourGameCount, 2);
    EXPECT_EQ(gc.worldTourWinsInARow, 1);
    EXPECT_TRUE(w.CurtainShown());
    EXPECT_FALSE(w.Path()->bonusLevel);

    w.Win();  // the second in a row
    // The second win starts the bonus and sets the run of wins back to 0. The count goes to 3 now
    // and stays there through the bonus level, so the next ordinary game is game 3.
    EXPECT_EQ(gc.worldTourGameCount, 3);
    EXPECT_EQ(gc.worldTourWinsInARow, 0);
    EXPECT_EQ(gc.curLevel, 3);
    PopupWindowGUI* popup = w.Popup("New Fashion Trends!");
    ASSERT_NE(popup, nullptr);  // the bonus draws the trends it saves
    EXPECT_EQ(popup->messageText->text, "BONUS LEVEL!\n\nMake sure to match at least one trend so you earn more Coinz.");
    EXPECT_TRUE(w.ms().wardrobe->object().activeSelf());
    EXPECT_FALSE(w.ms().hud->object().activeSelf());
    w.ms().wardrobe->Close();
    w.AnswerAll();
    ASSERT_TRUE(w.CurtainShown());
    EXPECT_TRUE(w.Path()->bonusLevel);
    EXPECT_EQ(w.Path(), w.Location(gc.curLocation).Levels[3].get());

    // The bonus level does not count; the next one does, and a loss resets the run of wins.
    const float speed = gc.gameSpeed;
    w.Win();
    EXPECT_EQ(gc.worldTourGameCount, 3);
    EXPECT_EQ(gc.worldTourWinsInARow, 0);
    EXPECT_FALSE(w.Path()->bonusLevel);
    // Winning the bonus does raise the speed, though it adds nothing to the count or to the run of
    // wins.
    EXPECT_GT(gc.gameSpeed, speed);
    w.Win();
    EXPECT_EQ(gc.worldTourWinsInARow, 1);
    w.Lose();
    EXPECT_EQ(gc.worldTourWinsInARow, 0);
    EXPECT_EQ(gc.gameState, GameState::GameOver);
}

TEST(WorldTour, AVideoBonusIsOfferedFirst) {
    TourWorld w;
    GameController& gc = w.gc();
    w.StartTour();
    // Counts as a first win, so that the next one is the second in a row and earns the bonus.
    gc.worldTourWinsInARow = 1;
    w.Win();
    ASSERT_NE(w.Popup("Great job!"), nullptr);
    EXPECT_FALSE(w.CurtainShown());
    w.Answer("Great job!", "OKButton");
    ASSERT_TRUE(w.fx.StepUntil([&] { return gc.worldTourWinsInARow == 0; }, 400));  // after the video
    EXPECT_EQ(gc.curLevel, 3);
}

TEST(WorldTour, TrendsMayChangeEveryRateLevels) {
    TourWorld w;
    GameController& gc = w.gc();
    // A limit far above the six wins played here, so no bonus level comes between them and
    // disturbs the rhythm of the trend changes.
    gc.worldTourWinsForBonus = 100;
    w.StartTour();
    w.ms().ftCont->wtChangeRate = 3;
    std::vector<bool> wardrobe;
    for (int i = 0; i < 6; ++i) {
        w.Win();
        // Noted before the wardrobe is closed again. With a rate of 3 a change comes three and six
        // games after the first, so before games 4 and 7, which follow the third and sixth wins of
        // this loop.
        const bool opened = w.ms().wardrobe->object().activeSelf();
        wardrobe.push_back(opened);
        if (opened) {
            ASSERT_NE(w.Popup("New Fashion Trends!"), nullptr);
            EXPECT_EQ(w.Popup("New Fashion Trends!")->messageText->text,
                      "TIP: The more fashion trends you match, the more points and Coinz you earn.");
            EXPECT_FALSE(w.ms().hud->object().activeSelf());
            w.ms().wardrobe->Close();
            w.AnswerAll();
        }
        EXPECT_TRUE(w.CurtainShown());
    }
    // Games 2..7 are played next: a change comes before games 4 and 7.
    EXPECT_EQ(wardrobe, (std::vector<bool>{false, false, true, false, false, true}));
}

// ------------------------------------------------------------------ losing

TEST(LoseGame, ALostBonusLevelEndsTheLocationWithoutAGameOver) {
    EndWorld w(true);
    GameController& gc = w.gc();
    gc.showAds = false;
    w.Play(Loc::LONDON, 6);  // the location's last level in the one-city run
    w.Win();
    ASSERT_TRUE(gc.doingCompletedBonusLevel);
    // Pickups of the bonus level are credited on a loss too: 0 + 12 = 12 Coinz are in the store
    // afterwards.
    gc.playerData.bonusCoinz = 12;
    w.backend->ClearCalls();
    w.Lose("FallInGap");
    EXPECT_FALSE(w.over().object().activeSelf());
    // A lost bonus takes the same way out as a won one: the completion is recorded and the result
    // shown, and the game-over choices are left out.
    EXPECT_NE(gc.gameState, GameState::GameOver);
    EXPECT_TRUE(w.ResultShown());
    EXPECT_EQ(gc.playerData.lastLocationCompleted, 0);
    EXPECT_EQ(w.fx.preferences().GetInt("Coins"), 12);  // saved, Coinz of the bonus included
    const auto lost = w.Events("player_lost_level");
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].at("Reason"), "FallInGap");
    EXPECT_EQ(lost[0].at("BonusLevel"), true);
    EXPECT_EQ(lost[0].at("LastLocationCompleted"), 0);  // after the completion
}

TEST(LoseGame, TheOfferDependsOnLocationLevelRetriesAndVideo) {
    struct Case {
        const char* name;
        Mode mode;
        Loc loc;
        int level;
        int retries;
        bool video;
        const char* layout;
    };
    // In one-city mode London and level 0 come before the retry count: London with 9 retries used
    // still gets the free offer. Otherwise 3 used is within the limit and 4 is not. With retries
    // left, the lack of a video turns LoseGameBtns into TutorialBtns. London's exception does not
    // hold in the World Tour.
    const Case cases[] = {
        {"London, any level", Mode::ONECITY, Loc::LONDON, 2, 9, true, "TutorialBtns"},
        {"level 0 elsewhere, retries used up", Mode::ONECITY, Loc::LOSANGELES, 0, 4, true, "TutorialBtns"},
        {"retries left, a video", Mode::ONECITY, Loc::LOSANGELES, 1, 0, true, "LoseGameBtns"},
        {"retries left, no video", Mode::ONECITY, Loc::LOSANGELES, 1, 3, false, "TutorialBtns"},
        {"out of retries", Mode::ONECITY, Loc::LOSANGELES, 1, 4, true, "OutOfRetriesBtns"},
        {"World Tour in London", Mode::WORLDTOUR, Loc::LONDON, 0, 0, true, "LoseGameBtns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndWorld w;
        GameController& gc = w.gc();
        w.GiveLevels(Loc::LOSANGELES);
        w.Play(c.loc, c.level);
        gc.gameMode = c.mode;
        gc.curRetries = c.retries;
        gc.showAds = c.video;
        w.Lose();
        EXPECT_EQ(gc.gameState, GameState::GameOver);
        EXPECT_TRUE(w.over().object().activeSelf());
        EXPECT_EQ(w.Layout(), c.layout);
        const bool out = std::string(c.layout) == "OutOfRetriesBtns";
        EXPECT_EQ(w.over().menuAnimCtrl->GetBool("OutOfRetries"), out);
        EXPECT_EQ(w.fx.log().Contains("<color=red>Moving Continue Btn</color>"), out);
        // What each layout offers.
        const std::string layout = c.layout;
        // TutorialBtns offers just the free continue, LoseGameBtns all three kinds, and
        // OutOfRetriesBtns just the paid one, with its price centred. Ending the run is possible
        // in each of them.
        EXPECT_EQ(w.Shown(w.over().contFreeBtn), layout != "OutOfRetriesBtns");
        EXPECT_EQ(w.Shown(w.over().contVideoBtn), layout == "LoseGameBtns");
        EXPECT_EQ(w.Shown(w.over().contCurrencyBtn), layout != "TutorialBtns");
        EXPECT_EQ(w.Shown(eng::Ref<eng::Object>(w.over().costToContinueCenteredObject->gameObject())), out);
        EXPECT_TRUE(w.Shown(w.over().endBtn));
        EXPECT_EQ(w.Events("player_lost_level").size(), 0u);  // offline: nothing to send to
    }
}

TEST(LoseGame, ASecondLossReportOnlySavesAndReportsAgain) {
    EndWorld w(true);
    GameController& gc = w.gc();
    w.Play(Loc::LONDON, 2);
    gc.costToContinue = 4;
    w.Lose();
    ASSERT_EQ(gc.gameState, GameState::GameOver);
    EXPECT_EQ(w.over().costToContinueObject->text, "4  <sprite=0>");
    // A new price makes a second set-up of the screen visible: the label would change from 4 to 8.
    gc.costToContinue = 8;
    gc.playerData.coins = 77;
    // Called directly, because Lose() would start a new run first and the state would no longer be
    // GameOver.
    gc.LoseGame();
    w.fx.Step(2);
    EXPECT_EQ(w.over().costToContinueObject->text, "4  <sprite=0>");  // the screen is not set up again
    EXPECT_EQ(w.Layout(), "TutorialBtns");
    EXPECT_EQ(w.fx.preferences().GetInt("Coins"), 77);
    const auto lost = w.Events("player_lost_level");
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_EQ(lost[1].at("Reason"), "MissedTurn");
    EXPECT_EQ(lost[1].at("Level"), w.Location(Loc::LONDON).Levels[2]->levelName);
}

TEST(LoseGame, AWorldTourLossKeepsTheBestScoreAndShowsIt) {
    TourWorld w(true);
    GameController& gc = w.gc();
    gc.playerData.displayName = "Runway Rita";
    w.StartTour();
    gc.playerData.bestWorldTourScore = 1000;
    // The fraction shows that the best score is kept unrounded, while the label rounds 1234567.6
    // to 1,234,568 and groups the digits.
    w.ms().scoreCont->curScore = 1234567.6;
    w.backend->ClearCalls();
    w.Lose();
    EXPECT_DOUBLE_EQ(gc.playerData.bestWorldTourScore, 1234567.6);
    ASSERT_TRUE(w.over().yourBestScore->enabled());
    EXPECT_EQ(w.over().yourBestScore->text, "Your Best:\n<color=#EFBF2C><size=90>1,234,568");
    std::vector<std::string> sent;
    for (const auto& call : w.backend->CallsNamed("UpdatePlayerStatistics"))
        for (const auto& stat : call.body.at("Statistics")) sent.push_back(stat.at("StatisticName"));
    EXPECT_EQ(sent, (std::vector<std::string>{"Followers", "WorldTourHighScore"}));

    // A one-city game over shows no best score.
    EndWorld city;
    city.Play(Loc::LONDON, 1);
    city.Lose();
    EXPECT_FALSE(city.over().yourBestScore->enabled());
    EXPECT_EQ(city.over().yourBestScore->text, "");
}

// ------------------------------------------------------------------ continues

TEST(Continues, PaidContinuesDoubleThePriceUntilTheCoinzRunOut) {
    EndWorld w(true);
    GameController& gc = w.gc();
    w.GiveLevels(Loc::LOSANGELES);
    w.Play(Loc::LOSANGELES, 1);
    gc.playerData.coins = 10;
    ASSERT_EQ(gc.costToContinue, 4);
    w.Lose();
    ASSERT_EQ(w.Layout(), "LoseGameBtns");
    EXPECT_EQ(w.over().costToContinueObject->text, "4  <sprite=0>");
    w.backend->ClearCalls();
    // The current price is taken first and doubled afterwards: 10 - 4 = 6 Coinz are left, and the
    // next continue costs 8. The back end is told of the 4 paid, not of the 8.
    w.Tap(w.over().contCurrencyBtn);
    EXPECT_EQ(gc.playerData.coins, 6);
    EXPECT_EQ(gc.costToContinue, 8);
    EXPECT_EQ(gc.curRetries, 0);  // paid continues are not retries
    EXPECT_EQ(w.fx.preferences().GetInt("Coins"), 6);
    const auto subtract = w.backend->CallsNamed("SubtractUserVirtualCurrency");
    ASSERT_EQ(subtract.size(), 1u);
    EXPECT_EQ(subtract[0].body.at("Amount"), 4);
    EXPECT_TRUE(w.fx.runner().playing);
    EXPECT_EQ(gc.gameState, GameState::Start);
    // The curtains go up, then the screen goes and its parts are reset for next time.
    EXPECT_TRUE(w.over().object().activeSelf());
    w.fx.Step(40);
    EXPECT_FALSE(w.over().object().activeSelf());
    for (const auto& part : w.over().resetObj) {
        EXPECT_FALSE(part->activeSelf()) << part->name();
        EXPECT_EQ(part->localScale(), eng::Vector3(0.0f)) << part->name();
    }

    // Lost again at once (no pickups on the way): 8 Coinz are more than the 6 left.
    gc.playerData.bonusCoinz = 0;
    w.Lose();
    EXPECT_EQ(w.over().costToContinueObject->text, "8  <sprite=0>");
    // With 6 Coinz against a price of 8, the tap opens the question instead of paying. Neither
    // Coinz nor price changes, and the run stays lost.
    w.Tap(w.over().contCurrencyBtn);
    PopupWindowGUI* popup = w.Popup("Not Enough Coinz");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->messageText->text, "Would you like to visit the Coinz store?");
    EXPECT_EQ(gc.playerData.coins, 6);
    EXPECT_EQ(gc.costToContinue, 8);
    EXPECT_EQ(gc.gameState, GameState::GameOver);
    w.Answer("Not Enough Coinz", "NoButton");
    w.fx.Step(2);
    // Declining the store does not bring the offers back. The screen goes to the same layout as
    // after the countdown, with ending still possible.
    EXPECT_EQ(w.Layout(), "TimeOut");
    EXPECT_FALSE(w.Shown(w.over().contCurrencyBtn));
    EXPECT_TRUE(w.Shown(w.over().endBtn));
    EXPECT_TRUE(w.over().object().activeSelf());
}

TEST(Continues, ExactlyThePriceIsEnoughForAPaidContinue) {
    struct Case {
        int32_t coins;
        bool paid;
    };
    // The comparison is inclusive: 4 Coinz against a price of 4 pay and leave 0, while 3 are
    // refused and nothing is subtracted at the back end.
    for (const Case c : {Case{4, true}, Case{3, false}}) {
        SCOPED_TRACE(c.coins);
        EndWorld w(true);
        GameController& gc = w.gc();
        w.GiveLevels(Loc::LOSANGELES);
        w.Play(Loc::LOSANGELES, 1);
        gc.playerData.coins = c.coins;
        w.Lose();
        ASSERT_EQ(gc.costToContinue, 4);
        w.backend->ClearCalls();
        w.Tap(w.over().contCurrencyBtn);
        EXPECT_EQ(gc.playerData.coins, c.paid ? 0 : c.coins);
        EXPECT_EQ(gc.costToContinue, c.paid ? 8 : 4);
        EXPECT_EQ(gc.gameState, c.paid ? GameState::Start : GameState::GameOver);
        EXPECT_EQ(w.backend->CallsNamed("SubtractUserVirtualCurrency").size(), c.paid ? 1u : 0u);
        EXPECT_EQ(w.Popup("Not Enough Coinz") != nullptr, !c.paid);
    }
}

TEST(Continues, TheFreeAndTheVideoContinueCountOneRetryEach) {
    EndWorld w;
    GameController& gc = w.gc();
    w.GiveLevels(Loc::LOSANGELES);
    w.Play(Loc::LOSANGELES, 1);
    w.Lose();
    ASSERT_EQ(w.Layout(), "LoseGameBtns");
    // The retry is counted once the video has been watched, and the layout then changes to the one
    // with the free button. Tapping that button starts the run without a second count.
    w.Tap(w.over().contVideoBtn);
    ASSERT_TRUE(w.fx.StepUntil([&] { return w.Layout() == "TutorialBtns" && w.Shown(w.over().contFreeBtn); }, 400));
    EXPECT_EQ(gc.curRetries, 1);
    w.fx.Step(10);  // the offers settle after the video screen: a tap lands where the button stays
    w.Tap(w.over().contFreeBtn);  // the video paid for it
    EXPECT_EQ(gc.curRetries, 1);
    EXPECT_TRUE(w.fx.runner().playing);

    w.Lose();
    ASSERT_EQ(w.Layout(), "LoseGameBtns");
    w.Tap(w.over().contFreeBtn);
    EXPECT_EQ(gc.curRetries, 2);
    EXPECT_TRUE(w.fx.runner().playing);
    w.fx.Step(40);
    EXPECT_FALSE(w.over().object().activeSelf());

    // Without a video the continue on offer is free, and it counts.
    gc.showAds = false;
    w.Lose();
    ASSERT_EQ(w.Layout(), "TutorialBtns");
    w.Tap(w.over().contFreeBtn);
    EXPECT_EQ(gc.curRetries, 3);
}

TEST(Continues, RestartGoesBackToLevelZeroAndKeepsTheRunsCounters) {
    EndWorld w;
    GameController& gc = w.gc();
    w.Play(Loc::LONDON, 4);
    w.Lose();
    // Values other than the starting ones, so that it can be told which of them a restart puts
    // back: the price from 16 to 4 and the score from 500 to 0, but not the retries or the Coinz
    // earned.
    gc.curRetries = 2;
    gc.coinzEarned = 9;
    gc.costToContinue = 16;
    w.ms().scoreCont->curScore = 500;
    w.Tap(w.over().restartBtn);
    EXPECT_FALSE(w.over().object().activeSelf());
    EXPECT_EQ(gc.curLevel, 0);
    EXPECT_EQ(gc.costToContinue, 4);
    EXPECT_DOUBLE_EQ(w.ms().scoreCont->curScore, 0.0);
    EXPECT_EQ(gc.curRetries, 2);
    EXPECT_EQ(gc.coinzEarned, 9);
    EXPECT_TRUE(w.CurtainShown());
    EXPECT_EQ(w.Path(), w.Location(Loc::LONDON).Levels[0].get());
    EXPECT_EQ(gc.gameState, GameState::LevelInfo);
}

TEST(Continues, EndingGoesToTheMainMenuOrToTheWorldTourResult) {
    {
        EndWorld w;
        w.Play(Loc::LONDON, 1);
        w.gc().StartGame();
        w.Lose();
        w.Tap(w.over().endBtn);
        EXPECT_FALSE(w.over().object().activeSelf());
        EXPECT_FALSE(w.ms().hud->object().activeSelf());
        EXPECT_TRUE(w.ms().mainMenu->object().activeSelf());
        EXPECT_FALSE(w.ResultShown());
    }
    TourWorld w;
    GameController& gc = w.gc();
    w.StartTour();
    gc.coinzEarned = 14;
    // This is also the best score, since a fresh player has no better one, so the result shows
    // 2048 twice.
    w.ms().scoreCont->curScore = 2048;
    w.Lose();
    w.Tap(w.over().endBtn);
    EXPECT_FALSE(w.over().object().activeSelf());
    EXPECT_FALSE(w.ms().hud->object().activeSelf());
    ASSERT_TRUE(w.ResultShown());
    const LocationCompletedGUI& result = *w.ms().locationCompleted;
    EXPECT_EQ(result.modePlayedText->text, "World Tour");
    EXPECT_EQ(result.scoreText->text, "SCORE: 2048");
    EXPECT_EQ(result.highScoreText->text, "YOUR BEST: 2048");
    EXPECT_EQ(result.rewardsText->text, "Earned 14  <sprite index=0>");
    EXPECT_FALSE(result.newClothingNotification->activeSelf());
}

TEST(Continues, TheCountdownEndsAWorldTourRunAndOnlyTheOfferElsewhere) {
    {
        TourWorld w;
        w.StartTour();
        w.Lose();
        ASSERT_EQ(w.Layout(), "LoseGameBtns");
        // Nine seconds at 60 steps a second leave the countdown at 1; the 70 steps that follow, a
        // little over a second, carry it past the end.
        w.fx.Step(9 * 60);
        EXPECT_TRUE(w.over().object().activeSelf());
        EXPECT_EQ(w.over().countdownText->text, "1");
        w.fx.Step(70);
        EXPECT_FALSE(w.over().object().activeSelf());
        EXPECT_FALSE(w.ms().hud->object().activeSelf());
        EXPECT_TRUE(w.ResultShown());
        EXPECT_EQ(w.ms().locationCompleted->modePlayedText->text, "World Tour");
    }
    EndWorld w;
    w.GiveLevels(Loc::LOSANGELES);
    w.Play(Loc::LOSANGELES, 1);
    w.Lose();
    ASSERT_EQ(w.Layout(), "LoseGameBtns");
    // Eleven seconds, so past the end of the countdown. In one-city mode the offers then go, but
    // the screen stays and waits for the player instead of moving on to a result.
    w.fx.Step(11 * 60);
    EXPECT_EQ(w.Layout(), "TimeOut");
    EXPECT_TRUE(w.over().object().activeSelf());
    EXPECT_FALSE(w.Shown(w.over().contFreeBtn));
    EXPECT_TRUE(w.Shown(w.over().endBtn));
    EXPECT_FALSE(w.ResultShown());
}

}  // namespace

// The level-select screen's buttons, decorations and reward lines, the level-info curtain's
// start button, and the location-completed screen's texts, on the real main scene.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "tests/support/GameFixture.h"
#include "ui/LevelInfoGUI.h"
#include "ui/LevelSelectGUI.h"
#include "ui/LocationCompletedGUI.h"
#include "ui/MainMenuGUI.h"
#include "ui/PopupWindowGUI.h"
#include "wardrobe/WardrobeGUI.h"

namespace {

using Loc = GameController::Locations;
using Mode = GameController::GameMode;

// A fixed "now" (UTC, local time = UTC).
struct FixedClock {
    // Create this before the world in a test: the start-up frames then already read the fixed
    // time, and the world is destroyed before the clock is released.
    explicit FixedClock(const eng::DateTime& utc) { Set(utc); }
    // The clock is shared by the whole process, so a source left behind would freeze the time for
    // the tests that run afterwards.
    ~FixedClock() {
        eng::Clock::SetSource(nullptr);
        eng::Clock::SetLocalOffset(std::nullopt);
    }
    // Static, so a test can move the time forward while its guard lives on. The ticks are captured
    // by value because the source is called long after utc may be gone.
    static void Set(const eng::DateTime& utc) {
        const int64_t ticks = utc.Ticks();
        eng::Clock::SetSource([ticks] { return ticks; });
        eng::Clock::SetLocalOffset(0);
    }
};

// Noon by default, which keeps day-based cases well away from the change of date.
eng::DateTime Utc(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
    return eng::DateTime(y, mo, d, h, mi, s, 0, eng::DateTimeKind::Utc);
}

struct SelectWorld {
    GameFixture fx;
    SelectWorld() { fx.Step(3); }
    GameController& gc() { return fx.gc(); }
    LevelSelectGUI& select() { return *fx.main().levelSelect; }
    // Which of location k's six decorations show.
    std::string States(size_t k) {
        // The decorations of all locations lie in one flat list, six for each, so location 2
        // starts at index 12. The result has one digit per decoration in list order: "000101"
        // means that the fourth and the sixth show.
        std::string shown;
        for (size_t n = 0; n < 6; ++n) shown += select().locButtonStates[6 * k + n]->activeSelf() ? '1' : '0';
        return shown;
    }
    // The badge is the last of a location's six decorations, and w is the alpha of its colour: 1
    // is full strength, 0.5 dimmed.
    float BadgeAlpha(size_t k) { return select().locButtonStates[6 * k + 5]->GetComponent<eng::Image>()->color.w; }
    std::string Prize(size_t k) { return select().prizeText[k]->text; }
    std::string Caption(size_t k) { return select().prizeCaption[k]->text; }
};

TEST(LevelSelect, ANewPlayerHasLondonOpenAndTheRestLocked) {
    FixedClock clock(Utc(2026, 6, 1));
    SelectWorld w;
    w.select().Refresh();
    EXPECT_TRUE(w.select().locButtons[0]->interactable);
    // Three patterns matter in these tests: "000101" for an open city not yet won, "010001" for a
    // locked one and "100001" for a completed one. The badge, the last digit, shows in all of them
    // and tells the difference by its alpha.
    EXPECT_EQ(w.States(0), "000101");
    EXPECT_EQ(w.Prize(0), "<color=white>First <size=24>12x");
    EXPECT_FLOAT_EQ(w.BadgeAlpha(0), 1.0f);
    for (size_t k = 1; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(w.select().locButtons[k]->interactable);
        EXPECT_EQ(w.States(k), "010001");
        EXPECT_EQ(w.Prize(k), "Locked");
        EXPECT_FLOAT_EQ(w.BadgeAlpha(k), 0.5f);
    }
    EXPECT_FALSE(w.select().wtButton->interactable);
    // Of the World Tour decorations, index 1 belongs to the locked button and index 3 to the
    // unlocked one; the next test expects them the other way round.
    EXPECT_TRUE(w.select().wtButtonStates[1]->activeSelf());
    EXPECT_FALSE(w.select().wtButtonStates[3]->activeSelf());
    // The captions: London's line is its first win's bonus, "Locked" is the daily bonus's.
    EXPECT_EQ(w.Caption(0), "Win bonus");
    for (size_t k = 1; k < 4; ++k) EXPECT_EQ(w.Caption(k), "Daily bonus") << k;
    EXPECT_EQ(w.select().worldTourCaption->text, "Opens once Paris is complete");
    w.gc().playerData.coins = 1234567;
    // Changing the player data alone does not touch the screen; the texts and buttons are worked
    // out again in Refresh.
    w.select().Refresh();
    EXPECT_EQ(w.select().coinzText->text, "1,234,567");

    // London done: Los Angeles is next, London waits for the dailies.
    w.gc().playerData.lastLocationCompleted = 0;
    w.select().Refresh();
    EXPECT_EQ(w.States(0), "100001");
    EXPECT_EQ(w.Prize(0), "Locked");
    EXPECT_TRUE(w.select().locButtons[1]->interactable);
    EXPECT_EQ(w.States(1), "000101");
    EXPECT_EQ(w.Prize(1), "<color=white>First <size=24>12x");
    EXPECT_FALSE(w.select().locButtons[2]->interactable);
}

TEST(LevelSelect, AfterParisEveryLocationShowsARewardTheMegaDayOrItsCountdown) {
    // 10 June 2026 is day 161: 161 mod 4 = 1, Los Angeles is the MEGA location.
    const eng::DateTime now = Utc(2026, 6, 10, 12, 0, 0);
    FixedClock clock(now);
    SelectWorld w;
    GameController& gc = w.gc();
    gc.playerData.lastLocationCompleted = 3;
    gc.playerData.worldTourUnlocked = true;
    gc.dailiesEnabled = true;
    // A daily bonus is ready 24 hours after the city was last completed, and exactly 24 hours
    // already counts, as location 1 shows. The other times are chosen just below a full hour or
    // minute to show the rounding.
    auto& dates = gc.playerData.locationCompletedDateTime;
    dates[0] = now.AddHours(-30);                               // ready
    dates[1] = now.AddHours(-24);                               // ready, and today's MEGA
    dates[2] = now.AddHours(-21).AddMinutes(-1);                // 2 h 59 min left
    dates[3] = now.AddHours(-23).AddSeconds(-30);               // 59 min 30 s left
    w.select().Refresh();
    EXPECT_EQ(gc.curSuperBonusLocation, 1);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(w.States(k), "100001") << k;
        EXPECT_TRUE(w.select().locButtons[k]->interactable) << k;
    }
    EXPECT_EQ(w.Prize(0), "<color=white>Reward 4x");
    // The MEGA location pays 12x where an ordinary daily pays 4x, and it still has to be ready to
    // be offered.
    EXPECT_EQ(w.Prize(1), "<color=green>MEGA</color> <size=24><color=yellow>12x");
    // The time left is cut down, not rounded: 2 h 59 min shows as "2h". Below one hour the unit
    // changes to minutes, so 59 min 30 s shows as "59m".
    EXPECT_EQ(w.Prize(2), "2h");
    EXPECT_EQ(w.Prize(3), "59m");
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(w.Caption(k), k < 2 ? "Daily bonus" : "Daily bonus in") << k;
    EXPECT_EQ(w.select().worldTourCaption->text, "Every city at rising speed");
    EXPECT_FLOAT_EQ(w.BadgeAlpha(0), 1.0f);
    EXPECT_FLOAT_EQ(w.BadgeAlpha(1), 1.0f);
    // A dimmed badge marks a bonus that is still counting down, although the city's button can be
    // pressed all the same.
    EXPECT_FLOAT_EQ(w.BadgeAlpha(2), 0.5f);
    EXPECT_FLOAT_EQ(w.BadgeAlpha(3), 0.5f);
    EXPECT_TRUE(w.select().wtButton->interactable);
    EXPECT_FALSE(w.select().wtButtonStates[1]->activeSelf());
    EXPECT_TRUE(w.select().wtButtonStates[3]->activeSelf());

    // The countdown is computed when the screen is opened, not while it stays open.
    FixedClock::Set(now.AddHours(3));
    w.fx.Step(10);
    EXPECT_EQ(w.Prize(2), "2h");
    w.select().Refresh();
    EXPECT_EQ(w.Prize(2), "<color=white>Reward 4x");
}

TEST(LevelSelect, TheMegaLocationFollowsTheDayOfTheYear) {
    struct Case {
        eng::DateTime day;
        int mega;
    };
    // The location is the day of the year modulo 4. 31 December 2025 is day 365 and gives 1, as
    // does 1 January, so Los Angeles comes twice in a row; the leap year 2024 ends on day 366 and
    // gives 2; day 4 gives 0.
    const Case cases[] = {{Utc(2025, 12, 31), 1}, {Utc(2026, 1, 1), 1}, {Utc(2024, 12, 31), 2}, {Utc(2026, 1, 4), 0}};
    SelectWorld w;
    for (const Case& c : cases) {
        // The clock is fixed afresh for each case and released at the end of the pass. The world
        // is older than all of them, so the result has to come from Refresh.
        FixedClock clock(c.day);
        w.select().Refresh();
        EXPECT_EQ(w.gc().curSuperBonusLocation, c.mega) << c.day.Year() << "-" << c.day.DayOfYear();
    }
}

TEST(LevelSelect, BackGoesToTheMainMenuAndTheWardrobeComesBackToTheCities) {
    SelectWorld w;
    LevelSelectGUI& select = w.select();
    eng::Object& menu = w.fx.main().mainMenu->object();
    struct Case {
        const char* name;
        std::function<void()> back;
    };
    // A failed ASSERT inside one of these functions leaves only that function; the loop goes on to
    // the checks that follow the call.
    const Case cases[] = {{"BACK", [&] { ASSERT_TRUE(select.backButton->Click()); }},
                          {"Escape", [&] {
                               // The key is held for exactly one frame. The release is injected
                               // here and gets its frame from the step after back(), so the key
                               // does not stay down.
                               w.fx.input().InjectKey(eng::Key::Escape, true);
                               w.fx.Step();
                               w.fx.input().InjectKey(eng::Key::Escape, false);
                           }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The offline start brings up a popup; it is answered first so that the way back is tried
        // on the level select alone.
        for (PopupWindowGUI* popup : w.fx.scene().FindAllOfType<PopupWindowGUI>()) popup->OnOK();
        // Each case changes which screen is open, so both are put back to the starting position on
        // every pass.
        menu.SetActive(false);
        select.object().SetActive(true);
        w.fx.Step();
        c.back();
        w.fx.Step();
        EXPECT_FALSE(select.object().activeSelf());
        EXPECT_TRUE(menu.activeSelf());
    }
    menu.SetActive(false);
    select.object().SetActive(true);
    ASSERT_TRUE(select.wardrobeButton->Click());
    WardrobeGUI& wardrobe = *w.fx.main().wardrobe;
    EXPECT_TRUE(wardrobe.object().activeSelf());
    EXPECT_FALSE(select.object().activeSelf());
    // The wardrobe was opened from the level select, so closing it has to lead back there and not
    // to the main menu.
    wardrobe.Close();
    EXPECT_TRUE(select.object().activeSelf());
}

TEST(LevelInfoCurtain, ShowingItMakesItsStartButtonInteractable) {
    SelectWorld w;
    LevelInfoGUI& info = *w.fx.main().levelInfo;
    // Switched off beforehand, and the log emptied, so that both the active button and the log
    // line can only come from showing the curtain.
    info.levelInfoButton->interactable = false;
    w.fx.log().Clear();
    info.object().SetActive(true);
    EXPECT_TRUE(info.levelInfoButton->interactable);
    EXPECT_TRUE(w.fx.log().Contains("Turning on Level Info Interactivity"));
}

TEST(LocationCompleted, TheResultTexts) {
    struct Case {
        const char* name;
        Mode mode;
        double score, best;
        int loc;
        bool firstTime;
        int coinz;
        const char* modePlayed;
        const char* scoreText;
        const char* highScore;
        const char* rewards;
    };
    // Unlocking and earning share the reward line: both are joined by "and", either can stand
    // alone, and neither leaves it empty. Scores keep a fraction they have (812.5) and get no
    // thousands separator. The best score is filled in for World Tour; the single-city rows expect
    // it empty.
    const Case cases[] = {
        {"World Tour, no Coinz", Mode::WORLDTOUR, 4245, 5000, 2, false, 0, "World Tour", "SCORE: 4245", "YOUR BEST: 5000", ""},
        {"World Tour", Mode::WORLDTOUR, 812.5, 812.5, 0, false, 31, "World Tour", "SCORE: 812.5", "YOUR BEST: 812.5",
         "Earned 31  <sprite index=0>"},
        {"first Paris", Mode::ONECITY, 3000, 0, 3, true, 30, "Paris", "SCORE: 3000", "",
         "Unlocked World Tour and earned 30  <sprite index=0>"},
        {"first London, nothing earned", Mode::ONECITY, 120, 0, 0, true, 0, "London", "SCORE: 120", "", "Unlocked Los Angeles"},
        {"a replay", Mode::ONECITY, 900, 0, 1, false, 12, "Los Angeles", "SCORE: 900", "", "Earned 12  <sprite index=0>"},
        {"a replay without Coinz", Mode::ONECITY, 900, 0, 1, false, 0, "Los Angeles", "SCORE: 900", "", ""},
    };
    SelectWorld w;
    LocationCompletedGUI& screen = *w.fx.main().locationCompleted;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old text shows whether Setup really clears the line in the cases that expect it
        // empty, instead of just leaving it alone.
        screen.highScoreText->text = "stale";
        // The last argument controls the badge for new clothing; here it simply follows the
        // first-time flag.
        screen.Setup(c.mode, c.score, c.best, c.loc, c.firstTime, c.coinz, c.firstTime);
        EXPECT_EQ(screen.modePlayedText->text, c.modePlayed);
        EXPECT_EQ(screen.scoreText->text, c.scoreText);
        EXPECT_EQ(screen.highScoreText->text, c.highScore);
        EXPECT_EQ(screen.rewardsText->text, c.rewards);
        EXPECT_EQ(screen.newClothingNotification->activeSelf(), c.firstTime);
    }
}

TEST(LocationCompleted, TheBadgeShowsTheClothingTheCityUnlocked) {
    SelectWorld w;
    LocationCompletedGUI& screen = *w.fx.main().locationCompleted;
    // Offline there is no catalog: the badge says where to look.
    screen.Setup(Mode::ONECITY, 100, 0, 1, true, 0, true);
    w.fx.Step();
    EXPECT_TRUE(screen.newClothingNotification->activeSelf());
    EXPECT_TRUE(screen.newClothingHint->object().activeSelf());

    CatalogContents catalog;
    // The requirement counts both as a number and as a string, so Crown and Boot match location 1.
    // Plain has no requirement, Later names another city and Broken cannot be parsed; all three
    // are passed over without an error.
    catalog["CH_HD_Crown"] = {{"DisplayName", "Crown"}, {"CustomData", R"({"LocationCompletedRequirement": 1})"}};
    catalog["CH_TP_Plain"] = {{"DisplayName", "Plain"}, {"CustomData", R"({"FashionTrendKeywords": "red"})"}};
    catalog["CH_FT_Boot"] = {{"DisplayName", "Boot"}, {"CustomData", R"({"LocationCompletedRequirement": "1"})"}};
    catalog["CH_BT_Later"] = {{"DisplayName", "Later"}, {"CustomData", R"({"LocationCompletedRequirement": 2})"}};
    catalog["CH_FC_Broken"] = {{"DisplayName", "Broken"}, {"CustomData", "not json"}};
    EXPECT_EQ(LocationCompletedGUI::UnlockedBy(catalog, 1), (std::vector<std::string>{"CH_HD_Crown", "CH_FT_Boot"}));
    // Location 0 must find nothing: a missing or unreadable requirement is not taken for a 0,
    // which would hand Plain and Broken to London.
    EXPECT_TRUE(LocationCompletedGUI::UnlockedBy(catalog, 0).empty());

    w.gc().catalogContents.reset();
    w.gc().catalogContents.emplace(catalog);
    screen.Setup(Mode::ONECITY, 100, 0, 1, true, 0, true);
    w.fx.Step();
    // Items marked as destroyed can still be among the children, so they are skipped and only the
    // names of the current ones are compared.
    std::vector<std::string> names;
    for (const auto& item : screen.newClothingItems->children())
        if (!item->IsDestroyed()) names.push_back(item->FindDescendant("Name")->GetComponent<eng::Label>()->text);
    EXPECT_EQ(names, (std::vector<std::string>{"Crown", "Boot"}));
    EXPECT_FALSE(screen.newClothingHint->object().activeSelf());
    // Without new clothing the badge stays hidden.
    screen.Setup(Mode::ONECITY, 100, 0, 1, false, 0, false);
    EXPECT_FALSE(screen.newClothingNotification->activeSelf());
}

TEST(LocationCompleted, ContinueShowsTheRefreshedLevelSelect) {
    SelectWorld w;
    GameController& gc = w.gc();
    w.fx.main().locationCompleted->object().SetActive(true);
    // Set without a Refresh, so Paris's predecessor can only turn up as open if the continue
    // button refreshes the level select itself.
    gc.playerData.lastLocationCompleted = 1;
    eng::Button* next = w.fx.main().locationCompleted->object().FindDescendant("ContinueButton")->GetComponent<eng::Button>();
    ASSERT_TRUE(next->Click());
    EXPECT_FALSE(w.fx.main().locationCompleted->object().activeSelf());
    EXPECT_TRUE(w.select().object().activeSelf());
    EXPECT_TRUE(w.select().locButtons[2]->interactable);
    EXPECT_EQ(w.Prize(2), "<color=white>First <size=24>12x");
}

}  // namespace

/*
 * Checks how the words of a fashion trend are chosen, saved and matched against the keywords of
 * clothes. Most tests pin the clock, build a TrendWorld, hand it predefined records through
 * SetCustomTrends and call ChooseNewTrend, whose flag decides whether the saved text takes part.
 * An active predefined record supplies the words; otherwise they come from the saved text or from
 * a random draw out of three lists. The results are read from curTrends, its comma-joined form and
 * savedTrends. Clock and content root are shared by the whole process, so the helpers that change
 * them put them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "game/GameController.h"
#include "scoring/FashionTrendController.h"
#include "scoring/PredefinedFashionTrendData.h"

namespace {

using Words = std::vector<std::string>;

// Pins "now" (local time = UTC + offset) for the life of the object.
class FixedClock {
public:
    FixedClock(const eng::DateTime& local, int offsetMinutes = 0) { Set(local, offsetMinutes); }
    // Returns the clock to its default source and offset even when an assertion ends the test
    // early, so the pinned time cannot leak into the next test.
    ~FixedClock() {
        eng::Clock::SetSource(nullptr);
        eng::Clock::SetLocalOffset(std::nullopt);
    }
    void Set(const eng::DateTime& local, int offsetMinutes = 0) {
        // Local time is UTC plus the offset, so the offset is taken away here: local noon with an
        // offset of 60 becomes 11:00 UTC.
        const int64_t utc = local.Ticks() - offsetMinutes * eng::DateTime::TicksPerMinute;
        eng::Clock::SetLocalOffset(offsetMinutes);
        // The tick count is captured by value, so the source does not depend on this object or on
        // the argument. It gives the same instant at every call; time stands still until Set is
        // called again.
        eng::Clock::SetSource([utc] { return utc; });
    }
};

// Day 45 of the year, noon.
const eng::DateTime kDay45(2026, 2, 14, 12, 0, 0);

// A record chosen by its day number. Its period covers only 1 January, so when it is active on day
// 45 that is due to the day. The times must still be readable, because SetCustomTrends drops
// records whose times it cannot parse.
TrendData DayTrend(const std::string& name, int day, Words keywords) {
    TrendData t;
    t.Name = name;
    t.DayOfYear = day;
    t.StartTimeString = "1/1/2026 12:00:00 AM";
    t.EndTimeString = "1/2/2026 12:00:00 AM";
    t.Keywords = std::move(keywords);
    return t;
}

TrendData PeriodTrend(const std::string& name, const std::string& start, const std::string& end, Words keywords) {
    TrendData t;
    t.Name = name;
    // No day of the year is -1, so only the period from start to end can make this record active.
    t.DayOfYear = -1;
    t.StartTimeString = start;
    t.EndTimeString = end;
    t.Keywords = std::move(keywords);
    return t;
}

PredefinedFashionTrendData Trends(std::vector<TrendData> trends) {
    PredefinedFashionTrendData d;
    d.Trends = std::move(trends);
    return d;
}

// A controller with one word in each list, so any draw gives Red, Floral, Hat whatever the random
// state. Tests that care about the draw itself replace the lists.
struct TrendWorld {
    eng::Scene scene;
    FashionTrendController* ft = nullptr;
    TrendWorld() {
        ft = scene.CreateObject("Trends").AddComponent<FashionTrendController>();
        ft->trendColors = {"Red"};
        ft->trendStyles = {"Floral"};
        ft->trendMisc = {"Hat"};
        ft->tutorialItem = "CH_HD_Hat01";
        ft->tutorialTrends = {"yellow", "summer", "hat"};
    }
};

}  // namespace

// The first record has every member and an unknown one, which must be skipped. The second has only
// a name, so its other members must keep the defaults of TrendData.
TEST(PredefinedTrendsJson, ReadsRecordsAndKeepsDefaultsOfAbsentMembers) {
    auto data = PredefinedFashionTrendData::CreateFromJSON(R"({"Trends": [
        {"Name": "Valentine", "Description": "hearts", "DayOfYear": 45, "StartTimeString": "2/14/2026 12:00:00 AM",
         "EndTimeString": "2/15/2026 12:00:00 AM", "Keywords": ["Red", "Pink"], "Unknown": 3},
        {"Name": "No day"}]})");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->Trends.size(), 2u);
    const TrendData& a = data->Trends[0];
    EXPECT_EQ(a.Name, "Valentine");
    EXPECT_EQ(a.Description, "hearts");
    EXPECT_EQ(a.DayOfYear, 45);
    EXPECT_EQ(a.StartTimeString, "2/14/2026 12:00:00 AM");
    EXPECT_EQ(a.EndTimeString, "2/15/2026 12:00:00 AM");
    EXPECT_EQ(a.Keywords, (Words{"Red", "Pink"}));
    EXPECT_EQ(data->Trends[1].DayOfYear, 0);  // matches no day
    EXPECT_TRUE(data->Trends[1].Keywords.empty());
}

TEST(PredefinedTrendsJson, DamagedDocuments) {
    struct Case {
        const char* name;
        const char* json;
        bool readable;
        size_t trends;
    };
    // Damage is handled by level. Text that is not a JSON object gives no data at all; a missing
    // or mistyped Trends list gives data without records; a broken entry is dropped alone; a
    // mistyped member costs only that member.
    const std::vector<Case> cases = {
        {"not JSON", "{\"Trends\": [", false, 0},
        {"not an object", "[1, 2]", false, 0},
        {"no Trends", "{}", true, 0},
        {"Trends not a list", R"({"Trends": 4})", true, 0},
        {"a broken entry costs only itself", R"({"Trends": [3, {"Name": "B", "DayOfYear": 2}]})", true, 1},
        {"a wrong member keeps its default", R"({"Trends": [{"Name": "C", "DayOfYear": "x"}]})", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::ScopedLogCapture log;
        auto data = PredefinedFashionTrendData::CreateFromJSON(c.json);
        ASSERT_EQ(data.has_value(), c.readable);
        if (data) {
            EXPECT_EQ(data->Trends.size(), c.trends);
        }
    }
    // The table above only counts records, so this looks inside one: DayOfYear given as text falls
    // back to 0, the value that matches no day.
    auto wrong = PredefinedFashionTrendData::CreateFromJSON(R"({"Trends": [{"Name": "C", "DayOfYear": "x"}]})");
    EXPECT_EQ(wrong->Trends[0].DayOfYear, 0);
}

TEST(FashionTrendActive, WhichRecordIsActive) {
    const std::string dayStart = "2/14/2026 12:00:00 AM";
    struct Case {
        const char* name;
        eng::DateTime now;
        int offsetMinutes;
        std::vector<TrendData> trends;
        int32_t active;
    };
    // The expected number is the index in the list handed over, or -1 for none. A period includes
    // its start and excludes its end: at noon, one ending at 12:00 PM is over and one starting
    // then is on. In the zone case 11:30Z is 12:30 local time, half an hour after the pinned noon,
    // so nothing is active yet.
    const std::vector<Case> cases = {
        {"day 45 wins over a period covering today",
         kDay45,
         0,
         {DayTrend("A", 45, {"Red"}), PeriodTrend("B", dayStart, "2/15/2026 12:00:00 AM", {"Blue"})},
         0},
        {"on another day the period is found",
         eng::DateTime(2026, 2, 13, 12, 0, 0),
         0,
         {DayTrend("A", 45, {"Red"}), PeriodTrend("B", "2/13/2026 12:00:00 AM", "2/15/2026 12:00:00 AM", {"Blue"})},
         1},
        {"a period ending now is over", kDay45, 0, {PeriodTrend("B", dayStart, "2/14/2026 12:00:00 PM", {"Blue"})}, -1},
        {"a period starting now is on", kDay45, 0, {PeriodTrend("B", "2/14/2026 12:00:00 PM", "2/16/2026 12:00:00 AM", {"Blue"})}, 0},
        {"day 0 is no day", kDay45, 0, {DayTrend("A", 0, {"Red"})}, -1},
        {"the first of two active records", kDay45, 0, {DayTrend("A", 45, {"Red"}), DayTrend("B", 45, {"Blue"})}, 0},
        {"times with a zone are compared in local time",
         kDay45,
         60,  // local noon is 11:00 UTC, so 11:30Z has not come yet
         {PeriodTrend("Z", "2026-02-14T11:30:00Z", "2026-02-14T13:00:00Z", {"Blue"})},
         -1},
        {"nothing loaded", kDay45, 0, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock is pinned before the controller exists and released after it is gone, since
        // locals are destroyed in reverse order.
        FixedClock clock(c.now, c.offsetMinutes);
        TrendWorld w;
        w.ft->SetCustomTrends(Trends(c.trends));
        w.ft->CheckCustomTrends();
        EXPECT_EQ(w.ft->activeCustomTrend, c.active);
    }
}

TEST(FashionTrendActive, NoTitleDataMeansNoPredefinedTrend) {
    FixedClock clock(kDay45);
    TrendWorld w;
    // SetCustomTrends was not called, so there is no list to search. The check must cope with
    // that, and the name falls back to the general one.
    w.ft->CheckCustomTrends();
    EXPECT_EQ(w.ft->activeCustomTrend, -1);
    EXPECT_EQ(w.ft->GetTrendName(), "Current Trends");
}

TEST(FashionTrendActive, UnreadableTimesDropOnlyThatRecord) {
    FixedClock clock(kDay45);
    TrendWorld w;
    // Both damaged records are for today and stand before the good one. If either were kept, it
    // would be chosen instead of Good.
    TrendData broken = DayTrend("Broken", 45, {"Red"});
    broken.EndTimeString = "someday";
    TrendData noStart = DayTrend("NoStart", 45, {"Red"});
    noStart.StartTimeString = "";
    eng::ScopedLogCapture log;
    w.ft->SetCustomTrends(Trends({broken, noStart, DayTrend("Good", 45, {"Blue"})}));
    EXPECT_TRUE(log->Contains("SetCustomTrends: trend \"Broken\" ignored: EndTimeString \"someday\" is not a date and time"));
    EXPECT_TRUE(log->Contains("SetCustomTrends: trend \"NoStart\" ignored: StartTimeString \"\" is not a date and time"));
    ASSERT_TRUE(w.ft->customTrends);
    // Only the good record is left, so positions in the stored list can differ from those in the
    // list handed over: Good was third and is now first.
    ASSERT_EQ(w.ft->customTrends->Trends.size(), 1u);

    EXPECT_TRUE(w.ft->ChooseNewTrend(true));
    EXPECT_EQ(w.ft->GetTrendName(), "Good");
    EXPECT_EQ(w.ft->curTrends, (Words{"Blue"}));
}

TEST(FashionTrendActive, SetCustomTrendsParsesBothTimes) {
    TrendWorld w;
    // One time is in the month/day form with a 12-hour clock, the other in ISO form; both must be
    // read. 1:30 PM becomes 13:30.
    w.ft->SetCustomTrends(Trends({PeriodTrend("P", "2/14/2026 1:30:00 PM", "2026-02-15T00:00:00", {})}));
    const TrendData& t = w.ft->customTrends->Trends[0];
    EXPECT_EQ(t.StartTime, eng::DateTime(2026, 2, 14, 13, 30, 0));
    EXPECT_EQ(t.EndTime, eng::DateTime(2026, 2, 15, 0, 0, 0));
}

TEST(FashionTrendChoice, APredefinedTrendIsNewOnlyOnce) {
    FixedClock clock(kDay45);
    TrendWorld w;
    w.ft->SetCustomTrends(Trends({DayTrend("Valentine", 45, {"Red", "Pink", "Hearts"})}));
    eng::ScopedLogCapture log;
    // The return value says whether the words are new to this session. The second call picks the
    // same record and logs the same line, which is why the log count is 2, but it returns false.
    EXPECT_TRUE(w.ft->ChooseNewTrend(true));
    EXPECT_FALSE(w.ft->ChooseNewTrend(true));
    EXPECT_EQ(log->Count("ChooseNewTrend: Red,Pink,Hearts"), 2);
    EXPECT_EQ(w.ft->curTrends, (Words{"Red", "Pink", "Hearts"}));
    EXPECT_EQ(w.ft->GetTrendName(), "Valentine");
    EXPECT_EQ(w.ft->savedTrends, "Red,Pink,Hearts");  // stays with the location after the day

    // The next day the saved copy carries on, and it is not new.
    clock.Set(kDay45.AddDays(1));
    // No record matches day 46, so the words come from savedTrends. They equal the ones in use,
    // hence false. Only the name changes, because it belongs to the record and is not saved with
    // the words.
    EXPECT_FALSE(w.ft->ChooseNewTrend(true));
    EXPECT_EQ(w.ft->activeCustomTrend, -1);
    EXPECT_EQ(w.ft->GetTrendName(), "Current Trends");
    EXPECT_EQ(w.ft->curTrends, (Words{"Red", "Pink", "Hearts"}));
}

TEST(FashionTrendChoice, APredefinedTrendForTheWorldTourLeavesTheSavedOnes) {
    FixedClock clock(kDay45);
    TrendWorld w;
    w.ft->savedTrends = "Blue,Denim,Cap";
    w.ft->SetCustomTrends(Trends({DayTrend("Valentine", 45, {"Red"})}));
    // With the flag false the predefined words become the current ones, but savedTrends, which
    // belongs to the location, is not overwritten.
    EXPECT_TRUE(w.ft->ChooseNewTrend(false));
    EXPECT_EQ(w.ft->curTrendsAsString, "Red");
    EXPECT_EQ(w.ft->savedTrends, "Blue,Denim,Cap");
}

TEST(FashionTrendChoice, ADrawIsSavedAndRestored) {
    FixedClock clock(kDay45);
    TrendWorld w;
    eng::ScopedLogCapture log;
    // Nothing is saved and no record is loaded, so the words are drawn. With the flag true the
    // draw is written to savedTrends at once.
    EXPECT_TRUE(w.ft->ChooseNewTrend(true));
    EXPECT_EQ(w.ft->curTrends, (Words{"Red", "Floral", "Hat"}));
    EXPECT_EQ(w.ft->savedTrends, "Red,Floral,Hat");
    EXPECT_EQ(w.ft->GetTrendsAsString(), "Red,Floral,Hat");
    EXPECT_TRUE(log->Contains("ChooseNewTrend: Red,Floral,Hat"));

    // This time the saved text is there and is used instead of a new draw. It gives the words
    // already current, so nothing is new.
    EXPECT_FALSE(w.ft->ChooseNewTrend(true));
    EXPECT_EQ(w.ft->curTrends, (Words{"Red", "Floral", "Hat"}));

    // After a restart only the saved text is known: restoring it counts as new to this session.
    TrendWorld restarted;
    restarted.ft->savedTrends = "Red,Floral,Hat";
    // A new controller has no current words, so the same saved text that returned false above now
    // returns true.
    EXPECT_TRUE(restarted.ft->ChooseNewTrend(true));
    EXPECT_EQ(restarted.ft->curTrends, (Words{"Red", "Floral", "Hat"}));
}

// Repeats the draws with a second generator of the same seed. The two agree only if the controller
// draws once from each list and in the order colour, style, misc, so changing that order changes
// the trends a seed gives.
TEST(FashionTrendChoice, DrawsColourStyleMiscInThatOrder) {
    FixedClock clock(kDay45);
    TrendWorld w;
    w.ft->trendColors = {"Red", "Blue", "Black", "White", "Pink"};
    w.ft->trendStyles = {"Floral", "Denim", "Leather"};
    w.ft->trendMisc = {"Hat", "Heels", "Bag", "Boots"};
    for (uint64_t seed : {1u, 7u, 42u, 2026u}) {
        SCOPED_TRACE(seed);
        eng::Random::SeedShared(seed);
        eng::Random expected(seed);
        // The upper bounds 5, 3 and 4 are the list sizes. The declarators are evaluated from left
        // to right, so the three draws happen in the order written.
        const int color = expected.Int(0, 5), style = expected.Int(0, 3), misc = expected.Int(0, 4);
        EXPECT_TRUE(w.ft->ChooseNewTrend(false));
        EXPECT_EQ(w.ft->curTrendColor, color);
        EXPECT_EQ(w.ft->curTrendStyle, style);
        EXPECT_EQ(w.ft->curTrendMisc, misc);
        EXPECT_EQ(w.ft->curTrends, (Words{w.ft->trendColors[color], w.ft->trendStyles[style], w.ft->trendMisc[misc]}));
    }
}

TEST(FashionTrendChoice, WorldTourAlwaysDrawsAndLeavesTheSavedText) {
    FixedClock clock(kDay45);
    TrendWorld w;
    w.ft->savedTrends = "Blue,Denim,Cap";
    // With the flag false the saved text is not read either: Blue, Denim, Cap would have been
    // restored with true, but here the words are drawn from the lists.
    EXPECT_TRUE(w.ft->ChooseNewTrend(false));
    EXPECT_TRUE(w.ft->ChooseNewTrend(false));  // the same three words again are still new
    EXPECT_EQ(w.ft->curTrends, (Words{"Red", "Floral", "Hat"}));
    EXPECT_EQ(w.ft->savedTrends, "Blue,Denim,Cap");
}

TEST(FashionTrendChoice, SavedTextSplitsAtEveryCommaAndSpace) {
    FixedClock clock(kDay45);
    struct Case {
        const char* saved;
        Words trends;
        const char* joined;
    };
    // Comma and space each end a piece, so a comma followed by a space leaves an empty piece
    // between them, and a trailing comma leaves one at the end. Empty pieces are kept, and joining
    // uses commas alone: "Red, Floral" becomes "Red,,Floral", which splits into the same three
    // pieces again.
    const std::vector<Case> cases = {
        {"Red, Floral", {"Red", "", "Floral"}, "Red,,Floral"},
        {"Red Floral,Hat", {"Red", "Floral", "Hat"}, "Red,Floral,Hat"},
        {"Red,", {"Red", ""}, "Red,"},
        {"Solo", {"Solo"}, "Solo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        TrendWorld w;
        w.ft->savedTrends = c.saved;
        EXPECT_TRUE(w.ft->ChooseNewTrend(true));
        EXPECT_EQ(w.ft->curTrends, c.trends);
        EXPECT_EQ(w.ft->curTrendsAsString, c.joined);
        // The saved text is rewritten in the joined form, so a space used as a delimiter turns
        // into a comma after the first restore.
        EXPECT_EQ(w.ft->savedTrends, c.joined);
    }
}

TEST(FashionTrendChoice, AnEmptyKeywordListIsReportedNotIndexed) {
    FixedClock clock(kDay45);
    TrendWorld w;
    // A first successful draw puts words in place, so the test can see that the failed one leaves
    // them alone.
    ASSERT_TRUE(w.ft->ChooseNewTrend(false));
    w.ft->trendStyles.clear();
    eng::ScopedLogCapture log;
    // One empty list refuses the whole draw. No colour or misc word is changed on its own, and
    // false tells the caller that there is nothing new.
    EXPECT_FALSE(w.ft->ChooseNewTrend(false));
    EXPECT_TRUE(log->Contains("ChooseNewTrend: trendStyles is empty; the trends stay Red,Floral,Hat"));
    EXPECT_EQ(w.ft->curTrends, (Words{"Red", "Floral", "Hat"}));
}

TEST(FashionTrendMatching, CountsExactEqualEntries) {
    struct Case {
        const char* name;
        Words trends;
        Words keywords;
        int32_t count;
    };
    // The count runs over the keywords: Red given twice against one trend Red makes 2. Empty
    // pieces, which splitting can leave on both sides, do not match each other, so that case
    // counts only Floral.
    const std::vector<Case> cases = {
        {"duplicates count each time", {"Red", "Floral", "Hat"}, {"Red", "Red", "Jeans"}, 2},
        {"case matters", {"Red", "Floral", "Hat"}, {"red"}, 0},
        {"every trend", {"Red", "Floral", "Hat"}, {"Hat", "Floral", "Red"}, 3},
        {"empty pieces match nothing", {"Red", "", "Floral"}, {"", "Floral", ""}, 1},
        {"no trend yet", {}, {"Red"}, 0},
        {"no keywords", {"Red"}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrendWorld w;
        // The words are set directly, without a choice, so matching is tested apart from clock and
        // saved text.
        w.ft->curTrends = c.trends;
        EXPECT_EQ(w.ft->GetMatchingTrendCount(c.keywords), c.count);
    }
}

TEST(FashionTrendMatching, TutorialTrendReplacesOnlyTheCurrentOnes) {
    FixedClock clock(kDay45);
    TrendWorld w;
    w.ft->SetCustomTrends(Trends({DayTrend("Valentine", 45, {"Red"})}));
    ASSERT_TRUE(w.ft->ChooseNewTrend(true));
    // Replaces the current words and their joined form only. The saved text and the active record
    // stay, so the location's own trend is still there after the tutorial.
    w.ft->UseTutorialTrend();
    EXPECT_EQ(w.ft->curTrends, (Words{"yellow", "summer", "hat"}));
    EXPECT_EQ(w.ft->GetTrendsAsString(), "yellow,summer,hat");
    EXPECT_EQ(w.ft->savedTrends, "Red");
    EXPECT_EQ(w.ft->activeCustomTrend, 0);
    EXPECT_EQ(w.ft->GetMatchingTrendCount({"summer", "hat"}), 2);

    // The reverse case: clearing the saved text does not touch the words in use.
    w.ft->ResetSavedTrends();
    EXPECT_EQ(w.ft->savedTrends, "");
    EXPECT_EQ(w.ft->curTrendsAsString, "yellow,summer,hat");
}

TEST(FashionTrendMatching, AStaleIndexAfterNewTitleDataNamesNoTrend) {
    FixedClock clock(kDay45);
    TrendWorld w;
    w.ft->SetCustomTrends(Trends({DayTrend("A", 1, {}), DayTrend("B", 45, {"Red"})}));
    ASSERT_TRUE(w.ft->ChooseNewTrend(true));
    ASSERT_EQ(w.ft->activeCustomTrend, 1);
    // The active index is still 1 from the old list of two, while the new list has a single
    // record. Until the next choice the index points past the end, and GetTrendName must notice
    // that and fall back to the general name.
    w.ft->SetCustomTrends(Trends({DayTrend("A", 1, {})}));
    EXPECT_EQ(w.ft->GetTrendName(), "Current Trends");
}

// Follows the records the whole way, from the text under the title data key through parsing and
// the dropping of bad records to the chosen words.
TEST(FashionTrendTitleData, PredefinedTrendsArriveThroughTitleData) {
    FixedClock clock(kDay45);
    TrendWorld w;
    eng::Object& hub = w.scene.CreateObject("Game");
    // Switched off before the component is added, so the game controller is not woken; the call
    // below needs only its ftCont reference.
    hub.SetActive(false);
    GameController* game = hub.AddComponent<GameController>();
    game->ftCont = eng::Ref<FashionTrendController>(w.ft);

    TitleDataMap data;
    // The first record is for today too but has unreadable times. It must be dropped on this path
    // as well, or its keyword X would win over Red and Pink.
    data["PredefinedFashionTrends"] = R"({"Trends": [
        {"Name": "Broken", "DayOfYear": 45, "StartTimeString": "soon", "EndTimeString": "later", "Keywords": ["X"]},
        {"Name": "Valentine", "DayOfYear": 45, "StartTimeString": "1/1/2026 12:00:00 AM",
         "EndTimeString": "1/1/2027 12:00:00 AM", "Keywords": ["Red", "Pink"]}]})";
    game->OnGotTitleData(data);
    EXPECT_TRUE(w.ft->ChooseNewTrend(true));
    EXPECT_EQ(w.ft->GetTrendName(), "Valentine");
    EXPECT_EQ(w.ft->curTrendsAsString, "Red,Pink");
}

namespace {

// A content folder of its own, restored afterwards.
class ContentFolder {
public:
    // Remembers the current root before replacing it. The folder carries the test's name, so tests
    // do not read each other's files, and the trends folder is created here because Write does not
    // create it.
    ContentFolder() : previous_(eng::Resources::Root()) {
        root_ = std::filesystem::temp_directory_path() /
                ("catwalk_trends_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_ / "trends");
        eng::Resources::SetRoot(root_);
    }
    ~ContentFolder() {
        // The root goes back first, so it does not point to a deleted folder. The overload with an
        // error code is used because an exception leaving a destructor would end the program.
        eng::Resources::SetRoot(previous_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    void Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the cache is cleared.
        std::ofstream(root_ / "trends" / name) << text;
        // Without this a file loaded earlier under the same name could be served from the cache
        // instead of the new text.
        eng::Resources::ClearCache();
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path root_;
};

}  // namespace

// Runs against the real content in the source tree, so it guards the data as much as the code:
// editing the keyword lists or the catalog can make it fail.
TEST(FashionTrendContent, ShippedListsLoadAndTheTutorialItemMatchesItsTrend) {
    const std::filesystem::path previous = eng::Resources::Root();
    eng::Resources::SetRoot(std::filesystem::path(CATWALK_SOURCE_DIR) / "content");
    eng::Scene scene;
    auto* ft = scene.CreateObject("Trends").AddComponent<FashionTrendController>();
    const bool loaded = ft->LoadTrendContent("FashionTrends");
    // Put back before the assertion on purpose. A failed ASSERT leaves the function at once, and
    // the changed root would stay for the following tests.
    eng::Resources::SetRoot(previous);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(ft->trendColors.empty());
    EXPECT_FALSE(ft->trendStyles.empty());
    EXPECT_FALSE(ft->trendMisc.empty());
    for (const auto* list : {&ft->trendColors, &ft->trendStyles, &ft->trendMisc, &ft->tutorialTrends})
        for (const std::string& word : *list) {
            // A keyword with a delimiter could never be restored from the saved text.
            EXPECT_EQ(word.find_first_of(", "), std::string::npos) << word;
            EXPECT_FALSE(word.empty());
        }

    // The tutorial asks the player to wear this item to match the tutorial trend.
    std::ifstream catalogFile(std::filesystem::path(CATWALK_SOURCE_DIR) / "content/backend/catalog.json");
    // With exceptions turned off, a missing or damaged catalog yields a discarded value, which the
    // next line reports as a test failure.
    const auto catalog = nlohmann::json::parse(catalogFile, nullptr, false);
    ASSERT_FALSE(catalog.is_discarded());
    // The optional keeps two failures apart: no value means that the item is not in the catalog,
    // an empty text means that it is there without keywords.
    std::optional<std::string> keywords;
    for (const auto& item : catalog.value("Catalog", nlohmann::json::array())) {
        if (item.value("ItemId", "") != ft->tutorialItem) continue;
        nlohmann::json custom = item.value("CustomData", nlohmann::json::object());
        // CustomData may be an object or a text that holds JSON. A text is parsed first; if that
        // fails the result is no object, and the keywords become empty instead of throwing.
        if (custom.is_string()) custom = nlohmann::json::parse(custom.get<std::string>(), nullptr, false);
        keywords = custom.is_object() ? custom.value("FashionTrendKeywords", "") : "";
    }
    ASSERT_TRUE(keywords) << ft->tutorialItem << " is not in the catalog";
    ft->UseTutorialTrend();
    // One common word is enough. An item without keywords gives 0 and fails here, with its keyword
    // text in the message.
    EXPECT_GT(ft->GetMatchingTrendCount(ClothingCatalog::SplitKeywords(*keywords)), 0) << *keywords;
}

TEST(FashionTrendContent, BrokenContentChangesNothing) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        const char* line;
    };
    // Loading is all or nothing. In the second case Colors and Misc are fine and only Styles is
    // empty, in the third all three lists are fine and the tutorial part is absent; neither may
    // change the controller.
    const std::vector<Case> cases = {
        {"missing", nullptr, "FashionTrendController: trends/T not found; the keyword lists stay as they are"},
        {"an empty list",
         R"({"Colors": ["a"], "Styles": [], "Misc": ["c"], "TutorialItem": "i", "TutorialTrends": ["a"]})",
         "FashionTrendController: trends/T: Colors, Styles and Misc each need at least one keyword; nothing loaded"},
        {"no tutorial", R"({"Colors": ["a"], "Styles": ["b"], "Misc": ["c"]})",
         "FashionTrendController: trends/T: TutorialItem and TutorialTrends are required; nothing loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case and removed at its end, so the missing case finds an empty
        // folder and no case sees the file of another.
        ContentFolder folder;
        if (c.text) folder.Write("T.json", c.text);
        TrendWorld w;
        eng::ScopedLogCapture log;
        EXPECT_FALSE(w.ft->LoadTrendContent("T"));
        // When the expected line is absent, the last captured line is printed to show what was
        // logged instead; the check for an empty log keeps back() from being called on nothing.
        EXPECT_TRUE(log->Contains(c.line)) << (log->Texts().empty() ? "" : log->Texts().back());
        // These are the values TrendWorld set, so finding them unchanged shows that a refused file
        // left nothing behind, not even its valid lists.
        EXPECT_EQ(w.ft->trendColors, (Words{"Red"}));
        EXPECT_EQ(w.ft->tutorialItem, "CH_HD_Hat01");
    }
}

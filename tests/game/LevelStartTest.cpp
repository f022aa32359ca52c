// Starting runs on the real main scene: the locks, the trend check, the clothing multipliers, the
// level-info curtain, the World Tour list and speeds, and the level start itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bot/RunStart.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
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
#include "ui/PopupWindowGUI.h"
#include "wardrobe/WardrobeGUI.h"

namespace {

using Loc = GameController::Locations;
using Mode = GameController::GameMode;

// The main scene after its start-up (and the offline answer of the missing back-end).
struct StartWorld {
    // The fixture owns the whole scene. The references handed out by gc(), ms() and London() point
    // into it, so they must not outlive this StartWorld.
    GameFixture fx;

    explicit StartWorld(GameFixtureOptions options = GameFixtureOptions()) : fx(std::move(options)) { fx.Step(3); }

    GameController& gc() { return fx.gc(); }
    const MainScene& ms() { return fx.main(); }

    // Holds copies of the two texts, so an entry stays readable after the popup it came from has
    // closed.
    struct Popup {
        std::string title, message;
    };
    // Looks at the canvas's direct children in child order, so back() is the last popup in that
    // order. A destroyed object can still be listed among the children and is left out, otherwise
    // a popup just closed would still count as open.
    std::vector<Popup> Popups() {
        std::vector<Popup> out;
        for (const auto& child : ms().canvas->children())
            if (auto* p = child->GetComponent<PopupWindowGUI>())
                if (!child->IsDestroyed()) out.push_back({p->titleText->text, p->messageText->text});
        return out;
    }
    bool HasPopup(const std::string& title) {
        for (const Popup& p : Popups())
            if (p.title == title) return true;
        return false;
    }

    eng::Object& Curtain() { return *ms().levelInfo->gameObject(); }
    // The search starts at the curtain, so an object of the same name on another screen is not
    // picked up.
    eng::Object& Part(const char* name) {
        eng::Object* o = Curtain().FindDescendant(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    std::string Text(const char* name) { return Part(name).GetComponent<eng::Label>()->text; }

    // London is location 0, and levels count from 0. The reference is to the scene's own path, so
    // writing through it changes the level that later starts in this world will read.
    RunwayPath& London(int level) { return *ms().locations[0]->Levels[static_cast<size_t>(level)]; }
};

// ------------------------------------------------------------------ locks

TEST(LevelStartLocks, ALocationOpensWhenEveryEarlierOneIsComplete) {
    struct Case {
        int lastCompleted;
        Loc location;
        bool locked;
    };
    // A location is open when its index is at most lastCompleted + 1. With -1 (nothing completed)
    // only index 0, London, is open; with 1, New York (2) is open and Paris (3) is still locked.
    const Case cases[] = {
        {-1, Loc::LONDON, false}, {-1, Loc::LOSANGELES, true}, {1, Loc::NEWYORK, false}, {1, Loc::PARIS, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::Cat(c.lastCompleted, " ", c.location));
        // Each case gets a new world, so a popup or a location left by an earlier case cannot
        // decide this one.
        StartWorld w;
        w.gc().playerData.lastLocationCompleted = c.lastCompleted;
        // Location and mode are set to known values first, so a refusal must leave them alone.
        // Where Los Angeles is itself the requested location, the unchanged training mode is what
        // shows that nothing was started.
        w.gc().curLocation = Loc::LOSANGELES;
        w.gc().gameMode = Mode::TRAINING;
        w.gc().LevelSelectPlayOneCityMode(c.location);
        EXPECT_EQ(w.HasPopup("Locked"), c.locked);
        if (c.locked) {
            EXPECT_EQ(w.Popups().back().message, "Complete all levels from previous locations to unlock this one.");
            EXPECT_EQ(w.gc().curLocation, Loc::LOSANGELES);  // nothing else changes
            EXPECT_EQ(w.gc().gameMode, Mode::TRAINING);
        } else {
            EXPECT_EQ(w.gc().curLocation, c.location);
            EXPECT_EQ(w.gc().gameMode, Mode::ONECITY);
            EXPECT_EQ(w.gc().curLevel, 0);
        }
    }
}

TEST(LevelStartLocks, WorldTourOpensOnlyOnceUnlocked) {
    StartWorld w;
    // The tour starts at 1.5, so a speed still at 1.0 afterwards shows that the refusal came
    // before any tour set-up.
    w.gc().gameSpeed = 1.0f;
    w.gc().LevelSelectPlayWorldTourMode();
    // This must stop the test on failure, because the next line takes the last popup from the
    // list.
    ASSERT_TRUE(w.HasPopup("Locked"));
    EXPECT_EQ(w.Popups().back().message, "Complete all locations to unlock World Tour.");
    EXPECT_EQ(w.gc().gameMode, Mode::ONECITY);
    EXPECT_FLOAT_EQ(w.gc().gameSpeed, 1.0f);
}

// ------------------------------------------------------------------ trends

TEST(LevelStartTrends, LondonNeverOffersNewTrendsWhereOtherLocationsDo) {
    StartWorld w;
    // With 3 completed, London and Paris are both open, so the two starts below differ in how
    // trends are handled and not in their locks.
    w.gc().playerData.lastLocationCompleted = 3;
    w.gc().LevelSelectPlayOneCityMode(Loc::LONDON);
    EXPECT_FALSE(w.HasPopup("New Fashion Trends!"));
    EXPECT_FALSE(w.ms().wardrobe->object().activeSelf());
    EXPECT_TRUE(w.ms().ftCont->curTrends.empty());  // the trends were not even drawn
    EXPECT_TRUE(w.Curtain().activeSelf());
    EXPECT_EQ(w.gc().gameState, GameState::LevelInfo);

    // Paris with the same (empty) saved trends draws new ones and sends the player to dress first.
    w.gc().LevelSelectPlayOneCityMode(Loc::PARIS);
    ASSERT_TRUE(w.HasPopup("New Fashion Trends!"));
    EXPECT_EQ(w.Popups().back().message, "TIP: The more fashion trends you match, the more points and Coinz you earn.");
    EXPECT_TRUE(w.ms().wardrobe->object().activeSelf());
    // The wardrobe gets its way onward as a callback. The test calls it by hand below, so an unset
    // one has to end the test here.
    ASSERT_TRUE(w.ms().wardrobe->onExit);
    // Clearing the log ties the two messages below to the exit callback. Otherwise a line written
    // during the London start could satisfy the check.
    w.fx.log().Clear();
    w.ms().wardrobe->onExit();  // leaving the wardrobe goes on to the level info
    EXPECT_TRUE(w.fx.log().Contains("SetupClothingGameBenefits: catalogContents==null, ABORTING"));
    // Paris has no levels in this scene, so the route ends in this log line. That is still enough
    // to show that the exit callback reached ShowLevelInfo with the chosen location.
    EXPECT_TRUE(w.fx.log().Contains("ShowLevelInfo: PARIS has no level 0"));
}

TEST(LevelStartTrends, TheDeveloperStartOpensAnyLevelWithoutLockOrTrends) {
    StartWorld w;
    // 99 is a marker: the developer start has to overwrite it with its own base before the
    // clothing step runs, since that step changes no multiplier when there is no catalog.
    w.gc().curCoinMultiplier = 99;
    w.gc().DebugMenuPlay(Loc::LONDON, 4);
    EXPECT_FALSE(w.HasPopup("Locked"));
    EXPECT_EQ(w.gc().curLevel, 4);
    EXPECT_EQ(w.gc().curCoinMultiplier, w.gc().linearBonusMultiplier);  // no catalog: the developer base stays
    EXPECT_EQ(w.Text("Level Title"), w.London(4).levelName);
    EXPECT_TRUE(w.ms().ftCont->curTrends.empty());

    w.gc().DebugMenuPlay(Loc::LOSANGELES, 0);  // locked for this player, started anyway
    EXPECT_FALSE(w.HasPopup("Locked"));
    EXPECT_EQ(w.gc().curLocation, Loc::LOSANGELES);
    EXPECT_EQ(w.gc().gameMode, Mode::ONECITY);
}

// ------------------------------------------------------------------ clothing benefits

struct Outfit {
    std::vector<std::string> trends;  // the current fashion trends
    std::string topKeywords;          // the top's trend keywords
};

// Five worn items: a hat matching two of the usual trends, a top with the case's keywords, a
// bottom without custom data, shoes with empty custom data, a face with blank keywords.
void Dress(StartWorld& w, const Outfit& o) {
    CatalogContents catalog;
    // Custom data is JSON text kept as a string inside the catalog record, so it needs a second
    // parse. That is why the top's data below is dumped to a string and not stored as a nested
    // object.
    catalog["CH_HD_T"]["CustomData"] =
        R"({"FashionTrendKeywords":"Red,Floral","StyleBonusTurns":0.5,"StyleBonusJumps":1,"JumpModifier":-1})";
    catalog["CH_TP_T"]["CustomData"] = nlohmann::json{{"FashionTrendKeywords", o.topKeywords}, {"StyleBonusTurns", 0.25},
                                                      {"StyleBonusCatchables", 2}, {"JumpModifier", 0.3}}
                                           .dump();
    catalog["CH_BT_T"]["DisplayName"] = "Plain";
    // An empty string is not valid JSON, so the shoes check that empty custom data is treated as
    // no data and does not stop the remaining items from counting.
    catalog["CH_FT_T"]["CustomData"] = "";
    // Blank keywords match no trend, yet the item's bonuses still count: the 1.5 for poses reaches
    // the scoring, and 0.1 competes for the jump modifier.
    catalog["CH_FC_T"]["CustomData"] = R"({"FashionTrendKeywords":"  ","StyleBonusPoses":1.5,"JumpModifier":0.1})";
    // Filling the optional is what lets SetupClothingGameBenefits run at all; while it is empty
    // the call logs a message and gives up.
    w.gc().catalogContents.emplace(std::move(catalog));
    w.gc().playerData.wearing = {{"HD", "CH_HD_T"}, {"TP", "CH_TP_T"}, {"BT", "CH_BT_T"}, {"FT", "CH_FT_T"}, {"FC", "CH_FC_T"}};
    // The trends are written directly and not drawn, so the number of matches is the same on every
    // run.
    w.ms().ftCont->curTrends = o.trends;
}

// The hat matches Red and Floral in this list. A top with "Denim Sport" brings the total to four,
// and one with "Denim" to three.
const std::vector<std::string> kTrends = {"Red", "Floral", "Denim", "Sport"};

TEST(ClothingBenefits, MultipliersFollowTheModeTableInOrder) {
    // The last three fields are the expected results: the match count, then bonusCoinMultiplier
    // and curCoinMultiplier after the call.
    struct Case {
        const char* name;
        Mode mode;
        Loc location;
        int lastCompleted;
        bool dailies;
        int superLocation;
        Outfit outfit;
        int matches, bonus, cur;
    };
    const Outfit four{kTrends, "Denim Sport"};
    const Outfit three{kTrends, "Denim, Nope"};  // the empty piece between the separators never matches
    // With no current trends even the hat's keywords find nothing, which gives the rows with zero
    // matches.
    const Outfit none{{}, "Denim"};
    // The current multiplier includes the bonus: a daily reward gives 4 without matches and 4 + 1
    // = 5 with them. The MEGA bonus is 2 for three matches and for four, so it does not grow per
    // match. Order decides overlaps: New York with 1 completed is a first completion (1 < 2) and
    // gives 13, although it is also the super bonus location. World Tour in Paris likewise ignores
    // the super bonus there.
    const Case cases[] = {
        {"first completion, four matches", Mode::ONECITY, Loc::LONDON, -1, false, 0, four, 4, 1, 13},
        {"first completion wins over MEGA", Mode::ONECITY, Loc::NEWYORK, 1, true, 2, four, 4, 1, 13},
        {"MEGA, three matches", Mode::ONECITY, Loc::LOSANGELES, 3, true, 1, three, 3, 2, 14},
        {"MEGA, four matches", Mode::ONECITY, Loc::LOSANGELES, 3, true, 1, four, 4, 2, 14},
        {"replay before dailies", Mode::ONECITY, Loc::LONDON, 3, false, 0, four, 4, 0, 0},
        {"daily reward", Mode::ONECITY, Loc::LONDON, 3, true, 2, three, 3, 1, 5},
        {"daily reward, no match", Mode::ONECITY, Loc::LONDON, 3, true, 2, none, 0, 0, 4},
        {"World Tour, no match", Mode::WORLDTOUR, Loc::PARIS, 3, false, 0, none, 0, 0, 4},
        {"World Tour, matches", Mode::WORLDTOUR, Loc::PARIS, 3, true, 3, four, 4, 1, 5},
        {"training keeps them", Mode::TRAINING, Loc::LONDON, -1, false, 0, four, 4, 7, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWorld w;
        GameController& gc = w.gc();
        // The catalog, the worn items and the trends must be in place before the benefits are
        // computed below, because that call reads all three.
        Dress(w, c.outfit);
        gc.gameMode = c.mode;
        gc.curLocation = c.location;
        gc.playerData.lastLocationCompleted = c.lastCompleted;
        gc.dailiesEnabled = c.dailies;
        gc.curSuperBonusLocation = c.superLocation;
        // 7 and 9 are the results of no other row. The training row must still show them, while
        // the replay row must show that both were really set to 0.
        gc.bonusCoinMultiplier = 7;
        gc.curCoinMultiplier = 9;
        gc.SetupClothingGameBenefits();
        EXPECT_EQ(gc.bonusCoinMultiplier, c.bonus);
        EXPECT_EQ(gc.curCoinMultiplier, c.cur);
        // Matches are counted in the replay and training rows too, where the coin multipliers gain
        // nothing from them.
        EXPECT_EQ(w.ms().scoreCont->numTrendMatches, c.matches);  // the scoring bonus is not capped
    }
}

TEST(ClothingBenefits, StyleSumsAndTheLargestJumpModifierReachScoringAndTheRunner) {
    StartWorld w;
    Dress(w, {kTrends, "Denim"});
    // Start-up may have logged already; after this, the lines collected below belong to the one
    // call under test.
    w.fx.log().Clear();
    w.gc().SetupClothingGameBenefits();
    const ScoringController& score = *w.ms().scoreCont;
    // Turns are summed over the worn items: 0.5 from the hat and 0.25 from the top. The other
    // three style values each come from a single item.
    EXPECT_FLOAT_EQ(score.styleBonusTurns, 0.75f);
    EXPECT_FLOAT_EQ(score.styleBonusJumps, 1.0f);
    EXPECT_FLOAT_EQ(score.styleBonusCatchables, 2.0f);
    EXPECT_FLOAT_EQ(score.styleBonusPoses, 1.5f);
    EXPECT_FLOAT_EQ(w.fx.runner().jumpModifier, 0.3f);  // the hat's -1 never counts
    // Three matches (Red, Floral and Denim) give 0.3, so each is worth 0.1. The tolerance allows
    // for float rounding.
    EXPECT_NEAR(score.bonusPctFromTends, 0.3f, 1e-6f);
    const std::vector<std::string> expected = {
        "[SetupClothingGameBenefits] styleBonusCatchables = 2", "[SetupClothingGameBenefits] styleBonusTurns = 0.75",
        "[SetupClothingGameBenefits] styleBonusJumps = 1", "[SetupClothingGameBenefits] styleBonusPoses = 1.5",
        "[SetupClothingGameBenefits] jumpModifier = 0.3"};
    std::vector<std::string> lines;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. Comparing the collected list as a whole also fixes the order of the lines and rules
    // out extra ones.
    for (const std::string& line : w.fx.log().Texts())
        if (line.rfind("[SetupClothingGameBenefits]", 0) == 0) lines.push_back(line);
    EXPECT_EQ(lines, expected);
}

TEST(ClothingBenefits, WithoutACatalogEveryBonusKeepsItsValue) {
    StartWorld w;
    GameController& gc = w.gc();
    gc.gameMode = Mode::ONECITY;
    // These values are set so that a reset would be noticed: the call has to give up before it
    // clears any sum or multiplier.
    gc.bonusCoinMultiplier = 1;
    gc.curCoinMultiplier = 13;
    w.ms().scoreCont->styleBonusTurns = 0.5f;
    w.fx.runner().jumpModifier = 0.2f;
    gc.SetupClothingGameBenefits();
    EXPECT_TRUE(w.fx.log().Contains("SetupClothingGameBenefits: catalogContents==null, ABORTING"));
    EXPECT_EQ(gc.bonusCoinMultiplier, 1);
    EXPECT_EQ(gc.curCoinMultiplier, 13);
    EXPECT_FLOAT_EQ(w.ms().scoreCont->styleBonusTurns, 0.5f);
    EXPECT_FLOAT_EQ(w.fx.runner().jumpModifier, 0.2f);
}

TEST(ClothingBenefits, AWornItemMissingFromTheCatalogIsSkipped) {
    StartWorld w;
    Dress(w, {kTrends, "Denim Sport"});
    // Without the hat's Red and Floral, the match count falls from 4 to the top's 2. The other
    // items must still be counted after the failed lookup.
    w.gc().playerData.wearing["HD"] = "CH_HD_Gone";
    w.gc().SetupClothingGameBenefits();
    EXPECT_EQ(w.ms().scoreCont->numTrendMatches, 2);
    EXPECT_TRUE(w.fx.log().ContainsPart("CH_HD_Gone"));
}

// ------------------------------------------------------------------ curtain

TEST(LevelInfoCurtain, OneCityShowsTheLevelsTextsAndTheLocationPictureOnLevelZero) {
    StartWorld w;
    w.gc().LevelSelectPlayOneCityMode(Loc::LONDON);
    const RunwayPath& path = w.London(0);
    // Pointers are compared, so the runner must hold the scene's own path and not an equal copy of
    // it.
    EXPECT_EQ(w.fx.runner().path.get(), &path);
    EXPECT_TRUE(w.Curtain().activeSelf());
    EXPECT_TRUE(w.Curtain().GetComponent<eng::Animator>()->GetBool("LevelInfo"));
    EXPECT_EQ(w.gc().gameState, GameState::LevelInfo);
    EXPECT_EQ(w.Part("Curtains").GetComponent<eng::Image>()->sprite, path.levelBackground);
    EXPECT_EQ(w.Text("LocationName"), path.locationName);
    EXPECT_EQ(w.Text("Level Title"), path.levelName);
    EXPECT_EQ(w.Text("Level Description"), path.levelDescription);
    EXPECT_EQ(w.Text("Level Quote"), path.levelQuote);
    // Without this, a level with no texts would pass the comparisons above as empty against empty.
    EXPECT_FALSE(path.levelName.empty());
    EXPECT_TRUE(w.Part("Level Continue").activeSelf());
    EXPECT_TRUE(w.Part("LocationBackground").activeSelf());
    EXPECT_EQ(w.Part("LocationBackground").GetComponent<eng::Image>()->sprite, w.gc().locationBackgrounds[0]);

    // Level 1 of the same location must swap the title and hide both parts that level 0 turned on,
    // so the curtain cannot simply keep its earlier state.
    w.gc().DebugMenuPlay(Loc::LONDON, 1);
    EXPECT_EQ(w.Text("Level Title"), w.London(1).levelName);
    EXPECT_FALSE(w.Part("Level Continue").activeSelf());
    EXPECT_FALSE(w.Part("LocationBackground").activeSelf());
}

TEST(LevelInfoCurtain, WorldTourNamesTheCountTheLevelAndTheSpeed) {
    StartWorld w;
    GameController& gc = w.gc();
    // The tour state is filled in by hand and the curtain opened directly, so no shuffle chooses
    // the level and the expected texts are fixed.
    gc.gameMode = Mode::WORLDTOUR;
    gc.worldTourGameCount = 3;
    gc.gameSpeed = 1.7f;
    gc.curLocation = Loc::LONDON;
    gc.curLevel = 2;
    gc.ShowLevelInfo();
    EXPECT_EQ(w.Text("Level Title"), "WorldTour-3");
    EXPECT_EQ(w.Text("Level Description"), "Level = " + w.London(2).levelName + "\nGame Speed = 1.7");
    EXPECT_EQ(w.Text("Level Quote"), w.London(2).levelQuote);
}

// ------------------------------------------------------------------ World Tour

TEST(WorldTour, StartsAtItsSpeedAndRisesByTheIncreaseUpToTheMaximum) {
    StartWorld w;
    GameController& gc = w.gc();
    gc.playerData.worldTourUnlocked = true;
    gc.LevelSelectPlayWorldTourMode();
    EXPECT_EQ(gc.gameMode, Mode::WORLDTOUR);
    // The shown game count starts at 1, while the position in the shuffled list starts at 0.
    EXPECT_EQ(gc.worldTourGameCount, 1);
    EXPECT_EQ(gc.curWorldTourLevel, 0);
    EXPECT_EQ(gc.curCoinMultiplier, gc.worldTourBonusMultiplier);  // no catalog: nothing added
    ASSERT_EQ(gc.worldTourLevelListRandomized.size(), gc.worldTourLevelList.size());
    const RunwayPath* first = gc.worldTourLevelListRandomized[0].get();
    // The tour list holds paths, while the game works with a location and a level index. Looking
    // the path up again through those indices shows that they were derived from the first shuffled
    // entry.
    EXPECT_EQ(gc.locations[static_cast<size_t>(gc.curLocation)]->Levels[static_cast<size_t>(gc.curLevel)].get(), first);
    std::vector<float> speeds = {gc.gameSpeed};
    for (int i = 0; i < 12; ++i) {
        gc.MoveToNextWorldTourLevel();
        speeds.push_back(gc.gameSpeed);
    }
    // Move i should give 1.5 + 0.1 * i, capped at 2.5. The cap is reached at i = 10, so moves 11
    // and 12 check that the speed stays there.
    for (size_t i = 0; i < speeds.size(); ++i)
        EXPECT_NEAR(speeds[i], std::min(2.5f, 1.5f + 0.1f * static_cast<float>(i)), 1e-5f) << i;
    EXPECT_FLOAT_EQ(speeds.back(), 2.5f);
}

TEST(WorldTour, AOneLevelListIsRebuiltOnEveryMove) {
    StartWorld w;
    GameController& gc = w.gc();
    gc.worldTourLevelList = {eng::Ref<RunwayPath>(&w.London(2))};
    gc.BuildWorldTourLevelList();
    // The test does not go through the World Tour start, so it sets the position itself.
    gc.curWorldTourLevel = 0;
    for (int i = 0; i < 3; ++i) {
        gc.MoveToNextWorldTourLevel();
        // From position 0 the next would be 1, which is already the end of a one-entry list, so
        // each move has to wrap back to 0.
        EXPECT_EQ(gc.curWorldTourLevel, 0);
        ASSERT_EQ(gc.worldTourLevelListRandomized.size(), 1u);
        // -1 is no valid level, so the 2 expected below must come from SetupWorldTourLevel looking
        // up the path.
        gc.curLevel = -1;
        gc.SetupWorldTourLevel();
        EXPECT_EQ(gc.curLocation, Loc::LONDON);
        EXPECT_EQ(gc.curLevel, 2);
    }
    // The move rebuilds from the list itself, not from the previous shuffle.
    gc.worldTourLevelList = {eng::Ref<RunwayPath>(&w.London(4))};
    gc.MoveToNextWorldTourLevel();
    ASSERT_EQ(gc.worldTourLevelListRandomized.size(), 1u);
    EXPECT_EQ(gc.worldTourLevelListRandomized[0].get(), &w.London(4));
}

TEST(WorldTour, EveryPassPlaysEachLevelExactlyOnce) {
    StartWorld w;
    GameController& gc = w.gc();
    ASSERT_GE(gc.worldTourLevelList.size(), 3u);
    std::set<const RunwayPath*> all;
    // Levels are told apart by address. The loop below makes one move per distinct level, so its
    // return to position 0 also depends on the list holding no duplicates.
    for (const auto& p : gc.worldTourLevelList) all.insert(p.get());
    gc.BuildWorldTourLevelList();
    gc.curWorldTourLevel = 0;
    for (int pass = 0; pass < 4; ++pass) {
        std::multiset<const RunwayPath*> played;
        for (size_t i = 0; i < all.size(); ++i) {
            // The entry is read before the move, because the move at the end of a pass replaces
            // the shuffled list and resets the position.
            played.insert(gc.worldTourLevelListRandomized[static_cast<size_t>(gc.curWorldTourLevel)].get());
            gc.MoveToNextWorldTourLevel();
        }
        // As many levels were played as there are distinct ones, so if the played set equals the
        // full set, none was repeated or left out.
        EXPECT_EQ(std::set<const RunwayPath*>(played.begin(), played.end()), all) << pass;
        EXPECT_EQ(played.size(), all.size());
        EXPECT_EQ(gc.curWorldTourLevel, 0);
    }
}

TEST(WorldTour, TheShuffleGivesEveryOrderTheSameChance) {
    StartWorld w;
    GameController& gc = w.gc();
    std::vector<eng::Ref<RunwayPath>> three = {eng::Ref<RunwayPath>(&w.London(0)), eng::Ref<RunwayPath>(&w.London(1)),
                                               eng::Ref<RunwayPath>(&w.London(2))};
    gc.worldTourLevelList = three;
    std::map<std::vector<const RunwayPath*>, int> seen;
    const int trials = 12000;
    for (int i = 0; i < trials; ++i) {
        gc.BuildWorldTourLevelList();
        std::vector<const RunwayPath*> order;
        for (const auto& p : gc.worldTourLevelListRandomized) order.push_back(p.get());
        // A new order starts at zero in the map, so the map's size is also the number of different
        // orders seen.
        ++seen[order];
    }
    // A swap with any later entry (not with any entry) is what makes all six orders equally likely.
    ASSERT_EQ(seen.size(), 6u);
    // Each order is expected 2000 times with a standard deviation of about 41, so 130 is a little
    // over three deviations. Swapping with any entry would spread 27 equally likely paths over six
    // orders, giving about 1778 or 2222 each, well outside that margin.
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, trials / 6, 130);
    EXPECT_EQ(gc.worldTourLevelList.size(), 3u);  // the source list is never reordered
    EXPECT_EQ(gc.worldTourLevelList[0].get(), &w.London(0));
}

// ------------------------------------------------------------------ level start

TEST(LevelStartSpeed, EaseBackLowersTheSpeedPerContinueDownToItsFloor) {
    struct Case {
        float speed, easeBack, floor;
        int retries;
        float expected;
    };
    // Expected is speed - easeBack * retries, never below the floor. Three retries give 1.2 - 0.3
    // = 0.9, which a floor of 1.0 raises to 1.0 and a floor of 0.5 leaves alone. An ease-back of 0
    // keeps 1.2 whatever the retries.
    const Case cases[] = {{1.2f, 0.1f, 1.0f, 0, 1.2f}, {1.2f, 0.1f, 1.0f, 1, 1.1f}, {1.2f, 0.1f, 1.0f, 3, 1.0f},
                          {1.2f, 0.0f, 1.0f, 3, 1.2f}, {1.2f, 0.1f, 0.5f, 3, 0.9f}};
    // One world serves all rows on purpose: each start must compute from the path's speed and not
    // from the previous result, or the fourth row could not return to 1.2 after 1.0.
    StartWorld w;
    GameController& gc = w.gc();
    gc.DebugMenuPlay(Loc::LONDON, 1);
    RunwayPath& path = *w.fx.runner().path;
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::Cat(c.speed, " -", c.easeBack, " x", c.retries, " >=", c.floor));
        path.gameSpeed = c.speed;
        path.gameSpeedEaseBack = c.easeBack;
        path.gameSpeedEaseBackMin = c.floor;
        gc.curRetries = c.retries;
        gc.StartGame();
        EXPECT_NEAR(gc.gameSpeed, c.expected, 1e-5f);
        EXPECT_TRUE(w.fx.runner().playing);
    }
}

TEST(LevelStartSpeed, AnOverrideWinsInEveryModeAndZeroSwitchesItOff) {
    StartWorld w;
    GameController& gc = w.gc();
    gc.DebugMenuPlay(Loc::LONDON, 1);
    gc.SetGameSpeedOverride(2.0f);
    gc.StartGame();
    EXPECT_FLOAT_EQ(gc.gameSpeed, 2.0f);
    gc.gameMode = Mode::WORLDTOUR;
    // The tour speed is set just before the start, yet the override still has to replace it.
    gc.SetGameSpeed(1.7f);
    gc.StartGame();
    EXPECT_FLOAT_EQ(gc.gameSpeed, 2.0f);
    gc.SetGameSpeedOverride(0.0f);
    // The last start left 2.0 in gameSpeed, so the tour speed must be set again before checking
    // that it survives.
    gc.SetGameSpeed(1.7f);
    gc.StartGame();
    EXPECT_FLOAT_EQ(gc.gameSpeed, 1.7f);  // World Tour keeps its own speed
}

TEST(LevelStart, SetsUpTheHudFlashesAndCameraFromTheLevel) {
    StartWorld w;
    GameController& gc = w.gc();
    const MainScene& ms = w.ms();
    gc.LevelSelectPlayOneCityMode(Loc::LONDON);
    // Pose mode is switched on first, so the check below proves that the start turns it off.
    ms.mainCamera->poseMode = true;
    gc.StartGame();
    EXPECT_EQ(gc.gameState, GameState::Start);
    EXPECT_TRUE(w.fx.runner().playing);
    EXPECT_TRUE(ms.hud->object().activeSelf());
    EXPECT_EQ(ms.hud->levelNameText->text, w.London(0).levelName);
    EXPECT_FALSE(ms.flashCont->doingFlashes);  // the tutorial level has no photographers' flashes
    // Each level carries its own camera as a template. The start copies its height, clamps and
    // rotation to the main camera.
    const RunwayCamera& templ = *w.London(0).runwayCamera;
    const RunwayCamera& cam = *ms.mainCamera;
    EXPECT_TRUE(cam.following);
    EXPECT_EQ(cam.player.get(), ms.player);
    EXPECT_FALSE(cam.poseMode);
    EXPECT_FLOAT_EQ(cam.cameraHeight, templ.cameraHeight);
    EXPECT_FLOAT_EQ(cam.clampLeft, templ.clampLeft);
    EXPECT_FLOAT_EQ(cam.clampRight, templ.clampRight);
    EXPECT_FLOAT_EQ(cam.clampForward, templ.clampForward);
    EXPECT_FLOAT_EQ(cam.clampBackward, templ.clampBackward);
    const eng::Quaternion a = cam.object().rotation(), b = templ.object().rotation();
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared: for unit quaternions it is 1 exactly when the rotations agree.
    EXPECT_NEAR(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1.0f, 1e-5f);

    gc.DebugMenuPlay(Loc::LONDON, 1);
    gc.StartGame();
    EXPECT_TRUE(ms.flashCont->doingFlashes);
    gc.gameMode = Mode::WORLDTOUR;
    gc.worldTourGameCount = 2;
    gc.StartGame();
    EXPECT_EQ(ms.hud->levelNameText->text, "WT-2");
}

TEST(LevelStart, BigHeadModeGivesTheModelsFourthLayerFullWeight) {
    StartWorld w;
    GameController& gc = w.gc();
    gc.DebugMenuPlay(Loc::LONDON, 1);
    eng::Animator& anim = *w.fx.runner().playerAnimCtrl;
    gc.StartGame();
    EXPECT_FLOAT_EQ(anim.GetLayerWeight(3), 0.0f);
    // The flag takes effect at a level start, so the game is started again before the layer weight
    // is read. Layers count from 0, which makes index 3 the fourth.
    gc.bigHeadMode = true;
    gc.StartGame();
    EXPECT_FLOAT_EQ(anim.GetLayerWeight(3), 1.0f);
}

TEST(LevelStart, TellsTheBackEndThatTheLevelStarted) {
    using namespace wrappertest;
    // A plain observing pointer: the game side owns the backend. The factory captures this
    // variable by reference and fills it while StartWorld is being built.
    ScriptedBackend* backend = nullptr;
    GameFixtureOptions options;
    options.makeBackend = [&backend](eng::MainThreadQueue& q) {
        auto b = std::make_unique<ScriptedBackend>(q);
        b->Answer("WritePlayerEvent", Ok());
        // The address is taken before the move. Moving the unique_ptr passes on ownership but
        // leaves the object where it is, so the pointer stays valid while the world lives.
        backend = b.get();
        return std::unique_ptr<BackendClient>(std::move(b));
    };
    StartWorld w(std::move(options));
    ASSERT_NE(backend, nullptr);
    GameController& gc = w.gc();
    gc.DebugMenuPlay(Loc::LONDON, 2);
    gc.curRetries = 1;
    gc.StartGame();
    const auto events = backend->CallsNamed("WritePlayerEvent");
    // Exactly one event is allowed, so neither the start-up nor the opening of the curtain may
    // send one.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].body.at("EventName"), "player_started_level");
    const nlohmann::json expected = {{"Location", w.London(2).locationName},
                                     {"Level", w.London(2).levelName},
                                     {"BonusLevel", false},
                                     {"GameMode", "ONECITY"},
                                     {"LastLocationCompleted", -1},
                                     {"CurRetries", 1},
                                     {"MaxRetries", gc.maxRetries}};
    // The whole body is compared, so an additional field fails the test just as a changed value
    // does.
    EXPECT_EQ(events[0].body.at("Body"), expected);
}

TEST(LevelStart, ClearLevelHidesGameOverShowsTheHudAndStartsWithoutALevelRefused) {
    StartWorld w;
    GameController& gc = w.gc();
    gc.StartGame();  // no level set up yet
    EXPECT_TRUE(w.fx.log().Contains("StartGame: no level is set up"));
    EXPECT_EQ(gc.gameState, GameState::Menu);

    gc.DebugMenuPlay(Loc::LONDON, 1);
    // Both screens are put into the opposite of the expected state, so ClearLevel has to change
    // each of them.
    w.ms().gameOver->object().SetActive(true);
    gc.HideHUD();
    gc.ClearLevel();
    EXPECT_FALSE(w.ms().gameOver->object().activeSelf());
    EXPECT_TRUE(w.ms().hud->object().activeSelf());
}

TEST(LevelStart, DelayedStartRoundWaitsHalfASecond) {
    StartWorld w;
    GameController& gc = w.gc();
    gc.gameState = GameState::LevelInfo;
    gc.StartRoutine(gc.DelayedStartRound());
    // 27 steps for 0.45 s means 60 steps a second, so half a second is 30 steps. The 5 further
    // steps bring the total to 32, just past it.
    w.fx.Step(27);  // 0.45 s
    EXPECT_EQ(gc.gameState, GameState::LevelInfo);
    w.fx.Step(5);
    EXPECT_EQ(gc.gameState, GameState::Start);
}

// ------------------------------------------------------------------ the player's way in

TEST(LevelStartByTouch, TheBotStartsFromLevelSelectThroughTheRealButtons) {
    StartWorld w;
    const MainScene& ms = w.ms();
    ASSERT_TRUE(OpenLevelSelect(w.fx.runtime(), ms));
    EXPECT_TRUE(w.fx.log().Contains("Bot: answering the popup \"Offline\" with OK"));
    EXPECT_TRUE(ms.levelSelect->object().activeSelf());

    // A locked location's button cannot be pressed, and no curtain opens.
    EXPECT_FALSE(StartFromLevelSelect(w.fx.runtime(), ms, Loc::LOSANGELES));
    EXPECT_TRUE(w.fx.log().Contains("Bot: the button LocationButton1 cannot be pressed now"));
    // No "Locked" popup appears either: the press was refused at the button and never reached
    // LevelSelectPlayOneCityMode, which would have shown one. It also confirms that the offline
    // popup is gone.
    EXPECT_TRUE(w.Popups().empty());

    ASSERT_TRUE(StartFromLevelSelect(w.fx.runtime(), ms, Loc::LONDON));
    EXPECT_TRUE(w.fx.runner().playing);
    EXPECT_EQ(w.gc().gameState, GameState::Start);
    EXPECT_EQ(w.gc().gameMode, Mode::ONECITY);
    // The start button lifted the curtain and the level-select screen under it.
    EXPECT_FALSE(w.Curtain().activeSelf());
    EXPECT_FALSE(ms.levelSelect->object().activeSelf());
    // The curtain is already inactive here, but its labels keep their texts, so they can be read
    // after the level has started.
    const CurtainTexts texts = ReadCurtain(ms);
    EXPECT_EQ(texts.title, w.London(0).levelName);
    EXPECT_EQ(texts.quote, w.London(0).levelQuote);
}

TEST(LevelStartByTouch, ASessionPlaysLevelZeroFromLevelSelectAndTheNextFromTheirCurtains) {
    StartWorld w;
    const auto session = PlayAutoplaySession(w.fx.runtime(), w.ms(), Loc::LONDON, 1, 240.0);
    // Both results are indexed below, so any other count has to end the test here.
    ASSERT_EQ(session.size(), 2u);
    for (int level = 0; level < 2; ++level) {
        const SessionLevelResult& r = session[static_cast<size_t>(level)];
        EXPECT_TRUE(r.run.won) << SummaryLine(r.run);
        EXPECT_EQ(r.run.level, level);
        EXPECT_EQ(r.curtain.title, w.London(level).levelName);
        EXPECT_EQ(r.curtain.locationName, w.London(level).locationName);
        EXPECT_GT(r.score, 0.0);
        EXPECT_TRUE(w.fx.log().Contains(CurtainLine(r.curtain)));
        EXPECT_TRUE(w.fx.log().Contains(ScoreLine(r)));
    }
    // The check in the loop builds its expected line with ScoreLine itself and would follow any
    // change of format. This one fixes the beginning of the line as literal text.
    EXPECT_EQ(ScoreLine(session[0]).rfind("autoplay: LONDON level 0 score=", 0), 0u);
}

}  // namespace

// The bot plays whole sessions through the real screens: a location from its level-select button
// to its result screen (the tutorial wardrobe and the bonus level included), and a World Tour run
// with its bonus levels, its rising speed and its end.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backend/Service.h"
#include "bot/RunStart.h"
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "online/LocalBackendClient.h"
#include "runway/LevelLoader.h"
#include "runway/RunwayLocation.h"
#include "runway/RunwayPath.h"
#include "scoring/FashionTrendController.h"
#include "tests/support/GameFixture.h"
#include "ui/LevelSelectGUI.h"
#include "ui/LocationCompletedGUI.h"

namespace {

using Loc = GameController::Locations;

std::vector<int> LevelsPlayed(const SessionResult& session) {
    std::vector<int> levels;
    for (const SessionLevelResult& r : session.levels) levels.push_back(r.run.level);
    return levels;
}

std::string Summaries(const SessionResult& session) {
    std::string text;
    for (const SessionLevelResult& r : session.levels) text += SummaryLine(r.run) + "\n";
    return text;
}

// The game's own back-end seed (catalog, stores, title data) on a database in memory.
std::unique_ptr<backend::Service> SeededBackEnd() {
    backend::ServiceSettings settings;
    settings.contentDir = std::filesystem::path(CATWALK_SOURCE_DIR) / "content" / "backend";
    return std::make_unique<backend::Service>(settings);
}

TEST(AutoPlaySession, TheBotPlaysLondonThroughTheTutorialWardrobeAndItsBonusLevel) {
    auto service = SeededBackEnd();
    ASSERT_TRUE(service->IsReady());
    GameFixtureOptions options;
    options.makeBackend = [&service](eng::MainThreadQueue& q) { return std::make_unique<LocalBackendClient>(q, *service); };
    GameFixture fx(std::move(options));
    const SessionResult session = PlayLocationSession(fx.runtime(), fx.main(), Loc::LONDON, 240.0);

    ASSERT_TRUE(session.completed) << Summaries(session);
    // The bonus level (3) is skipped on the way and played at the end as the reward; the run goes
    // up to the finale (6), and the World Tour stage after it (7) is not played here.
    EXPECT_EQ(LevelsPlayed(session), (std::vector<int>{0, 1, 2, 4, 5, 6, 3})) << Summaries(session);
    for (const SessionLevelResult& r : session.levels) {
        EXPECT_TRUE(r.run.won) << SummaryLine(r.run);
        EXPECT_EQ(r.bonusLevel, r.run.level == 3);
        EXPECT_TRUE(fx.log().Contains(CurtainLine(r.curtain)));
    }
    const std::string hat = fx.main().ftCont->tutorialItem;
    EXPECT_TRUE(fx.log().Contains("Bot: wearing " + hat));
    EXPECT_EQ(fx.gc().playerData.wearing.at("HD"), hat);

    EXPECT_EQ(session.result.modePlayed, "London");
    EXPECT_EQ(session.result.rewards.rfind("Unlocked Los Angeles and earned ", 0), 0u) << session.result.rewards;
    EXPECT_EQ(session.result.rewards, eng::Cat("Unlocked Los Angeles and earned ", fx.gc().coinzEarned, "  <sprite index=0>"));
    EXPECT_GT(fx.gc().coinzEarned, 0);
    EXPECT_TRUE(session.result.newClothing);
    EXPECT_TRUE(fx.log().Contains(ResultLine(session.result)));
    EXPECT_EQ(fx.gc().playerData.lastLocationCompleted, 0);
    // The result screen's continue leads to the level select, with Los Angeles open.
    EXPECT_FALSE(fx.main().locationCompleted->object().activeSelf());
    EXPECT_TRUE(fx.main().levelSelect->object().activeSelf());
    EXPECT_TRUE(fx.main().levelSelect->locButtons[1]->interactable);
}

TEST(AutoPlaySession, AWorldTourRunRisesInSpeedEarnsBonusLevelsAndEndsOnItsResultScreen) {
    GameFixture fx;
    GameController& gc = fx.gc();
    // Runways for every location (London's, laid again), and World Tour open.
    for (Loc loc : {Loc::LOSANGELES, Loc::NEWYORK, Loc::PARIS}) {
        RunwayLocation& location = *fx.main().locations[static_cast<size_t>(loc)];
        location.Levels = LoadLocationLevels(fx.scene(), location.object(), "london", fx.main().templates);
    }
    gc.worldTourLevelList.clear();
    for (const RunwayLocation* location : fx.main().locations)
        for (const auto& level : location->Levels)
            if (level && !level->bonusLevel) gc.worldTourLevelList.push_back(level);
    fx.Step();
    gc.playerData.worldTourUnlocked = true;
    gc.playerData.lastLocationCompleted = 3;

    const SessionResult tour = PlayWorldTourSession(fx.runtime(), fx.main(), 5, 240.0);
    ASSERT_TRUE(tour.completed) << Summaries(tour);
    int won = 0, bonus = 0;
    std::vector<float> speeds;
    for (const SessionLevelResult& r : tour.levels) {
        if (r.run.won && !r.bonusLevel) ++won;
        if (r.bonusLevel) ++bonus;
        if (!r.bonusLevel) speeds.push_back(r.gameSpeed);
    }
    EXPECT_EQ(won, 5) << Summaries(tour);
    EXPECT_GE(bonus, 2);  // one after every second win in a row
    EXPECT_FALSE(tour.levels.back().run.won);
    ASSERT_EQ(speeds.size(), 6u);
    for (size_t i = 0; i < speeds.size(); ++i) EXPECT_NEAR(speeds[i], 1.5f + 0.1f * static_cast<float>(i), 1e-4f) << i;

    EXPECT_EQ(tour.result.modePlayed, "World Tour");
    EXPECT_EQ(tour.result.score, "SCORE: " + eng::Culture::General(gc.playerData.bestWorldTourScore));
    EXPECT_EQ(tour.result.highScore, "YOUR BEST: " + eng::Culture::General(gc.playerData.bestWorldTourScore));
    EXPECT_GT(gc.playerData.bestWorldTourScore, 0.0);
    EXPECT_TRUE(fx.main().levelSelect->object().activeSelf());
}

}  // namespace

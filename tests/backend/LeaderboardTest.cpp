// Leaderboard positions and pages from the count tree, against a plain sort of the same values.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "backend/Database.h"
#include "backend/Leaderboard.h"
#include "backend/Schema.h"
#include "backend/Service.h"
#include "engine/core/Text.h"
#include "tests/backend/BackendTestSupport.h"

namespace {

using backend::Connection;

// Writes statistics into a database and keeps the same values in a plain map, then compares every
// position and page the leaderboard code gives with a simple sort of that map. A second check
// compares the stored count tree, row for row, with one rebuilt from the values, which finds
// counts that have drifted even where the positions still look right. The upgrade tests instead
// strip a database back to an older shape and open it with the service again. Writes to the boards
// under comparison must go through the fixture's Write, or the map and the database no longer
// agree.
struct Value {
    int64_t value;
    int64_t ms;
};

// Works on the database functions directly, without a service, so values and times can be chosen
// freely. Each test gets a new in-memory database.
class LeaderboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        db = Connection::Open(":memory:", why);
        ASSERT_TRUE(db) << why;
        backend::CreateSchema(*db);
    }

    // Gives the id of the i-th player and inserts the row at first use. Starting from 1000 keeps
    // all ids used here at four digits, so their order as text is also their order by number,
    // which matters when ids break a tie.
    std::string Player(int i) {
        std::string id = eng::Cat("P", 1000 + i);
        if (!known.count(id)) {
            db->Prepare("INSERT INTO players(id, entity_id, display_name, created_ms, origination) VALUES(?1, ?2, ?3, 0, 'Android')")
                .Bind(1, id)
                .Bind(2, "E" + id)
                .Bind(3, "name " + id)
                .Run();
            known.insert(id);
        }
        return id;
    }

    // The value replaces the earlier one on both sides, also on Kills: no summing takes place at
    // this level.
    void Write(const std::string& board, const std::string& player, int64_t value, int64_t ms) {
        backend::WriteStatistic(*db, player, board, value, ms);
        truth[board][player] = {value, ms};
    }

    // The board as a plain sort: higher value, earlier time, lower id.
    std::vector<std::string> Sorted(const std::string& board) {
        // The value is negated so that one ascending sort puts the highest first while time and id
        // still rise. In 64 bits this holds for the lowest 32-bit value too, whose negation would
        // not fit into 32.
        std::vector<std::tuple<int64_t, int64_t, std::string>> rows;
        for (const auto& [player, v] : truth[board]) rows.emplace_back(-v.value, v.ms, player);
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(std::get<2>(r));
        return out;
    }

    void ExpectBoardMatches(const std::string& board) {
        std::vector<std::string> order = Sorted(board);
        ASSERT_EQ(backend::BoardSize(*db, board), static_cast<int64_t>(order.size()));
        for (size_t i = 0; i < order.size(); ++i) {
            SCOPED_TRACE(eng::Cat(board, " ", order[i]));
            // Positions count from zero, so the first in the sort must be at 0.
            ASSERT_EQ(backend::BoardPosition(*db, board, order[i]), static_cast<int64_t>(i));
        }
        for (int64_t size : {1, 2, 5, 10}) {
            // Every third player is enough to meet the top, the middle and the end of a board
            // without asking for a page around each one.
            for (size_t i = 0; i < order.size(); i += 3) {
                SCOPED_TRACE(eng::Cat(board, " page of ", size, " around ", order[i]));
                backend::BoardPage page = backend::BoardAround(*db, board, order[i], size);
                int64_t total = static_cast<int64_t>(order.size());
                // The page is centred on the player and then pushed back inside the board. With 10
                // entries, a page of 5 and the player at 9, 9 - 2 = 7 is cut to 10 - 5 = 5, giving
                // entries 5 to 9. At position 0 the start would be -2 and becomes 0. A board
                // smaller than the page also starts at 0 and is shown whole.
                int64_t start = std::max<int64_t>(0, std::min<int64_t>(static_cast<int64_t>(i) - size / 2, total - size));
                ASSERT_EQ(page.start, start);
                ASSERT_EQ(page.entries.size(), static_cast<size_t>(std::min(size, total)));
                for (size_t k = 0; k < page.entries.size(); ++k) {
                    ASSERT_EQ(page.entries[k].playerId, order[static_cast<size_t>(start) + k]);
                    ASSERT_EQ(page.entries[k].value, truth[board][page.entries[k].playerId].value);
                    ASSERT_EQ(page.entries[k].displayName, "name " + page.entries[k].playerId);
                }
            }
        }
    }

    std::unique_ptr<Connection> db;
    std::set<std::string> known;
    // Board, then player, then the last value written.
    std::map<std::string, std::map<std::string, Value>> truth;
};

// The kept tree and one built afresh from the values, row for row.
std::vector<std::tuple<std::string, int64_t, int64_t, int64_t>> TreeRows(Connection& db) {
    std::vector<std::tuple<std::string, int64_t, int64_t, int64_t>> rows;
    // The fixed order lets two trees be compared as plain lists, whatever order their rows were
    // inserted in.
    auto st = db.Prepare("SELECT name, depth, prefix, count FROM statistic_ranks ORDER BY name, depth, prefix");
    while (st.Step()) rows.emplace_back(st.Text(0), st.Int(1), st.Int(2), st.Int(3));
    return rows;
}

TEST_F(LeaderboardTest, PositionsAndPagesMatchAPlainSortThroughRandomChanges) {
    const int64_t base = 1'700'000'000'000;
    // Few distinct values and times, so ties on value, on the minute and on the millisecond all
    // occur; some times before the count tree's epoch and values at the 32-bit ends. And values
    // spread wide, so entries part at every digit.
    const int64_t values[] = {std::numeric_limits<int32_t>::min(), -5, 0, 0, 1, 7, 7, 100, 256, 65'536,
                              std::numeric_limits<int32_t>::max()};
    const int64_t times[] = {0, 1'500'000'000'000, base, base + 1, base + 999, base + 60'000, base + 3'600'000};
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "values spread wide" : "few values");
        // The map and both tables are emptied together, or the second round would compare against
        // leftovers of the first. The players stay, so known remains right.
        truth.clear();
        db->Exec("DELETE FROM statistics; DELETE FROM statistic_ranks");
        // Fixed seeds make a failure repeatable: the standard defines the numbers mt19937 gives,
        // and the remainders taken from them do not depend on the library.
        std::mt19937 random(wide ? 11 : 7);
        for (int step = 0; step < 600; ++step) {
            std::string board = step % 3 == 0 ? "Kills" : "Followers";
            // With only 40 players in 600 steps, most writes move somebody who is already on the
            // board, which must take the old entry out of the counts.
            std::string player = Player(static_cast<int>(random() % 40));
            if (random() % 10 == 0 && truth[board].count(player)) {
                backend::DeleteStatistics(*db, player);
                // Deleting takes the player off all boards, not just the one drawn, so the map has
                // to do the same.
                for (auto& [name, rows] : truth) rows.erase(player);
            } else {
                // Reading the 32 random bits as a signed number covers the full range, negative
                // values included.
                int64_t value = wide ? static_cast<int64_t>(static_cast<int32_t>(random())) : values[random() % std::size(values)];
                int64_t ms = wide ? base + static_cast<int64_t>(random() % 1'000'000'000) : times[random() % std::size(times)];
                Write(board, player, value, ms);
            }
            // Checks after steps 49, 99 and so on up to 599, twelve times a round, since comparing
            // whole boards is slow.
            if (step % 50 == 49) {
                ExpectBoardMatches("Followers");
                ExpectBoardMatches("Kills");
                // Must be read before the rebuild, which replaces the rows. The following steps
                // then go on from the rebuilt tree, so that one has to take updates as well.
                auto kept = TreeRows(*db);
                backend::RebuildBoards(*db);
                ASSERT_EQ(TreeRows(*db), kept) << "after step " << step;
            }
        }
    }
}

TEST_F(LeaderboardTest, ARebuiltTreeEqualsTheKeptOne) {
    // Values repeat every 7 players and times every 5, so players 35 apart, such as 0 and 35, tie
    // on both and only the id decides.
    for (int i = 0; i < 60; ++i) Write("Followers", Player(i), i % 7, 1'700'000'000'000 + (i % 5) * 400);
    // Moves the first 20 players to new values. If their old entries stayed in the counts, the
    // kept tree would hold 80 entries and the rebuilt one 60.
    for (int i = 0; i < 20; ++i) Write("Followers", Player(i), 100 + i, 1'700'000'100'000);
    auto kept = TreeRows(*db);
    backend::RebuildBoards(*db);
    EXPECT_EQ(TreeRows(*db), kept);
    ExpectBoardMatches("Followers");
}

TEST_F(LeaderboardTest, PagesShowTheNameAPlayerHasNow) {
    // The values are 0, 1 and 2, so the board runs from player 2 down to player 0.
    for (int i = 0; i < 3; ++i) Write("Followers", Player(i), i, 1'700'000'000'000);
    std::string renamed = Player(1);
    db->Prepare("UPDATE players SET display_name = 'Runway Queen' WHERE id = ?1").Bind(1, renamed).Run();
    // The board keeps its own copy of the name, so the change in the players table has to be
    // followed by this call. Without a value it clears the name, as for player 2.
    backend::SetBoardName(*db, renamed, std::string("Runway Queen"));
    backend::SetBoardName(*db, Player(2), std::nullopt);
    backend::BoardPage page = backend::BoardAround(*db, "Followers", renamed, 3);
    ASSERT_EQ(page.entries.size(), 3u);
    EXPECT_EQ(page.entries[0].displayName, std::nullopt);
    EXPECT_EQ(page.entries[1].displayName, "Runway Queen");
    EXPECT_EQ(page.entries[2].displayName, "name " + Player(0));
}

TEST_F(LeaderboardTest, APlayerWithoutAValueSeesTheTopOfTheBoard) {
    for (int i = 0; i < 8; ++i) Write("Followers", Player(i), i * 10, 1'700'000'000'000);
    // Known as a player but without a value on this board, which is a different case from having
    // the value 0, as player 0 does.
    std::string outsider = Player(99);
    EXPECT_EQ(backend::BoardPosition(*db, "Followers", outsider), std::nullopt);
    backend::BoardPage page = backend::BoardAround(*db, "Followers", outsider, 3);
    EXPECT_EQ(page.start, 0);
    ASSERT_EQ(page.entries.size(), 3u);
    EXPECT_EQ(page.entries[0].value, 70);
    EXPECT_EQ(page.entries[2].value, 50);
    // A board nobody has a value on gives an empty page and no error.
    EXPECT_TRUE(backend::BoardAround(*db, "Nobody", outsider, 3).entries.empty());
}

// A database from before the count tree gets one, and the seed's new settings, when opened.
class LeaderboardUpgrade : public ::testing::TestWithParam<int> {};

TEST_P(LeaderboardUpgrade, AnOlderDatabaseGetsItsCountTreeWhenOpened) {
    backendtest::TempDir dir;
    std::string path = dir.File("backend.db");
    std::vector<std::string> ids;
    {
        // The first service only creates the file with the present schema and seed. The block ends
        // its life before the tables are changed underneath it.
        backend::ServiceSettings s;
        s.databasePath = path;
        s.contentDir = backendtest::SeedDir();
        backend::Service service(s);
        ASSERT_TRUE(service.IsReady());
    }
    {
        std::string why;
        auto db = Connection::Open(path, why);
        ASSERT_TRUE(db);
        // What the first schema had: no tree, no bounds columns.
        db->Exec("DROP TABLE statistic_ranks; DROP TABLE currency_grants; "
                 "ALTER TABLE currencies DROP COLUMN max_add_per_call; ALTER TABLE currencies DROP COLUMN max_add_per_hour; "
                 "ALTER TABLE statistic_definitions DROP COLUMN max_value; DROP INDEX statistics_board; "
                 "ALTER TABLE statistics DROP COLUMN display_name; "
                 "CREATE INDEX statistics_rank ON statistics(name, value DESC, updated_ms, player_id)");
        // The stored version is set back to the one under test, so that the next opening finds an
        // older database.
        db->Exec(eng::Cat("PRAGMA user_version=", GetParam()).c_str());
        for (int i = 0; i < 5; ++i) {
            std::string id = eng::Cat("OLD", i);
            db->Prepare("INSERT INTO players(id, entity_id, display_name, created_ms, origination) VALUES(?1, ?1, ?2, 0, 'Android')")
                .Bind(1, id)
                .Bind(2, "Old " + id)
                .Run();
            // Written straight into the table, with the tree already dropped. Nothing has counted
            // these rows, so the positions below can only come from a tree built during the
            // upgrade.
            db->Prepare("INSERT INTO statistics(player_id, name, value, updated_ms) VALUES(?1, 'Followers', ?2, 0)")
                .Bind(1, id)
                .Bind(2, int64_t{1000 + i})
                .Run();
        }
    }
    backend::ServiceSettings s;
    s.databasePath = path;
    s.contentDir = backendtest::SeedDir();
    // Opening the changed file again is the step under test; the upgrade has to be done by the
    // time the service is ready.
    backend::Service service(s);
    ASSERT_TRUE(service.IsReady());
    std::string why;
    auto db = Connection::Open(path, why);
    ASSERT_TRUE(db);
    // The values run from 1000 for OLD0 to 1004 for OLD4, so the last one inserted leads and the
    // first is at position 4.
    EXPECT_EQ(backend::BoardPosition(*db, "Followers", "OLD4"), 0);
    EXPECT_EQ(backend::BoardPosition(*db, "Followers", "OLD0"), 4);
    backend::BoardPage top = backend::BoardAround(*db, "Followers", "OLD4", 2);
    ASSERT_EQ(top.entries.size(), 2u);
    // The name column was dropped and the rows were added without it, so this name must have been
    // filled in again from the players table.
    EXPECT_EQ(top.entries[0].displayName, "Old OLD4");
    auto version = db->Prepare("PRAGMA user_version");
    ASSERT_TRUE(version.Step());
    EXPECT_EQ(version.Int(0), backend::kSchemaVersion);
    // The seed was applied again, so the test title's GM bound is in its new column.
    auto bound = db->Prepare("SELECT max_add_per_call FROM currencies WHERE code = 'GM'");
    ASSERT_TRUE(bound.Step());
    EXPECT_EQ(bound.Int(0), 2'147'483'647);
}

// The parameter is the stored version the database claims to have before it is opened again.
INSTANTIATE_TEST_SUITE_P(FromVersions, LeaderboardUpgrade, ::testing::Values(1, 2));

}  // namespace

#pragma once
// Statistics and their leaderboards in the database. Every write of a statistic goes through
// here, so the rank counts stay in step with the values. The order of a board: higher value
// first, then the earlier time the value was reached, then the lower player id.
//
// Positions come from a count tree kept beside the values (table statistic_ranks): a 56-bit rank
// key (the value, then the minute it was reached) split into seven 8-bit digits, with one row per
// key prefix holding how many entries share it; a prefix that only one entry has gets no rows
// below it. A position is the sum of the counts of the smaller siblings on the path to the key,
// plus the entries with the very same key that rank ahead (the same value reached within the same
// minute). Its cost grows with the depth of SQLite's B-trees and the spread of the values, not
// with the number of entries; a write changes a few rows near the top of the tree. Callers run
// these inside their own transaction.
//   WriteStatistic(db, player, "Followers", 1200, now);
//   BoardPage page = BoardAround(db, "Followers", player, 10);

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

class Connection;

struct StatisticRow {
    int64_t value = 0;
    int64_t version = 0;
    int64_t updatedMs = 0;
};

struct BoardEntry {
    std::string playerId;
    int64_t value = 0;
    int64_t updatedMs = 0;
    std::optional<std::string> displayName;
};

struct BoardPage {
    int64_t start = 0;  // position of the first entry, from 0
    std::vector<BoardEntry> entries;
};

std::optional<StatisticRow> ReadStatistic(Connection& db, std::string_view playerId, std::string_view name);
// Sets a player's value (version 0) reached at `updatedMs`; `value` must be a 32-bit integer.
void WriteStatistic(Connection& db, std::string_view playerId, std::string_view name, int64_t value, int64_t updatedMs);
// The same when the caller has just read the current row (`current`: none when there is none).
void WriteStatistic(Connection& db, std::string_view playerId, std::string_view name,
                    const std::optional<StatisticRow>& current, int64_t value, int64_t updatedMs);
// A player's display name as the boards show it: whoever renames a player calls this too.
void SetBoardName(Connection& db, std::string_view playerId, const std::optional<std::string>& displayName);
// Removes every statistic of a player from the boards.
void DeleteStatistics(Connection& db, std::string_view playerId);

// Entries on a board.
int64_t BoardSize(Connection& db, std::string_view name);
// How many entries rank ahead of the player's; nullopt when the player has no value.
std::optional<int64_t> BoardPosition(Connection& db, std::string_view name, std::string_view playerId);
// Up to `size` entries with the player's as near the middle as the ends allow; the top of the
// board when the player has no value.
BoardPage BoardAround(Connection& db, std::string_view name, std::string_view playerId, int64_t size);

// Recounts the tree from the values (after a schema upgrade, or to repair it).
void RebuildBoards(Connection& db);

}  // namespace backend

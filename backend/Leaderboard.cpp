#include "backend/Leaderboard.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "backend/Database.h"

namespace backend {

namespace {

// Rank keys: 32 bits of value, then 24 bits of the minute it was reached; eight bits a level.
constexpr int kValueBits = 32;
constexpr int kSlotBits = 24;
constexpr int kKeyBits = kValueBits + kSlotBits;
constexpr int kDigitBits = 8;
constexpr int kDepths = kKeyBits / kDigitBits;
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
// Minutes count from here; earlier times share the first minute, later ones (after 2051) the last.
constexpr int64_t kSlotEpochMs = 1'577'836'800'000;  // 2020-01-01T00:00:00Z
constexpr int64_t kSlotMs = 60'000;
constexpr int64_t kSlotMax = (int64_t{1} << kSlotBits) - 1;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t Slot(int64_t ms) {
    if (ms < kSlotEpochMs) return 0;
    return std::min(FloorDiv(ms - kSlotEpochMs, kSlotMs), kSlotMax);
}

// Smaller keys rank first: the value's distance from the 32-bit maximum, then the minute.
uint64_t RankKey(int64_t value, int64_t ms) {
    auto high = static_cast<uint64_t>(kInt32Max - value);  // 0 .. 2^32 - 1 for 32-bit values
    return (high << kSlotBits) | static_cast<uint64_t>(Slot(ms));
}

// The key prefix a tree row at `depth` stands for (depth 0: the whole board).
int64_t Prefix(uint64_t key, int depth) { return static_cast<int64_t>(key >> (kKeyBits - kDigitBits * depth)); }

// The first millisecond that falls into the same key minute as `ms`.
int64_t SlotStart(int64_t ms) {
    int64_t slot = Slot(ms);
    return slot == 0 ? std::numeric_limits<int64_t>::min() : kSlotEpochMs + slot * kSlotMs;
}

void AddToNode(Connection& db, std::string_view name, int depth, int64_t prefix, int64_t delta) {
    db.Prepare("INSERT INTO statistic_ranks(name, depth, prefix, count) VALUES(?1, ?2, ?3, ?4) "
               "ON CONFLICT(name, depth, prefix) DO UPDATE SET count = count + excluded.count")
        .Bind(1, name)
        .Bind(2, int64_t{depth})
        .Bind(3, prefix)
        .Bind(4, delta)
        .Run();
}

void RemoveFromNode(Connection& db, std::string_view name, int depth, int64_t prefix) {
    // Rows that reach zero go, so the tree holds only what the board holds.
    db.Prepare("DELETE FROM statistic_ranks WHERE name = ?1 AND depth = ?2 AND prefix = ?3 AND count <= 1")
        .Bind(1, name)
        .Bind(2, int64_t{depth})
        .Bind(3, prefix)
        .Run();
    if (db.Changes() > 0) return;
    db.Prepare("UPDATE statistic_ranks SET count = count - 1 WHERE name = ?1 AND depth = ?2 AND prefix = ?3")
        .Bind(1, name)
        .Bind(2, int64_t{depth})
        .Bind(3, prefix)
        .Run();
}

// Moves one entry from `from` to `to` (either may be absent) in the tree.
void MoveKey(Connection& db, std::string_view name, std::optional<uint64_t> from, std::optional<uint64_t> to) {
    if (from && to && *from == *to) return;
    int firstDepth = 0;
    if (from && to) {
        // Rows above the first differing digit count the entry either way.
        int sameBits = __builtin_clzll(*from ^ *to) - (64 - kKeyBits);
        firstDepth = sameBits / kDigitBits + 1;
    }
    for (int depth = firstDepth; depth <= kDepths; ++depth) {
        if (from) RemoveFromNode(db, name, depth, Prefix(*from, depth));
        if (to) AddToNode(db, name, depth, Prefix(*to, depth), 1);
    }
}

BoardEntry EntryFromRow(const Statement& st) {
    BoardEntry e{st.Text(0), st.Int(1), st.Int(2), std::nullopt};
    if (!st.IsNull(3)) e.displayName = st.Text(3);
    return e;
}

// The `limit` entries just ahead of (value, ms, player), nearest first.
std::vector<BoardEntry> Ahead(Connection& db, std::string_view name, const StatisticRow& row,
                              std::string_view playerId, int64_t limit) {
    std::vector<BoardEntry> out;
    if (limit <= 0) return out;
    {
        auto st = db.Prepare(
            "SELECT s.player_id, s.value, s.updated_ms, s.display_name FROM statistics s WHERE s.name = ?1 AND s.value = ?2 AND (s.updated_ms, s.player_id) < (?3, ?4) "
            "ORDER BY s.updated_ms DESC, s.player_id DESC LIMIT ?5");
        st.Bind(1, name).Bind(2, row.value).Bind(3, row.updatedMs).Bind(4, playerId).Bind(5, limit);
        while (st.Step()) out.push_back(EntryFromRow(st));
    }
    if (static_cast<int64_t>(out.size()) < limit) {
        auto st = db.Prepare(
            "SELECT s.player_id, s.value, s.updated_ms, s.display_name FROM statistics s WHERE s.name = ?1 AND s.value > ?2 "
            "ORDER BY s.value ASC, s.updated_ms DESC, s.player_id DESC LIMIT ?3");
        st.Bind(1, name).Bind(2, row.value).Bind(3, limit - static_cast<int64_t>(out.size()));
        while (st.Step()) out.push_back(EntryFromRow(st));
    }
    return out;
}

// The `limit` entries from (value, ms, player) on, in board order.
std::vector<BoardEntry> FromHere(Connection& db, std::string_view name, const StatisticRow& row,
                                 std::string_view playerId, int64_t limit) {
    std::vector<BoardEntry> out;
    if (limit <= 0) return out;
    {
        auto st = db.Prepare(
            "SELECT s.player_id, s.value, s.updated_ms, s.display_name FROM statistics s WHERE s.name = ?1 AND s.value = ?2 AND (s.updated_ms, s.player_id) >= (?3, ?4) "
            "ORDER BY s.updated_ms, s.player_id LIMIT ?5");
        st.Bind(1, name).Bind(2, row.value).Bind(3, row.updatedMs).Bind(4, playerId).Bind(5, limit);
        while (st.Step()) out.push_back(EntryFromRow(st));
    }
    if (static_cast<int64_t>(out.size()) < limit) {
        auto st = db.Prepare(
            "SELECT s.player_id, s.value, s.updated_ms, s.display_name FROM statistics s WHERE s.name = ?1 AND s.value < ?2 "
            "ORDER BY s.value DESC, s.updated_ms, s.player_id LIMIT ?3");
        st.Bind(1, name).Bind(2, row.value).Bind(3, limit - static_cast<int64_t>(out.size()));
        while (st.Step()) out.push_back(EntryFromRow(st));
    }
    return out;
}

// SELECT (sum of the rows at depth 1 in ?2..?3) + (depth 2 in ?4..?5) + ...
const std::string& SiblingSumSql() {
    static const std::string sql = [] {
        std::string out = "SELECT 0";
        for (int depth = 1; depth <= kDepths; ++depth)
            out += " + (SELECT COALESCE(SUM(count), 0) FROM statistic_ranks WHERE name = ?1 AND depth = " +
                   std::to_string(depth) + " AND prefix BETWEEN ?" + std::to_string(2 * depth) + " AND ?" +
                   std::to_string(2 * depth + 1) + ")";
        return out;
    }();
    return sql;
}

// First position of a page of `size` entries out of `total` with `center` as near the middle as
// the ends allow.
int64_t PageStart(int64_t center, int64_t size, int64_t total) {
    int64_t start = center - size / 2;
    if (start + size > total) start = total - size;
    return std::max<int64_t>(start, 0);
}

int64_t PositionOf(Connection& db, std::string_view name, std::string_view playerId, const StatisticRow& row);

}  // namespace

std::optional<StatisticRow> ReadStatistic(Connection& db, std::string_view playerId, std::string_view name) {
    auto st = db.Prepare("SELECT value, version, updated_ms FROM statistics WHERE player_id = ?1 AND name = ?2");
    st.Bind(1, playerId).Bind(2, name);
    if (!st.Step()) return std::nullopt;
    return StatisticRow{st.Int(0), st.Int(1), st.Int(2)};
}

void WriteStatistic(Connection& db, std::string_view playerId, std::string_view name, int64_t value,
                    int64_t updatedMs) {
    WriteStatistic(db, playerId, name, ReadStatistic(db, playerId, name), value, updatedMs);
}

void WriteStatistic(Connection& db, std::string_view playerId, std::string_view name,
                    const std::optional<StatisticRow>& old, int64_t value, int64_t updatedMs) {
    if (old) {
        db.Prepare("UPDATE statistics SET value = ?3, updated_ms = ?4 WHERE player_id = ?1 AND name = ?2")
            .Bind(1, playerId)
            .Bind(2, name)
            .Bind(3, value)
            .Bind(4, updatedMs)
            .Run();
    } else {
        db.Prepare("INSERT INTO statistics(player_id, name, value, version, updated_ms, display_name) "
                   "SELECT ?1, ?2, ?3, 0, ?4, display_name FROM players WHERE id = ?1")
            .Bind(1, playerId)
            .Bind(2, name)
            .Bind(3, value)
            .Bind(4, updatedMs)
            .Run();
        if (db.Changes() == 0) return;  // no such player
    }
    std::optional<uint64_t> from;
    if (old) from = RankKey(old->value, old->updatedMs);
    MoveKey(db, name, from, RankKey(value, updatedMs));
}

void DeleteStatistics(Connection& db, std::string_view playerId) {
    std::vector<std::tuple<std::string, int64_t, int64_t>> rows;
    {
        auto st = db.Prepare("SELECT name, value, updated_ms FROM statistics WHERE player_id = ?1");
        st.Bind(1, playerId);
        while (st.Step()) rows.emplace_back(st.Text(0), st.Int(1), st.Int(2));
    }
    for (const auto& [name, value, ms] : rows) MoveKey(db, name, RankKey(value, ms), std::nullopt);
    db.Prepare("DELETE FROM statistics WHERE player_id = ?1").Bind(1, playerId).Run();
}

void SetBoardName(Connection& db, std::string_view playerId, const std::optional<std::string>& displayName) {
    auto st = db.Prepare("UPDATE statistics SET display_name = ?2 WHERE player_id = ?1");
    st.Bind(1, playerId);
    if (displayName)
        st.Bind(2, *displayName);
    else
        st.BindNull(2);
    st.Run();
}

int64_t BoardSize(Connection& db, std::string_view name) {
    auto st = db.Prepare("SELECT count FROM statistic_ranks WHERE name = ?1 AND depth = 0 AND prefix = 0");
    st.Bind(1, name);
    return st.Step() ? st.Int(0) : 0;
}

std::optional<int64_t> BoardPosition(Connection& db, std::string_view name, std::string_view playerId) {
    auto row = ReadStatistic(db, playerId, name);
    if (!row) return std::nullopt;
    return PositionOf(db, name, playerId, *row);
}

namespace {

int64_t PositionOf(Connection& db, std::string_view name, std::string_view playerId, const StatisticRow& entry) {
    const StatisticRow* row = &entry;
    uint64_t key = RankKey(row->value, row->updatedMs);
    int64_t ahead = 0;
    {
        // One statement: at each depth, the siblings before the key's digit (an empty range at 0).
        auto st = db.Prepare(SiblingSumSql().c_str());
        st.Bind(1, name);
        for (int depth = 1; depth <= kDepths; ++depth) {
            int64_t prefix = Prefix(key, depth);
            int64_t digit = prefix & ((1 << kDigitBits) - 1);
            st.Bind(2 * depth, digit == 0 ? 1 : prefix - digit).Bind(2 * depth + 1, digit == 0 ? 0 : prefix - 1);
        }
        if (st.Step()) ahead += st.Int(0);
    }
    // Entries with the same key: the same value reached within the same minute.
    auto st = db.Prepare(
        "SELECT COUNT(*) FROM statistics WHERE name = ?1 AND value = ?2 AND updated_ms >= ?3 AND "
        "(updated_ms, player_id) < (?4, ?5)");
    st.Bind(1, name).Bind(2, row->value).Bind(3, SlotStart(row->updatedMs)).Bind(4, row->updatedMs).Bind(5, playerId);
    if (st.Step()) ahead += st.Int(0);
    return ahead;
}

}  // namespace

BoardPage BoardAround(Connection& db, std::string_view name, std::string_view playerId, int64_t size) {
    BoardPage page;
    if (size <= 0) return page;
    auto row = ReadStatistic(db, playerId, name);
    if (!row) {
        auto st = db.Prepare(
            "SELECT s.player_id, s.value, s.updated_ms, s.display_name FROM statistics s WHERE s.name = ?1 ORDER BY s.value DESC, s.updated_ms, s.player_id LIMIT ?2");
        st.Bind(1, name).Bind(2, size);
        while (st.Step()) page.entries.push_back(EntryFromRow(st));
        return page;
    }
    int64_t center = PositionOf(db, name, playerId, *row);
    int64_t total = BoardSize(db, name);
    page.start = PageStart(center, size, total);
    std::vector<BoardEntry> above = Ahead(db, name, *row, playerId, center - page.start);
    std::vector<BoardEntry> below = FromHere(db, name, *row, playerId, page.start + size - center);
    page.entries.assign(above.rbegin(), above.rend());
    page.entries.insert(page.entries.end(), std::make_move_iterator(below.begin()), std::make_move_iterator(below.end()));
    // The tree and the rows agree unless the file was edited by hand; the rows win.
    page.start = center - static_cast<int64_t>(above.size());
    return page;
}

void RebuildBoards(Connection& db) {
    std::map<std::tuple<std::string, int, int64_t>, int64_t> counts;
    {
        auto st = db.Prepare("SELECT name, value, updated_ms FROM statistics");
        while (st.Step()) {
            std::string name = st.Text(0);
            uint64_t key = RankKey(st.Int(1), st.Int(2));
            for (int depth = 0; depth <= kDepths; ++depth) ++counts[{name, depth, Prefix(key, depth)}];
        }
    }
    db.Prepare("DELETE FROM statistic_ranks").Run();
    for (const auto& [node, count] : counts) AddToNode(db, std::get<0>(node), std::get<1>(node), std::get<2>(node), count);
}

}  // namespace backend

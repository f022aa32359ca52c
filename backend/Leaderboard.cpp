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

// The tree keeps a node only where it tells entries apart: the root, and the children of nodes
// that count two entries or more. A node that counts one entry has no children; its entry is the
// only one with its prefix.

struct Node {
    int depth;
    int64_t prefix;
};

Node NodeOf(uint64_t key, int depth) { return {depth, Prefix(key, depth)}; }

// Adds `delta` to a node's count (creating it); answers the new count.
int64_t AddToNode(Connection& db, std::string_view name, Node n, int64_t delta) {
    auto st = db.Prepare(
        "INSERT INTO statistic_ranks(name, depth, prefix, count) VALUES(?1, ?2, ?3, ?4) "
        "ON CONFLICT(name, depth, prefix) DO UPDATE SET count = count + excluded.count RETURNING count");
    st.Bind(1, name).Bind(2, int64_t{n.depth}).Bind(3, n.prefix).Bind(4, delta);
    int64_t count = st.Step() ? st.Int(0) : 0;
    st.Run();
    return count;
}

int64_t CountOf(Connection& db, std::string_view name, Node n) {
    auto st = db.Prepare("SELECT count FROM statistic_ranks WHERE name = ?1 AND depth = ?2 AND prefix = ?3");
    st.Bind(1, name).Bind(2, int64_t{n.depth}).Bind(3, n.prefix);
    return st.Step() ? st.Int(0) : 0;
}

void DeleteNode(Connection& db, std::string_view name, Node n) {
    db.Prepare("DELETE FROM statistic_ranks WHERE name = ?1 AND depth = ?2 AND prefix = ?3")
        .Bind(1, name)
        .Bind(2, int64_t{n.depth})
        .Bind(3, n.prefix)
        .Run();
}

// Deletes every node below `n`.
void DeleteBelow(Connection& db, std::string_view name, Node n) {
    for (int depth = n.depth + 1; depth <= kDepths; ++depth) {
        int shift = kDigitBits * (depth - n.depth);
        db.Prepare("DELETE FROM statistic_ranks WHERE name = ?1 AND depth = ?2 AND prefix BETWEEN ?3 AND ?4")
            .Bind(1, name)
            .Bind(2, int64_t{depth})
            .Bind(3, n.prefix << shift)
            .Bind(4, ((n.prefix + 1) << shift) - 1)
            .Run();
    }
}

// The key of the entry other than `playerId`'s whose key starts with node `n`'s prefix.
std::optional<uint64_t> OtherEntryUnder(Connection& db, std::string_view name, Node n, std::string_view playerId) {
    int shift = kKeyBits - kDigitBits * n.depth;
    uint64_t lo = static_cast<uint64_t>(n.prefix) << shift;
    uint64_t hi = lo | ((uint64_t{1} << shift) - 1);
    // Keys are (distance of the value from the 32-bit maximum, minute): a value range, and when
    // the range lies within one value, a range of minutes.
    int64_t valueLo = kInt32Max - static_cast<int64_t>(hi >> kSlotBits);
    int64_t valueHi = kInt32Max - static_cast<int64_t>(lo >> kSlotBits);
    int64_t msLo = std::numeric_limits<int64_t>::min(), msHi = std::numeric_limits<int64_t>::max();
    if (valueLo == valueHi) {
        auto slotLo = static_cast<int64_t>(lo & static_cast<uint64_t>(kSlotMax));
        auto slotHi = static_cast<int64_t>(hi & static_cast<uint64_t>(kSlotMax));
        if (slotLo > 0) msLo = kSlotEpochMs + slotLo * kSlotMs;
        if (slotHi < kSlotMax) msHi = kSlotEpochMs + (slotHi + 1) * kSlotMs - 1;
    }
    auto st = db.Prepare(
        "SELECT value, updated_ms FROM statistics WHERE name = ?1 AND value BETWEEN ?2 AND ?3 AND updated_ms "
        "BETWEEN ?4 AND ?5 AND player_id <> ?6 LIMIT 1");
    st.Bind(1, name).Bind(2, valueLo).Bind(3, valueHi).Bind(4, msLo).Bind(5, msHi).Bind(6, playerId);
    if (!st.Step()) return std::nullopt;
    return RankKey(st.Int(0), st.Int(1));
}

// Counts `key` (the player's) in the nodes from `depth` down. The node above, when there is one,
// already counts it; `aboveJustGrew` says whether that count was raised for this key.
void AddKey(Connection& db, std::string_view name, uint64_t key, std::string_view playerId, int depth,
            int64_t aboveCount, bool aboveJustGrew) {
    for (; depth <= kDepths; ++depth) {
        if (depth > 0) {
            if (aboveCount < 2) return;  // the entry is alone under the node above
            if (aboveCount == 2 && aboveJustGrew) {
                // The node above held one entry, so it had no children: give the other its node.
                if (auto other = OtherEntryUnder(db, name, NodeOf(key, depth - 1), playerId))
                    AddToNode(db, name, NodeOf(*other, depth), 1);
            }
        }
        aboveCount = AddToNode(db, name, NodeOf(key, depth), 1);
        aboveJustGrew = true;
    }
}

// Takes `key` out of the nodes from `depth` down (the node above keeps counting it, or is gone).
void RemoveKey(Connection& db, std::string_view name, uint64_t key, int depth) {
    for (; depth <= kDepths; ++depth) {
        Node n = NodeOf(key, depth);
        int64_t count = AddToNode(db, name, n, -1);
        if (count <= 0) {
            DeleteNode(db, name, n);
            return;
        }
        if (count == 1) {
            DeleteBelow(db, name, n);  // one entry left: it needs no children
            return;
        }
    }
}

// Moves one entry (the player's) from `from` to `to`, either of which may be absent. Call it
// with the player's row already holding `to`.
void MoveKey(Connection& db, std::string_view name, std::optional<uint64_t> from, std::optional<uint64_t> to,
             std::string_view playerId) {
    if (from && to) {
        if (*from == *to) return;
        // The nodes above the first differing digit count the entry either way.
        int sameBits = __builtin_clzll(*from ^ *to) - (64 - kKeyBits);
        int depth = sameBits / kDigitBits + 1;
        int64_t above = CountOf(db, name, NodeOf(*to, depth - 1));
        if (above < 2) return;  // the entry is alone there: nothing below changes
        RemoveKey(db, name, *from, depth);
        AddKey(db, name, *to, playerId, depth, above, false);
        return;
    }
    if (from) RemoveKey(db, name, *from, 0);
    if (to) AddKey(db, name, *to, playerId, 0, 0, false);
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
    MoveKey(db, name, from, RankKey(value, updatedMs), playerId);
}

void DeleteStatistics(Connection& db, std::string_view playerId) {
    std::vector<std::tuple<std::string, int64_t, int64_t>> rows;
    {
        auto st = db.Prepare("SELECT name, value, updated_ms FROM statistics WHERE player_id = ?1");
        st.Bind(1, playerId);
        while (st.Step()) rows.emplace_back(st.Text(0), st.Int(1), st.Int(2));
    }
    db.Prepare("DELETE FROM statistics WHERE player_id = ?1").Bind(1, playerId).Run();
    for (const auto& [name, value, ms] : rows) MoveKey(db, name, RankKey(value, ms), std::nullopt, playerId);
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
    for (const auto& [node, count] : counts) {
        const auto& [name, depth, prefix] = node;
        // Only what tells entries apart: the root, and the children of nodes of two or more.
        if (depth > 0 && counts[{name, depth - 1, prefix >> kDigitBits}] < 2) continue;
        AddToNode(db, name, Node{depth, prefix}, count);
    }
}

}  // namespace backend

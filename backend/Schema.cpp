/*
 * Brings a SQLite or PostgreSQL database to the current tables from one definition written in
 * SQLite's words. CreateSchema reads the stored version, runs the migration steps newer than it
 * inside one transaction, and then stores the new version. The steps pass their SQL to
 * CreateTables, which rewrites it with ForPostgres when the connection needs that. The CREATE
 * statements say IF NOT EXISTS, so the same text serves an empty database and an older one;
 * columns new to an existing table have to be added separately, before the indexes that use them.
 */
#include "backend/Schema.h"

#include <cctype>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "backend/Database.h"
#include "backend/Leaderboard.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace backend {

namespace {

// The tables of schema 4, in SQLite's words; PostgreSQL gets them through ForPostgres.
constexpr const char* kTables = R"SQL(
CREATE TABLE IF NOT EXISTS meta (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS players (
  id TEXT PRIMARY KEY,
  entity_id TEXT NOT NULL UNIQUE,
  display_name TEXT COLLATE NOCASE,
  created_ms INTEGER NOT NULL,
  first_login_ms INTEGER,
  last_login_ms INTEGER,
  origination TEXT NOT NULL,
  contact_email TEXT,
  data_version INTEGER NOT NULL DEFAULT 0,
  is_rival INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS devices (
  device_hash TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  model TEXT,
  os TEXT,
  last_used_ms INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS devices_player ON devices(player_id);
CREATE TABLE IF NOT EXISTS sessions (
  ticket_hash TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  created_ms INTEGER NOT NULL,
  expires_ms INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions(expires_ms);
CREATE TABLE IF NOT EXISTS title_data (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS currencies (
  code TEXT PRIMARY KEY,
  display_name TEXT,
  initial_deposit INTEGER NOT NULL DEFAULT 0,
  max_add_per_call INTEGER,
  max_add_per_hour INTEGER
);
CREATE TABLE IF NOT EXISTS statistic_definitions (
  name TEXT PRIMARY KEY,
  aggregation TEXT NOT NULL,
  max_value INTEGER
);
CREATE TABLE IF NOT EXISTS catalog_items (
  catalog_version TEXT NOT NULL,
  item_id TEXT NOT NULL,
  position INTEGER NOT NULL,
  item_json TEXT NOT NULL,
  PRIMARY KEY (catalog_version, item_id)
);
CREATE TABLE IF NOT EXISTS stores (
  store_id TEXT PRIMARY KEY,
  catalog_version TEXT NOT NULL,
  marketing_json TEXT
);
CREATE TABLE IF NOT EXISTS store_items (
  store_id TEXT NOT NULL REFERENCES stores(store_id) ON DELETE CASCADE,
  item_id TEXT NOT NULL,
  position INTEGER NOT NULL,
  item_json TEXT NOT NULL,
  PRIMARY KEY (store_id, item_id)
);
CREATE TABLE IF NOT EXISTS user_data (
  player_id TEXT NOT NULL REFERENCES players(id),
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  permission TEXT NOT NULL,
  last_updated_ms INTEGER NOT NULL,
  PRIMARY KEY (player_id, key)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS statistics (
  player_id TEXT NOT NULL REFERENCES players(id),
  name TEXT NOT NULL,
  value INTEGER NOT NULL,
  version INTEGER NOT NULL DEFAULT 0,
  updated_ms INTEGER NOT NULL,
  display_name TEXT,  -- the player's, kept here so a board page needs no lookup per entry
  PRIMARY KEY (player_id, name)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS statistics_board ON statistics(name, value DESC, updated_ms, player_id, display_name);
-- Count tree over the statistics' rank keys (backend/Leaderboard.h): derived data, rebuilt on upgrade.
CREATE TABLE IF NOT EXISTS statistic_ranks (
  name TEXT NOT NULL,
  depth INTEGER NOT NULL,
  prefix INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY (name, depth, prefix)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS balances (
  player_id TEXT NOT NULL REFERENCES players(id),
  code TEXT NOT NULL,
  balance INTEGER NOT NULL,
  PRIMARY KEY (player_id, code)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS inventory (
  instance_id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  item_id TEXT NOT NULL,
  catalog_version TEXT,
  item_class TEXT,
  display_name TEXT,
  purchase_ms INTEGER NOT NULL,
  unit_currency TEXT,
  unit_price INTEGER NOT NULL DEFAULT 0,
  bundle_parent TEXT,
  bundle_contents TEXT,
  annotation TEXT,
  remaining_uses INTEGER
);
CREATE INDEX IF NOT EXISTS inventory_player ON inventory(player_id);
-- Currency added by game clients per player and minute, kept for an hour when the title caps it.
CREATE TABLE IF NOT EXISTS currency_grants (
  player_id TEXT NOT NULL REFERENCES players(id),
  code TEXT NOT NULL,
  minute INTEGER NOT NULL,
  amount INTEGER NOT NULL,
  PRIMARY KEY (player_id, code, minute)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS purchases (
  id INTEGER PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  item_id TEXT NOT NULL,
  store_id TEXT,
  currency TEXT NOT NULL,
  price INTEGER NOT NULL,
  purchased_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS events (
  event_id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  name TEXT NOT NULL,
  body_json TEXT NOT NULL,
  timestamp_ms INTEGER NOT NULL,
  received_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS links (
  platform TEXT NOT NULL,
  platform_user_id TEXT NOT NULL,
  player_id TEXT NOT NULL REFERENCES players(id),
  name TEXT,
  email TEXT,
  linked_ms INTEGER NOT NULL,
  PRIMARY KEY (platform, platform_user_id)
);
CREATE UNIQUE INDEX IF NOT EXISTS links_player ON links(platform, player_id);
CREATE TABLE IF NOT EXISTS facebook_friends (
  facebook_id TEXT NOT NULL,
  friend_id TEXT NOT NULL,
  PRIMARY KEY (facebook_id, friend_id)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS receipts (
  order_id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  product_id TEXT NOT NULL,
  receipt_hash TEXT NOT NULL,
  currency TEXT,
  price INTEGER,
  validated_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS operations (
  player_id TEXT NOT NULL REFERENCES players(id),
  operation_id TEXT NOT NULL,
  applied_ms INTEGER NOT NULL,
  PRIMARY KEY (player_id, operation_id)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS operations_age ON operations(player_id, applied_ms);
CREATE TABLE IF NOT EXISTS push_registrations (
  player_id TEXT NOT NULL REFERENCES players(id),
  token_hash TEXT NOT NULL,
  platform TEXT NOT NULL,
  registered_ms INTEGER NOT NULL,
  PRIMARY KEY (player_id, token_hash)
) WITHOUT ROWID;
-- Push messages the operator holds for a player until a registered device takes them.
CREATE TABLE IF NOT EXISTS push_messages (
  id INTEGER PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  title TEXT,
  body TEXT,
  has_notification INTEGER NOT NULL,
  data_json TEXT NOT NULL,
  created_ms INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS push_messages_player ON push_messages(player_id, id);
)SQL";

// The operators' Facebook friendships (AdminMakeFacebookFriends), which outlast seed reloads.
constexpr const char* kOperatorTables = R"SQL(
CREATE TABLE IF NOT EXISTS operator_facebook_friends (
  facebook_id TEXT NOT NULL,
  friend_id TEXT NOT NULL,
  made_ms INTEGER NOT NULL,
  PRIMARY KEY (facebook_id, friend_id)
) WITHOUT ROWID;
)SQL";

// Every whole-word occurrence of words in text (not inside a longer name), left to right.
std::string ReplaceWords(const std::string& text, std::string_view words, std::string_view with) {
    // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
    const auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::string out;
    // Everything in text before from is already in out. The search runs over the original text, so
    // a replacement that contains the searched words, as TEXT COLLATE "C" does for TEXT, is not
    // replaced again.
    size_t from = 0;
    for (size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) {
        const size_t end = at + words.size();
        // A boundary is needed just where the searched words themselves begin or end with a word
        // character. INTEGER inside a longer name is passed over, while ") WITHOUT ROWID" may
        // follow anything, as it begins with a bracket. The words must not be empty, since front()
        // and back() are read.
        const bool startsWord = at == 0 || !wordChar(text[at - 1]) || !wordChar(words.front());
        const bool endsWord = end == text.size() || !wordChar(text[end]) || !wordChar(words.back());
        // The search moves on by one character at a time, so a match that overlaps the one just
        // replaced is dropped here by at < from.
        if (at < from || !startsWord || !endsWord) continue;
        out.append(text, from, at - from).append(with);
        from = end;
    }
    return out.append(text, from, std::string::npos);
}

// The same tables for PostgreSQL, written once: 64-bit integers; texts compared byte by byte
// (SQLite's order; display names are compared without regard to ASCII case by the queries that
// need it); an INTEGER PRIMARY KEY counts up by itself; and every table SQLite gives a rowid gets
// one too, in the order rows were added (the inventory is listed in it).
std::string ForPostgres(const std::string& sqlite) {
    std::string out;
    size_t from = 0;
    while (from < sqlite.size()) {
        // A statement ends at a semicolon followed by a newline, and the piece keeps both. A line
        // inside a statement, SQL comments included, must therefore not end in a semicolon, or the
        // statement would be cut in two and the tests below would see half of it.
        size_t end = sqlite.find(";\n", from);
        end = end == std::string::npos ? sqlite.size() : end + 2;
        std::string statement = sqlite.substr(from, end - from);
        from = end;
        // These three are read before the rewriting, which removes the very words they look for.
        const bool table = statement.find("CREATE TABLE") != std::string::npos;
        const bool withoutRowid = statement.find("WITHOUT ROWID") != std::string::npos;
        const bool integerKey = statement.find("INTEGER PRIMARY KEY") != std::string::npos;
        // Longer phrases go before the shorter ones they contain. With INTEGER replaced first, "id
        // INTEGER PRIMARY KEY" would become "id BIGINT PRIMARY KEY" and lose its counting up.
        statement = ReplaceWords(statement, "INTEGER PRIMARY KEY", "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
        statement = ReplaceWords(statement, "INTEGER", "BIGINT");
        // Has to precede the plain TEXT step, which would otherwise leave display_name with two
        // COLLATE clauses.
        statement = ReplaceWords(statement, "TEXT COLLATE NOCASE", "TEXT");
        statement = ReplaceWords(statement, "TEXT", "TEXT COLLATE \"C\"");
        statement = ReplaceWords(statement, ") WITHOUT ROWID", ")");
        // For example inventory gets the extra column, user_data does not because it is WITHOUT
        // ROWID, and purchases does not because its INTEGER PRIMARY KEY is itself the rowid in
        // SQLite.
        if (table && !withoutRowid && !integerKey) {
            // The first bracket that ends a line opens the column list; the new column goes in
            // just after it, ahead of the table's own columns.
            const size_t open = statement.find("(\n");
            if (open != std::string::npos) statement.insert(open + 2, "  rowid BIGINT GENERATED ALWAYS AS IDENTITY,\n");
        }
        out += statement;
    }
    return out;
}

// Hands the whole text, many statements long, to a single Exec. Running it again on a database
// that has the tables changes nothing, because of IF NOT EXISTS.
void CreateTables(Connection& db, const char* sqlite) {
    db.Exec(db.IsPostgres() ? ForPostgres(sqlite) : std::string(sqlite));
}

// Table and column names here are this file's own, never outside input.
void AddColumnIfMissing(Connection& db, const char* table, const char* column, const char* type) {
    auto info = db.Prepare("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2");
    info.Bind(1, table).Bind(2, column);
    const bool present = info.Step();
    info.Run();
    // SQLite's ADD COLUMN fails on a column that exists, hence the look beforehand.
    if (!present) db.Exec(eng::Cat("ALTER TABLE ", table, " ADD COLUMN ", column, " ", type));
}

// Schema 4, and the upgrade of SQLite files from 1 to 3.
void Tables(Connection& db, int64_t from) {
    // True for versions 1 and 2. A new database at 0 gets the columns from CREATE TABLE, and one
    // at 3 has them already.
    const bool boundsMissing = from >= 1 && from < 3 && !db.IsPostgres();
    if (boundsMissing) {
        // Title bounds, and board rows that carry the display name; the seed is applied again so
        // the new columns get its values.
        AddColumnIfMissing(db, "currencies", "max_add_per_call", "INTEGER");
        AddColumnIfMissing(db, "currencies", "max_add_per_hour", "INTEGER");
        AddColumnIfMissing(db, "statistic_definitions", "max_value", "INTEGER");
        // Must be added before CreateTables runs: the statistics_board index there names
        // display_name, and creating it on a table without that column would fail.
        AddColumnIfMissing(db, "statistics", "display_name", "TEXT");
        // Copies each player's name into their board rows. In the inner query id belongs to
        // players and player_id to the statistics row being updated.
        db.Exec("UPDATE statistics SET display_name = (SELECT display_name FROM players WHERE id = player_id)");
        db.Exec("DROP INDEX IF EXISTS statistics_rank");
        // Without a stored hash, ApplySeedIfChanged finds no match and loads the seed folder even
        // if its files are unchanged.
        db.Exec("DELETE FROM meta WHERE key = 'seed_hash'");
    }
    CreateTables(db, kTables);
    // SQLite compares display names by the column's NOCASE; PostgreSQL by lower() (ASCII only
    // under the "C" collation, as NOCASE).
    db.Exec(db.IsPostgres() ? "CREATE INDEX IF NOT EXISTS players_display_name ON players(lower(display_name))"
                            : "CREATE INDEX IF NOT EXISTS players_display_name ON players(display_name)");
    // Comes last because it needs the statistic_ranks table, which CreateTables has just made.
    if (boundsMissing) RebuildBoards(db);  // the leaderboards' count tree, from the values
}

// The starting version is ignored: this step does the same whatever the database held before.
void OperatorTables(Connection& db, int64_t) { CreateTables(db, kOperatorTables); }

// One upgrade step and the version it leads to.
struct Migration {
    int64_t version;
    // from is the version found before the first step ran, not the one the previous step reached.
    // A database at version 2 passes 2 to each step that runs.
    void (*apply)(Connection& db, int64_t from);
};

// In order; each brings the database from the version before it to its own. Add new ones at the
// end, with kSchemaVersion.
constexpr Migration kMigrations[] = {
    {4, Tables},
    {5, OperatorTables},
};
static_assert(kMigrations[std::size(kMigrations) - 1].version == kSchemaVersion);

}  // namespace

// Safe to call at every start: an up-to-date database is left as it is. The steps and the new
// version number are committed together, so a stored version stands for steps that have finished.
void CreateSchema(Connection& db) {
    // SQLite first looks without the write lock: a database that is up to date needs none.
    if (!db.IsPostgres()) {
        const int64_t version = db.SchemaVersion();
        if (version == kSchemaVersion) return;
    }
    Transaction t(db, true);
    // Several servers may start at once on one database: one migrates, the others wait and find it done.
    db.LockKey("schema");
    // Read again now that the lock is held, because the first look may be out of date by the time
    // the wait ends.
    const int64_t version = db.SchemaVersion();
    // A newer schema is refused before any step touches it. The early look lets this case through,
    // as it returns only when the versions are equal.
    if (version > kSchemaVersion)
        throw DbError(DbError::Kind::Other, eng::Cat("database schema ", version, " is newer than this program's ",
                                                     kSchemaVersion, "; start a newer catwalk-backend"));
    if (version == kSchemaVersion) return;
    // Every step gets the version read above, so a step can tell which older layout it started
    // from.
    for (const Migration& m : kMigrations)
        if (m.version > version) m.apply(db, version);
    db.SetSchemaVersion(kSchemaVersion);
    t.Commit();
    // A database that started at version 0 was created rather than upgraded, so nothing is logged
    // for it.
    if (version > 0) eng::Log::Info(eng::Cat("backend: database schema upgraded from ", version, " to ", kSchemaVersion));
}

}  // namespace backend

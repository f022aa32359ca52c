#include "backend/Schema.h"

#include "backend/Database.h"
#include "backend/Leaderboard.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace backend {

namespace {

constexpr const char* kSchema = R"SQL(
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
CREATE INDEX IF NOT EXISTS players_display_name ON players(display_name);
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
)SQL";

// Table and column names here are this file's own, never outside input.
void AddColumnIfMissing(Connection& db, const char* table, const char* column, const char* type) {
    std::string info = eng::Cat("SELECT 1 FROM pragma_table_info('", table, "') WHERE name = '", column, "'");
    bool present = false;
    sqlite3_exec(
        db.handle(), info.c_str(),
        [](void* found, int, char**, char**) {
            *static_cast<bool*>(found) = true;
            return 0;
        },
        &present, nullptr);
    if (!present) db.Exec(eng::Cat("ALTER TABLE ", table, " ADD COLUMN ", column, " ", type).c_str());
}

// Push messages the operator holds for a player until a registered device takes them.
constexpr const char* kPushSchema = R"SQL(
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

}  // namespace

void CreateSchema(Connection& db) {
    int64_t version = 0;
    {
        auto st = db.Prepare("PRAGMA user_version");
        if (st.Step()) version = st.Int(0);
    }
    if (version > kSchemaVersion)
        throw DbError(SQLITE_MISMATCH, eng::Cat("database schema ", version, " is newer than this program's ",
                                                 kSchemaVersion));
    if (version == kSchemaVersion) return;
    // Every statement creates only what is missing, so an older file is brought up to date too.
    Transaction t(db, true);
    bool boundsMissing = version >= 1 && version < 3;
    if (boundsMissing) {
        // Title bounds, and board rows that carry the display name; the seed is applied again so
        // the new columns get its values.
        AddColumnIfMissing(db, "currencies", "max_add_per_call", "INTEGER");
        AddColumnIfMissing(db, "currencies", "max_add_per_hour", "INTEGER");
        AddColumnIfMissing(db, "statistic_definitions", "max_value", "INTEGER");
        AddColumnIfMissing(db, "statistics", "display_name", "TEXT");
        db.Exec("UPDATE statistics SET display_name = (SELECT display_name FROM players WHERE id = player_id)");
        db.Exec("DROP INDEX IF EXISTS statistics_rank");
        db.Exec("DELETE FROM meta WHERE key = 'seed_hash'");
    }
    db.Exec(kSchema);
    db.Exec(kPushSchema);
    if (boundsMissing) {
        RebuildBoards(db);  // the leaderboards' count tree, from the values
        eng::Log::Info(eng::Cat("backend: database schema upgraded from ", version, " to ", kSchemaVersion));
    }
    db.Exec(eng::Cat("PRAGMA user_version=", kSchemaVersion).c_str());
    t.Commit();
}

}  // namespace backend

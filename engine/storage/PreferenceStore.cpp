/*
 * Stores preference values and a queue of texts in two SQLite tables and answers reads from maps
 * filled at open. Open runs Connect, which checks the file, prepares the statements and loads the
 * maps; on failure it retries with a fresh file or falls back to memory. A write passes
 * CheckWrite, binds its statement, runs it through Write and changes the map only after SQLite
 * accepted it. BeginBatch copies both maps, and End either commits or rolls back and restores the
 * copies, which keeps maps and tables in step.
 */
#include "engine/storage/PreferenceStore.h"

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/PrivateFile.h"
#include "engine/core/Text.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

// Files SQLite may keep next to the store; they belong to it and move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Connect turns on extended result codes, which carry detail above the low byte, so the mask
// recovers the primary code: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff gives 11, SQLITE_CORRUPT.
// A busy or unopenable file must not match, or it would be moved aside.
bool IsCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Moves the unreadable store (and its companions) to "<path>.corrupt-<n>" with the first free n.
// Returns the new name, or empty when nothing could be moved.
std::string MoveAside(const std::string& path, std::string& why) {
    std::error_code ec;
    // With .corrupt-1 taken, n = 2 is tried next. The -wal name is tested too, because a companion
    // renamed below could replace one kept from an earlier move.
    for (int n = 1; n < 10000; ++n) {
        std::string aside = Cat(path, ".corrupt-", n);
        if (fs::exists(aside, ec) || fs::exists(aside + "-wal", ec)) continue;
        fs::rename(path, aside, ec);
        if (ec) {
            why = ec.message();
            return {};
        }
        for (const char* suffix : kCompanions) {
            std::string from = path + suffix;
            if (!fs::exists(from, ec)) continue;
            fs::rename(from, aside + suffix, ec);
            // A stale log left beside a new empty store would be replayed into it; drop it then.
            if (ec) fs::remove(from, ec);
        }
        return aside;
    }
    why = "no free name to move it to";
    return {};
}

// An empty view may have no data pointer, which SQLite would bind as NULL rather than "".
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must live until the
    // statement has run; Write clears the bindings before the caller returns. The cast to int
    // cannot overflow because CheckWrite has already capped keys and values.
    sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// Owns one prepared statement for a scope. Callers test rc() before stepping, since a failed
// prepare leaves the handle null; finalizing null does nothing.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int rc() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

}  // namespace

const char* ToString(PreferenceKind kind) {
    switch (kind) {
        case PreferenceKind::None: return "None";
        case PreferenceKind::Int: return "Int";
        case PreferenceKind::Text: return "Text";
    }
    return "None";
}

// Tries the file, then a fresh file at the same path if the old one was unreadable, then memory.
// path_ is set only after the file connected with Ok, so a fallback store reports IsPersistent()
// as false.
std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::string& path) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    std::error_code ec;
    if (!fs::exists(path, ec)) Log::Info(Cat("Preference store ", path, " not found; starting with an empty store"));

    std::string why;
    OpenResult result = store->Connect(path, why);
    if (result == OpenResult::Ok) {
        store->path_ = path;
        return store;
    }
    // A failed Connect can leave an open handle, prepared statements and partly loaded maps. They
    // must go before the file is renamed and before the next Connect overwrites the pointers.
    store->Disconnect();
    if (result == OpenResult::Unreadable) {
        std::string moveError;
        std::string aside = MoveAside(path, moveError);
        if (!aside.empty()) {
            Log::Error(Cat("Preference store ", path, " is unreadable (", why, "); kept it as ", aside,
                           " and started with an empty store"));
            std::string again;
            if (store->Connect(path, again) == OpenResult::Ok) {
                store->path_ = path;
                return store;
            }
            store->Disconnect();
            why = again;
        } else {
            why = Cat(why, "; moving it aside failed: ", moveError);
        }
    }
    Log::Error(Cat("Preference store ", path, " cannot be used (", why,
                   "); keeping preferences in memory, they will not be saved"));
    std::string memoryWhy;
    store->Connect(":memory:", memoryWhy);
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    std::string why;
    if (store->Connect(":memory:", why) != OpenResult::Ok)
        Log::Error(Cat("Preference store in memory cannot be created: ", why));
    return store;
}

PreferenceStore::~PreferenceStore() {
    if (batchDepth_ > 0) {
        Log::Warning("Preference store closed inside a batch; the batch is rolled back");
        // Forcing the depth to 1 makes the End below the outermost one; from a depth of 3 it would
        // only count down to 2 and leave the transaction open.
        batchDepth_ = 1;
        End(false);
    }
    Disconnect();
}

// On any result but Ok the caller has to run Disconnect before trying again. The order of steps
// matters: the integrity check comes before the first table is created, a table must exist before
// statements on it can be prepared, and both tables are loaded before the journal mode changes.
PreferenceStore::OpenResult PreferenceStore::Connect(const std::string& target, std::string& why) {
    // The save is the player's own: 0600, and SQLite gives its companion files the same mode.
    if (target != ":memory:") {
        auto problem = MakePrivateFile(target);
        for (const char* suffix : kCompanions)
            if (!problem) problem = MakePrivateIfPresent(target + suffix);
        if (problem) Log::Warning(Cat("Preference store ", target, ": access cannot be limited to its owner (", *problem, ")"));
    }
    int rc = sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return OpenResult::CannotOpen;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);

    // Reads the message from the connection, so it has to run before another call replaces it.
    // Unreadable lets Open move the file aside; CannotOpen leaves it in place.
    auto fail = [&](int code) {
        why = OneLine(sqlite3_errmsg(db_));
        return IsCorruption(code) ? OpenResult::Unreadable : OpenResult::CannotOpen;
    };

    {
        // Damage found by quick_check arrives as an ordinary result row, not as an error code, so
        // a successful step proves nothing yet: the text of the row has to be compared with "ok"
        // as well.
        Statement check(db_, "PRAGMA quick_check");
        if (check.rc() != SQLITE_OK) return fail(check.rc());
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return fail(rc);
        std::string verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (verdict != "ok") {
            why = OneLine(verdict);
            return OpenResult::Unreadable;
        }
    }

    // The value column has no declared type, so SQLite stores what was bound without converting
    // it: the text "5" stays a text and the integer 5 an integer. LoadAll relies on this to tell
    // the kinds apart.
    rc = sqlite3_exec(db_,
                      "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
                      "WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    // A table of the same name but another shape is not ours to write into (nor is the file).
    if (!Prepare()) {
        why = sqlite3_errmsg(db_);
        return OpenResult::Unreadable;
    }
    rc = sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS queued_texts (id INTEGER PRIMARY KEY, text TEXT NOT NULL)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    if (!PrepareQueue()) {
        why = sqlite3_errmsg(db_);
        return OpenResult::Unreadable;
    }
    if (!LoadAll(why)) return OpenResult::Unreadable;

    // Only now that the file is known to be ours may its journal mode change.
    // Write-ahead log: a commit is one append to the log, so a process killed at any instant
    // leaves the last complete batch. synchronous=FULL syncs the log at every commit, so a
    // finished save survives a power cut as well; saves are rare, one sync each is cheap.
    {
        Statement mode(db_, "PRAGMA journal_mode=WAL");
        if (mode.rc() != SQLITE_OK) return fail(mode.rc());
        rc = sqlite3_step(mode.get());
        if (rc != SQLITE_ROW) return fail(rc);
        std::string got = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
        // SQLite answers with the mode now in force instead of an error. A database in memory
        // cannot use a write-ahead log and reports "memory", which is expected here.
        if (got != "wal" && got != "memory")
            Log::Warning(Cat("Preference store ", target, ": write-ahead log unavailable, using journal mode ", got));
    }
    rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    return OpenResult::Ok;
}

// Works after a Connect that stopped at any step, because finalizing a null statement does
// nothing. Statements go first, since sqlite3_close_v2 keeps the connection alive while any
// remain. Clearing the maps keeps rows of a failed load out of the next attempt.
void PreferenceStore::Disconnect() {
    for (sqlite3_stmt** s : {&upsert_, &delete_, &deleteAll_, &queueInsert_, &queueUpdate_, &queueDelete_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    values_.clear();
    queued_.clear();
}

// Preparing also tests the table's shape: a missing key or value column fails here. The chain
// stops at the first failure and leaves the later pointers null, which Disconnect accepts.
bool PreferenceStore::Prepare() {
    auto prep = [&](const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
    };
    return prep("INSERT OR REPLACE INTO preferences (key, value) VALUES (?1, ?2)", &upsert_) &&
           prep("DELETE FROM preferences WHERE key = ?1", &delete_) &&
           prep("DELETE FROM preferences", &deleteAll_);
}

bool PreferenceStore::PrepareQueue() {
    auto prep = [&](const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
    };
    return prep("INSERT INTO queued_texts (id, text) VALUES (?1, ?2)", &queueInsert_) &&
           prep("UPDATE queued_texts SET text = ?2 WHERE id = ?1", &queueUpdate_) &&
           prep("DELETE FROM queued_texts WHERE id = ?1", &queueDelete_);
}

bool PreferenceStore::LoadAll(std::string& why) {
    Statement select(db_, "SELECT key, value FROM preferences");
    if (select.rc() != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.get();
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        switch (sqlite3_column_type(s, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 v = sqlite3_column_int64(s, 1);
                // 2147483647 still fits and is kept; 2147483648 leaves the switch and reaches the
                // warning below. The continue statements act on the while loop and so skip that
                // warning.
                if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
                    values_[key] = static_cast<int32_t>(v);
                    continue;
                }
                break;
            }
            case SQLITE_TEXT: {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                values_[key] = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, 1)));
                continue;
            }
            default: break;
        }
        Log::Warning(Cat("Preference store: value of \"", key, "\" is neither a 32-bit integer nor a text; ignored"));
    }
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db_);
        return false;
    }

    Statement queue(db_, "SELECT id, text FROM queued_texts ORDER BY id");
    if (queue.rc() != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    while ((rc = sqlite3_step(queue.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = queue.get();
        const int64_t id = sqlite3_column_int64(s, 0);
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        queued_[id] = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, 1)));
        // Keeps new ids above the stored ones: with rows 3 and 7 the counter goes from 1 to 4 to
        // 8, and 8 is handed out next.
        if (id >= nextQueuedId_) nextQueuedId_ = id + 1;
    }
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

PreferenceKind PreferenceStore::KindOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return PreferenceKind::None;
    return std::holds_alternative<int32_t>(it->second) ? PreferenceKind::Int : PreferenceKind::Text;
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

// Runs before anything is bound. The limits are inclusive: a key of 1024 bytes passes, one of 1025
// fails. Inside a batch a refusal sets batchFailed_, so one oversized value undoes the whole
// batch.
bool PreferenceStore::CheckWrite(std::string_view key, size_t valueBytes) {
    const char* problem = nullptr;
    if (!db_) problem = "the store is not open";
    else if (key.size() > kMaxKeyBytes) problem = "the key is too long";
    else if (valueBytes > kMaxValueBytes) problem = "the value is too long";
    else if (batchDepth_ > 0 && batchFailed_) return false;  // already reported; the batch will roll back
    if (problem) {
        Log::Error(Cat("Preference store: cannot write \"", key.substr(0, 64), "\": ", problem));
        if (batchDepth_ > 0) batchFailed_ = true;
        return false;
    }
    return true;
}

// Expects the parameters to be bound. Reset and clear run on failure too: a statement that was not
// reset cannot be bound again, and leftover bindings would point at text that may be gone. A
// failure inside a batch stops End from committing.
bool PreferenceStore::Write(sqlite3_stmt* stmt, std::string_view what) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) return true;
    LogDbError(what);
    if (batchDepth_ > 0) batchFailed_ = true;
    return false;
}

void PreferenceStore::Put(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end()) it->second = std::move(value);
    else values_.emplace(std::string(key), std::move(value));
}

bool PreferenceStore::SetInt(std::string_view key, int32_t value) {
    if (!CheckWrite(key, 0)) return false;
    BindText(upsert_, 1, key);
    sqlite3_bind_int(upsert_, 2, value);
    if (!Write(upsert_, Cat("writing \"", key, "\""))) return false;
    Put(key, value);
    return true;
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    if (!CheckWrite(key, value.size())) return false;
    BindText(upsert_, 1, key);
    BindText(upsert_, 2, value);
    if (!Write(upsert_, Cat("writing \"", key, "\""))) return false;
    Put(key, std::string(value));
    return true;
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    if (!CheckWrite(key, 0)) return false;
    BindText(delete_, 1, key);
    if (!Write(delete_, Cat("deleting \"", key, "\""))) return false;
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    return true;
}

bool PreferenceStore::DeleteAll() {
    if (!CheckWrite({}, 0)) return false;
    if (!Write(deleteAll_, "deleting every key")) return false;
    values_.clear();
    return true;
}

// The id comes from nextQueuedId_ because SQLite, left to choose, could give out a deleted row's
// id again. The counter starts at 1, which leaves 0 free to mean failure.
int64_t PreferenceStore::AddQueued(std::string_view text) {
    if (!CheckWrite("(queue)", text.size())) return 0;
    const int64_t id = nextQueuedId_;
    sqlite3_bind_int64(queueInsert_, 1, id);
    BindText(queueInsert_, 2, text);
    if (!Write(queueInsert_, "adding to the queue")) return 0;
    // Ids only grow, also past a rolled-back batch, so a late answer never meets a reused id.
    ++nextQueuedId_;
    queued_[id] = std::string(text);
    return id;
}

// CheckWrite comes before the lookup, so in a failed batch even an unknown id gives false;
// otherwise an unknown id returns true without touching the database.
bool PreferenceStore::ReplaceQueued(int64_t id, std::string_view text) {
    if (!CheckWrite("(queue)", text.size())) return false;
    auto it = queued_.find(id);
    if (it == queued_.end()) return true;
    sqlite3_bind_int64(queueUpdate_, 1, id);
    BindText(queueUpdate_, 2, text);
    if (!Write(queueUpdate_, "changing a queue entry")) return false;
    it->second = std::string(text);
    return true;
}

bool PreferenceStore::RemoveQueued(int64_t id) {
    if (!CheckWrite("(queue)", 0)) return false;
    auto it = queued_.find(id);
    if (it == queued_.end()) return true;
    sqlite3_bind_int64(queueDelete_, 1, id);
    if (!Write(queueDelete_, "removing a queue entry")) return false;
    queued_.erase(it);
    return true;
}

std::vector<PreferenceStore::QueuedText> PreferenceStore::Queued() const {
    std::vector<QueuedText> out;
    out.reserve(queued_.size());
    for (const auto& [id, text] : queued_) out.push_back({id, text});
    return out;
}

// Nested calls only raise the depth. It is raised even when BEGIN fails, so every begin still
// needs its end, and batchFailed_ then makes CheckWrite refuse writes that would otherwise be
// stored one by one. BEGIN IMMEDIATE takes the write lock now, so a conflict shows before any
// write.
void PreferenceStore::BeginBatch() {
    if (batchDepth_++ > 0) return;
    batchFailed_ = false;
    batchSnapshot_ = values_;
    batchQueueSnapshot_ = queued_;
    if (!db_ || sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (db_) LogDbError("starting a batch");
        batchFailed_ = true;
    }
}

bool PreferenceStore::CommitBatch() { return End(true); }

void PreferenceStore::RollbackBatch() { End(false); }

// Closes one level; only the last touches the database. At depth 2, an inner RollbackBatch sets
// batchFailed_ and lowers the depth to 1; the outer CommitBatch reaches 0, sees the flag, restores
// both maps and returns false. True from an inner commit means no failure so far, not that
// anything is stored.
bool PreferenceStore::End(bool commit) {
    if (batchDepth_ == 0) {
        Log::Warning(commit ? "Preference store: CommitBatch without a batch" : "Preference store: RollbackBatch without a batch");
        return false;
    }
    if (!commit) batchFailed_ = true;
    if (--batchDepth_ > 0) return !batchFailed_;

    if (!batchFailed_) {
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
            batchSnapshot_.clear();
            batchQueueSnapshot_.clear();
            return true;
        }
        LogDbError("committing a batch");
    }
    // SQLite may already have rolled back after a failed write; only roll back what is still open.
    if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    values_ = std::move(batchSnapshot_);
    batchSnapshot_.clear();
    queued_ = std::move(batchQueueSnapshot_);
    batchQueueSnapshot_.clear();
    if (commit) Log::Error(Cat("Preference store: batch not saved, every value of it was rolled back"));
    return false;
}

void PreferenceStore::LogDbError(std::string_view what) const {
    Log::Error(Cat("Preference store ", path_.empty() ? std::string("in memory") : path_, ": ", what,
                   " failed: ", sqlite3_errmsg(db_)));
}

PreferenceStore::Batch::~Batch() {
    if (!store_) return;
    Log::Warning("Preference batch left without Commit or Rollback; rolled back");
    store_->RollbackBatch();
}

bool PreferenceStore::Batch::Commit() {
    if (!store_) return false;
    // Clearing store_ first ends the batch exactly once: a second Commit returns false and the
    // destructor does nothing, even when CommitBatch fails.
    auto* s = std::exchange(store_, nullptr);
    return s->CommitBatch();
}

void PreferenceStore::Batch::Rollback() {
    if (!store_) return;
    std::exchange(store_, nullptr)->RollbackBatch();
}

}  // namespace eng

namespace eng {
std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& kv : values_) keys.push_back(kv.first);
    return keys;
}
}  // namespace eng

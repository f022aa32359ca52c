// The SQLite store: WAL, a busy time-out, prepared statements cached per connection.

#include <sqlite3.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "backend/Database.h"
#include "backend/DatabaseStores.h"
#include "engine/core/Log.h"
#include "engine/core/PrivateFile.h"
#include "engine/core/Text.h"

namespace backend {

namespace {

constexpr int kBusyTimeoutMs = 5000;

DbError::Kind KindOf(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? DbError::Kind::Busy : DbError::Kind::Other;
}

[[noreturn]] void Fail(sqlite3* db, int rc, const char* what) {
    throw DbError(KindOf(rc), eng::Cat(what, ": ", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

class SqliteStatement final : public StatementImpl {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }

    void BindText(int index, std::string_view text) override {
        int rc = sqlite3_bind_text(stmt_, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
        if (rc != SQLITE_OK) Fail(db_, rc, "bind");
    }
    void BindInt(int index, int64_t value) override {
        int rc = sqlite3_bind_int64(stmt_, index, value);
        if (rc != SQLITE_OK) Fail(db_, rc, "bind");
    }
    void BindNull(int index) override {
        int rc = sqlite3_bind_null(stmt_, index);
        if (rc != SQLITE_OK) Fail(db_, rc, "bind");
    }
    bool Step() override {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail(db_, rc, "step");
    }
    std::string Text(int column) const override {
        const unsigned char* text = sqlite3_column_text(stmt_, column);
        int size = sqlite3_column_bytes(stmt_, column);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
    }
    int64_t Int(int column) const override { return sqlite3_column_int64(stmt_, column); }
    bool IsNull(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    void Reset() override {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

class SqliteConnection final : public Connection {
public:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    ~SqliteConnection() override {
        cache_.clear();
        sqlite3_close(db_);
    }

    void Configure() {
        // journal_mode answers a row; the others answer nothing. Switching a new file to WAL
        // answers "database is locked" at once, busy time-out or not, while another process
        // opens it in the same moment (servers starting together): it is tried again.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
        for (;;) {
            try {
                Exec("PRAGMA journal_mode=WAL");
                break;
            } catch (const DbError& e) {
                if (!e.busy() || std::chrono::steady_clock::now() > deadline) throw;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        // In WAL mode NORMAL never corrupts; a power cut may only lose the last commits.
        Exec("PRAGMA synchronous=NORMAL");
        Exec("PRAGMA foreign_keys=ON");
        // No checkpoints inside every commit: the service checkpoints between its write batches.
        Exec("PRAGMA wal_autocheckpoint=0");
        sqlite3_wal_hook(db_, &SqliteConnection::OnWalCommit, this);
        Exec("PRAGMA temp_store=MEMORY");
        // A larger page cache than the 2 MB default, so large leaderboards stay in it. (No memory
        // map: every read transaction after a write would unmap and map it again.)
        Exec("PRAGMA cache_size=-16384");
    }

    Dialect dialect() const override { return Dialect::Sqlite; }

    Statement Prepare(const char* sql) override {
        auto it = cache_.find(sql);
        if (it == cache_.end()) {
            sqlite3_stmt* stmt = nullptr;
            int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
            if (rc != SQLITE_OK) Fail(db_, rc, "prepare");
            it = cache_.emplace(sql, std::make_unique<SqliteStatement>(db_, stmt)).first;
        }
        return Statement(it->second.get());
    }

    void Exec(const std::string& sql) override {
        char* err = nullptr;
        int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            std::string text = err ? err : sqlite3_errstr(rc);
            sqlite3_free(err);
            throw DbError(KindOf(rc), text);
        }
    }

    int64_t Changes() const override { return sqlite3_changes64(db_); }
    bool InTransaction() const override { return sqlite3_get_autocommit(db_) == 0; }

    void Begin(bool write) override { Prepare(write ? "BEGIN IMMEDIATE" : "BEGIN").Run(); }
    void Commit() override { Prepare("COMMIT").Run(); }
    void Rollback() noexcept override { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
    void Savepoint() override { Prepare("SAVEPOINT part").Run(); }
    void ReleaseSavepoint() override { Prepare("RELEASE part").Run(); }
    void RollbackToSavepoint() noexcept override {
        sqlite3_exec(db_, "ROLLBACK TO part; RELEASE part", nullptr, nullptr, nullptr);
    }

    void LockKey(std::string_view) override {}
    void HoldOnWrite(std::string) override {}

    int64_t SchemaVersion() override {
        auto st = Prepare("PRAGMA user_version");
        return st.Step() ? st.Int(0) : 0;
    }
    void SetSchemaVersion(int64_t version) override { Exec(eng::Cat("PRAGMA user_version=", version)); }

    int WalFrames() const override { return walFrames_; }

private:
    static int OnWalCommit(void* self, sqlite3*, const char*, int frames) {
        static_cast<SqliteConnection*>(self)->walFrames_ = frames;
        return SQLITE_OK;
    }

    sqlite3* db_;
    int walFrames_ = 0;
    std::unordered_map<const char*, std::unique_ptr<SqliteStatement>> cache_;
};

}  // namespace

std::unique_ptr<Connection> OpenSqlite(const std::string& path, std::string& why) {
    // SQLite counts its memory under one process-wide mutex unless told not to, which makes every
    // thread that reads or writes wait for the others. This must come before SQLite's first use;
    // when something else used it first, the call fails and nothing changes.
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // Players' data: only the owner may read the file, and so its -wal and -shm (SQLite creates
    // them with the database file's mode).
    if (!path.empty() && path != ":memory:" && path.rfind("file:", 0) != 0) {
        auto problem = eng::MakePrivateFile(path);
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (!problem) problem = eng::MakePrivateIfPresent(path + suffix);
        if (problem) eng::Log::Warning(eng::Cat("backend: access to ", path, " cannot be limited to its owner (", *problem, ")"));
    }
    int rc = sqlite3_open_v2(path.empty() ? ":memory:" : path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    auto c = std::make_unique<SqliteConnection>(db);
    try {
        c->Configure();
    } catch (const DbError& e) {
        why = e.what();
        return nullptr;
    }
    return c;
}

}  // namespace backend

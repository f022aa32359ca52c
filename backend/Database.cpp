#include "backend/Database.h"

#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/PrivateFile.h"
#include "engine/core/Text.h"

namespace backend {

namespace {

[[noreturn]] void Fail(sqlite3* db, int rc, const char* what) {
    throw DbError(rc, eng::Cat(what, ": ", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

constexpr int kBusyTimeoutMs = 5000;

}  // namespace

Statement::~Statement() {
    if (stmt_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
}

Statement& Statement::Bind(int index, std::string_view text) {
    int rc = sqlite3_bind_text(stmt_, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                               SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) Fail(db_, rc, "bind");
    return *this;
}

Statement& Statement::Bind(int index, int64_t value) {
    int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) Fail(db_, rc, "bind");
    return *this;
}

Statement& Statement::Bind(int index, std::optional<int64_t> value) {
    return value ? Bind(index, *value) : BindNull(index);
}

Statement& Statement::BindNull(int index) {
    int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK) Fail(db_, rc, "bind");
    return *this;
}

bool Statement::Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(db_, rc, "step");
}

void Statement::Run() {
    while (Step()) {
    }
}

std::string Statement::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::optional<int64_t> Statement::OptInt(int column) const {
    if (IsNull(column)) return std::nullopt;
    return Int(column);
}

std::unique_ptr<Connection> Connection::Open(const std::string& path, std::string& why) {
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
    std::unique_ptr<Connection> c(new Connection(db));
    try {
        // journal_mode answers a row; the others answer nothing.
        c->Exec("PRAGMA journal_mode=WAL");
        // In WAL mode NORMAL never corrupts; a power cut may only lose the last commits.
        c->Exec("PRAGMA synchronous=NORMAL");
        c->Exec("PRAGMA foreign_keys=ON");
        // No checkpoints inside every commit: the service checkpoints between its write batches.
        c->Exec("PRAGMA wal_autocheckpoint=0");
        sqlite3_wal_hook(db, &Connection::OnWalCommit, c.get());
        c->Exec("PRAGMA temp_store=MEMORY");
        // A larger page cache than the 2 MB default, so large leaderboards stay in it. (No memory
        // map: every read transaction after a write would unmap and map it again.)
        c->Exec("PRAGMA cache_size=-16384");
    } catch (const DbError& e) {
        why = e.what();
        return nullptr;
    }
    return c;
}

int Connection::OnWalCommit(void* self, sqlite3*, const char*, int frames) {
    static_cast<Connection*>(self)->walFrames_ = frames;
    return SQLITE_OK;
}

Connection::~Connection() {
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

Statement Connection::Prepare(const char* sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) Fail(db_, rc, "prepare");
        it = cache_.emplace(sql, stmt).first;
    }
    return Statement(db_, it->second);
}

void Connection::Exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string text = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw DbError(rc, text);
    }
}

int64_t Connection::Changes() const { return sqlite3_changes64(db_); }

Transaction::Transaction(Connection& db, bool write) : db_(db), nested_(db.InTransaction()) {
    db_.Prepare(nested_ ? "SAVEPOINT part" : write ? "BEGIN IMMEDIATE" : "BEGIN").Run();
    open_ = true;
}

Transaction::~Transaction() {
    if (!open_) return;
    if (nested_)
        sqlite3_exec(db_.handle(), "ROLLBACK TO part; RELEASE part", nullptr, nullptr, nullptr);
    else
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
    db_.Prepare(nested_ ? "RELEASE part" : "COMMIT").Run();
    open_ = false;
}

ConnectionPool::ConnectionPool(std::string path, size_t maxConnections)
    : path_(std::move(path)), memory_(path_.empty() || path_ == ":memory:"), max_(memory_ ? 1 : maxConnections) {
    if (max_ == 0) max_ = 1;
}

ConnectionPool::~ConnectionPool() = default;

ConnectionPool::Lease::~Lease() {
    if (conn_ && pool_) pool_->Release(std::move(conn_));
}

ConnectionPool::Lease ConnectionPool::Acquire() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [&] { return !idle_.empty() || open_ < max_; });
    if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return Lease(this, std::move(c));
    }
    ++open_;
    lock.unlock();
    std::string why;
    auto c = Connection::Open(path_, why);
    if (!c) {
        eng::Log::Error(eng::Cat("backend: cannot open database ", path_, ": ", why));
        lock.lock();
        --open_;
        available_.notify_one();
        return Lease(this, nullptr);
    }
    return Lease(this, std::move(c));
}

void ConnectionPool::Release(std::unique_ptr<Connection> c) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(c));
    }
    available_.notify_one();
}

}  // namespace backend

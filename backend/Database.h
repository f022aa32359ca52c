#pragma once
// SQLite for the back-end: connections with WAL and a busy time-out, cached prepared statements,
// a bounded pool (one connection per concurrent request) and transactions that roll back unless
// committed. Faults throw DbError; the service turns them into error answers at its boundary.

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace backend {

class DbError : public std::runtime_error {
public:
    DbError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }
    bool busy() const { return (code_ & 0xff) == SQLITE_BUSY || (code_ & 0xff) == SQLITE_LOCKED; }

private:
    int code_;
};

// A prepared statement borrowed from the connection's cache; reset when it goes out of scope.
// Values are bound by copy, so temporaries are safe.
class Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }

    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, int64_t value);
    Statement& Bind(int index, std::optional<int64_t> value);
    Statement& BindNull(int index);

    // True while rows come; false when done. Throws DbError on failure.
    bool Step();
    // Runs to the end (for writes).
    void Run();

    std::string Text(int column) const;
    int64_t Int(int column) const;
    bool IsNull(int column) const;
    std::optional<int64_t> OptInt(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

class Connection {
public:
    // nullptr (with `why`) when the file cannot be opened as a database.
    static std::unique_ptr<Connection> Open(const std::string& path, std::string& why);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // `sql` must be a string literal: statements are cached by its address.
    Statement Prepare(const char* sql);
    void Exec(const char* sql);
    int64_t Changes() const;
    bool InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }
    sqlite3* handle() const { return db_; }
    // Frames in the write-ahead log after this connection's last commit.
    int WalFrames() const { return walFrames_; }

private:
    explicit Connection(sqlite3* db) : db_(db) {}
    static int OnWalCommit(void* self, sqlite3*, const char*, int frames);
    sqlite3* db_;
    int walFrames_ = 0;
    std::unordered_map<const char*, sqlite3_stmt*> cache_;
};

// Explicit transaction: a write transaction (BEGIN IMMEDIATE) takes SQLite's write lock at once,
// so a read-then-write never fails half-way; a read transaction gives one consistent snapshot.
// Rolls back unless committed. Inside a transaction that is already open (the service runs a
// batch of writes in one) it becomes a savepoint: committed or rolled back on its own.
class Transaction {
public:
    Transaction(Connection& db, bool write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Connection& db_;
    bool open_ = false;
    bool nested_ = false;
};

class ConnectionPool {
public:
    // ":memory:" (or an empty path) is one private database, so the pool holds a single connection.
    ConnectionPool(std::string path, size_t maxConnections);
    ~ConnectionPool();

    class Lease {
    public:
        Lease(ConnectionPool* pool, std::unique_ptr<Connection> c) : pool_(pool), conn_(std::move(c)) {}
        ~Lease();
        Lease(Lease&&) = default;
        Connection& operator*() const { return *conn_; }
        Connection* operator->() const { return conn_.get(); }
        explicit operator bool() const { return conn_ != nullptr; }

    private:
        ConnectionPool* pool_;
        std::unique_ptr<Connection> conn_;
    };

    // Waits for a free connection; an empty lease (and a log line) if none can be opened.
    Lease Acquire();
    bool IsMemory() const { return memory_; }
    const std::string& Path() const { return path_; }

private:
    void Release(std::unique_ptr<Connection> c);

    std::string path_;
    bool memory_;
    size_t max_;
    size_t open_ = 0;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace backend

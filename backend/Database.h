#pragma once
// The back-end's storage: one interface over two stores, chosen by the database location.
//   - SQLite (a file path, ":memory:" or "file:" URI): WAL, a busy time-out, one writer at a time.
//   - PostgreSQL ("postgresql://..." or "postgres://..."): many writers at once; each write call
//     is one transaction at READ COMMITTED that first takes the lock of the player it changes
//     (LockKey), so a player's read-modify-writes never interleave; a transaction that loses a
//     race (deadlock, a unique key another transaction just took) throws a conflict, and the
//     service runs the whole call again.
// SQL is written once in the dialect both understand (SQLite's "?1" parameters become "$1" for
// PostgreSQL); where the two differ, a caller picks by Connection::dialect(). Every value from
// outside is a bound parameter. Prepared statements are cached per connection by the address of
// their text. Faults throw DbError; the service turns them into error answers at its boundary.
//   auto db = Connection::Open(location, why);
//   auto st = db->Prepare("SELECT balance FROM balances WHERE player_id = ?1");
//   st.Bind(1, player);
//   if (st.Step()) balance = st.Int(0);
// A connection is used by one thread at a time.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

enum class Dialect { Sqlite, Postgres };

class DbError : public std::runtime_error {
public:
    enum class Kind {
        Other,
        Busy,      // the database is locked or out of reach for now: try again later
        Conflict,  // lost a race with a concurrent transaction: the whole call may run again
        BadValue,  // a value the store cannot hold (a NUL character in a text for PostgreSQL)
    };
    DbError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }
    bool busy() const { return kind_ == Kind::Busy; }
    bool conflict() const { return kind_ == Kind::Conflict; }

private:
    Kind kind_;
};

// One prepared statement of a connection, bound and stepped through Statement.
class StatementImpl {
public:
    virtual ~StatementImpl() = default;
    virtual void BindText(int index, std::string_view text) = 0;
    virtual void BindInt(int index, int64_t value) = 0;
    virtual void BindNull(int index) = 0;
    virtual bool Step() = 0;
    virtual std::string Text(int column) const = 0;
    virtual int64_t Int(int column) const = 0;
    virtual bool IsNull(int column) const = 0;
    // Forgets bindings and results, for the next use.
    virtual void Reset() = 0;
};

// A prepared statement borrowed from the connection's cache; reset when it goes out of scope.
// Values are bound by copy, so temporaries are safe.
class Statement {
public:
    explicit Statement(StatementImpl* impl) : impl_(impl) {}
    ~Statement() {
        if (impl_) impl_->Reset();
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept : impl_(other.impl_) { other.impl_ = nullptr; }

    Statement& Bind(int index, std::string_view text) {
        impl_->BindText(index, text);
        return *this;
    }
    Statement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    Statement& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
    Statement& Bind(int index, int64_t value) {
        impl_->BindInt(index, value);
        return *this;
    }
    Statement& Bind(int index, std::optional<int64_t> value) { return value ? Bind(index, *value) : BindNull(index); }
    Statement& BindNull(int index) {
        impl_->BindNull(index);
        return *this;
    }

    // True while rows come; false when done. Throws DbError on failure.
    bool Step() { return impl_->Step(); }
    // Runs to the end (for writes).
    void Run() {
        while (Step()) {
        }
    }

    std::string Text(int column) const { return impl_->Text(column); }
    int64_t Int(int column) const { return impl_->Int(column); }
    bool IsNull(int column) const { return impl_->IsNull(column); }
    std::optional<int64_t> OptInt(int column) const {
        if (IsNull(column)) return std::nullopt;
        return Int(column);
    }

private:
    StatementImpl* impl_;
};

class Connection {
public:
    // A PostgreSQL location ("postgresql://..." or "postgres://..."); anything else is SQLite's.
    static bool IsPostgresLocation(std::string_view location);
    // The location as it may be logged: a PostgreSQL URL without its password.
    static std::string Describe(std::string_view location);
    // nullptr (with `why`) when the location cannot be opened as a database.
    static std::unique_ptr<Connection> Open(const std::string& location, std::string& why);

    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    virtual Dialect dialect() const = 0;
    bool IsPostgres() const { return dialect() == Dialect::Postgres; }

    // `sql` must outlive the connection (a string literal): statements are cached by its address.
    virtual Statement Prepare(const char* sql) = 0;
    // Statements without parameters, separated by semicolons.
    virtual void Exec(const std::string& sql) = 0;
    // Rows changed by the last write statement.
    virtual int64_t Changes() const = 0;
    virtual bool InTransaction() const = 0;

    // Transactions (use Transaction below). A write transaction on SQLite takes the write lock at
    // once, so a read-then-write never fails half-way; a read transaction is one snapshot.
    virtual void Begin(bool write) = 0;
    virtual void Commit() = 0;
    virtual void Rollback() noexcept = 0;
    virtual void Savepoint() = 0;
    virtual void ReleaseSavepoint() = 0;
    virtual void RollbackToSavepoint() noexcept = 0;

    // Inside a write transaction: waits until no other transaction holds `key`, and holds it
    // until this one ends. SQLite has one writer at a time, so there it does nothing.
    virtual void LockKey(std::string_view key) = 0;
    // The key every write transaction this connection begins holds from its start (empty: none),
    // as if LockKey came first; on PostgreSQL in the same round trip as BEGIN.
    virtual void HoldOnWrite(std::string key) = 0;
    // The schema version the database holds (0: a new database) and its update, inside the
    // migrating transaction.
    virtual int64_t SchemaVersion() = 0;
    virtual void SetSchemaVersion(int64_t version) = 0;
    // False once the connection broke (the pool then drops it).
    virtual bool Usable() const { return true; }
    // SQLite: frames in the write-ahead log after this connection's last commit.
    virtual int WalFrames() const { return 0; }

protected:
    Connection() = default;
};

// Explicit transaction, rolled back unless committed. Inside a transaction that is already open
// (the service runs writes inside one of its own) it becomes a savepoint: committed or rolled
// back on its own.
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
    // A private SQLite database (":memory:" or an empty location) holds a single connection.
    ConnectionPool(std::string location, size_t maxConnections);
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
    const std::string& Location() const { return location_; }

private:
    void Release(std::unique_ptr<Connection> c);

    std::string location_;
    bool memory_;
    size_t max_;
    size_t open_ = 0;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace backend

// The PostgreSQL store through libpq: one blocking connection per Connection, statements
// prepared on the server once per connection (and per pattern of integer parameters, which go
// typed as bigint; texts go untyped so the server takes the column's type), values in text
// form. Results are read whole on the first Step: every statement here answers a bounded page.

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "backend/Database.h"
#include "backend/DatabaseStores.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace backend {

namespace {

constexpr unsigned kInt8Oid = 20;  // bigint
constexpr size_t kMaxParameters = 64;

std::string Trimmed(const char* message) {
    std::string s = message ? message : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

DbError::Kind KindOf(std::string_view state, PGconn* conn) {
    // serialization_failure, deadlock_detected, unique_violation: another transaction won a race.
    if (state == "40001" || state == "40P01" || state == "23505") return DbError::Kind::Conflict;
    // connection exceptions, the server shutting down, too many connections, lock time-outs.
    if (state.rfind("08", 0) == 0 || state.rfind("57P", 0) == 0 || state == "53300" || state == "55P03")
        return DbError::Kind::Busy;
    if (state.rfind("22", 0) == 0) return DbError::Kind::BadValue;
    if (PQstatus(conn) != CONNECTION_OK) return DbError::Kind::Busy;
    return DbError::Kind::Other;
}

// Throws unless `result` finished well, freeing it then; a result that finished well stays the
// caller's.
void Check(PGconn* conn, PGresult* result, const char* what) {
    ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string message = result ? Trimmed(PQresultErrorMessage(result)) : Trimmed(PQerrorMessage(conn));
    DbError::Kind kind = KindOf(state ? state : "", conn);
    PQclear(result);
    throw DbError(kind, eng::Cat(what, ": ", message));
}

// "?1" parameters become "$1"; quoted texts and names stay as they are. Answers the number of
// parameters through `count`.
std::string Translate(const char* sql, int& count) {
    std::string out;
    count = 0;
    char quote = 0;
    for (const char* p = sql; *p; ++p) {
        const char c = *p;
        if (quote) {
            out += c;
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            continue;
        }
        if (c == '?' && p[1] >= '0' && p[1] <= '9') {
            int n = 0;
            while (p[1] >= '0' && p[1] <= '9') n = n * 10 + (*++p - '0');
            count = std::max(count, n);
            out += '$';
            out += std::to_string(n);
            continue;
        }
        out += c;
    }
    return out;
}

class PostgresConnection;

class PostgresStatement final : public StatementImpl {
public:
    PostgresStatement(PostgresConnection& owner, const char* sql);
    ~PostgresStatement() override { PQclear(result_); }

    void BindText(int index, std::string_view text) override {
        // libpq sends texts as C strings: a NUL would cut it short without a word.
        if (text.find('\0') != std::string_view::npos)
            throw DbError(DbError::Kind::BadValue, "bind: a text holds a NUL character");
        Slot(index) = {std::string(text), Kind::Text};
    }
    void BindInt(int index, int64_t value) override { Slot(index) = {std::to_string(value), Kind::Int}; }
    void BindNull(int index) override { Slot(index) = {std::string(), Kind::Null}; }
    bool Step() override;
    std::string Text(int column) const override {
        if (!result_ || PQgetisnull(result_, row_, column)) return {};
        return std::string(PQgetvalue(result_, row_, column), static_cast<size_t>(PQgetlength(result_, row_, column)));
    }
    int64_t Int(int column) const override {
        if (!result_ || PQgetisnull(result_, row_, column)) return 0;
        const char* text = PQgetvalue(result_, row_, column);
        const char* end = text + PQgetlength(result_, row_, column);
        int64_t value = 0;
        auto [rest, error] = std::from_chars(text, end, value);
        // A boolean (t/f) or a numeric with a fraction: what SQLite would make of it.
        if (error != std::errc() && (*text == 't' || *text == 'f')) return *text == 't';
        (void)rest;
        return value;
    }
    bool IsNull(int column) const override { return !result_ || PQgetisnull(result_, row_, column); }
    void Reset() override {
        PQclear(result_);
        result_ = nullptr;
        executed_ = false;
        row_ = -1;
        for (auto& p : params_) p = {std::string(), Kind::Null};
    }

private:
    enum class Kind { Null, Text, Int };
    struct Param {
        std::string value;
        Kind kind = Kind::Null;
    };
    Param& Slot(int index) {
        if (index < 1 || index > static_cast<int>(params_.size()))
            throw DbError(DbError::Kind::Other, eng::Cat("bind: no parameter ", index, " in ", text_));
        return params_[static_cast<size_t>(index - 1)];
    }
    void Execute();

    PostgresConnection& owner_;
    std::string text_;
    std::vector<Param> params_;
    // Server-side names by the pattern of integer parameters.
    std::unordered_map<uint64_t, std::string> prepared_;
    PGresult* result_ = nullptr;
    bool executed_ = false;
    int row_ = -1;
    int rows_ = 0;
};

class PostgresConnection final : public Connection {
public:
    explicit PostgresConnection(PGconn* conn) : conn_(conn) {}
    ~PostgresConnection() override {
        cache_.clear();
        PQfinish(conn_);
    }

    Dialect dialect() const override { return Dialect::Postgres; }

    Statement Prepare(const char* sql) override {
        auto it = cache_.find(sql);
        if (it == cache_.end()) it = cache_.emplace(sql, std::make_unique<PostgresStatement>(*this, sql)).first;
        return Statement(it->second.get());
    }

    void Exec(const std::string& sql) override {
        PGresult* result = PQexec(conn_, sql.c_str());
        Check(conn_, result, "exec");
        PQclear(result);
    }

    int64_t Changes() const override { return changes_; }
    bool InTransaction() const override { return PQtransactionStatus(conn_) != PQTRANS_IDLE; }

    void Begin(bool write) override {
        // Reads see one snapshot; writes see each statement's latest commits, under their locks.
        if (!write)
            Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        else if (holdKey_.empty())
            Exec("BEGIN");
        else
            Exec(eng::Cat("BEGIN; SELECT pg_advisory_xact_lock(", KeyNumber(holdKey_), ")"));
    }
    void Commit() override { Exec("COMMIT"); }
    void Rollback() noexcept override { Quietly("ROLLBACK"); }
    void Savepoint() override { Exec("SAVEPOINT part"); }
    void ReleaseSavepoint() override { Exec("RELEASE SAVEPOINT part"); }
    void RollbackToSavepoint() noexcept override { Quietly("ROLLBACK TO SAVEPOINT part; RELEASE SAVEPOINT part"); }

    void LockKey(std::string_view key) override {
        Exec(eng::Cat("SELECT pg_advisory_xact_lock(", KeyNumber(key), ")"));
    }
    void HoldOnWrite(std::string key) override { holdKey_ = std::move(key); }

    // An advisory lock's number for a key: a 64-bit FNV-1a digest of the schema and the key (the
    // keys are this schema's: tests share a database, each in a schema of its own). Only this
    // number, never the key's text, goes into the statement.
    int64_t KeyNumber(std::string_view key) const {
        uint64_t h = 14695981039346656037ull;
        auto mix = [&h](std::string_view text) {
            for (unsigned char c : text) {
                h ^= c;
                h *= 1099511628211ull;
            }
        };
        mix(schema_);
        mix(":");
        mix(key);
        return static_cast<int64_t>(h);
    }
    void ReadSchema() {
        PGresult* r = PQexec(conn_, "SELECT current_schema()");
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0)) schema_ = PQgetvalue(r, 0, 0);
        PQclear(r);
    }

    int64_t SchemaVersion() override {
        Exec("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
        auto st = Prepare("SELECT version FROM schema_version");
        return st.Step() ? st.Int(0) : 0;
    }
    void SetSchemaVersion(int64_t version) override {
        Exec("DELETE FROM schema_version");
        Prepare("INSERT INTO schema_version(version) VALUES(?1)").Bind(1, version).Run();
    }

    bool Usable() const override { return PQstatus(conn_) == CONNECTION_OK; }

    PGconn* handle() const { return conn_; }
    void SetChanges(int64_t n) { changes_ = n; }
    std::string NextName() { return eng::Cat("s", ++statements_); }

private:
    void Quietly(const char* sql) noexcept { PQclear(PQexec(conn_, sql)); }

    PGconn* conn_;
    std::string schema_;
    std::string holdKey_;
    int64_t changes_ = 0;
    uint64_t statements_ = 0;
    std::unordered_map<const char*, std::unique_ptr<PostgresStatement>> cache_;
};

PostgresStatement::PostgresStatement(PostgresConnection& owner, const char* sql) : owner_(owner) {
    int count = 0;
    text_ = Translate(sql, count);
    if (count > static_cast<int>(kMaxParameters))
        throw DbError(DbError::Kind::Other, eng::Cat("prepare: too many parameters in ", text_));
    params_.resize(static_cast<size_t>(count));
}

void PostgresStatement::Execute() {
    PGconn* conn = owner_.handle();
    uint64_t pattern = 0;
    for (size_t i = 0; i < params_.size(); ++i)
        if (params_[i].kind == Kind::Int) pattern |= uint64_t{1} << i;
    auto found = prepared_.find(pattern);
    if (found == prepared_.end()) {
        std::vector<unsigned> types(params_.size(), 0);
        for (size_t i = 0; i < params_.size(); ++i)
            if (params_[i].kind == Kind::Int) types[i] = kInt8Oid;
        std::string name = owner_.NextName();
        PGresult* prepared = PQprepare(conn, name.c_str(), text_.c_str(), static_cast<int>(params_.size()),
                                       reinterpret_cast<const Oid*>(types.data()));
        Check(conn, prepared, "prepare");
        PQclear(prepared);
        found = prepared_.emplace(pattern, std::move(name)).first;
    }
    std::vector<const char*> values(params_.size(), nullptr);
    for (size_t i = 0; i < params_.size(); ++i)
        if (params_[i].kind != Kind::Null) values[i] = params_[i].value.c_str();
    PGresult* result = PQexecPrepared(conn, found->second.c_str(), static_cast<int>(params_.size()), values.data(),
                                      nullptr, nullptr, 0);
    Check(conn, result, "step");
    result_ = result;
    rows_ = PQntuples(result);
    const char* changed = PQcmdTuples(result);
    if (changed && *changed) owner_.SetChanges(std::atoll(changed));
}

bool PostgresStatement::Step() {
    if (!executed_) {
        executed_ = true;
        Execute();
    }
    if (row_ + 1 >= rows_) {
        row_ = rows_;
        return false;
    }
    ++row_;
    return true;
}

}  // namespace

std::unique_ptr<Connection> OpenPostgres(const std::string& url, std::string& why) {
    PGconn* conn = PQconnectdb(url.c_str());
    if (!conn) {
        why = "out of memory";
        return nullptr;
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        why = Trimmed(PQerrorMessage(conn));
        PQfinish(conn);
        return nullptr;
    }
    auto c = std::make_unique<PostgresConnection>(conn);
    try {
        if (PQsetClientEncoding(conn, "UTF8") != 0) throw DbError(DbError::Kind::Other, "the UTF8 encoding is refused");
        // Notices (an index that exists already, ...) are not for the log.
        PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
        c->ReadSchema();
    } catch (const DbError& e) {
        why = e.what();
        return nullptr;
    }
    return c;
}

}  // namespace backend

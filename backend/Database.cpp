#include "backend/Database.h"

#include "backend/DatabaseStores.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace backend {

bool Connection::IsPostgresLocation(std::string_view location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::string Connection::Describe(std::string_view location) {
    if (!IsPostgresLocation(location)) return std::string(location);
    std::string out(location);
    // postgresql://user:password@host...: the password goes.
    const size_t start = out.find("://") + 3;
    const size_t at = out.find('@', start);
    const size_t slash = out.find('/', start);
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
        const size_t colon = out.find(':', start);
        if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
    // ...?password=...: so does this one.
    for (size_t p = out.find("password=", start); p != std::string::npos; p = out.find("password=", p + 1)) {
        if (p > 0 && out[p - 1] != '?' && out[p - 1] != '&') continue;
        const size_t end = out.find('&', p);
        out.replace(p + 9, (end == std::string::npos ? out.size() : end) - p - 9, "***");
    }
    return out;
}

std::unique_ptr<Connection> Connection::Open(const std::string& location, std::string& why) {
    return IsPostgresLocation(location) ? OpenPostgres(location, why) : OpenSqlite(location, why);
}

Transaction::Transaction(Connection& db, bool write) : db_(db), nested_(db.InTransaction()) {
    if (nested_)
        db_.Savepoint();
    else
        db_.Begin(write);
    open_ = true;
}

Transaction::~Transaction() {
    if (!open_) return;
    if (nested_)
        db_.RollbackToSavepoint();
    else
        db_.Rollback();
}

void Transaction::Commit() {
    if (nested_)
        db_.ReleaseSavepoint();
    else
        db_.Commit();
    open_ = false;
}

ConnectionPool::ConnectionPool(std::string location, size_t maxConnections)
    : location_(std::move(location)),
      memory_(location_.empty() || location_ == ":memory:"),
      max_(memory_ ? 1 : maxConnections) {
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
    auto c = Connection::Open(location_, why);
    if (!c) {
        eng::Log::Error(eng::Cat("backend: cannot open database ", Connection::Describe(location_), ": ", why));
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
        // A broken connection leaves the pool; the next lease opens a new one.
        if (c->Usable())
            idle_.push_back(std::move(c));
        else
            --open_;
    }
    available_.notify_one();
}

}  // namespace backend

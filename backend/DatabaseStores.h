#pragma once
// The two stores behind Connection (Database.h); only Database.cpp calls these.

#include <memory>
#include <string>

namespace backend {

class Connection;

// SQLite: a file path, ":memory:" (or empty) or a "file:" URI.
std::unique_ptr<Connection> OpenSqlite(const std::string& path, std::string& why);
// PostgreSQL: a libpq connection URI.
std::unique_ptr<Connection> OpenPostgres(const std::string& url, std::string& why);

}  // namespace backend

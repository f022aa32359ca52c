#pragma once
// Tables of the back-end database. Secrets (session tickets, device ids, push tokens, receipts)
// are kept only as SHA-256 digests.

namespace backend {

class Connection;

inline constexpr int kSchemaVersion = 2;

// Creates what is missing; throws DbError on failure or when the file holds a newer schema.
void CreateSchema(Connection& db);

}  // namespace backend

#pragma once
// Tables of the back-end database. Secrets (session tickets, device ids, push tokens, receipts)
// are kept only as SHA-256 digests.

namespace backend {

class Connection;

inline constexpr int kSchemaVersion = 4;  // 2: operations; 3: title bounds, the leaderboards' count tree; 4: push messages

// Creates what is missing; throws DbError on failure or when the file holds a newer schema.
void CreateSchema(Connection& db);

}  // namespace backend

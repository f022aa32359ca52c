#pragma once
// The tables of the back-end database, one schema for both stores, brought up to date by
// versioned migrations when a service opens it. Secrets (session tickets, device ids, push
// tokens, receipts) are kept only as SHA-256 digests.

namespace backend {

class Connection;

// 2: operations; 3: title bounds, the leaderboards' count tree; 4: push messages; 5: the
// operators' friendships as part of the schema.
inline constexpr int kSchemaVersion = 5;

// Applies the migrations the database lacks, in one transaction; throws DbError on failure or
// when the database holds a newer schema than this program knows.
void CreateSchema(Connection& db);

}  // namespace backend

#pragma once
// The seed folder (content/backend): title data, catalog, stores, title settings and rival
// players. Its layout is described in content/backend/README.md.

#include <cstdint>
#include <filesystem>
#include <string>

namespace backend {

class Connection;

// Reads the folder and, when its contents differ from the last applied seed, replaces title
// data, catalog, stores and title settings and updates the rivals, all in one transaction.
// A seed with a fault is refused as a whole with an error line; the previous data stays.
// True when a new seed was applied. The caller holds the service's write lock; database
// faults throw DbError.
bool ApplySeedIfChanged(Connection& db, const std::filesystem::path& dir);

// The digest of the folder's files that a loaded seed is known by; empty when it cannot be read.
std::string SeedFolderHash(const std::filesystem::path& dir);

}  // namespace backend

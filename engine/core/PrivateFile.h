#pragma once
// Files only their owner may read or write (0600): the player's saves, the back-end's database,
// the log. Call before the file's writer opens it; SQLite then gives its -wal, -shm and -journal
// files the same mode as the database file.
//   if (auto why = eng::MakePrivateFile(path)) Log::Warning(...);

#include <optional>
#include <string>

namespace eng {

// Creates path (empty) with mode 0600 when it does not exist, and takes the group's and others'
// access away from an existing regular file. nullopt on success, else why it could not.
std::optional<std::string> MakePrivateFile(const std::string& path);
// The same for a file that may exist (an old log or write-ahead log); a missing one stays missing.
std::optional<std::string> MakePrivateIfPresent(const std::string& path);

}  // namespace eng

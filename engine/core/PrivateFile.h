#pragma once
// Files only their owner may read or write (0600): the player's saves, the back-end's database,
// the log. Call before the file's writer opens it; SQLite then gives its -wal, -shm and -journal
// files the same mode as the database file.
//   if (auto why = eng::MakePrivateFile(path)) Log::Warning(...);

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Creates path (empty) with mode 0600 when it does not exist, and takes the group's and others'
// access away from an existing regular file. nullopt on success, else why it could not.
std::optional<std::string> MakePrivateFile(const std::string& path);
// The same for a file that may exist (an old log or write-ahead log); a missing one stays missing.
std::optional<std::string> MakePrivateIfPresent(const std::string& path);

}  // namespace eng

namespace eng {

// Writes content to path (0600) in one step: a private temporary file beside it, synced, then
// renamed over path, so a reader never sees half of it. nullopt on success, else why not.
std::optional<std::string> WritePrivateFile(const std::string& path, std::string_view content);
// The same, but only when path does not exist yet: the file is put in place with link(), which
// never replaces. "exists" when another writer was first (its file stays as it is).
std::optional<std::string> CreatePrivateFile(const std::string& path, std::string_view content);
// The whole file when it can be read and is at most maxBytes long; nullopt (why) otherwise. A
// missing file answers nullopt with why = "missing".
std::optional<std::string> ReadSmallFile(const std::string& path, size_t maxBytes, std::string* why = nullptr);

}  // namespace eng

#pragma once
// Content loaded by name from the content folder, e.g. LoadText("pieces", "PF_CH_HD_Cap").
//
// The folder is chosen by code; the name may come from outside (server item ids), so it must be
// a single plain path component (IsValidResourceName): anything else is "not found" and can
// never reach a file outside the content folder. A name finds "<name>.json", then "<name>.txt",
// then "<name>" itself. Results, misses included, are cached; a miss is logged once per name.
// Thread-safe.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// One path component of printable characters: not empty, not "." or "..", no "..", no '/',
// '\\', NUL or control characters, at most 255 bytes.
bool IsValidResourceName(std::string_view name);

class Resources {
public:
    // The content folder; clears the cache.
    static void SetRoot(const std::filesystem::path& root);
    static std::filesystem::path Root();

    // folder: a relative path of valid names joined by '/', or empty for the content folder itself.
    static std::optional<std::string> LoadText(std::string_view folder, std::string_view name);
    static bool Exists(std::string_view folder, std::string_view name);
    // Where LoadText would read from, for loaders that need a file (nullopt when not found).
    static std::optional<std::filesystem::path> FindFile(std::string_view folder, std::string_view name);

    static void ClearCache();
};

}  // namespace eng

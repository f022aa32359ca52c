/*
 * Checks that a content folder has the expected subfolders, and words a folder with none of them
 * differently from an incomplete one. Only the folders' presence is tested, so empty ones pass.
 */
#include "app/ContentCheck.h"

#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

std::optional<std::string> ContentProblem(const fs::path& dir, bool needsBackendSeed) {
    static const char* const kFolders[] = {"levels", "backend", "animators", "gestures", "pieces",
                                           "thumbnails", "trends", "audio"};
    std::string expected;
    std::vector<std::string> missing;
    size_t present = 0;
    for (const char* folder : kFolders) {
        // A "backend" folder that is not needed still counts as present, but its absence is not
        // reported.
        const bool needed = needsBackendSeed || std::string_view(folder) != "backend";
        expected += (expected.empty() ? "" : ", ") + std::string(folder) + "/";
        std::error_code ec;
        // With the error_code form, a path that cannot be examined counts as missing instead of
        // throwing.
        if (fs::is_directory(dir / folder, ec)) {
            ++present;
        } else if (needed) {
            missing.push_back(std::string(folder) + "/");
        }
    }
    if (present == 0) return "no content in " + dir.string() + ": expected " + expected;
    if (missing.empty()) return std::nullopt;
    std::string list;
    for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
    return "the content in " + dir.string() + " is incomplete: " + list + " missing";
}

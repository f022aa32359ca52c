/*
 * Picks the data directory, creates it if needed and closes it to other users. The resolver taking
 * the environment as arguments holds the whole order of choices; the shorter one feeds it getenv
 * results, and the preparing step calls that before it touches the disk. A directory that cannot
 * be made or used is logged and returned as nullopt.
 */
#include "engine/platform/DataDirectory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace fs = std::filesystem;

namespace eng {

fs::path ResolveDataDirectory(std::string_view overrideDir, const char* xdgDataHome, const char* home,
                              std::string_view appName) {
    if (!overrideDir.empty()) return fs::path(std::string(overrideDir));
    std::string app(appName);
    // For the app "catwalk", /data gives /data/catwalk, while the relative "data" falls through to
    // HOME.
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute()) return fs::path(xdgDataHome) / app;
    if (home && *home) return fs::path(home) / ".local" / "share" / app;
    return fs::path(".") / (app + "-data");
}

fs::path ResolveDataDirectory(std::string_view overrideDir, std::string_view appName) {
    return ResolveDataDirectory(overrideDir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), appName);
}

std::optional<fs::path> PrepareDataDirectory(std::string_view overrideDir, std::string_view appName) {
    fs::path dir = ResolveDataDirectory(overrideDir, appName);
    std::error_code ec;
    const bool existed = fs::exists(dir, ec);
    if (!existed) {
        // The parents as usual; the directory itself for its owner only.
        if (dir.has_parent_path()) fs::create_directories(dir.parent_path(), ec);
        // The mode is given at creation instead of by a later change. EEXIST passes because
        // another process may have made the directory since the check.
        if (::mkdir(dir.c_str(), S_IRWXU) != 0 && errno != EEXIST) ec = std::error_code(errno, std::generic_category());
    }
    // A plain file under that name leaves ec clear, so the type is checked too.
    if (ec || !fs::is_directory(dir, ec)) {
        Log::Error(Cat("Data directory ", dir.string(), " cannot be created: ",
                       ec ? ec.message() : std::string("not a directory")));
        return std::nullopt;
    }
    // A directory the user named keeps its mode (--data-dir /tmp); our own default one, made 0755
    // by older versions, is closed to others.
    if (existed && overrideDir.empty()) {
        const fs::perms perms = fs::status(dir, ec).permissions();
        const fs::perms others = fs::perms::group_all | fs::perms::others_all;
        // Mode 0755 masked with 0077 leaves 0055, so those bits go and 0700 remains. A failure
        // here only warns.
        if (!ec && (perms & others) != fs::perms::none) {
            fs::permissions(dir, others, fs::perm_options::remove, ec);
            if (ec) Log::Warning(Cat("Data directory ", dir.string(), ": access cannot be limited to its owner (", ec.message(), ")"));
        }
    }
    return dir;
}

}  // namespace eng

#include "engine/platform/DataDirectory.h"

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
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        Log::Error(Cat("Data directory ", dir.string(), " cannot be created: ",
                       ec ? ec.message() : std::string("not a directory")));
        return std::nullopt;
    }
    return dir;
}

}  // namespace eng

#pragma once
// The player's data directory: saves, the embedded back-end's database, the log.
// An override wins; otherwise $XDG_DATA_HOME/<app>, else $HOME/.local/share/<app>,
// else ./<app>-data. A relative XDG_DATA_HOME is ignored, as the XDG rules ask.

#include <filesystem>
#include <optional>
#include <string_view>

namespace eng {

// Pure rule, environment passed in (nullptr or empty = unset).
std::filesystem::path ResolveDataDirectory(std::string_view overrideDir, const char* xdgDataHome, const char* home,
                                           std::string_view appName = "catwalk");
// Same, reading XDG_DATA_HOME and HOME.
std::filesystem::path ResolveDataDirectory(std::string_view overrideDir = {}, std::string_view appName = "catwalk");

// Resolves and creates the directory (0700: saves and the log are the player's own); nullopt (after
// an error line) when it cannot be created. An existing default directory loses group and other
// access; a directory given as overrideDir keeps its mode.
std::optional<std::filesystem::path> PrepareDataDirectory(std::string_view overrideDir = {},
                                                          std::string_view appName = "catwalk");

}  // namespace eng

#pragma once
// Whether a folder holds the game's content before anything is loaded from it, so a wrong
// --content gives one clear line instead of an error from every loader.
//   if (auto problem = ContentProblem(dir, embeddedBackend)) { print *problem; exit 1; }

#include <filesystem>
#include <optional>
#include <string>

// The one-line reason dir cannot serve as the content folder, or nullopt when it can. The
// back-end's seed folder is needed only by the embedded back-end.
std::optional<std::string> ContentProblem(const std::filesystem::path& dir, bool needsBackendSeed);

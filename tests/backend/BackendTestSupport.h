#pragma once
// Helpers shared by the back-end and transport tests.

#include <filesystem>
#include <string>

#include "tests/engine/storage/TempDir.h"

namespace backendtest {

// The small, fixed seed the tests are written against (not the game's content).
inline std::filesystem::path SeedDir() { return std::filesystem::path(CATWALK_SOURCE_DIR) / "tests/backend/seed"; }

inline constexpr const char* kReceiptKey = "test-receipt-key";
inline constexpr const char* kTitleId = "CATWALK";

using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

// A copy of the test seed that a test may edit.
inline void CopySeed(const std::filesystem::path& to) {
    std::filesystem::copy(SeedDir(), to, std::filesystem::copy_options::recursive);
}

}  // namespace backendtest

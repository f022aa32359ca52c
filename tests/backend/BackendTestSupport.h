#pragma once
// Helpers shared by the back-end and transport tests.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace backendtest {

// The small, fixed seed the tests are written against (not the game's content).
inline std::filesystem::path SeedDir() { return std::filesystem::path(CATWALK_SOURCE_DIR) / "tests/backend/seed"; }

inline constexpr const char* kReceiptKey = "test-receipt-key";
inline constexpr const char* kTitleId = "CATWALK";

class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("catwalk-backend-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A copy of the test seed that a test may edit.
inline void CopySeed(const std::filesystem::path& to) {
    std::filesystem::copy(SeedDir(), to, std::filesystem::copy_options::recursive);
}

}  // namespace backendtest

/*
 * Checks the log sink that writes to disk, reading the real files back from a temporary directory.
 * One test covers the line format, the owner-only file mode and a path that cannot be opened. The
 * other writes past the size limit and looks at which files remain and how large they are.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "tests/engine/storage/TempDir.h"

namespace fs = std::filesystem;
using testutil::ReadFile;
using testutil::TempDir;

namespace {
// The mask also keeps the set-user, set-group and sticky bits, so comparing with 0600 proves that
// those are clear too.
fs::perms Mode(const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; }
}  // namespace

TEST(FileLogSink, WritesTimestampedLinesToAFileOnlyItsOwnerReads) {
    TempDir dir;
    const fs::path file = dir.path() / "game.log";
    {
        eng::FileLogSink sink(file.string());
        ASSERT_TRUE(sink.IsOpen());
        sink.Write(eng::LogLevel::Warning, "first");
        sink.Write(eng::LogLevel::Error, "second");
        EXPECT_NE(ReadFile(file.string()).find(" ERROR second\n"), std::string::npos);  // flushed per line
    }
    const std::string text = ReadFile(file.string());
    // "2026-12-22 10:00:00.123 WARNING first"
    ASSERT_GE(text.size(), 24u);
    // Date, space and time take 10 + 1 + 12 = 23 characters, so the level starts after the space
    // at index 23.
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[19], '.');
    EXPECT_EQ(text.substr(23, 14), " WARNING first");
    EXPECT_EQ(Mode(file), fs::perms(0600));

    eng::FileLogSink plain(dir.File("plain.log"), /*withTimestamps=*/false);
    plain.Write(eng::LogLevel::Info, "x");
    EXPECT_EQ(ReadFile(dir.File("plain.log")), "INFO x\n");
    // Under a plain file no log can be made: not open, and writing to it is harmless.
    eng::FileLogSink none((dir.path() / "plain.log" / "sub.log").string());
    EXPECT_FALSE(none.IsOpen());
    none.Write(eng::LogLevel::Info, "lost");
}

TEST(FileLogSink, RotatesPastItsSizeAndKeepsAFewOldFiles) {
    TempDir dir;
    const fs::path file = dir.path() / "game.log";
    // Each line takes 5 + 99 + 1 = 105 bytes, so nine lines (945 bytes) fit under 1000. Sixty
    // lines need at least seven files, of which the current one and two old ones may stay.
    eng::FileLogSink sink(file.string(), false, eng::LogFileRotation{1000, 2});
    const std::string line(99, 'a');  // 100 bytes with the level and newline: "INFO " is 5 more
    for (int i = 0; i < 60; ++i) sink.Write(eng::LogLevel::Info, line);
    EXPECT_TRUE(fs::exists(dir.path() / "game.1.log"));
    EXPECT_TRUE(fs::exists(dir.path() / "game.2.log"));
    EXPECT_FALSE(fs::exists(dir.path() / "game.3.log"));
    for (const char* name : {"game.log", "game.1.log", "game.2.log"}) {
        SCOPED_TRACE(name);
        EXPECT_LE(fs::file_size(dir.path() / name), 1000u);
        EXPECT_EQ(Mode(dir.path() / name), fs::perms(0600));
    }
}

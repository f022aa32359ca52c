// Files only their owner may read: made, restricted and written whole, and never opened when they
// exist (closing a descriptor would drop the locks SQLite holds on a database of this process).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/PrivateFile.h"
#include "tests/engine/storage/TempDir.h"

namespace {

// Gives only the permission bits, so the file type in st_mode does not get in the way. A path that
// cannot be read by stat gives 0, which fails a comparison with 0600.
mode_t Mode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// Whether another process finds a write lock on the file's first byte.
bool LockedForOthers(const std::string& path) {
    // The question needs a second process: F_GETLK does not report locks held by the process that
    // asks, and a forked child does not inherit its parent's record locks. So the child sees this
    // process's lock as a foreign one.
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0;
        probe.l_len = 1;
        // When the lock could be placed, F_GETLK sets l_type to F_UNLCK; otherwise it fills the
        // struct with the lock in the way. A failed open or fcntl counts as not locked.
        const bool locked = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        ::_exit(locked ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit code 0 means locked. A child that died from a signal gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(PrivateFile, MadeRestrictedAndWrittenWholeForTheOwnerOnly) {
    testutil::TempDir dir;
    const std::string made = dir.File("made.db");
    EXPECT_EQ(eng::MakePrivateFile(made), std::nullopt);
    EXPECT_EQ(Mode(made), 0600u);
    const std::string open = dir.File("open.db");
    testutil::WriteFile(open, "x");
    ::chmod(open.c_str(), 0644);
    // The file starts at 0644, so reading 0600 afterwards proves that an existing file was
    // tightened.
    EXPECT_EQ(eng::MakePrivateIfPresent(open), std::nullopt);
    EXPECT_EQ(Mode(open), 0600u);
    // A missing file is no error here, and the call must not create it either.
    EXPECT_EQ(eng::MakePrivateIfPresent(dir.File("missing")), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));

    EXPECT_EQ(eng::WritePrivateFile(dir.File("whole.txt"), "first"), std::nullopt);
    // The second write replaces the first: the read below expects "second" alone.
    EXPECT_EQ(eng::WritePrivateFile(dir.File("whole.txt"), "second"), std::nullopt);
    EXPECT_EQ(testutil::ReadFile(dir.path() / "whole.txt"), "second");
    EXPECT_EQ(Mode(dir.File("whole.txt")), 0600u);
    EXPECT_EQ(eng::CreatePrivateFile(dir.File("once.txt"), "mine"), std::nullopt);
    // Creating refuses a name already taken with the reason "exists" and leaves the old content,
    // where WritePrivateFile would replace it.
    EXPECT_EQ(eng::CreatePrivateFile(dir.File("once.txt"), "theirs"), std::optional<std::string>("exists"));
    EXPECT_EQ(testutil::ReadFile(dir.path() / "once.txt"), "mine");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();  // no temporary left

    std::string why;
    // The size limit is inclusive: "mine" has 4 bytes, so a limit of 4 reads it and a limit of 3
    // refuses it with a reason.
    EXPECT_EQ(eng::ReadSmallFile(dir.File("once.txt"), 4, &why), std::optional<std::string>("mine"));
    EXPECT_EQ(eng::ReadSmallFile(dir.File("once.txt"), 3, &why), std::nullopt);
    EXPECT_EQ(why, "larger than 3 bytes");
    EXPECT_EQ(eng::ReadSmallFile(dir.File("missing"), 3, &why), std::nullopt);
    EXPECT_EQ(why, "missing");
}

TEST(PrivateFile, RestrictingAFileThisProcessHoldsLockedKeepsItsLocks) {
    testutil::TempDir dir;
    const std::string db = dir.File("shared.db");
    testutil::WriteFile(db, "data");
    ::chmod(db.c_str(), 0644);
    // This descriptor stays open until the end of the test, since closing it would itself release
    // the lock under test.
    const int fd = ::open(db.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    // Covers one byte at offset 0, the same range that LockedForOthers asks about.
    lock.l_len = 1;
    ASSERT_EQ(::fcntl(fd, F_SETLK, &lock), 0);
    // Proves that the probe can see the lock before the calls under test, so the same check at the
    // end means something.
    ASSERT_TRUE(LockedForOthers(db));
    EXPECT_EQ(eng::MakePrivateFile(db), std::nullopt);
    EXPECT_EQ(eng::MakePrivateIfPresent(db), std::nullopt);
    EXPECT_EQ(Mode(db), 0600u);
    EXPECT_TRUE(LockedForOthers(db));  // as SQLite left it
    ::close(fd);
}

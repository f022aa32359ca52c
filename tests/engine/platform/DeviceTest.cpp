/*
 * Checks how a device gets and keeps its id, how it reports vibration, version, pause and focus,
 * and how the data directory is chosen and created. The id tests work through the device_id file:
 * a new Device on the same directory has to read back what an earlier one wrote. Temporary
 * directories keep the tests apart, and captured logs show what is reported and what must not be.
 * One test changes XDG_DATA_HOME for the whole process and has to put it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Device.h"
#include "tests/engine/storage/TempDir.h"

using namespace eng;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

namespace fs = std::filesystem;

namespace {

// Accepts exactly 32 lower-case hex digits, the form of an id the device makes itself. Upper case
// fails, and so does a trailing newline.
bool IsHexId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

TEST(Device, IdIsStablePerDataDirectoryAndDiffersBetweenThem) {
    TempDir a, b;
    ScopedLogCapture log;
    std::string first = Device(a.path()).DeviceUniqueIdentifier();
    EXPECT_TRUE(IsHexId(first)) << first;
    // A second, separate Device, so the id can only match by way of the file.
    EXPECT_EQ(Device(a.path()).DeviceUniqueIdentifier(), first);
    // The newline belongs to the file and not to the id.
    EXPECT_EQ(ReadFile(a.path() / "device_id"), first + "\n");
    // Read and write for the owner and nothing for anyone else, that is 0600.
    EXPECT_EQ(fs::status(a.path() / "device_id").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    std::string other = Device(b.path()).DeviceUniqueIdentifier();
    EXPECT_TRUE(IsHexId(other));
    EXPECT_NE(other, first);
    EXPECT_EQ(std::distance(fs::directory_iterator(a.path()), fs::directory_iterator()), 1);  // no temporary left
    EXPECT_FALSE(log->ContainsPart(first));  // it logs in to the back-end
}

// Ids need not be hex to be kept: letters, a dash and an underscore pass, and the line ending is
// trimmed. A space inside makes the id unusable; the old file is then set aside as
// device_id.invalid and the new id is saved in its place.
TEST(Device, AnIdFromAnotherToolIsKeptAndAnUnusableOneIsReplaced) {
    TempDir dir;
    WriteFile(dir.path() / "device_id", "Android-ID_42\r\n");
    EXPECT_EQ(Device(dir.path()).DeviceUniqueIdentifier(), "Android-ID_42");

    WriteFile(dir.path() / "device_id", "two words\n");
    ScopedLogCapture log;
    std::string fresh = Device(dir.path()).DeviceUniqueIdentifier();
    EXPECT_TRUE(IsHexId(fresh));
    EXPECT_EQ(ReadFile(dir.path() / "device_id.invalid"), "two words\n");
    EXPECT_TRUE(log->ContainsPart("does not hold a valid id"));
    EXPECT_EQ(Device(dir.path()).DeviceUniqueIdentifier(), fresh);
}

// With no directory the id lives in the Device object, so asking twice must give the same one.
// With a directory that cannot be used there is still an id, and the log says that it will not
// last.
TEST(Device, WithoutAUsableDirectoryTheIdLastsForTheRun) {
    ScopedLogCapture log;
    Device memoryOnly;
    std::string id = memoryOnly.DeviceUniqueIdentifier();
    EXPECT_TRUE(IsHexId(id));
    EXPECT_EQ(memoryOnly.DeviceUniqueIdentifier(), id);

    TempDir dir;
    WriteFile(dir.path() / "file", "x");
    Device broken(dir.path() / "file");  // a file where the directory should be
    EXPECT_TRUE(IsHexId(broken.DeviceUniqueIdentifier()));
    EXPECT_TRUE(log->ContainsPart("using a new id for this run only"));
}

TEST(Device, VibrationVersionAndDescription) {
    ScopedLogCapture log;
    Device device;
    device.Vibrate();
    device.Vibrate();
    EXPECT_EQ(device.VibrationCount(), 2);
    EXPECT_EQ(log->Count("Device: vibrate"), 2);

    EXPECT_EQ(device.ApplicationVersion(), CATWALK_EXPECTED_VERSION);
    device.SetApplicationVersion("1.4");
    EXPECT_EQ(device.ApplicationVersion(), "1.4");
    // rfind with position 0 finds a match only at the start, so this tests the prefix.
    EXPECT_EQ(device.DeviceModel().rfind("PC (", 0), 0u) << device.DeviceModel();
    EXPECT_EQ(device.OperatingSystem().rfind("Linux ", 0), 0u) << device.OperatingSystem();
}

// A new Device is neither focused nor paused, so the first true of each kind is heard. Of the six
// calls, the repeated focus and the repeated pause change nothing, which leaves four events.
TEST(Device, PauseAndFocusListenersHearChangesOnly) {
    Device device;
    std::vector<std::string> heard;
    device.onPauseChanged += [&](bool p) { heard.push_back(p ? "pause" : "resume"); };
    device.onFocusChanged += [&](bool f) { heard.push_back(f ? "focus" : "blur"); };
    device.SetFocused(true);
    device.SetFocused(true);
    device.SetPaused(true);
    device.SetFocused(false);
    device.SetPaused(true);
    device.SetPaused(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"focus", "pause", "blur", "resume"}));
    EXPECT_FALSE(device.IsPaused());
    EXPECT_FALSE(device.IsFocused());
}

// The override is used as it stands, while the XDG path gains "catwalk" and the home path
// ".local/share/catwalk". An empty, null or relative XDG path falls through to home.
TEST(DataDirectory, ResolvesOverrideThenXdgThenHome) {
    struct Case {
        const char* overrideDir;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/mine", "/xdg", "/home/p", "/data/mine"},
        {"", "/xdg", "/home/p", "/xdg/catwalk"},
        {"", "", "/home/p", "/home/p/.local/share/catwalk"},
        {"", nullptr, "/home/p", "/home/p/.local/share/catwalk"},
        {"", "relative/xdg", "/home/p", "/home/p/.local/share/catwalk"},  // XDG paths must be absolute
        {"", nullptr, nullptr, "./catwalk-data"},
    };
    // Null is swapped for a word in the message, since streaming a null char pointer is undefined.
    for (const Case& c : cases)
        EXPECT_EQ(ResolveDataDirectory(c.overrideDir, c.xdg, c.home), fs::path(c.expected))
            << c.overrideDir << "|" << (c.xdg ? c.xdg : "null") << "|" << (c.home ? c.home : "null");
}

TEST(DataDirectory, PrepareCreatesTheDirectoryOrSaysWhyNot) {
    TempDir dir;
    fs::path nested = dir.path() / "a" / "b";
    auto made = PrepareDataDirectory(nested.string());
    ASSERT_TRUE(made.has_value());
    EXPECT_TRUE(fs::is_directory(nested));

    // A plain file stands where a parent directory is needed, so creation has to fail, with an
    // empty result and a line in the log.
    WriteFile(dir.path() / "file", "x");
    ScopedLogCapture log;
    EXPECT_FALSE(PrepareDataDirectory((dir.path() / "file" / "sub").string()).has_value());
    EXPECT_TRUE(log->ContainsPart("cannot be created"));
}

// The directory holds the player's saves and log: made for its owner only. One the user named
// keeps its mode; the default one, made 0755 by older versions, is closed to others.
TEST(DataDirectory, IsTheOwnersOnlyUnlessTheUserChoseIt) {
    TempDir dir;
    const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; };
    const fs::path made = dir.path() / "a" / "catwalk";
    ASSERT_TRUE(PrepareDataDirectory(made.string()).has_value());
    EXPECT_EQ(mode(made), fs::perms(0700));

    const fs::path chosen = dir.path() / "chosen";
    fs::create_directories(chosen);
    fs::permissions(chosen, fs::perms(0755));
    ASSERT_TRUE(PrepareDataDirectory(chosen.string()).has_value());
    EXPECT_EQ(mode(chosen), fs::perms(0755));

    const fs::path old = dir.path() / "xdg" / "catwalk";
    fs::create_directories(old);
    fs::permissions(old, fs::perms(0755));
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string savedValue = saved ? saved : "";
    setenv("XDG_DATA_HOME", (dir.path() / "xdg").c_str(), 1);
    const auto prepared = PrepareDataDirectory();
    // Restored before any assertion, because a failing ASSERT returns at once and would leave
    // later tests with a directory that is gone. A variable that was not set is unset again, not
    // made empty.
    if (saved) setenv("XDG_DATA_HOME", savedValue.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(prepared.has_value());
    EXPECT_EQ(*prepared, old);
    EXPECT_EQ(mode(old), fs::perms(0700));
}

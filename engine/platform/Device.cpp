/*
 * Holds the state a game asks of its device and keeps one identifier stable across runs. The
 * identifier is loaded lazily: the first request reads the id file or makes a random id, and the
 * result is cached in memory. A new id is written to a temporary file, synced, and only then given
 * its final name, so instances sharing a directory can settle on one id. When saving fails, the
 * game still gets an id that lasts for the run.
 */
#include "engine/platform/Device.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

#ifndef CATWALK_VERSION
#define CATWALK_VERSION "0.0.0"
#endif

namespace fs = std::filesystem;

namespace eng {

namespace {

// Four 32-bit words of eight hex digits each give 32 characters. The lowest four bits come first,
// so the word 0x1234abcd is written as "dcba4321"; the order does not matter for a random id.
std::string NewId() {
    std::random_device rd;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        uint32_t word = rd();
        for (int b = 0; b < 8; ++b) id += kHex[(word >> (b * 4)) & 0xf];
    }
    return id;
}

// nullopt when the file cannot be opened at all.
std::optional<std::string> ReadTrimmed(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// Writes the id to a private temporary file and syncs it, so the final name never shows a
// half-written id. Returns an error text, empty on success.
std::string WriteTemp(const fs::path& tmp, const std::string& id) {
    ::unlink(tmp.c_str());
    // O_EXCL refuses an existing file, which is why a leftover from an earlier process with the
    // same pid is unlinked first.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::strerror(errno);
    std::string line = id + "\n";
    bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
    // Saved at once, since close and unlink may overwrite errno.
    int err = errno;
    ::close(fd);
    if (!ok) {
        ::unlink(tmp.c_str());
        return std::strerror(err);
    }
    return {};
}

// Syncing the file does not make its new name durable; the directory needs its own fsync. This is
// best effort: a failure does not undo the saved id.
void SyncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

Device::Device(fs::path dataDir) : dataDir_(std::move(dataDir)), version_(CATWALK_VERSION) {
    struct utsname u {};
    if (::uname(&u) == 0) {
        model_ = Cat("PC (", u.machine, ")");
        os_ = Cat(u.sysname, " ", u.release);
    } else {
        model_ = "PC";
        os_ = "Unknown";
    }
}

void Device::Vibrate() {
    ++vibrations_;
    Log::Info("Device: vibrate");
}

bool Device::IsValidDeviceId(std::string_view id) {
    if (id.empty() || id.size() > 128) return false;
    for (char c : id) {
        // Plain ASCII ranges keep the check independent of the locale. Only trailing blanks are
        // trimmed on reading, so a leading space makes an id invalid.
        bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

const std::string& Device::DeviceUniqueIdentifier() {
    // An empty id_ means not loaded yet. LoadOrCreateId never returns an empty text, so it runs
    // once per Device, and even an id that could not be saved stays the same until the end of the
    // run.
    if (id_.empty()) id_ = LoadOrCreateId();
    return id_;
}

std::string Device::LoadOrCreateId() {
    if (dataDir_.empty()) return NewId();
    fs::path file = dataDir_ / kDeviceIdFile;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        std::optional<std::string> id = ReadTrimmed(file);
        if (!id) {
            // It may hold a good id we cannot see now: leave it for a later run.
            Log::Error(Cat("Device id file ", file.string(), " cannot be read; using a new id for this run only"));
            return NewId();
        }
        if (IsValidDeviceId(*id)) return *id;
        fs::path aside = file;
        aside += ".invalid";
        // Moving the bad file aside frees its name for the link below, which refuses an existing
        // one.
        fs::rename(file, aside, ec);
        Log::Warning(Cat("Device id file ", file.string(), " does not hold a valid id; ",
                         ec ? std::string("it is replaced") : Cat("kept it as ", aside.string()), " and made a new id"));
    }

    std::string id = NewId();
    // The pid keeps two running instances from writing to the same temporary file.
    fs::path tmp = dataDir_ / Cat(kDeviceIdFile, ".tmp-", static_cast<int64_t>(::getpid()));
    std::string error = WriteTemp(tmp, id);
    if (error.empty()) {
        // link() never replaces: if another instance made the id first, theirs is the one.
        if (::link(tmp.c_str(), file.c_str()) == 0) {
            ::unlink(tmp.c_str());
            SyncDirectory(dataDir_);
            return id;
        }
        int err = errno;
        if (err == EEXIST) {
            ::unlink(tmp.c_str());
            // The winner synced its file before linking it, so the id read here is complete.
            std::optional<std::string> theirs = ReadTrimmed(file);
            if (theirs && IsValidDeviceId(*theirs)) return *theirs;
            error = "another id file appeared and is not valid";
        } else {
            // File systems without hard links: a rename is still atomic.
            fs::rename(tmp, file, ec);
            if (!ec) {
                SyncDirectory(dataDir_);
                return id;
            }
            ::unlink(tmp.c_str());
            error = ec.message();
        }
    }
    Log::Error(Cat("Device id cannot be saved in ", file.string(), " (", error,
                   "); using a new id for this run only"));
    return id;
}

void Device::SetPaused(bool paused) {
    if (paused == paused_) return;
    // Stored before raising, so a listener that asks IsPaused sees the new value. SetFocused keeps
    // the same order.
    paused_ = paused;
    onPauseChanged.Raise(paused);
}

void Device::SetFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    onFocusChanged.Raise(focused);
}

}  // namespace eng

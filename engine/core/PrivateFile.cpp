#include "engine/core/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace eng {

namespace {

// Never opens a file that exists: closing any descriptor of a file drops every POSIX lock this
// process holds on it, and SQLite keeps its database's (and its -shm file's) locks that way, so
// opening and closing the file of a database another connection of this process has open lets a
// second process write over its transactions. An existing file is changed by its path; only a
// file that did not exist (which nothing here can have open) is made with open().
std::optional<std::string> Restrict(const std::string& path, bool create) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IRWXG | S_IRWXO)) == 0) return std::nullopt;
        if (::chmod(path.c_str(), st.st_mode & ~(S_IRWXG | S_IRWXO) & 07777) != 0) return std::string(std::strerror(errno));
        return std::nullopt;
    }
    if (errno != ENOENT) return std::string(std::strerror(errno));
    if (!create) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        // Made by someone else meanwhile: restrict theirs.
        if (errno == EEXIST) return Restrict(path, false);
        return std::string(std::strerror(errno));
    }
    ::close(fd);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> MakePrivateFile(const std::string& path) { return Restrict(path, true); }
std::optional<std::string> MakePrivateIfPresent(const std::string& path) { return Restrict(path, false); }

}  // namespace eng

namespace eng {

namespace {

// A private temporary file beside path holding content, synced; its name, or nullopt (why).
std::optional<std::string> WriteTemp(const std::string& path, std::string_view content, std::string& why) {
    static std::atomic<unsigned> counter{0};
    const std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    size_t written = 0;
    bool ok = true;
    while (ok && written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok) {
        ::unlink(tmp.c_str());
        why = std::strerror(err);
        return std::nullopt;
    }
    return tmp;
}

}  // namespace

std::optional<std::string> WritePrivateFile(const std::string& path, std::string_view content) {
    std::string why;
    const auto tmp = WriteTemp(path, content, why);
    if (!tmp) return why;
    if (::rename(tmp->c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        ::unlink(tmp->c_str());
        return why;
    }
    return std::nullopt;
}

std::optional<std::string> CreatePrivateFile(const std::string& path, std::string_view content) {
    std::string why;
    const auto tmp = WriteTemp(path, content, why);
    if (!tmp) return why;
    const int linked = ::link(tmp->c_str(), path.c_str());
    const int err = errno;
    ::unlink(tmp->c_str());
    if (linked != 0) return err == EEXIST ? std::string("exists") : std::string(std::strerror(err));
    return std::nullopt;
}

std::optional<std::string> ReadSmallFile(const std::string& path, size_t maxBytes, std::string* why) {
    auto fail = [why](std::string text) -> std::optional<std::string> {
        if (why) *why = std::move(text);
        return std::nullopt;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(errno == ENOENT ? std::string("missing") : std::string(std::strerror(errno)));
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return fail(std::strerror(err));
        }
        if (n == 0) break;
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return fail("larger than " + std::to_string(maxBytes) + " bytes");
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

}  // namespace eng

#include "engine/core/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {

std::optional<std::string> Restrict(const std::string& path, bool create) {
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (create ? O_CREAT : 0);
    const int fd = ::open(path.c_str(), flags, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        if (!create && errno == ENOENT) return std::nullopt;
        return std::string(std::strerror(errno));
    }
    std::optional<std::string> problem;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        problem = std::strerror(errno);
    } else if (S_ISREG(st.st_mode) && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        if (::fchmod(fd, st.st_mode & ~(S_IRWXG | S_IRWXO) & 07777) != 0) problem = std::strerror(errno);
    }
    ::close(fd);
    return problem;
}

}  // namespace

std::optional<std::string> MakePrivateFile(const std::string& path) { return Restrict(path, true); }
std::optional<std::string> MakePrivateIfPresent(const std::string& path) { return Restrict(path, false); }

}  // namespace eng

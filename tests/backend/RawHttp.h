#pragma once
// A bare HTTP/1.1 client on a blocking socket, for tests that must control every byte a client
// sends (slow clients, chunked bodies, many connections from chosen loopback addresses).
//   RawHttp c = RawHttp::Connect(port, "127.0.0.2");
//   c.Send(RawHttp::Post("GetTitleData", "{}", ticket));
//   auto answer = c.Read(std::chrono::seconds(5));

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace backendtest {

struct RawAnswer {
    int status = 0;
    std::string headers;  // the header block, lower-cased names as sent
    std::string body;

    std::string Header(std::string_view name) const {
        std::string lower;
        for (char c : headers) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string key = "\r\n" + std::string(name) + ":";
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t at = lower.find(key);
        if (at == std::string::npos) return {};
        size_t from = at + key.size();
        size_t end = headers.find("\r\n", from);
        std::string value = headers.substr(from, end - from);
        while (!value.empty() && value.front() == ' ') value.erase(value.begin());
        return value;
    }
};

class RawHttp {
public:
    RawHttp() = default;
    explicit RawHttp(int fd) : fd_(fd) {}
    ~RawHttp() { Close(); }
    RawHttp(RawHttp&& o) noexcept : fd_(std::exchange(o.fd_, -1)), pending_(std::move(o.pending_)) {}
    RawHttp& operator=(RawHttp&& o) noexcept {
        if (this != &o) {
            Close();
            fd_ = std::exchange(o.fd_, -1);
            pending_ = std::move(o.pending_);
        }
        return *this;
    }

    // A connection to 127.0.0.1:port from `from` (any 127.x.y.z address works on Linux).
    static RawHttp Connect(int port, const char* from = "127.0.0.1") {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return RawHttp();
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            close(fd);
            return RawHttp();
        }
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        if (connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
            close(fd);
            return RawHttp();
        }
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return RawHttp(fd);
    }

    static std::string Post(std::string_view call, std::string_view body, std::string_view ticket = {},
                            std::string_view extraHeaders = {}) {
        std::string r = "POST /Client/" + std::string(call) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                        "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
        if (!ticket.empty()) r += "X-Authorization: " + std::string(ticket) + "\r\n";
        r += extraHeaders;
        r += "\r\n";
        r += body;
        return r;
    }

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Sends everything (false when the peer closed or reset).
    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

    // True when bytes (or the end of the stream) are ready to read within `wait`.
    bool Readable(std::chrono::milliseconds wait) const {
        if (!pending_.empty()) return true;
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, static_cast<int>(wait.count())) > 0;
    }

    // True once the server has closed the connection (reads the end of the stream or a reset).
    bool ClosedByPeer(std::chrono::milliseconds wait) {
        auto deadline = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!Readable(std::chrono::milliseconds(20))) continue;
            char buf[4096];
            ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return true;
            pending_.append(buf, static_cast<size_t>(n));
        }
        return false;
    }

    // One whole answer (with a Content-Length body), or nullopt when none came in time.
    std::optional<RawAnswer> Read(std::chrono::milliseconds wait) {
        auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (auto answer = Take()) return answer;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buf[16384];
            ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return Take();
            pending_.append(buf, static_cast<size_t>(n));
        }
    }

    // An answer already whole in what has been received, without waiting.
    std::optional<RawAnswer> Take() {
        size_t end = pending_.find("\r\n\r\n");
        if (end == std::string::npos) return std::nullopt;
        RawAnswer a;
        a.headers = pending_.substr(0, end + 2);
        if (a.headers.size() < 12) return std::nullopt;
        a.status = std::atoi(a.headers.c_str() + 9);
        size_t length = static_cast<size_t>(std::atoll(a.Header("Content-Length").c_str()));
        if (pending_.size() < end + 4 + length) return std::nullopt;
        a.body = pending_.substr(end + 4, length);
        pending_.erase(0, end + 4 + length);
        return a;
    }

    // Reads whatever is ready into the pending bytes; false when the peer closed.
    bool Pump() {
        char buf[16384];
        for (;;) {
            ssize_t n = recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) {
                pending_.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (n == 0) return false;
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        }
    }

    void Close() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    std::string pending_;
};

// The peak and current resident memory of a process, in kB, from /proc (0 when unknown).
struct Memory {
    long peakKb = 0;
    long residentKb = 0;
};

inline Memory MemoryOf(int pid) {
    Memory m;
    int fd = open(("/proc/" + std::to_string(pid) + "/status").c_str(), O_RDONLY);
    if (fd < 0) return m;
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(fd);
    auto field = [&](const char* name) {
        size_t at = text.find(name);
        return at == std::string::npos ? 0L : std::atol(text.c_str() + at + std::strlen(name));
    };
    m.peakKb = field("VmHWM:");
    m.residentKb = field("VmRSS:");
    return m;
}

}  // namespace backendtest

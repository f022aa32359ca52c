#include "backend/HttpServer.h"

#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>

#include <atomic>
#include <chrono>
#include <thread>

#include "backend/ApiError.h"
#include "backend/Service.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace backend {

namespace {

bool IsJsonContentType(const std::string& value) {
    std::string v = value.substr(0, value.find(';'));
    while (!v.empty() && v.back() == ' ') v.pop_back();
    for (auto& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return v == "application/json";
}

void SendError(httplib::Response& res, ErrorKind kind, const std::string& message, bool asSuccess) {
    res.status = asSuccess ? 200 : Info(kind).httpStatus;
    res.set_content(ErrorEnvelope(kind, message), "application/json");
}

bool ReportErrorAsSuccess(const httplib::Request& req) {
    std::string v = req.get_header_value("X-ReportErrorAsSuccess");
    for (auto& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return v == "true";
}

// cpp-httplib listens with a backlog of 5, so a burst of new connections (several game
// instances starting together) has some wait a second for a SYN retransmission. Linux lets a
// listening socket's backlog be raised by listening again: find ours by its port.
void RaiseListenBacklog(int port) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        int fd = std::atoi(entry->d_name);
        struct stat st {};
        if (fd <= 2 || fd == dirfd(dir) || fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        int accepting = 0;
        socklen_t size = sizeof accepting;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &size) != 0 || !accepting) continue;
        sockaddr_storage address {};
        socklen_t length = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
        int bound = address.ss_family == AF_INET    ? ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port)
                    : address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                                                    : -1;
        if (bound == port) listen(fd, SOMAXCONN);
    }
    closedir(dir);
}

}  // namespace

struct HttpServer::Impl {
    Service& service;
    HttpServerSettings settings;
    httplib::Server server;
    std::thread thread;
    std::atomic<int> port{0};
    std::atomic<bool> serving{false};

    Impl(Service& s, HttpServerSettings st) : service(s), settings(std::move(st)) {}
};

HttpServer::HttpServer(Service& service, HttpServerSettings settings)
    : impl_(std::make_unique<Impl>(service, std::move(settings))) {
    Impl& s = *impl_;
    int threads = std::max(1, s.settings.threads);
    s.server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    s.server.set_payload_max_length(s.settings.maxRequestBytes);
    s.server.set_read_timeout(s.settings.readTimeoutSeconds, 0);
    s.server.set_write_timeout(s.settings.readTimeoutSeconds, 0);
    s.server.set_keep_alive_timeout(s.settings.keepAliveTimeoutSeconds);
    s.server.set_keep_alive_max_count(100000);
    // Headers and body go out in separate writes; without this each answer waits for a delayed ACK.
    s.server.set_tcp_nodelay(true);

    s.server.Post(R"(/Client/([A-Za-z0-9]{1,64}))", [this](const httplib::Request& req, httplib::Response& res) {
        bool asSuccess = ReportErrorAsSuccess(req);
        if (!IsJsonContentType(req.get_header_value("Content-Type"))) {
            SendError(res, ErrorKind::InvalidContentType, "Content-Type must be application/json", asSuccess);
            return;
        }
        Response answer = impl_->service.Handle(req.matches[1].str(), req.body, req.get_header_value("X-Authorization"));
        res.status = asSuccess ? 200 : answer.status;
        res.set_content(std::move(answer.body), "application/json");
    });
    // The local back-end's own calls, outside the Client API (backend/README.md): only those a
    // game's device may make.
    s.server.Post(R"(/Local/([A-Za-z0-9]{1,64}))", [this](const httplib::Request& req, httplib::Response& res) {
        bool asSuccess = ReportErrorAsSuccess(req);
        if (!IsJsonContentType(req.get_header_value("Content-Type"))) {
            SendError(res, ErrorKind::InvalidContentType, "Content-Type must be application/json", asSuccess);
            return;
        }
        Response answer = impl_->service.HandleLocal(req.matches[1].str(), req.body, LocalCaller::Device);
        res.status = asSuccess ? 200 : answer.status;
        res.set_content(std::move(answer.body), "application/json");
    });
    // Everything that reaches no call still answers in the envelope.
    s.server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return;
        ErrorKind kind = ErrorKind::InvalidRequest;
        std::string message = "The request could not be read";
        if (res.status == 404) {
            kind = ErrorKind::InvalidAPIEndpoint;
            message = "The requested API method does not exist";
        } else if (res.status == 413) {
            kind = ErrorKind::BodyTooLarge;
            message = "The request body is too large";
        }
        int status = res.status;
        res.set_content(ErrorEnvelope(kind, message), "application/json");
        res.status = ReportErrorAsSuccess(req) ? 200 : status;
    });
}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Start() {
    Impl& s = *impl_;
    if (s.thread.joinable()) return true;
    int port = s.settings.port == 0 ? s.server.bind_to_any_port(s.settings.bindAddress)
                                    : (s.server.bind_to_port(s.settings.bindAddress, s.settings.port)
                                           ? s.settings.port
                                           : -1);
    if (port <= 0) {
        eng::Log::Error(eng::Cat("backend: cannot listen on ", s.settings.bindAddress, ":", s.settings.port));
        return false;
    }
    s.port = port;
    RaiseListenBacklog(port);
    s.serving = true;
    s.thread = std::thread([&s] {
        s.server.listen_after_bind();
        s.serving = false;
    });
    // stop() only takes effect once the accept loop runs, so wait for it.
    for (int i = 0; i < 5000 && s.serving && !s.server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void HttpServer::Stop() {
    Impl& s = *impl_;
    if (!s.thread.joinable()) return;
    s.server.stop();
    s.thread.join();
}

int HttpServer::Port() const { return impl_->port; }

bool HttpServer::IsRunning() const { return impl_->serving; }

}  // namespace backend

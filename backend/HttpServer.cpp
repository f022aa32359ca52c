// The only file that includes Boost.Beast and Asio: they are heavy to compile.
//
// One io context per serving thread; each connection lives on one of them (round robin), so a
// connection's steps never need a lock and threads do not contend for one queue.
// A connection's life (one Session):
//   WaitForRequest (idle deadline) -> first bytes -> ReadHeader (request deadline starts) ->
//   [100 Continue] -> ReadBody -> Respond (the service call, on this thread) -> Write ->
//   WaitForRequest again, or Linger (stop sending, read what is still coming for a moment) -> close.
// Refusals (too large, unreadable, too many connections) answer in the error envelope and linger,
// so the client reads the answer instead of a reset.

#include "backend/HttpServer.h"

#include <sys/resource.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "backend/ApiError.h"
#include "backend/Service.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace backend {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr uint32_t kHeaderLimit = 16 * 1024;
constexpr size_t kReadBufferLimit = kHeaderLimit + 64 * 1024;
constexpr size_t kFirstRead = 4096;
constexpr auto kWriteTimeout = std::chrono::seconds(10);
constexpr auto kLinger = std::chrono::seconds(1);
constexpr auto kAcceptRetry = std::chrono::milliseconds(50);
constexpr size_t kMaxCallName = 64;
constexpr int kRetryAfterSeconds = 1;

std::chrono::steady_clock::duration Seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(std::max(s, 0.001)));
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsJsonContentType(std::string_view value) {
    std::string_view v = value.substr(0, value.find(';'));
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return EqualsNoCase(v, "application/json");
}

// The call named by "{prefix}{Call}" ("/Client/", or "/Local/" for the local back-end's own calls;
// a query is ignored); empty when the path names none.
std::string_view CallOf(std::string_view target, std::string_view prefix) {
    target = target.substr(0, target.find('?'));
    if (target.substr(0, prefix.size()) != prefix) return {};
    std::string_view call = target.substr(prefix.size());
    if (call.empty() || call.size() > kMaxCallName) return {};
    for (char c : call)
        if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    return call;
}

// One line now and then for events that a hostile client can repeat at will.
class ThrottledLog {
public:
    void Warning(const std::string& text) {
        ++count_;
        int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
        int64_t last = lastMs_.load();
        if (last != 0 && now - last < 10'000) return;
        if (!lastMs_.compare_exchange_strong(last, now)) return;
        eng::Log::Warning(eng::Cat(text, " (", count_.exchange(0), " since the last such line)"));
    }

private:
    std::atomic<int64_t> lastMs_{0};
    std::atomic<int64_t> count_{0};
};

}  // namespace

// What the sessions share with the server.
struct ServerState {
    HttpServerSettings settings;
    Service* service = nullptr;

    // Open connections, in all and per client address.
    std::mutex countMutex;
    std::map<asio::ip::address, size_t> perAddress;
    size_t open = 0;
    ThrottledLog refusedLog, timeoutLog, acceptLog;

    using Work = asio::executor_work_guard<asio::io_context::executor_type>;
    std::vector<std::unique_ptr<asio::io_context>> contexts;  // [0] also accepts
    std::vector<Work> work;
    size_t nextContext = 0;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> acceptRetry;
    std::vector<std::thread> threads;
    std::atomic<int> port{0};
    std::atomic<bool> serving{false};
    // Calls handed to the service whose answers have not yet come back: their completions need
    // the io context, so Stop waits for them.
    std::atomic<int> callsOut{0};
    std::atomic<bool> stopping{false};

    explicit ServerState(HttpServerSettings s) : settings(std::move(s)) {}

    // A place among the open connections, or false when the address or the server is full.
    bool Admit(const asio::ip::address& address) {
        std::lock_guard lock(countMutex);
        size_t& mine = perAddress[address];
        if (mine >= settings.maxConnectionsPerAddress || open >= settings.maxConnections) {
            if (mine == 0) perAddress.erase(address);
            return false;
        }
        ++mine;
        ++open;
        return true;
    }
    void Leave(const asio::ip::address& address) {
        std::lock_guard lock(countMutex);
        auto it = perAddress.find(address);
        if (it != perAddress.end() && --it->second == 0) perAddress.erase(it);
        --open;
    }

    void Accept();
};

struct HttpServer::Impl : ServerState {
    using ServerState::ServerState;
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, ServerState& server, asio::ip::address address, bool admitted)
        : stream_(std::move(socket)), server_(server), address_(std::move(address)), admitted_(admitted) {}
    ~Session() {
        if (admitted_) server_.Leave(address_);
    }

    void Start() {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
            if (self->admitted_)
                self->WaitForRequest();
            else
                self->Refuse(ErrorKind::APIConcurrentRequestLimitExceeded, "Too many open connections, try again");
        });
    }

private:
    void WaitForRequest() {
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        parser_->body_limit(static_cast<uint64_t>(server_.settings.maxRequestBytes));
        if (buffer_.size() > 0) return ReadHeader();  // the next request came with the last one
        // An idle connection may wait for its next request; the request's deadline starts with it.
        stream_.expires_after(Seconds(server_.settings.keepAliveTimeoutSeconds));
        stream_.async_read_some(buffer_.prepare(kFirstRead), [self = shared_from_this()](beast::error_code ec, size_t n) {
            if (ec) return self->Close();
            self->buffer_.commit(n);
            self->ReadHeader();
        });
    }

    void ReadHeader() {
        stream_.expires_after(Seconds(server_.settings.requestTimeoutSeconds));
        http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->OnReadError(ec);
            self->OnHeader();
        });
    }

    void OnHeader() {
        auto length = parser_->content_length();
        if (length && *length > server_.settings.maxRequestBytes)
            return Refuse(ErrorKind::BodyTooLarge, "The request body is too large");
        if (!EqualsNoCase(parser_->get()[http::field::expect], "100-continue")) return ReadBody();
        // The client waits for this before it sends the body.
        continue_.emplace(http::status::continue_, parser_->get().version());
        http::async_write(stream_, *continue_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->Close();
            self->ReadBody();
        });
    }

    void ReadBody() {
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->OnReadError(ec);
            self->Respond();
        });
    }

    void OnReadError(beast::error_code ec) {
        if (ec == http::error::body_limit) return Refuse(ErrorKind::BodyTooLarge, "The request body is too large");
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
            return Refuse(ErrorKind::InvalidRequest, "The request header is too large");
        if (ec == beast::error::timeout) {
            server_.timeoutLog.Warning(eng::Cat("HttpServer.Read: a client at ", address_.to_string(),
                                                " sent no whole request within ", server_.settings.requestTimeoutSeconds,
                                                " s; its connection is closed"));
            return Close();
        }
        if (ec == http::error::end_of_stream || ec == asio::error::eof || ec == asio::error::connection_reset ||
            ec == asio::error::operation_aborted || ec == http::error::partial_message)
            return Close();
        Refuse(ErrorKind::InvalidRequest, "The request could not be read");
    }

    bool ReportErrorAsSuccess() const {
        return parser_ && parser_->is_header_done() &&
               EqualsNoCase(parser_->get()["X-ReportErrorAsSuccess"], "true");
    }

    void Respond() {
        const auto& req = parser_->get();
        bool asSuccess = ReportErrorAsSuccess();
        std::string_view call = CallOf(req.target(), "/Client/");
        // The local back-end's own calls, outside the Client API (backend/README.md): only those a
        // game's device may make.
        const std::string_view localCall = call.empty() ? CallOf(req.target(), "/Local/") : std::string_view();
        if (!localCall.empty()) call = localCall;
        Response answer;
        if (req.method() != http::verb::post || call.empty()) {
            answer = {Info(ErrorKind::InvalidAPIEndpoint).httpStatus,
                      ErrorEnvelope(ErrorKind::InvalidAPIEndpoint, "The requested API method does not exist")};
        } else if (!IsJsonContentType(req[http::field::content_type])) {
            answer = {Info(ErrorKind::InvalidContentType).httpStatus,
                      ErrorEnvelope(ErrorKind::InvalidContentType, "Content-Type must be application/json")};
        } else if (server_.stopping) {
            return Close();
        } else {
            // A write may be answered later, from a thread of the service: back to this connection's.
            bool keepAlive = req.keep_alive();
            ++server_.callsOut;
            try {
                auto done = [self = shared_from_this(), asSuccess, keepAlive](Response r) {
                    ServerState& server = self->server_;
                    asio::dispatch(self->stream_.get_executor(), [self, asSuccess, keepAlive, r = std::move(r)]() mutable {
                        self->Send(asSuccess ? 200 : r.status, std::move(r.body), keepAlive, 0);
                    });
                    --server.callsOut;
                };
                if (!localCall.empty())
                    server_.service->HandleLocal(call, req.body(), LocalCaller::Device, std::move(done));
                else
                    server_.service->Handle(call, req.body(), req["X-Authorization"], std::move(done));
            } catch (const std::exception& e) {
                // The service answers its own faults; this is only a last guard for the serving thread.
                --server_.callsOut;
                eng::Log::Error(eng::Cat("HttpServer.Respond: ", call, " failed: ", e.what(), "; answered 500"));
                return Refuse(ErrorKind::InternalServerError, "The back-end could not complete the request");
            }
            return;
        }
        Send(asSuccess ? 200 : answer.status, std::move(answer.body), req.keep_alive(), 0);
    }

    // Answers with the error envelope and closes.
    void Refuse(ErrorKind kind, const char* message) {
        const ErrorInfo& info = Info(kind);
        ApiError error{kind, message, {}};
        if (info.httpStatus == 429) {
            error.retryAfterSeconds = kRetryAfterSeconds;
            server_.refusedLog.Warning(eng::Cat("HttpServer.Accept: refused a connection from ", address_.to_string(),
                                                " (at most ", server_.settings.maxConnectionsPerAddress,
                                                " per address and ", server_.settings.maxConnections, " in all)"));
        }
        Send(ReportErrorAsSuccess() ? 200 : info.httpStatus, ErrorEnvelope(error), false, error.retryAfterSeconds);
    }

    void Send(int status, std::string body, bool keepAlive, int retryAfter) {
        unsigned version = parser_ && parser_->is_header_done() ? parser_->get().version() : 11;
        response_.emplace(static_cast<http::status>(status), version);
        response_->set(http::field::content_type, "application/json");
        if (retryAfter > 0) response_->set(http::field::retry_after, std::to_string(retryAfter));
        response_->body() = std::move(body);
        response_->keep_alive(keepAlive);
        response_->prepare_payload();
        stream_.expires_after(kWriteTimeout);
        http::async_write(stream_, *response_, [self = shared_from_this(), keepAlive](beast::error_code ec, size_t) {
            if (ec) return self->Close();
            self->response_.reset();
            if (keepAlive)
                self->WaitForRequest();
            else
                self->Linger();
        });
    }

    // Stops sending and reads what the client still sends for a moment, so closing does not
    // reset the connection before the client has read the answer.
    void Linger() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        if (ec) return Close();
        buffer_.clear();
        drain_ = std::make_unique<std::array<char, 16 * 1024>>();
        stream_.expires_after(kLinger);
        Drain();
    }
    void Drain() {
        stream_.async_read_some(asio::buffer(*drain_), [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->Close();
            self->Drain();
        });
    }

    void Close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream_.close();
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_{kReadBufferLimit};
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::empty_body>> continue_;
    std::optional<http::response<http::string_body>> response_;
    std::unique_ptr<std::array<char, 16 * 1024>> drain_;
    ServerState& server_;
    asio::ip::address address_;
    bool admitted_;
};

}  // namespace

void ServerState::Accept() {
    asio::io_context& home = *contexts[nextContext++ % contexts.size()];
    acceptor->async_accept(home, [this](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor->is_open()) return;
        if (ec) {
            // Out of file descriptors, most likely: the connection waits in the backlog meanwhile.
            acceptLog.Warning(eng::Cat("HttpServer.Accept: ", ec.message(), "; accepting again shortly"));
            acceptRetry->expires_after(kAcceptRetry);
            acceptRetry->async_wait([this](beast::error_code waitError) {
                if (!waitError) Accept();
            });
            return;
        }
        beast::error_code peerError;
        tcp::endpoint peer = socket.remote_endpoint(peerError);
        if (!peerError) {
            socket.set_option(tcp::no_delay(true), peerError);
            asio::ip::address address = peer.address();
            bool admitted = Admit(address);
            std::make_shared<Session>(std::move(socket), *this, address, admitted)->Start();
        }
        Accept();
    });
}

HttpServer::HttpServer(HttpServerSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

HttpServer::HttpServer(Service& service, HttpServerSettings settings) : HttpServer(std::move(settings)) {
    impl_->service = &service;
}

HttpServer::~HttpServer() { Stop(); }

BindResult HttpServer::Bind() {
    Impl& s = *impl_;
    if (s.acceptor) return BindResult::Bound;
    int threads = s.settings.threads > 0 ? s.settings.threads
                                         : static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    s.settings.threads = threads;
    for (int i = 0; i < threads; ++i) {
        s.contexts.push_back(std::make_unique<asio::io_context>(1));
        s.work.push_back(asio::make_work_guard(*s.contexts.back()));
    }
    asio::io_context& first = *s.contexts.front();
    beast::error_code ec;
    tcp::endpoint endpoint;
    asio::ip::address address = asio::ip::make_address(s.settings.bindAddress, ec);
    if (!ec) {
        endpoint = tcp::endpoint(address, static_cast<unsigned short>(s.settings.port));
    } else {
        tcp::resolver resolver(first);
        auto found = resolver.resolve(s.settings.bindAddress, std::to_string(s.settings.port), ec);
        if (!ec && !found.empty()) endpoint = found.begin()->endpoint();
    }
    auto fail = [&](BindResult result, const std::string& why) {
        if (result == BindResult::PortInUse)
            eng::Log::Error(eng::Cat("HttpServer.Bind: port ", s.settings.port, " is already in use"));
        else
            eng::Log::Error(eng::Cat("HttpServer.Bind: cannot listen on ", s.settings.bindAddress, ":",
                                     s.settings.port, ": ", why));
        s.acceptor.reset();
        s.work.clear();
        s.contexts.clear();
        return result;
    };
    if (ec) return fail(BindResult::Failed, ec.message());
    if (s.settings.port < 0 || s.settings.port > 65535) return fail(BindResult::Failed, "no such port");
    s.acceptor.emplace(first);
    s.acceptor->open(endpoint.protocol(), ec);
    // Lets a restarted server reuse the port at once; never two servers on one port.
    if (!ec) s.acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) s.acceptor->bind(endpoint, ec);
    if (ec == asio::error::address_in_use) return fail(BindResult::PortInUse, ec.message());
    if (!ec) s.acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return fail(ec == asio::error::address_in_use ? BindResult::PortInUse : BindResult::Failed, ec.message());
    s.port = s.acceptor->local_endpoint().port();
    s.acceptRetry.emplace(first);
    return BindResult::Bound;
}

bool HttpServer::Serve(Service& service) {
    Impl& s = *impl_;
    if (!s.acceptor || s.serving) return s.serving;
    s.service = &service;
    s.serving = true;
    asio::post(*s.contexts.front(), [&s] { s.Accept(); });
    for (auto& context : s.contexts) s.threads.emplace_back([c = context.get()] { c->run(); });
    return true;
}

bool HttpServer::Start() {
    if (!impl_->service) return false;
    if (Bind() != BindResult::Bound) return false;
    return Serve(*impl_->service);
}

void HttpServer::Stop() {
    Impl& s = *impl_;
    if (s.contexts.empty()) return;
    // Calls in progress finish (no new ones start) while the contexts still run their answers.
    s.stopping = true;
    for (int i = 0; i < 10'000 && s.callsOut > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (auto& context : s.contexts) context->stop();
    for (auto& t : s.threads) t.join();
    s.threads.clear();
    beast::error_code ec;
    if (s.acceptor) s.acceptor->close(ec);
    s.acceptRetry.reset();
    s.acceptor.reset();
    s.work.clear();
    // Destroying the contexts destroys the sessions' pending work, and with it their sockets.
    s.contexts.clear();
    s.serving = false;
    s.stopping = false;
}

int HttpServer::Port() const { return impl_->port; }

bool HttpServer::IsRunning() const { return impl_->serving; }

size_t RaiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? SIZE_MAX : static_cast<size_t>(limit.rlim_cur);
}

}  // namespace backend

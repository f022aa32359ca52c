#include "backend/Service.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <shared_mutex>
#include <thread>
#include <unordered_map>

#include "backend/Crypto.h"
#include "backend/Schema.h"
#include "backend/Seed.h"
#include "backend/ServiceInternal.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace backend {

using detail::json;

struct Service::CallEntry {
    detail::Handler handler;
    bool needsSession;
    bool writes;
};

namespace {

using CallEntry = Service::CallEntry;

const std::unordered_map<std::string_view, CallEntry>& Calls() {
    static const std::unordered_map<std::string_view, CallEntry> kCalls = {
        {"LoginWithAndroidDeviceID", {detail::LoginWithAndroidDeviceID, false, true}},
        {"GetTitleData", {detail::GetTitleData, true, false}},
        {"GetCatalogItems", {detail::GetCatalogItems, true, false}},
        {"GetStoreItems", {detail::GetStoreItems, true, false}},
        {"GetUserData", {detail::GetUserData, true, false}},
        {"UpdateUserData", {detail::UpdateUserData, true, true}},
        {"UpdatePlayerStatistics", {detail::UpdatePlayerStatistics, true, true}},
        {"GetPlayerStatistics", {detail::GetPlayerStatistics, true, false}},
        {"GetLeaderboardAroundPlayer", {detail::GetLeaderboardAroundPlayer, true, false}},
        {"GetFriendLeaderboardAroundPlayer", {detail::GetFriendLeaderboardAroundPlayer, true, false}},
        {"GetUserInventory", {detail::GetUserInventory, true, false}},
        {"AddUserVirtualCurrency", {detail::AddUserVirtualCurrency, true, true}},
        {"SubtractUserVirtualCurrency", {detail::SubtractUserVirtualCurrency, true, true}},
        {"PurchaseItem", {detail::PurchaseItem, true, true}},
        {"WritePlayerEvent", {detail::WritePlayerEvent, true, true}},
        {"GetAccountInfo", {detail::GetAccountInfo, true, false}},
        {"GetPlayerProfile", {detail::GetPlayerProfile, true, false}},
        {"UpdateUserTitleDisplayName", {detail::UpdateUserTitleDisplayName, true, true}},
        {"AddOrUpdateContactEmail", {detail::AddOrUpdateContactEmail, true, true}},
        {"LinkGoogleAccount", {detail::LinkGoogleAccount, true, true}},
        {"UnlinkGoogleAccount", {detail::UnlinkGoogleAccount, true, true}},
        {"LinkFacebookAccount", {detail::LinkFacebookAccount, true, true}},
        {"UnlinkFacebookAccount", {detail::UnlinkFacebookAccount, true, true}},
        {"ValidateGooglePlayPurchase", {detail::ValidateGooglePlayPurchase, true, true}},
        {"AndroidDevicePushNotificationRegistration", {detail::AndroidDevicePushNotificationRegistration, true, true}},
    };
    return kCalls;
}

constexpr int kMaxJsonDepth = 64;
constexpr size_t kMaxTicketLength = 256;
constexpr size_t kMaxCachedSessions = 100'000;
constexpr std::chrono::milliseconds kCheckpointInterval{250};
constexpr size_t kMaxBatch = 64;

Response Error(const ApiError& e) { return {Info(e.kind).httpStatus, ErrorEnvelope(e)}; }
Response Error(ErrorKind kind, std::string message) { return Error(ApiError{kind, std::move(message), {}}); }

bool PrintableAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x21 || c > 0x7e) return false;
    return true;
}

}  // namespace

struct Service::Impl {
    ServiceSettings settings;
    std::unique_ptr<ReceiptVerifier> receipts;
    std::unique_ptr<IdentityVerifier> identities;
    ConnectionPool pool;
    // Writes run one at a time under this lock, on one connection whose page cache no other
    // writer of this process invalidates. An in-memory database has only the pool's connection.
    std::mutex writeLock;
    std::unique_ptr<Connection> writer;
    bool ready = false;

    mutable std::mutex titleMutex;
    std::shared_ptr<const detail::TitleConfig> title = std::make_shared<detail::TitleConfig>();

    struct Session {
        std::string playerId;
        int64_t expiresMs;
    };
    std::shared_mutex sessionMutex;
    std::unordered_map<std::string, Session> sessions;  // by ticket digest

    // Writes queue here and run in batches, one transaction per batch (group commit): each call
    // is a savepoint of its own, and no answer leaves before its batch is committed.
    struct WriteJob {
        const CallEntry* entry;
        std::string_view call;
        const json* request;
        std::string_view ticket;
        Response answer;
        bool done = false;
    };
    std::mutex queueMutex;
    std::condition_variable queueChanged;
    std::vector<WriteJob*> writeQueue;
    bool batchRunning = false;

    // Checkpoints of a file database, off the request path.
    std::thread checkpointer;
    std::mutex stopMutex;
    std::condition_variable stopWake;
    bool stopping = false;

    explicit Impl(ServiceSettings s)
        : settings(std::move(s)), pool(settings.databasePath, settings.maxConnections) {}

    int64_t Now() const { return settings.now ? settings.now() : SystemNowMs(); }

    std::shared_ptr<const detail::TitleConfig> Title() const {
        std::lock_guard lock(titleMutex);
        return title;
    }

    void ReadTitle(Connection& db) {
        auto fresh = std::make_shared<detail::TitleConfig>(detail::ReadTitleConfig(db));
        std::lock_guard lock(titleMutex);
        title = std::move(fresh);
    }

    // Runs `job` with the write lock held, on the write connection. False when no connection.
    template <typename Job>
    bool WithWriter(Job&& job) {
        std::lock_guard lock(writeLock);
        if (writer) {
            job(*writer);
            return true;
        }
        auto lease = pool.Acquire();
        if (!lease) return false;
        job(*lease);
        return true;
    }

    // The player behind a ticket, or the error to answer.
    std::optional<std::string> PlayerFor(std::string_view ticket, Connection& db, int64_t now, ApiError& error) {
        if (ticket.empty()) {
            error = detail::Fail(ErrorKind::NotAuthenticated, "This API method does not allow anonymous callers.");
            return std::nullopt;
        }
        if (ticket.size() > kMaxTicketLength || !PrintableAscii(ticket)) {
            error = detail::Fail(ErrorKind::InvalidSessionTicket, "Invalid session ticket");
            return std::nullopt;
        }
        std::string digest = crypto::Sha256Hex(ticket);
        {
            std::shared_lock lock(sessionMutex);
            auto it = sessions.find(digest);
            if (it != sessions.end() && it->second.expiresMs > now) return it->second.playerId;
        }
        auto st = db.Prepare("SELECT player_id, expires_ms FROM sessions WHERE ticket_hash = ?1");
        st.Bind(1, digest);
        if (!st.Step()) {
            error = detail::Fail(ErrorKind::InvalidSessionTicket, "Invalid session ticket");
            return std::nullopt;
        }
        std::string player = st.Text(0);
        int64_t expires = st.Int(1);
        if (expires <= now) {
            error = detail::Fail(ErrorKind::InvalidSessionTicket, "Session ticket has expired");
            return std::nullopt;
        }
        std::unique_lock lock(sessionMutex);
        if (sessions.size() >= kMaxCachedSessions) sessions.clear();
        sessions[digest] = Session{player, expires};
        return player;
    }

    Response SubmitWrite(WriteJob& job) {
        std::unique_lock lock(queueMutex);
        writeQueue.push_back(&job);
        while (!job.done) {
            if (batchRunning || writeQueue.empty()) {
                queueChanged.wait(lock);
                continue;
            }
            // Lead one batch, then hand over.
            batchRunning = true;
            size_t take = std::min(writeQueue.size(), kMaxBatch);
            std::vector<WriteJob*> batch(writeQueue.begin(), writeQueue.begin() + static_cast<std::ptrdiff_t>(take));
            writeQueue.erase(writeQueue.begin(), writeQueue.begin() + static_cast<std::ptrdiff_t>(take));
            lock.unlock();
            size_t finished = RunBatch(batch);
            lock.lock();
            // Calls the batch did not reach go back to the front of the queue.
            writeQueue.insert(writeQueue.begin(), batch.begin() + static_cast<std::ptrdiff_t>(finished), batch.end());
            batchRunning = false;
            queueChanged.notify_all();
        }
        return std::move(job.answer);
    }

    // Runs calls in one write transaction; answers how many of them (from the front) it finished.
    size_t RunBatch(const std::vector<WriteJob*>& batch) {
        auto finishAll = [&](size_t count, ErrorKind kind, const char* message) {
            for (size_t i = 0; i < count; ++i) {
                batch[i]->answer = Error(kind, message);
                batch[i]->done = true;
            }
            return count;
        };
        size_t ran = 0;
        bool opened = WithWriter([&](Connection& db) {
            try {
                db.Prepare("BEGIN IMMEDIATE").Run();
            } catch (const DbError& e) {
                eng::Log::Error(eng::Cat("backend: cannot start a write: ", e.what()));
                ran = finishAll(batch.size(), ErrorKind::ServiceUnavailable, "The back-end is busy, try again");
                return;
            }
            bool lost = false;
            for (WriteJob* job : batch) {
                job->answer = Run(*job->entry, job->call, db, *job->request, job->ticket);
                ++ran;
                // A fault that ended the whole transaction undid the calls before this one too.
                if (!db.InTransaction()) {
                    lost = true;
                    break;
                }
            }
            if (!lost) {
                try {
                    db.Prepare("COMMIT").Run();
                } catch (const DbError& e) {
                    eng::Log::Error(eng::Cat("backend: a write batch could not be committed: ", e.what()));
                    sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
                    lost = true;
                }
            }
            if (lost) {
                finishAll(ran, ErrorKind::InternalServerError, "The back-end could not complete the request");
                return;
            }
            for (size_t i = 0; i < ran; ++i) batch[i]->done = true;
        });
        if (!opened) return finishAll(batch.size(), ErrorKind::ServiceUnavailable, "The back-end database is not available");
        return ran;
    }

    Response Run(const CallEntry& entry, std::string_view call, Connection& db, const json& request,
                 std::string_view sessionTicket) {
        auto titleNow = Title();
        int64_t now = Now();
        detail::Outcome outcome;
        try {
            std::string player;
            if (entry.needsSession) {
                ApiError authError;
                auto id = PlayerFor(sessionTicket, db, now, authError);
                if (!id) return Error(authError);
                player = std::move(*id);
            }
            detail::Context ctx{db, settings, *titleNow, *receipts, *identities, now, player, request};
            outcome = entry.handler(ctx);
        } catch (const DbError& e) {
            eng::Log::Error(eng::Cat("backend: ", call, " failed: ", e.what()));
            if (e.busy()) return Error(ErrorKind::ServiceUnavailable, "The back-end is busy, try again");
            return Error(ErrorKind::InternalServerError, "The back-end could not complete the request");
        } catch (const std::exception& e) {
            eng::Log::Error(eng::Cat("backend: ", call, " failed: ", e.what()));
            return Error(ErrorKind::InternalServerError, "The back-end could not complete the request");
        }
        if (auto* error = std::get_if<ApiError>(&outcome)) return Error(*error);
        json envelope = {{"code", 200}, {"status", "OK"}, {"data", std::move(std::get<json>(outcome))}};
        return {200, detail::Dump(envelope)};
    }
};

Service::Service(ServiceSettings settings, std::unique_ptr<ReceiptVerifier> receipts,
                 std::unique_ptr<IdentityVerifier> identities)
    : impl_(std::make_unique<Impl>(std::move(settings))) {
    Impl& s = *impl_;
    s.receipts = receipts ? std::move(receipts) : std::make_unique<RsaReceiptVerifier>(s.settings.trustedStoreKeys);
    s.identities = identities ? std::move(identities) : std::make_unique<LocalIdentityVerifier>();
    if (!s.pool.IsMemory()) {
        std::string why;
        s.writer = Connection::Open(s.settings.databasePath, why);
        if (!s.writer) {
            eng::Log::Error(eng::Cat("backend: cannot open database ", s.settings.databasePath, ": ", why));
            return;
        }
    }
    try {
        bool opened = s.WithWriter([&](Connection& db) {
            CreateSchema(db);
            if (!s.settings.contentDir.empty()) ApplySeedIfChanged(db, s.settings.contentDir);
            s.ReadTitle(db);
        });
        if (!opened) return;
        s.ready = true;
    } catch (const DbError& e) {
        eng::Log::Error(eng::Cat("backend: cannot prepare database ", s.settings.databasePath, ": ", e.what()));
        return;
    }
    if (!s.pool.IsMemory()) {
        s.checkpointer = std::thread([this] {
            Impl& i = *impl_;
            std::unique_lock lock(i.stopMutex);
            while (!i.stopWake.wait_for(lock, kCheckpointInterval, [&] { return i.stopping; })) {
                lock.unlock();
                Checkpoint();
                lock.lock();
            }
        });
    }
}

Service::~Service() {
    Impl& s = *impl_;
    if (!s.checkpointer.joinable()) return;
    {
        std::lock_guard lock(s.stopMutex);
        s.stopping = true;
    }
    s.stopWake.notify_all();
    s.checkpointer.join();
    Checkpoint();
}

bool Service::IsReady() const { return impl_->ready; }

const ServiceSettings& Service::Settings() const { return impl_->settings; }

bool Service::IsKnownCall(std::string_view call) { return Calls().count(call) != 0; }

bool Service::ReloadSeedIfChanged() {
    Impl& s = *impl_;
    if (!s.ready || s.settings.contentDir.empty()) return false;
    bool changed = false;
    try {
        s.WithWriter([&](Connection& db) {
            changed = ApplySeedIfChanged(db, s.settings.contentDir);
            if (changed) s.ReadTitle(db);
        });
    } catch (const DbError& e) {
        eng::Log::Error(eng::Cat("backend: seed reload failed: ", e.what()));
        return false;
    }
    return changed;
}

void Service::Checkpoint() {
    Impl& s = *impl_;
    if (!s.ready || s.pool.IsMemory()) return;
    auto lease = s.pool.Acquire();
    if (!lease) return;
    try {
        lease->Prepare("PRAGMA wal_checkpoint(PASSIVE)").Run();
    } catch (const DbError& e) {
        if (!e.busy()) eng::Log::Warning(eng::Cat("backend: checkpoint failed: ", e.what()));
    }
}

Response Service::Handle(std::string_view call, std::string_view body, std::string_view sessionTicket) {
    Impl& s = *impl_;
    if (!s.ready) return Error(ErrorKind::ServiceUnavailable, "The back-end database is not available");
    auto found = Calls().find(call);
    if (found == Calls().end()) return Error(ErrorKind::InvalidAPIEndpoint, "The requested API method does not exist");
    return HandleEntry(found->second, call, body, sessionTicket);
}

Response Service::HandleLocal(std::string_view call, std::string_view body, LocalCaller caller) {
    Impl& s = *impl_;
    if (!s.ready) return Error(ErrorKind::ServiceUnavailable, "The back-end database is not available");
    const detail::LocalCall* local = detail::FindLocalCall(call);
    if (!local || (local->operatorOnly && caller != LocalCaller::Operator))
        return Error(ErrorKind::InvalidAPIEndpoint, "The requested API method does not exist");
    const CallEntry entry{local->handler, false, local->writes};
    return HandleEntry(entry, call, body, {});
}

Response Service::HandleEntry(const CallEntry& entry, std::string_view call, std::string_view body,
                              std::string_view sessionTicket) {
    Impl& s = *impl_;
    json request;
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        request = json::object();
    } else {
        bool tooDeep = false;
        request = json::parse(
            body,
            [&](int depth, json::parse_event_t, json&) {
                if (depth > kMaxJsonDepth) tooDeep = true;
                return !tooDeep;
            },
            false);
        if (tooDeep) return Error(ErrorKind::InvalidRequest, "The request body is nested too deeply");
        if (request.is_discarded() || !request.is_object())
            return Error(ErrorKind::InvalidRequest, "The request body is not a JSON object");
    }

    if (entry.writes) {
        Impl::WriteJob job{&entry, call, &request, sessionTicket, {}, false};
        return s.SubmitWrite(job);
    }
    auto lease = s.pool.Acquire();
    if (!lease) return Error(ErrorKind::ServiceUnavailable, "The back-end database is not available");
    return s.Run(entry, call, *lease, request, sessionTicket);
}

}  // namespace backend

#include "backend/Service.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <semaphore>
#include <shared_mutex>
#include <thread>
#include <unordered_map>

#include "backend/Crypto.h"
#include "backend/RequestBody.h"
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
    bool admin = false;  // an operator's call: in-process, or with the operator key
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
        {"GetDesktopSignInCredential", {detail::GetDesktopSignInCredential, true, false}},
        {"AdminSetDeveloperMenu", {detail::AdminSetDeveloperMenu, false, true, true}},
        {"AdminMakeFacebookFriends", {detail::AdminMakeFacebookFriends, false, true, true}},
    };
    return kCalls;
}

// The local back-end's own calls (backend/README.md), as rows like the Client API's: no session.
const std::unordered_map<std::string_view, CallEntry>& LocalCalls() {
    static const std::unordered_map<std::string_view, CallEntry> kCalls = [] {
        std::unordered_map<std::string_view, CallEntry> calls;
        for (std::string_view name : {"TakePushMessages", "HoldPushMessage"})
            if (const detail::LocalCall* local = detail::FindLocalCall(name))
                calls.emplace(name, CallEntry{local->handler, false, local->writes});
        return calls;
    }();
    return kCalls;
}

constexpr size_t kMaxTicketLength = 256;
constexpr size_t kMaxCachedSessions = 250'000;
// The write-ahead log is checkpointed by a thread of its own once it holds this many frames (16 MB
// of pages), alongside the writer, so the checkpoint's file syncs hold up no write. It completes,
// and the next write starts the log over, once the writer pauses long enough; under writes without
// such a pause the log grows, and past the second bound the writer checkpoints itself (its writes
// wait for that once, copying only what the last checkpoint left and two file syncs), so the log
// stays within about 1 GB. The log is emptied when the service goes.
constexpr int kCheckpointFrames = 4000;
constexpr int kWriterCheckpointFrames = 262'144;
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
    ConnectionPool pool;  // reads, each on a connection of its own (WAL lets them run in parallel)
    // SQLite has one writer at a time: whoever runs a write batch (below) or a seed reload, on one
    // connection whose page cache no other writer of this process invalidates. An in-memory
    // database has only the pool's connection.
    std::mutex writeLock;
    std::unique_ptr<Connection> writer;
    bool ready = false;

    // The seed folder's digest at the last look, so an unchanged (or refused) seed costs one read
    // of its files and no lock.
    std::mutex seedMutex;
    std::string seenSeedHash;

    mutable std::mutex titleMutex;
    std::shared_ptr<const detail::TitleConfig> title = std::make_shared<detail::TitleConfig>();

    struct Session {
        std::string playerId;
        int64_t expiresMs;
    };
    std::shared_mutex sessionMutex;
    std::unordered_map<std::string, Session> sessions;  // by ticket digest

    // Writes run in batches, one transaction per batch (group commit): each call is a savepoint
    // of its own, and no answer leaves before its batch is committed. A write that finds no
    // write running runs at once on its caller's thread. Writes that come meanwhile queue, and
    // the writer thread takes them in batches until the queue is empty, so the database is
    // never idle while writes wait and the callers' threads are free meanwhile. Each answer goes
    // to its own completion: nothing wakes all.
    struct WriteJob {
        const CallEntry* entry;
        std::string_view call;  // a key of the call table
        json request;
        std::string player;  // the session's player, resolved before queueing
        Response answer;
        Completion done;
        bool quickDone = false;  // `done` only wakes a waiting caller: the writer runs it itself
    };
    std::mutex queueMutex;
    std::deque<std::unique_ptr<WriteJob>> writeQueue;
    bool writing = false;  // a caller or the writer thread runs writes; queued ones are theirs
    bool writerStopping = false;
    std::condition_variable writerWake;  // only the writer thread waits on it
    std::thread writerThread;
    // Answered jobs go to the answering thread, which runs their completions (waking a caller's
    // thread costs a system call), so the writer goes on with the next batch meanwhile.
    std::mutex answerMutex;
    std::condition_variable answerWake;  // only the answering thread waits on it
    std::vector<std::unique_ptr<WriteJob>> answered;
    bool answererWaiting = false;
    bool answererStopping = false;
    std::thread answerThread;

    // The checkpointing thread, woken by a commit that leaves a long log.
    std::mutex checkpointMutex;
    std::condition_variable checkpointWake;
    bool checkpointWanted = false;
    bool checkpointStopping = false;
    std::thread checkpointThread;


    explicit Impl(ServiceSettings s)
        : settings(std::move(s)), pool(settings.databasePath, settings.maxConnections) {}

    Response Handle(std::string_view call, std::string_view body, std::string_view sessionTicket, bool asOwner);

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

    // The player behind a ticket, or the error to answer. Reads the database (on `db`, or on a
    // connection of the pool when null) only when the ticket is not in the cache.
    std::optional<std::string> PlayerFor(std::string_view ticket, Connection* db, int64_t now, ApiError& error) {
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
        std::optional<ConnectionPool::Lease> lease;
        if (!db) {
            lease.emplace(pool.Acquire());
            if (!*lease) {
                error = detail::Fail(ErrorKind::ServiceUnavailable, "The back-end database is not available");
                return std::nullopt;
            }
            db = &**lease;
        }
        auto st = db->Prepare("SELECT player_id, expires_ms FROM sessions WHERE ticket_hash = ?1");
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

    void SubmitWrite(std::unique_ptr<WriteJob> job) {
        std::unique_lock lock(queueMutex);
        if (writing) {
            writeQueue.push_back(std::move(job));
            return;
        }
        writing = true;
        lock.unlock();
        std::vector<WriteJob*> mine{job.get()};
        RunBatch(mine);
        lock.lock();
        bool handOver = !writeQueue.empty();
        if (!handOver) writing = false;
        lock.unlock();
        if (handOver) writerWake.notify_one();  // the queue is the writer thread's now
        job->done(std::move(job->answer));
    }

    // The writer thread: drains the queue whenever a caller hands it over.
    void WriterLoop() {
        std::unique_lock lock(queueMutex);
        for (;;) {
            writerWake.wait(lock, [&] { return writerStopping || (writing && !writeQueue.empty()); });
            if (writeQueue.empty()) return;  // stopping
            while (!writeQueue.empty()) {
                size_t take = std::min(writeQueue.size(), kMaxBatch);
                std::vector<std::unique_ptr<WriteJob>> batch;
                for (size_t i = 0; i < take; ++i) {
                    batch.push_back(std::move(writeQueue.front()));
                    writeQueue.pop_front();
                }
                lock.unlock();
                std::vector<WriteJob*> jobs;
                for (auto& j : batch) jobs.push_back(j.get());
                size_t finished = RunBatch(jobs);
                Answer(batch, finished);
                lock.lock();
                // Calls the batch did not reach go back to the front of the queue.
                for (size_t i = batch.size(); i > finished; --i) writeQueue.push_front(std::move(batch[i - 1]));
            }
            writing = false;
        }
    }

    // Answers the first `count` jobs of a batch, through the answering thread unless quick.
    void Answer(std::vector<std::unique_ptr<WriteJob>>& batch, size_t count) {
        bool wake = false, any = false;
        for (size_t i = 0; i < count; ++i) {
            if (batch[i]->quickDone) batch[i]->done(std::move(batch[i]->answer));
            else any = true;
        }
        if (!any) return;
        {
            std::lock_guard lock(answerMutex);
            for (size_t i = 0; i < count; ++i)
                if (!batch[i]->quickDone) answered.push_back(std::move(batch[i]));
            wake = answererWaiting;
        }
        if (wake) answerWake.notify_one();
    }

    void AnswerLoop() {
        std::vector<std::unique_ptr<WriteJob>> mine;
        std::unique_lock lock(answerMutex);
        for (;;) {
            answererWaiting = true;
            answerWake.wait(lock, [&] { return answererStopping || !answered.empty(); });
            answererWaiting = false;
            if (answered.empty()) return;  // stopping
            mine.swap(answered);
            lock.unlock();
            for (auto& job : mine) job->done(std::move(job->answer));
            mine.clear();
            lock.lock();
        }
    }

    void StopWriter() {
        if (!writerThread.joinable()) return;
        {
            std::lock_guard lock(queueMutex);
            writerStopping = true;
        }
        writerWake.notify_one();
        writerThread.join();
        {
            std::lock_guard lock(answerMutex);
            answererStopping = true;
        }
        answerWake.notify_one();
        answerThread.join();
    }

    // Runs calls in one write transaction; answers how many of them (from the front) it finished.
    size_t RunBatch(const std::vector<WriteJob*>& batch) {
        auto finishAll = [&](size_t count, ErrorKind kind, const char* message) {
            for (size_t i = 0; i < count; ++i) batch[i]->answer = Error(kind, message);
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
                job->answer = Run(*job->entry, job->call, db, job->request, job->player);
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
            if (lost) finishAll(ran, ErrorKind::InternalServerError, "The back-end could not complete the request");
            if (db.WalFrames() >= kWriterCheckpointFrames)
                CheckpointOn(db);
            else if (db.WalFrames() >= kCheckpointFrames)
                WantCheckpoint();
        });
        if (!opened) return finishAll(batch.size(), ErrorKind::ServiceUnavailable, "The back-end database is not available");
        return ran;
    }

    Response Run(const CallEntry& entry, std::string_view call, Connection& db, const json& request,
                 const std::string& player) {
        auto titleNow = Title();
        detail::Outcome outcome;
        try {
            detail::Context ctx{db, settings, *titleNow, *receipts, *identities, Now(), player, request};
            outcome = entry.handler(ctx);
        } catch (const DbError& e) {
            return Failed(call, e);
        } catch (const std::exception& e) {
            eng::Log::Error(eng::Cat("backend: ", call, " failed: ", e.what()));
            return Error(ErrorKind::InternalServerError, "The back-end could not complete the request");
        }
        if (auto* error = std::get_if<ApiError>(&outcome)) return Error(*error);
        json envelope = {{"code", 200}, {"status", "OK"}, {"data", std::move(std::get<json>(outcome))}};
        return {200, detail::Dump(envelope)};
    }

    void WantCheckpoint() {
        {
            std::lock_guard lock(checkpointMutex);
            if (checkpointWanted) return;
            checkpointWanted = true;
        }
        checkpointWake.notify_one();
    }

    // Copies the log into the database file; `truncate` also empties it (waiting for readers).
    static void CheckpointOn(Connection& db, bool truncate = false) {
        try {
            db.Prepare(truncate ? "PRAGMA wal_checkpoint(TRUNCATE)" : "PRAGMA wal_checkpoint(PASSIVE)").Run();
        } catch (const DbError& e) {
            if (!e.busy()) eng::Log::Warning(eng::Cat("backend: checkpoint failed: ", e.what()));
        }
    }

    void CheckpointLoop() {
        std::string why;
        auto db = Connection::Open(settings.databasePath, why);
        if (!db) eng::Log::Error(eng::Cat("backend: no checkpoints, the log only grows: ", why));
        std::unique_lock lock(checkpointMutex);
        for (;;) {
            checkpointWake.wait(lock, [&] { return checkpointStopping || checkpointWanted; });
            if (checkpointStopping) return;
            lock.unlock();
            if (db) CheckpointOn(*db);
            lock.lock();
            checkpointWanted = false;
        }
    }

    void StopCheckpoints() {
        if (!checkpointThread.joinable()) return;
        {
            std::lock_guard lock(checkpointMutex);
            checkpointStopping = true;
        }
        checkpointWake.notify_one();
        checkpointThread.join();
    }

    // asOwner: an operator call from the service's owner (no operator key needed).
    void Submit(std::string_view call, std::string_view body, std::string_view sessionTicket, Completion done,
                bool quickDone, bool asOwner);
    // entry and call: a row of a call table, which outlives every job.
    void SubmitEntry(const CallEntry& entry, std::string_view call, std::string_view body,
                     std::string_view sessionTicket, Completion done, bool quickDone, bool asOwner);
    void SubmitLocal(std::string_view call, std::string_view body, LocalCaller caller, Completion done, bool quickDone);
    // Submits through `submit` and waits for the answer.
    static Response Wait(const std::function<void(Completion)>& submit);

    static Response Failed(std::string_view call, const DbError& e) {
        eng::Log::Error(eng::Cat("backend: ", call, " failed: ", e.what()));
        if (e.busy()) return Error(ErrorKind::ServiceUnavailable, "The back-end is busy, try again");
        return Error(ErrorKind::InternalServerError, "The back-end could not complete the request");
    }
};

Service::Service(ServiceSettings settings, std::unique_ptr<ReceiptVerifier> receipts,
                 std::unique_ptr<IdentityVerifier> identities)
    : impl_(std::make_unique<Impl>(std::move(settings))) {
    Impl& s = *impl_;
    s.receipts = receipts ? std::move(receipts) : std::make_unique<RsaReceiptVerifier>(s.settings.trustedStoreKeys);
    s.identities = std::move(identities);  // none: the signed verifier, once the database gives its key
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
            detail::CreateAdminTables(db);
            if (!s.settings.contentDir.empty()) {
                s.seenSeedHash = SeedFolderHash(s.settings.contentDir);
                ApplySeedIfChanged(db, s.settings.contentDir);
            }
            s.ReadTitle(db);
            if (!s.identities) {
                const std::string key = s.settings.identityKey.empty() ? detail::IdentityKeyOf(db) : s.settings.identityKey;
                s.identities = std::make_unique<SignedIdentityVerifier>(key, s.settings.now);
            }
        });
        if (!opened) return;
        s.ready = true;
        s.writerThread = std::thread([&s] { s.WriterLoop(); });
        s.answerThread = std::thread([&s] { s.AnswerLoop(); });
        if (!s.pool.IsMemory()) s.checkpointThread = std::thread([&s] { s.CheckpointLoop(); });
    } catch (const DbError& e) {
        eng::Log::Error(eng::Cat("backend: cannot prepare database ", s.settings.databasePath, ": ", e.what()));
        return;
    }
}

Service::~Service() {
    Impl& s = *impl_;
    s.StopWriter();
    s.StopCheckpoints();
    if (s.ready && !s.pool.IsMemory()) s.WithWriter([](Connection& db) { Impl::CheckpointOn(db, true); });
}

bool Service::IsReady() const { return impl_->ready; }

const ServiceSettings& Service::Settings() const { return impl_->settings; }

bool Service::IsKnownCall(std::string_view call) { return Calls().count(call) != 0; }

bool Service::IsAdminCall(std::string_view call) {
    auto found = Calls().find(call);
    return found != Calls().end() && found->second.admin;
}

bool Service::ReloadSeedIfChanged() {
    Impl& s = *impl_;
    if (!s.ready || s.settings.contentDir.empty()) return false;
    std::lock_guard seedLock(s.seedMutex);
    std::string hash = SeedFolderHash(s.settings.contentDir);
    if (!hash.empty() && hash == s.seenSeedHash) return false;
    s.seenSeedHash = hash;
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
    s.WithWriter([&](Connection& db) { Impl::CheckpointOn(db); });
}

Response Service::Handle(std::string_view call, std::string_view body, std::string_view sessionTicket) {
    return impl_->Handle(call, body, sessionTicket, false);
}

Response Service::Admin(std::string_view call, std::string_view body) {
    if (!IsAdminCall(call)) return Error(ErrorKind::InvalidAPIEndpoint, "The requested operator call does not exist");
    return impl_->Handle(call, body, {}, true);
}

Response Service::HandleLocal(std::string_view call, std::string_view body, LocalCaller caller) {
    return Impl::Wait([&](Completion done) { impl_->SubmitLocal(call, body, caller, std::move(done), true); });
}

void Service::HandleLocal(std::string_view call, std::string_view body, LocalCaller caller, Completion done) {
    impl_->SubmitLocal(call, body, caller, std::move(done), false);
}

void Service::Impl::SubmitLocal(std::string_view call, std::string_view body, LocalCaller caller, Completion done,
                                bool quickDone) {
    if (!ready) return done(Error(ErrorKind::ServiceUnavailable, "The back-end database is not available"));
    const detail::LocalCall* local = detail::FindLocalCall(call);
    auto found = LocalCalls().find(call);
    if (!local || found == LocalCalls().end() || (local->operatorOnly && caller != LocalCaller::Operator))
        return done(Error(ErrorKind::InvalidAPIEndpoint, "The requested API method does not exist"));
    SubmitEntry(found->second, found->first, body, {}, std::move(done), quickDone, false);
}

Response Service::Impl::Handle(std::string_view call, std::string_view body, std::string_view sessionTicket,
                               bool asOwner) {
    return Wait([&](Completion done) { Submit(call, body, sessionTicket, std::move(done), true, asOwner); });
}

Response Service::Impl::Wait(const std::function<void(Completion)>& submit) {
    struct Answer {
        std::mutex mutex;
        std::condition_variable ready;
        std::optional<Response> answer;
    } wait;
    submit([&wait](Response r) {
        std::lock_guard lock(wait.mutex);
        wait.answer = std::move(r);
        wait.ready.notify_one();
    });
    std::unique_lock lock(wait.mutex);
    wait.ready.wait(lock, [&] { return wait.answer.has_value(); });
    return std::move(*wait.answer);
}

void Service::Handle(std::string_view call, std::string_view body, std::string_view sessionTicket, Completion done) {
    impl_->Submit(call, body, sessionTicket, std::move(done), false, false);
}

void Service::Impl::Submit(std::string_view call, std::string_view body, std::string_view sessionTicket,
                           Completion done, bool quickDone, bool asOwner) {
    Impl& s = *this;
    if (!s.ready) return done(Error(ErrorKind::ServiceUnavailable, "The back-end database is not available"));
    auto found = Calls().find(call);
    if (found == Calls().end())
        return done(Error(ErrorKind::InvalidAPIEndpoint, "The requested API method does not exist"));
    SubmitEntry(found->second, found->first, body, sessionTicket, std::move(done), quickDone, asOwner);
}

void Service::Impl::SubmitEntry(const CallEntry& entry, std::string_view call, std::string_view body,
                                std::string_view sessionTicket, Completion done, bool quickDone, bool asOwner) {
    Impl& s = *this;
    json request;
    if (auto error = ParseRequestBody(body, request)) return done(Error(*error));
    if (entry.admin && !asOwner) {
        auto key = request.find("SecretKey");
        const bool allowed = !s.settings.adminKey.empty() && key != request.end() && key->is_string() &&
                             crypto::ConstantTimeEquals(key->get_ref<const std::string&>(), s.settings.adminKey);
        if (!allowed)
            return done(Error(ErrorKind::APINotEnabledForGameClientAccess, "This API method is for the game's operators only"));
    }

    if (entry.writes) {
        // The session is checked before the write queue, so write transactions stay short.
        auto job = std::make_unique<Impl::WriteJob>();
        job->entry = &entry;
        job->call = call;  // a key of a call table: it outlives the job
        job->request = std::move(request);
        job->done = std::move(done);
        job->quickDone = quickDone;
        if (entry.needsSession) {
            try {
                ApiError authError;
                auto player = s.PlayerFor(sessionTicket, nullptr, s.Now(), authError);
                if (!player) return job->done(Error(authError));
                job->player = std::move(*player);
            } catch (const DbError& e) {
                return job->done(Impl::Failed(call, e));
            }
        }
        return s.SubmitWrite(std::move(job));
    }
    Response answer;
    {
        auto lease = s.pool.Acquire();
        if (!lease) return done(Error(ErrorKind::ServiceUnavailable, "The back-end database is not available"));
        std::string player;
        try {
            ApiError authError;
            std::optional<std::string> id;
            if (entry.needsSession) id = s.PlayerFor(sessionTicket, &*lease, s.Now(), authError);
            if (entry.needsSession && !id)
                answer = Error(authError);
            else
                answer = s.Run(entry, call, *lease, request, id.value_or(""));
        } catch (const DbError& e) {
            answer = Impl::Failed(call, e);
        }
    }
    done(std::move(answer));  // after the connection went back to the pool
}

}  // namespace backend

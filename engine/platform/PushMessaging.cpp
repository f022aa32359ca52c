/*
 * Provides a random device token and polls an inbox on a worker thread, passing tokens and
 * messages to the event handlers through answers_. CheckDependencies queues the status answer,
 * then the token, and only then starts the worker. Poll reads token_ without a lock, which works
 * because Token has filled it before the thread exists. Stop, also run by the destructor, ends the
 * worker and joins it while the members it uses are still alive.
 */
#include "engine/platform/PushMessaging.h"

#include <chrono>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/PrivateFile.h"
#include "engine/core/Text.h"

namespace eng {

const char* ToString(PushDependencyStatus status) {
    switch (status) {
        case PushDependencyStatus::Available: return "Available";
        case PushDependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case PushDependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case PushDependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case PushDependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case PushDependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case PushDependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case PushDependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value that matches no enumerator.
    return "UnavailableOther";
}

namespace {

constexpr size_t kTokenLength = 64;

// Each 32-bit draw yields eight hex digits, lowest four bits first: 0x1234abcd appends "dcba4321".
// Eight draws fill the 64 digits.
std::string NewToken() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device rd;  // a secret: the operating system's randomness
    std::string token;
    while (token.size() < kTokenLength) {
        const uint32_t word = rd();
        for (int b = 0; b < 8 && token.size() < kTokenLength; ++b) token += kHex[(word >> (b * 4)) & 0xf];
    }
    return token;
}

}  // namespace

DesktopPushMessaging::DesktopPushMessaging(MainThreadQueue* queue, DesktopPushSettings settings)
    : queue_(queue), answers_(queue), settings_(std::move(settings)) {}

DesktopPushMessaging::~DesktopPushMessaging() { Stop(); }

// Accepts exactly the form NewToken makes, so uppercase hex digits are refused.
bool DesktopPushMessaging::IsValidToken(const std::string& token) {
    if (token.size() != kTokenLength) return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Looks in memory, then in the file, then makes a new token. Once set, token_ does not change for
// the rest of the run.
const std::string& DesktopPushMessaging::Token() {
    if (!token_.empty()) return token_;
    if (settings_.tokenFile.empty()) {
        token_ = NewToken();
        return token_;
    }
    const std::string file = settings_.tokenFile.string();
    std::string why;
    auto kept = ReadSmallFile(file, 1024, &why);
    if (kept) {
        while (!kept->empty() && (kept->back() == '\n' || kept->back() == '\r')) kept->pop_back();
        if (IsValidToken(*kept)) {
            token_ = *kept;
            return token_;
        }
        Log::Warning(Cat("PushMessaging: ", file, " holds no device token; a new one replaces it"));
    } else if (why != "missing") {
        Log::Warning(Cat("PushMessaging: ", file, " cannot be read (", why, "); a new device token replaces it"));
    }
    // The new token overwrites an unusable file, so the next run finds a valid one. If the write
    // fails, the token in memory still serves.
    token_ = NewToken();
    if (auto problem = WritePrivateFile(file, token_ + "\n"))
        Log::Warning(Cat("PushMessaging: the device token cannot be kept in ", file, " (", *problem,
                         "); it lasts for this run only"));
    return token_;
}

void DesktopPushMessaging::CheckDependencies(std::function<void(PushDependencyStatus)> done) {
    answers_([done = std::move(done)] {
        if (done) done(PushDependencyStatus::Available);
    });
    // Later calls still get their answer, but the token is not delivered again and no second
    // worker starts.
    if (started_) return;
    started_ = true;
    DeliverToken(Token());
    if (!settings_.inbox) return;
    if (!queue_) {
        Log::Warning("PushMessaging: no main-thread queue, so no messages are fetched");
        return;
    }
    // Taking the lock Stop uses means that no worker starts once stopping_ is set.
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    worker_ = std::thread([this] { Poll(); });
}

void DesktopPushMessaging::Poll() {
    // Zero, negative or NaN settings fall back to two seconds, so the loop cannot spin without a
    // pause.
    const auto interval = std::chrono::duration<double>(settings_.pollSeconds > 0.0 ? settings_.pollSeconds : 2.0);
    bool reachable = true;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Take may block, so it runs unlocked; otherwise Stop could not set the flag until it
        // returned.
        lock.unlock();
        std::optional<std::vector<PushMessage>> messages = settings_.inbox->Take(token_);
        if (!messages && reachable) Log::Warning("PushMessaging: the message inbox cannot be reached; trying again");
        if (messages && !reachable) Log::Info("PushMessaging: the message inbox answers again");
        // Remembering the last result logs only changes: three failures in a row give one warning.
        reachable = messages.has_value();
        if (messages)
            for (PushMessage& m : *messages) DeliverMessage(std::move(m));
        lock.lock();
        // The predicate is tested before waiting, so a stop requested during Take ends the loop
        // without another interval.
        wake_.wait_for(lock, interval, [this] { return stopping_; });
    }
}

// The flag is set before Cancel, so a cancelled Take returns to a loop that ends instead of asking
// again. The lock is released before join because Poll needs it to finish. A repeated call finds
// nothing joinable and does no harm.
void DesktopPushMessaging::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) {
        if (settings_.inbox) settings_.inbox->Cancel();
        worker_.join();
    }
}

void DesktopPushMessaging::DeliverToken(std::string token) {
    Log::Info("PushMessaging: delivering a device token");
    answers_([this, token = std::move(token)] { onTokenReceived.Raise(token); });
}

void DesktopPushMessaging::DeliverMessage(PushMessage message) {
    Log::Info(Cat("PushMessaging: delivering a message from ", message.from));
    // The lambda owns the message, so it outlives the worker's vector it was moved from.
    answers_([this, message = std::move(message)] { onMessageReceived.Raise(message); });
}

}  // namespace eng

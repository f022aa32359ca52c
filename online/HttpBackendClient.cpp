/*
 * Posts back-end calls with libcurl from one worker thread, one at a time and in the order asked.
 * Exchange queues a Job, Run takes it, Perform makes the transfer, and the job's completion
 * receives the reply on the worker thread; refused or dropped calls are completed on the thread
 * that called Exchange or Close. The mutex guards the queue, the name of the call in flight and
 * the closed flag, while stopping is atomic so that a running transfer can read it without the
 * lock.
 */
#include "online/HttpBackendClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace {

// Holds its own copies, because the worker reads them after Exchange has returned. An empty ticket
// means the request carries no X-Authorization header.
struct Job {
    std::string call;
    std::string url;
    std::string body;
    std::string ticket;
    WireBackendClient::Completion done;
};

// libcurl's global setup belongs to the whole process and must precede the first easy handle; the
// flag keeps further clients from repeating it.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsLoopbackUrl(const std::string& url) {
    for (const char* host : {"http://127.", "http://localhost", "http://[::1]"})
        if (url.rfind(host, 0) == 0) return true;
    return false;
}

// Exchange appends "/Client/", so a base URL ending in a slash would otherwise give a double one.
std::string TrimSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

struct HttpBackendClient::Worker {
    HttpBackendSettings settings;
    std::string baseUrl;
    bool validUrl = false;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;  // the queue ran empty with nothing in flight
    std::deque<Job> jobs;
    std::string inFlight;          // the call being performed; empty when none
    std::string abandonedCall;     // the call cut off by the close, if one was
    bool closed = false;           // no new calls are taken
    std::atomic<bool> stopping{false};
    std::thread thread;
    CURL* curl = nullptr;

    struct Transfer {
        std::string body;
        size_t limit = 0;
        bool tooLong = false;
        const std::atomic<bool>* stopping = nullptr;
    };

    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        // Checked before appending, so the body never grows past the limit. The flag lets Perform
        // tell this case from other write errors.
        if (t->body.size() + n > t->limit) {
            t->tooLong = true;
            return 0;  // aborts the transfer
        }
        t->body.append(data, n);
        return n;
    }

    // A nonzero result makes libcurl abort the transfer; this is how Close cuts off a call already
    // running.
    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
    }

    WireReply Perform(const Job& job) {
        WireReply reply;
        if (!curl) {
            reply.failure = "the HTTP client could not start";
            return reply;
        }
        // Clears the options of the previous call but keeps open connections for reuse.
        curl_easy_reset(curl);
        Transfer transfer;
        transfer.limit = settings.maxAnswerBytes;
        transfer.stopping = &stopping;
        char errorText[CURL_ERROR_SIZE] = {0};
        curl_slist* headers = nullptr;
        headers = curl_slist_append(headers, "Content-Type: application/json");
        headers = curl_slist_append(headers, ("X-PlayFabSDK: " + settings.sdkLabel).c_str());
        // The empty header stops libcurl from sending "Expect: 100-continue" and waiting for a
        // go-ahead before larger bodies.
        headers = curl_slist_append(headers, "Expect:");
        if (!job.ticket.empty()) headers = curl_slist_append(headers, ("X-Authorization: " + job.ticket).c_str());
        curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // the ticket never follows a redirect
        // Keeps libcurl from using signals for timeouts, which do not mix with threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl does not copy this body, so job must stay unchanged until the transfer ends. The
        // size is given separately, so the length does not depend on a terminating zero.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeoutSeconds * 1000));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.totalTimeoutSeconds * 1000));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Worker::OnData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        // Without this the progress callback would not be called and stopping would go unnoticed.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Worker::OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        CURLcode rc = curl_easy_perform(curl);
        // The list must outlive the transfer, so it is freed only here, on success and failure
        // alike.
        curl_slist_free_all(headers);
        // Means only that an answer arrived: a status of 500 also comes this way, with failure
        // left empty.
        if (rc == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            reply.httpStatus = status;
            reply.body = std::move(transfer.body);
            return reply;
        }
        reply.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
        // Tested first, because libcurl reports our own abort as a general write error.
        if (transfer.tooLong)
            reply.failure = eng::Cat("the answer is longer than ", settings.maxAnswerBytes, " bytes");
        else if (rc == CURLE_PARTIAL_FILE)
            reply.failure = "the answer was cut short";
        else if (rc == CURLE_ABORTED_BY_CALLBACK)
            reply.failure = "the client was shut down";
        else
            reply.failure = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(rc));
        return reply;
    }

    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !jobs.empty(); });
                // Stopping wins over queued jobs; Close answers those that are left.
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
                inFlight = job.call;
            }
            WireReply reply = Perform(job);
            // A call that finished while the client was stopping has its answer and does not count
            // as abandoned.
            const bool abandoned = stopping && !reply.failure.empty();
            // Called without the lock, so a completion may call Exchange again without a deadlock.
            job.done(std::move(reply));
            {
                std::lock_guard lock(mutex);
                if (abandoned) abandonedCall = job.call;  // said on the main thread, by Close
                // Cleared only after the completion has run, so the wait in Close covers that too.
                inFlight.clear();
            }
            idle.notify_all();
        }
    }

    // Waits up to waitSeconds for the queue to run empty, then stops the worker (abandoning the
    // call in flight) and answers every call still queued.
    void Close(double waitSeconds) {
        {
            std::unique_lock lock(mutex);
            // A second Close, such as the destructor's after Shutdown, ends here.
            if (closed && !thread.joinable()) return;
            closed = true;
            const auto deadline = std::chrono::steady_clock::now() +
                                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(std::max(0.0, waitSeconds)));
            // The wait releases the lock, so the worker can go on emptying the queue; closed, set
            // above, keeps new calls out.
            idle.wait_until(lock, deadline, [&] { return jobs.empty() && inFlight.empty(); });
            // Set under the lock, so the worker cannot miss the wake-up between testing its
            // condition and going to sleep.
            stopping = true;
        }
        wake.notify_all();
        // Joined without the lock, which the worker still needs to finish its call.
        if (thread.joinable()) thread.join();
        std::deque<Job> left;
        {
            std::lock_guard lock(mutex);
            // Moved out so that the completions below run without the lock.
            left.swap(jobs);
        }
        if (!abandonedCall.empty())
            eng::Log::Warning(eng::Cat("HttpBackendClient: ", abandonedCall, " had no answer when the client closed; abandoned"));
        for (auto& job : left) {
            eng::Log::Warning(eng::Cat("HttpBackendClient: ", job.call, " was not sent before the client closed; dropped"));
            WireReply reply;
            reply.failure = "the client was shut down";
            job.done(std::move(reply));
        }
    }
};

HttpBackendClient::HttpBackendClient(eng::MainThreadQueue& mainThread, HttpBackendSettings settings)
    : WireBackendClient(mainThread), worker_(std::make_unique<Worker>()) {
    GlobalInit();
    Worker& w = *worker_;
    w.settings = std::move(settings);
    // The title id is used only when no base URL is set.
    w.baseUrl = TrimSlash(w.settings.baseUrl.empty() ? "https://" + w.settings.titleId + ".playfabapi.com"
                                                     : w.settings.baseUrl);
    w.validUrl = w.baseUrl.rfind("https://", 0) == 0 || w.baseUrl.rfind("http://", 0) == 0;
    if (!w.validUrl)
        eng::Log::Error(eng::Cat("HttpBackendClient: the back-end URL must start with http:// or https://: ", w.baseUrl));
    else if (w.baseUrl.rfind("http://", 0) == 0 && !IsLoopbackUrl(w.baseUrl))
        eng::Log::Warning(eng::Cat("HttpBackendClient: ", w.baseUrl, " is plain HTTP; the session ticket travels unencrypted"));
    w.curl = curl_easy_init();
    if (!w.curl) eng::Log::Error("HttpBackendClient: libcurl could not start");
    // Started last, since Run reads the settings and the curl handle. The reference stays valid
    // because the Worker lives on the heap and is joined before it is freed.
    w.thread = std::thread([&w] { w.Run(); });
}

HttpBackendClient::~HttpBackendClient() {
    Worker& w = *worker_;
    // Waits for no answers, but joins the thread, so the handle is no longer in use when it is
    // cleaned up.
    w.Close(0.0);
    if (w.curl) curl_easy_cleanup(w.curl);
}

void HttpBackendClient::Shutdown() {
    Worker& w = *worker_;
    {
        // This lock ends before Close, which takes the same mutex and would otherwise deadlock.
        // Two queued calls and one in flight are logged as 3.
        std::lock_guard lock(w.mutex);
        if (!w.jobs.empty() || !w.inFlight.empty())
            eng::Log::Info(eng::Cat("HttpBackendClient: waiting up to ", w.settings.exitWaitSeconds, " s for ",
                                    w.jobs.size() + (w.inFlight.empty() ? 0 : 1), " calls to be answered"));
    }
    w.Close(w.settings.exitWaitSeconds);
}

const std::string& HttpBackendClient::BaseUrl() const { return worker_->baseUrl; }

void HttpBackendClient::Exchange(const std::string& call, std::string body, const std::string& sessionTicket,
                                 Completion done) {
    Worker& w = *worker_;
    // Completes on the calling thread before Exchange returns, so callers must be ready for an
    // immediate answer.
    if (!w.validUrl) {
        WireReply reply;
        reply.failure = "the back-end URL is not an http:// or https:// URL";
        done(std::move(reply));
        return;
    }
    {
        std::lock_guard lock(w.mutex);
        if (!w.closed) {
            w.jobs.push_back(Job{call, w.baseUrl + "/Client/" + call, std::move(body), sessionTicket, std::move(done)});
            w.wake.notify_one();
            return;
        }
    }
    eng::Log::Warning(eng::Cat("HttpBackendClient: ", call, " asked for after the client closed; dropped"));
    WireReply reply;
    reply.failure = "the client was shut down";
    done(std::move(reply));
}

/*
 * Takes the waiting push messages for a device token, either by a direct call into the embedded
 * back-end or by an HTTP POST, and decodes them. Both ways build the same request body and read
 * the answer with the same decoder, so they differ only in transport. A missing value means the
 * take failed, while an empty list means no readable messages were there. The HTTP way shares one
 * atomic flag with Cancel, which can stop a transfer from another thread.
 */
#include "online/PushInbox.h"

#include <curl/curl.h>

#include <mutex>

#include <nlohmann/json.hpp>

#include "backend/Service.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace {

using json = nlohmann::json;

// 1048576 bytes, applied while an HTTP answer is being received.
constexpr size_t kMaxAnswerBytes = 1 << 20;
constexpr const char* kCall = "TakePushMessages";

// Three outcomes: a missing or null field gives an empty string, a string gives its text, and any
// other type gives nullopt, which makes the caller reject the message.
std::optional<std::string> Text(const json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return std::string();
    if (!it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// All or nothing: one field of the wrong type, such as a number among the Data values, rejects the
// whole message. Missing or null Data and Notification are accepted and left unset.
std::optional<eng::PushMessage> Message(const json& m) {
    if (!m.is_object()) return std::nullopt;
    eng::PushMessage out;
    auto from = Text(m, "From");
    if (!from) return std::nullopt;
    out.from = *from;
    if (auto data = m.find("Data"); data != m.end() && !data->is_null()) {
        if (!data->is_object()) return std::nullopt;
        for (const auto& [key, value] : data->items()) {
            if (!value.is_string()) return std::nullopt;
            out.data[key] = value.get<std::string>();
        }
    }
    if (auto n = m.find("Notification"); n != m.end() && !n->is_null()) {
        if (!n->is_object()) return std::nullopt;
        auto title = Text(*n, "Title");
        auto body = Text(*n, "Body");
        if (!title || !body) return std::nullopt;
        out.notification = eng::PushNotification{*title, *body};
    }
    return out;
}

}  // namespace

std::string EncodePushRequest(const std::string& deviceToken) { return json{{"DeviceToken", deviceToken}}.dump(); }

std::optional<std::vector<eng::PushMessage>> DecodePushMessages(std::string_view answer) {
    // The false turns exceptions off: text that is not JSON gives a discarded value, which is no
    // object and so ends in the warning below.
    const json doc = json::parse(answer, nullptr, false);
    const json* data = nullptr;
    if (doc.is_object()) {
        // The code must be an integer; "200" as a string is not accepted. The type is checked
        // before get, which would throw on a mismatch.
        auto code = doc.find("code");
        auto d = doc.find("data");
        if (code != doc.end() && code->is_number_integer() && code->get<int64_t>() == 200 && d != doc.end() &&
            d->is_object())
            data = &*d;
    }
    const json* list = nullptr;
    if (data) {
        auto l = data->find("Messages");
        if (l != data->end() && l->is_array()) list = &*l;
    }
    if (!list) {
        eng::Log::Warning("PushInbox: the back-end's answer holds no messages list; nothing taken");
        return std::nullopt;
    }
    std::vector<eng::PushMessage> out;
    for (const json& m : *list) {
        if (auto message = Message(m))
            out.push_back(std::move(*message));
        else
            eng::Log::Warning("PushInbox: a push message that does not read is skipped");
    }
    return out;
}

std::optional<std::vector<eng::PushMessage>> ServicePushInbox::Take(const std::string& deviceToken) {
    backend::Response answer = service_.HandleLocal(kCall, EncodePushRequest(deviceToken), backend::LocalCaller::Device);
    // Tested before decoding, so a refused call returns without the decoder's warning.
    if (answer.status != 200) return std::nullopt;
    return DecodePushMessages(answer.body);
}

HttpPushInbox::HttpPushInbox(std::string baseUrl) : url_(std::move(baseUrl)) {
    while (!url_.empty() && url_.back() == '/') url_.pop_back();
    // Trailing slashes are gone by now, so the joined path has exactly one slash here.
    url_ += std::string("/Local/") + kCall;
    // libcurl's global set-up is process-wide, so it runs once however many inboxes are made.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::optional<std::vector<eng::PushMessage>> HttpPushInbox::Take(const std::string& deviceToken) {
    // The flag is not reset, so after Cancel later calls also return at once.
    if (cancelled_) return std::nullopt;
    CURL* curl = curl_easy_init();
    if (!curl) return std::nullopt;
    struct Transfer {
        std::string body;
        const std::atomic<bool>* cancelled;
    } transfer{{}, &cancelled_};
    // libcurl does not copy POSTFIELDS, so this string must live until the transfer has ended.
    const std::string body = EncodePushRequest(deviceToken);
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    // An empty Expect header stops libcurl from asking for a "100 Continue" and waiting for it
    // before sending a body.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // the token never follows a redirect
    // Keeps libcurl from using signals for its timeouts, which is needed off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 2000L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
    // The plus sign turns the lambda into a plain function pointer, which a variadic call such as
    // curl_easy_setopt needs.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // With 1048570 bytes held, 6 more still fit and 7 do not.
        if (t->body.size() + n > kMaxAnswerBytes) return 0;  // aborts the transfer
        t->body.append(data, n);
        return n;
    });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Progress reporting is off by default, and the cancel check below would then not be called.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION,
                     +[](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
                         // A non-zero result aborts the transfer, so Cancel takes effect without
                         // waiting for the timeout.
                         return static_cast<Transfer*>(user)->cancelled->load() ? 1 : 0;
                     });
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK || status != 200) return std::nullopt;
    return DecodePushMessages(transfer.body);
}

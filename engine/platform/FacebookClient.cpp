/*
 * Plays the part of Facebook for a desktop game. A login passes through two hooks, first the
 * question to the player and then the issuing of an identity, and ends in one shared answering
 * step; a simulated user skips both hooks. The login stores the user, the granted permissions and
 * the logged-in flag, and token and graph requests read them afterwards. Results go through the
 * deferred queue, so with a queue a callback runs after the call has returned, and without one it
 * runs inside it.
 */
#include "engine/platform/FacebookClient.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace eng {

namespace {
constexpr const char* kUnavailable = "Facebook is not available on the desktop";
constexpr const char* kNotIssued = "Facebook could not log you in; try again later";
}  // namespace

// Splits the text after '?' at '&' and gathers the names of each "fields=" parameter.
// "/me?fields=id,,email" gives {"id", "email"}, since empty names are skipped, and "/me?fields="
// falls back to the default pair.
std::optional<std::vector<std::string>> GraphMeFields(const std::string& query) {
    const size_t mark = query.find('?');
    const std::string path = query.substr(0, mark);
    if (path != "/me" && path != "me") return std::nullopt;
    std::vector<std::string> fields;
    if (mark != std::string::npos) {
        const std::string params = query.substr(mark + 1);
        size_t from = 0;
        while (from <= params.size()) {
            // Without a further '&', find gives npos and min cuts it to the end of the text; from
            // then becomes size + 1, which ends the loop.
            const size_t amp = std::min(params.find('&', from), params.size());
            const std::string pair = params.substr(from, amp - from);
            if (pair.rfind("fields=", 0) == 0) {
                // The added comma closes the last name, so the loop needs no special case for it.
                const std::string list = pair.substr(7) + ",";
                size_t start = 0;
                for (size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
                    if (comma > start) fields.push_back(list.substr(start, comma - start));
            }
            from = amp + 1;
        }
    }
    if (fields.empty()) fields = {"id", "name"};
    return fields;
}

// Only supplies the user; a login is still needed before a token or graph fields are given out.
void DesktopFacebookClient::SimulateUser(User user) {
    user_ = std::move(user);
    simulated_ = true;
}

void DesktopFacebookClient::Init(std::function<void()> onInitComplete) {
    answers_([done = std::move(onInitComplete)] {
        if (done) done();
    });
}

std::optional<FacebookAccessToken> DesktopFacebookClient::CurrentAccessToken() const {
    if (!loggedIn_ || !user_) return std::nullopt;
    return FacebookAccessToken{user_->accessToken, granted_};
}

void DesktopFacebookClient::Answer(FacebookLoginResult result, LoginDone done) {
    // Capturing this is sound because answers_ is a member and drops what is still queued when the
    // client is destroyed.
    answers_([this, result = std::move(result), done = std::move(done)] {
        // Cleared before done runs, so the callback itself may start the next login.
        loggingIn_ = false;
        if (done) done(result);
    });
}

void DesktopFacebookClient::LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginDone done) {
    Log::Info(Cat("FacebookClient: login asking ", permissions.size(), " read permissions"));
    if (loggingIn_) {
        Log::Warning("FacebookClient.LogInWithReadPermissions: a login is already under way; this one fails");
        Answer(FacebookLoginResult{"A Facebook login is already under way", ""}, std::move(done));
        return;
    }
    loggingIn_ = true;
    if (simulated_) {
        // The state is set before the answer is queued, so the callback already finds the user
        // logged in. The permissions are granted exactly as asked.
        loggedIn_ = true;
        granted_ = permissions;
        Answer(FacebookLoginResult{"", "{\"simulated\":true}"}, std::move(done));
        return;
    }
    if (!ask_ || !issue_) {
        Answer(FacebookLoginResult{kUnavailable, ""}, std::move(done));
        return;
    }
    SignInQuestion question;
    question.kind = SignInKind::Facebook;
    question.title = "Facebook";
    question.message = "Log in to Catwalk with Facebook? Catwalk receives your name, e-mail address and friend list.";
    // The permissions are copied because the dialog may answer long after the caller's vector is
    // gone. The lambda is mutable so that it can move done onwards, which means the hook must
    // answer once only.
    ask_(question, [this, permissions, done = std::move(done)](const std::optional<SignInAnswer>& who) mutable {
        if (!who) {
            // Cancelled: no error, and nobody logged in.
            Answer(FacebookLoginResult{"", "{\"cancelled\":true}"}, std::move(done));
            return;
        }
        issue_(SignInKind::Facebook, *who,
               [this, permissions, done = std::move(done)](const std::optional<SignInIdentity>& identity) mutable {
                   if (!identity) {
                       Answer(FacebookLoginResult{kNotIssued, ""}, std::move(done));
                       return;
                   }
                   user_ = User{identity->credential,
                                {{"id", identity->id}, {"name", identity->name}, {"email", identity->email}}};
                   loggedIn_ = true;
                   granted_ = permissions;
                   Answer(FacebookLoginResult{"", "{\"granted\":true}"}, std::move(done));
               });
    });
}

void DesktopFacebookClient::GraphQuery(const std::string& query, FacebookHttpMethod method,
                                       const std::map<std::string, std::string>&,
                                       std::function<void(const FacebookGraphResult&)> done) {
    Log::Info(Cat("FacebookClient: graph query ", query));
    FacebookGraphResult result;
    const auto fields = GraphMeFields(query);
    if (!loggedIn_ || !user_) {
        // The login is checked before the query, so an unsupported query without a user reports
        // the missing login. With no user simulated and no dialog set, nobody could log in, and
        // the text says so.
        result.error = simulated_ || ask_ ? "No Facebook user is logged in" : kUnavailable;
    } else if (!fields || method != FacebookHttpMethod::Get) {
        result.error = "This graph query is not available on the desktop";
    } else {
        // A field that is unknown or empty is left out, not returned as empty text: asking for id
        // and email from a user without an e-mail gives id alone.
        for (const std::string& name : *fields)
            if (auto it = user_->fields.find(name); it != user_->fields.end() && !it->second.empty())
                result.fields[name] = it->second;
    }
    answers_([result = std::move(result), done = std::move(done)] {
        if (done) done(result);
    });
}

}  // namespace eng

#include "engine/platform/FacebookClient.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace eng {

namespace {
constexpr const char* kUnavailable = "Facebook is not available on the desktop";
}

void DesktopFacebookClient::SimulateUser(User user) { user_ = std::move(user); }

void DesktopFacebookClient::Init(std::function<void()> onInitComplete) {
    answers_([done = std::move(onInitComplete)] {
        if (done) done();
    });
}

std::optional<FacebookAccessToken> DesktopFacebookClient::CurrentAccessToken() const {
    if (!loggedIn_) return std::nullopt;
    return FacebookAccessToken{user_->accessToken, granted_};
}

void DesktopFacebookClient::LogInWithReadPermissions(
    const std::vector<std::string>& permissions, std::function<void(const std::optional<FacebookLoginResult>&)> done) {
    Log::Info(Cat("FacebookClient: login asking ", permissions.size(), " read permissions"));
    answers_([this, permissions, done = std::move(done)] {
        FacebookLoginResult result;
        if (user_) {
            loggedIn_ = true;
            granted_ = permissions;
            result.rawResult = "{\"simulated\":true}";
        } else {
            result.error = kUnavailable;
        }
        if (done) done(result);
    });
}

void DesktopFacebookClient::GraphQuery(const std::string& query, FacebookHttpMethod,
                                       const std::map<std::string, std::string>&,
                                       std::function<void(const FacebookGraphResult&)> done) {
    Log::Info(Cat("FacebookClient: graph query ", query));
    answers_([this, done = std::move(done)] {
        FacebookGraphResult result;
        if (loggedIn_) result.fields = user_->fields;
        else result.error = kUnavailable;
        if (done) done(result);
    });
}

}  // namespace eng

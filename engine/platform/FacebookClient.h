#pragma once
// Facebook: initialisation, login with read permissions, the current access token and graph
// queries.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/DeferredAnswers.h"
#include "engine/platform/DesktopSignIn.h"

namespace eng {

struct FacebookAccessToken {
    std::string tokenString;  // a secret: never log it
    std::vector<std::string> permissions;
};

struct FacebookLoginResult {
    std::string error;      // empty on success
    std::string rawResult;  // the raw answer text, for diagnostics
};

enum class FacebookHttpMethod { Get, Post, Delete };

struct FacebookGraphResult {
    std::optional<std::string> error;           // absent on success
    std::map<std::string, std::string> fields;  // returned fields as text
};

class FacebookClient {
public:
    virtual ~FacebookClient() = default;
    virtual void Init(std::function<void()> onInitComplete) = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual std::optional<FacebookAccessToken> CurrentAccessToken() const = 0;
    // The result may be absent when the platform gives none.
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const std::optional<FacebookLoginResult>&)> done) = 0;
    virtual void GraphQuery(const std::string& query, FacebookHttpMethod method,
                            const std::map<std::string, std::string>& formData,
                            std::function<void(const FacebookGraphResult&)> done) = 0;
};

// Facebook on the desktop. A login asks the player who they are (SetAsk: the game's dialog) and
// has the identity provider (SetIssue: the game's back-end) issue an access token for them; the
// login then lasts for the run. A cancelled question is a login without an error and without a
// logged-in user (the cancelled case); a provider that issues nothing, or no way to ask, is a
// login with an error text. Graph queries answer "/me" with the fields asked for ("id", "name",
// "email"). A test may simulate the user instead: nobody is asked, and the simulated token and
// fields are used as they are.
class DesktopFacebookClient : public FacebookClient {
public:
    struct User {
        std::string accessToken;                    // a secret
        std::map<std::string, std::string> fields;  // what "/me" answers
    };

    explicit DesktopFacebookClient(MainThreadQueue* queue = nullptr) : answers_(queue) {}
    void SimulateUser(User user);
    void SetAsk(SignInAsk ask) { ask_ = std::move(ask); }
    void SetIssue(SignInIssue issue) { issue_ = std::move(issue); }

    void Init(std::function<void()> onInitComplete) override;
    bool IsLoggedIn() const override { return loggedIn_; }
    std::optional<FacebookAccessToken> CurrentAccessToken() const override;
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const std::optional<FacebookLoginResult>&)> done) override;
    void GraphQuery(const std::string& query, FacebookHttpMethod method, const std::map<std::string, std::string>& formData,
                    std::function<void(const FacebookGraphResult&)> done) override;

private:
    using LoginDone = std::function<void(const std::optional<FacebookLoginResult>&)>;
    void Answer(FacebookLoginResult result, LoginDone done);

    DeferredAnswers answers_;
    SignInAsk ask_;
    SignInIssue issue_;
    std::optional<User> user_;
    bool simulated_ = false;
    std::vector<std::string> granted_;
    bool loggedIn_ = false;
    bool loggingIn_ = false;  // one login at a time
};

// The fields a "/me" graph query asks for ("/me?fields=id,name,email"); {"id", "name"} when it
// names none, as Facebook answers. Nothing for any other query.
std::optional<std::vector<std::string>> GraphMeFields(const std::string& query);

}  // namespace eng

#pragma once
// Facebook: initialisation, login with read permissions, the current access token and graph
// queries.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/DeferredAnswers.h"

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

// No Facebook on the desktop: logins fail with an error text unless a user is simulated.
class DesktopFacebookClient : public FacebookClient {
public:
    struct User {
        std::string accessToken;
        std::map<std::string, std::string> fields;  // what "/me" answers
    };

    explicit DesktopFacebookClient(MainThreadQueue* queue = nullptr) : answers_(queue) {}
    void SimulateUser(User user);

    void Init(std::function<void()> onInitComplete) override;
    bool IsLoggedIn() const override { return loggedIn_; }
    std::optional<FacebookAccessToken> CurrentAccessToken() const override;
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const std::optional<FacebookLoginResult>&)> done) override;
    void GraphQuery(const std::string& query, FacebookHttpMethod method, const std::map<std::string, std::string>& formData,
                    std::function<void(const FacebookGraphResult&)> done) override;

private:
    DeferredAnswers answers_;
    std::optional<User> user_;
    std::vector<std::string> granted_;
    bool loggedIn_ = false;
};

}  // namespace eng

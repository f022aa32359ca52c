#pragma once
// Google Play Games sign-in: the signed-in player, a server auth code for the back-end to
// link the account, the player's name and e-mail.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/DeferredAnswers.h"

namespace eng {

struct PlayGamesConfig {
    std::vector<std::string> oauthScopes;
    bool requestEmail = false;
    bool requestServerAuthCode = false;
    bool forceRefreshToken = false;
    bool requestIdToken = false;
};

class SocialSignIn {
public:
    virtual ~SocialSignIn() = default;
    virtual void Initialize(const PlayGamesConfig& config) = 0;
    virtual void SetDebugLogging(bool on) = 0;
    virtual void Activate() = 0;  // becomes the platform's social sign-in
    virtual void Authenticate(std::function<void(bool success)> done) = 0;
    virtual bool IsAuthenticated() const = 0;
    // A secret: pass it to the back-end, never to the log.
    virtual std::string GetServerAuthCode() = 0;
    virtual std::string UserDisplayName() const = 0;
    virtual std::string UserEmail() const = 0;
};

// No Google Play Games on the desktop: sign-in answers false unless an account is simulated.
class DesktopSocialSignIn : public SocialSignIn {
public:
    struct Account {
        std::string displayName;
        std::string email;
        std::string serverAuthCode;
    };

    explicit DesktopSocialSignIn(MainThreadQueue* queue = nullptr) : answers_(queue) {}
    void SimulateAccount(Account account);

    void Initialize(const PlayGamesConfig& config) override;
    void SetDebugLogging(bool on) override { debugLogging_ = on; }
    void Activate() override;
    void Authenticate(std::function<void(bool success)> done) override;
    bool IsAuthenticated() const override { return authenticated_; }
    std::string GetServerAuthCode() override;
    std::string UserDisplayName() const override;
    std::string UserEmail() const override;

private:
    DeferredAnswers answers_;
    PlayGamesConfig config_;
    std::optional<Account> account_;
    bool debugLogging_ = false;
    bool authenticated_ = false;
};

}  // namespace eng

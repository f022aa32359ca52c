#pragma once
// Google Play Games sign-in: the signed-in player, a server auth code for the back-end to
// link the account, the player's name and e-mail.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/DeferredAnswers.h"
#include "engine/platform/DesktopSignIn.h"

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

// Google Play Games on the desktop. The first sign-in asks the player who they are (SetAsk: the
// game's dialog) and has the identity provider (SetIssue: the game's back-end) issue a server
// auth code for that player; later sign-ins of the run ask no more and fetch a fresh code, as
// the real sign-in stays signed in. A cancelled question, a provider that issues nothing, or no
// way to ask answers false. A test may simulate the player instead: nobody is asked, and the
// simulated code is handed out as it is.
//   DesktopSocialSignIn google(&scene.mainThread());
//   google.SetAsk(...); google.SetIssue(...);
//   google.Authenticate([](bool ok) { ... });
class DesktopSocialSignIn : public SocialSignIn {
public:
    struct Account {
        std::string displayName;
        std::string email;
        std::string serverAuthCode;  // a secret
    };

    explicit DesktopSocialSignIn(MainThreadQueue* queue = nullptr) : answers_(queue) {}
    void SimulateAccount(Account account);
    void SetAsk(SignInAsk ask) { ask_ = std::move(ask); }
    void SetIssue(SignInIssue issue) { issue_ = std::move(issue); }

    void Initialize(const PlayGamesConfig& config) override;
    void SetDebugLogging(bool on) override { debugLogging_ = on; }
    void Activate() override;
    void Authenticate(std::function<void(bool success)> done) override;
    bool IsAuthenticated() const override { return authenticated_; }
    std::string GetServerAuthCode() override;
    std::string UserDisplayName() const override;
    std::string UserEmail() const override;

private:
    // The player is known: get a code for them (or take the simulated one).
    void SignIn(const SignInAnswer& who, std::function<void(bool)> done);
    void Finish(bool success, std::function<void(bool)> done);

    DeferredAnswers answers_;
    PlayGamesConfig config_;
    SignInAsk ask_;
    SignInIssue issue_;
    std::optional<Account> account_;  // the signed-in (or simulated) player
    bool simulated_ = false;
    bool debugLogging_ = false;
    bool authenticated_ = false;
    bool signingIn_ = false;  // one sign-in at a time
};

}  // namespace eng

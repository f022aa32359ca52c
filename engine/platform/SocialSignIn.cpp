#include "engine/platform/SocialSignIn.h"

#include "engine/core/Log.h"

namespace eng {

void DesktopSocialSignIn::SimulateAccount(Account account) {
    account_ = std::move(account);
    simulated_ = true;
}

void DesktopSocialSignIn::Initialize(const PlayGamesConfig& config) {
    config_ = config;
    Log::Info("SocialSignIn: Google Play Games on the desktop signs in through the game's own dialog");
}

void DesktopSocialSignIn::Activate() {}

void DesktopSocialSignIn::Authenticate(std::function<void(bool success)> done) {
    if (debugLogging_) Log::Info("SocialSignIn: authenticating the local player");
    if (signingIn_) {
        Log::Warning("SocialSignIn.Authenticate: a sign-in is already under way; this one answers false");
        answers_([done = std::move(done)] {
            if (done) done(false);
        });
        return;
    }
    signingIn_ = true;
    if (account_) {
        SignIn(SignInAnswer{account_->displayName, account_->email}, std::move(done));
        return;
    }
    if (!ask_) {
        Log::Info("SocialSignIn.Authenticate: no way to ask the player here; not signed in");
        Finish(false, std::move(done));
        return;
    }
    SignInQuestion question;
    question.kind = SignInKind::Google;
    question.title = "Google Play Games";
    question.message = "Sign in to Catwalk with your Google account.";
    ask_(question, [this, done = std::move(done)](const std::optional<SignInAnswer>& who) mutable {
        if (!who) {
            Log::Info("SocialSignIn: the player cancelled the sign-in");
            Finish(false, std::move(done));
            return;
        }
        SignIn(*who, std::move(done));
    });
}

void DesktopSocialSignIn::SignIn(const SignInAnswer& who, std::function<void(bool)> done) {
    if (simulated_ || !issue_) {
        // A test's simulated player brings its own code.
        Finish(simulated_, std::move(done));
        return;
    }
    issue_(SignInKind::Google, who, [this, who, done = std::move(done)](const std::optional<SignInIdentity>& identity) mutable {
        if (!identity) {
            Log::Warning("SocialSignIn: no server auth code was issued; not signed in");
            Finish(false, std::move(done));
            return;
        }
        account_ = Account{identity->name.empty() ? who.name : identity->name,
                           identity->email.empty() ? who.email : identity->email, identity->credential};
        Finish(true, std::move(done));
    });
}

void DesktopSocialSignIn::Finish(bool success, std::function<void(bool)> done) {
    answers_([this, success, done = std::move(done)] {
        signingIn_ = false;
        authenticated_ = success || authenticated_;
        if (done) done(success);
    });
}

std::string DesktopSocialSignIn::GetServerAuthCode() {
    if (!authenticated_ || !config_.requestServerAuthCode || !account_) return {};
    return account_->serverAuthCode;
}

std::string DesktopSocialSignIn::UserDisplayName() const {
    return authenticated_ && account_ ? account_->displayName : std::string();
}

std::string DesktopSocialSignIn::UserEmail() const {
    return authenticated_ && config_.requestEmail && account_ ? account_->email : std::string();
}

}  // namespace eng

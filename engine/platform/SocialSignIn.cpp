#include "engine/platform/SocialSignIn.h"

#include "engine/core/Log.h"

namespace eng {

void DesktopSocialSignIn::SimulateAccount(Account account) { account_ = std::move(account); }

void DesktopSocialSignIn::Initialize(const PlayGamesConfig& config) {
    config_ = config;
    Log::Info("SocialSignIn: Google Play Games is not available on the desktop");
}

void DesktopSocialSignIn::Activate() {}

void DesktopSocialSignIn::Authenticate(std::function<void(bool success)> done) {
    if (debugLogging_) Log::Info("SocialSignIn: authenticating the local player");
    answers_([this, done = std::move(done)] {
        authenticated_ = account_.has_value();
        if (done) done(authenticated_);
    });
}

std::string DesktopSocialSignIn::GetServerAuthCode() {
    if (!authenticated_ || !config_.requestServerAuthCode) return {};
    return account_->serverAuthCode;
}

std::string DesktopSocialSignIn::UserDisplayName() const { return authenticated_ ? account_->displayName : std::string(); }

std::string DesktopSocialSignIn::UserEmail() const {
    return authenticated_ && config_.requestEmail ? account_->email : std::string();
}

}  // namespace eng

#include "online/PlayFabWrappers.h"

void PlayFabWrappers::Awake() {
    // Filled with the back-end session work.
}

void PlayFabWrappers::DoLogin() {
    // Filled with the back-end session work.
}

void PlayFabWrappers::FBLog(const std::string& /*message*/, bool /*isError*/) {
    // Filled with the back-end session work.
}

bool PlayFabWrappers::IsLoggedIn() const {
    // Filled with the back-end session work.
    return false;
}

void PlayFabWrappers::SetupGooglePlay() {
    // Filled with the back-end session work.
}

void PlayFabWrappers::SetupFacebook() {
    // Filled with the back-end session work.
}

bool PlayFabWrappers::CheckLoggedIn() {
    // Filled with the back-end session work.
    return false;
}

void PlayFabWrappers::LogErrorAnswer(const std::string& /*errorName*/, const ClientModels::BackendError& /*error*/) {
    // Filled with the back-end session work.
}

void PlayFabWrappers::OnLoginSuccessCallback(const ClientModels::LoginResult& /*result*/) {
    // Filled with the back-end session work.
}

void PlayFabWrappers::OnLoginFailureCallback(const ClientModels::BackendError& /*error*/) {
    // Filled with the back-end session work.
}

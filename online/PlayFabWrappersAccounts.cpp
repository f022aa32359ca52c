#include "online/PlayFabWrappers.h"

void PlayFabWrappers::LinkGoogleAccount() {
    // Filled with the account-linking work.
}

void PlayFabWrappers::UnlinkGoogleAccount() {
    // Filled with the account-linking work.
}

void PlayFabWrappers::LinkFacebookAccount() {
    // Filled with the account-linking work.
}

void PlayFabWrappers::UnlinkFacebookAccount() {
    // Filled with the account-linking work.
}

void PlayFabWrappers::DoGetAccountInfo(const std::string& /*accountID*/) {
    // Filled with the account-linking work.
}

void PlayFabWrappers::DoRequestPlayerProfile(const std::string& /*accountID*/) {
    // Filled with the account-linking work.
}

void PlayFabWrappers::UpdateDisplayName(const std::string& /*name*/) {
    // Filled with the account-linking work.
}

void PlayFabWrappers::UpdateContactEmail(const std::string& /*email*/) {
    // Filled with the account-linking work.
}

void PlayFabWrappers::OnFacebookLoggedIn(const std::optional<eng::FacebookLoginResult>& /*result*/) {
    // Filled with the account-linking work.
}

void PlayFabWrappers::GetFacebookInfo(const eng::FacebookGraphResult& /*result*/) {
    // Filled with the account-linking work.
}

void PlayFabWrappers::OnLinkGoogleAccountResult(const ClientModels::LinkGoogleAccountResult& /*result*/) {
    // Filled with the account-linking work.
}

void PlayFabWrappers::OnLinkFacebookAccountResult(const ClientModels::LinkFacebookAccountResult& /*result*/) {
    // Filled with the account-linking work.
}

void PlayFabWrappers::OnAccountInfoResult(const ClientModels::GetAccountInfoResult& /*result*/) {
    // Filled with the account-linking work.
}

void PlayFabWrappers::OnPlayerProfileResult(const ClientModels::GetPlayerProfileResult& /*result*/) {
    // Filled with the account-linking work.
}

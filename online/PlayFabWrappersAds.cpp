#include "online/PlayFabWrappers.h"

void PlayFabWrappers::ShowRewardedVideoAd(const std::string& /*placementName*/) {
    // Filled with the rewarded-video work.
}

bool PlayFabWrappers::IsRewardedVideoAvailable() const {
    // Filled with the rewarded-video work.
    return false;
}

void PlayFabWrappers::SetAdsPaused(bool /*isPaused*/) {
    // Filled with the rewarded-video work.
}

void PlayFabWrappers::SetupAds() {
    // Filled with the rewarded-video work.
}

void PlayFabWrappers::OnRewardedVideoRewarded(const eng::AdPlacement& /*placement*/) {
    // Filled with the rewarded-video work.
}

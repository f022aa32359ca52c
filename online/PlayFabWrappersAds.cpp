#include "engine/core/Log.h"
#include "engine/platform/RewardedVideoAds.h"
#include "game/GameServices.h"
#include "online/PlayFabWrappers.h"

namespace {

// The ad network sees one user for every player.
constexpr const char* kAdUserId = "TestAdUserID";

}  // namespace

void PlayFabWrappers::ShowRewardedVideoAd(const std::string& placementName) {
    if (eng::RewardedVideoAds* ads = services ? services->ads : nullptr)
        ads->ShowRewardedVideo(placementName);
    else
        eng::Log::Error("ShowRewardedVideoAd: no ad network, no video for " + placementName);
}

bool PlayFabWrappers::IsRewardedVideoAvailable() const {
    const eng::RewardedVideoAds* ads = services ? services->ads : nullptr;
    return ads && ads->IsRewardedVideoAvailable();
}

void PlayFabWrappers::SetAdsPaused(bool isPaused) {
    if (eng::RewardedVideoAds* ads = services ? services->ads : nullptr) ads->OnApplicationPause(isPaused);
}

void PlayFabWrappers::SetupAds() {
    eng::RewardedVideoAds* ads = services ? services->ads : nullptr;
    if (!ads) {
        eng::Log::Warning("SetupAds: no ad network, rewarded videos are off");
        return;
    }
    ads->Init(IronSourceAppKeyAndroid, {eng::AdUnit::RewardedVideo});
    ads->SetUserId(kAdUserId);
    ads->ValidateIntegration();
    eng::Ref<PlayFabWrappers> self(this);
    ads->onRewardedVideoRewarded.Subscribe([self](const eng::AdPlacement& placement) {
        if (PlayFabWrappers* wrapper = self.get()) wrapper->OnRewardedVideoRewarded(placement);
    });
}

void PlayFabWrappers::OnRewardedVideoRewarded(const eng::AdPlacement& placement) {
    eng::Log::Info("RewardedVideoAdRewardedEvent: placement " + placement.name);
    onRewardedVideoAdSuccess.Raise(placement.name);
}

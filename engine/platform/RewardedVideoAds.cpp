#include "engine/platform/RewardedVideoAds.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace eng {

void DesktopRewardedVideoAds::Init(const std::string&, const std::vector<AdUnit>& adUnits) {
    initialized_ = std::find(adUnits.begin(), adUnits.end(), AdUnit::RewardedVideo) != adUnits.end();
    Log::Info(Cat("RewardedVideoAds: simulated network initialised, rewarded video ", initialized_));
}

void DesktopRewardedVideoAds::ValidateIntegration() { Log::Info("RewardedVideoAds: simulated network, nothing to validate"); }

void DesktopRewardedVideoAds::ShowRewardedVideo(const std::string& placementName) {
    if (!initialized_) {
        Log::Warning(Cat("RewardedVideoAds: no video for placement ", placementName, ", the network is not initialised"));
        return;
    }
    Log::Info(Cat("RewardedVideoAds: showing a simulated video for placement ", placementName));
    if (!grantsRewards_) return;
    answers_([this, placementName] { onRewardedVideoRewarded.Raise(AdPlacement{placementName}); });
}

}  // namespace eng

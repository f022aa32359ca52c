/*
 * Connects the game to its rewarded-video network. ReadAdNetworkKeys fills the two application
 * keys from settings text; SetupAds checks the Android one, starts the network with it and
 * subscribes to its rewards, which go out as onRewardedVideoAdSuccess with the placement name. The
 * keys therefore have to be read before SetupAds runs. The network is looked up through services
 * at the time of a call, and without one the methods do nothing, log a line or answer false.
 */
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/RewardedVideoAds.h"
#include "game/GameServices.h"
#include "online/PlayFabWrappers.h"

namespace {

// The ad network sees one user for every player.
constexpr const char* kAdUserId = "TestAdUserID";

}  // namespace

// "1a2b3c4d" passes; "1A2B3C4D" fails on its capital A, and the empty text that ReadAdNetworkKeys
// stores for a missing entry fails on its length.
bool PlayFabWrappers::IsValidAdAppKey(const std::string& key) {
    if (key.size() != 8) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

void PlayFabWrappers::ReadAdNetworkKeys(std::string_view settingsJson) {
    // The false turns exceptions off, so malformed text comes back as a discarded value, and the
    // early return leaves both keys as they were.
    const nlohmann::json doc = nlohmann::json::parse(settingsJson, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        eng::Log::Error("PlayFabWrappers: the ad network settings are not a JSON object; rewarded videos are off");
        return;
    }
    // A missing or non-string entry reads as empty text, so a valid object overwrites both keys
    // even when it holds neither.
    auto text = [&doc](const char* key) {
        auto it = doc.find(key);
        return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    IronSourceAppKeyAndroid = text("IronSourceAppKeyAndroid");
    IronSourceAppKeyiOS = text("IronSourceAppKeyiOS");
}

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
    // The key is configuration (content/services/AdNetwork.json); a network started with a
    // wrong one would never fill, so it is not started at all.
    if (!IsValidAdAppKey(IronSourceAppKeyAndroid)) {
        eng::Log::Error("SetupAds: the ad network's application key is not 8 lower-case hexadecimal digits; rewarded "
                        "videos are off");
        return;
    }
    ads->Init(IronSourceAppKeyAndroid, {eng::AdUnit::RewardedVideo});
    ads->SetUserId(kAdUserId);
    ads->ValidateIntegration();
    // The handler reaches the wrapper through this reference and tests it for null, so a reward
    // that arrives when it yields nothing is dropped.
    eng::Ref<PlayFabWrappers> self(this);
    ads->onRewardedVideoRewarded.Subscribe([self](const eng::AdPlacement& placement) {
        if (PlayFabWrappers* wrapper = self.get()) wrapper->OnRewardedVideoRewarded(placement);
    });
}

void PlayFabWrappers::OnRewardedVideoRewarded(const eng::AdPlacement& placement) {
    eng::Log::Info("RewardedVideoAdRewardedEvent: placement " + placement.name);
    onRewardedVideoAdSuccess.Raise(placement.name);
}

#pragma once
// The rewarded-video ad network: initialise, show a video for a placement, and hear back when
// the reward is granted. A video closed early or failing to play sends nothing back.

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/platform/DeferredAnswers.h"

namespace eng {

enum class AdUnit { RewardedVideo };

struct AdPlacement {
    std::string name;
};

class RewardedVideoAds {
public:
    virtual ~RewardedVideoAds() = default;
    virtual void Init(const std::string& appKey, const std::vector<AdUnit>& adUnits) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void ValidateIntegration() = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo(const std::string& placementName) = 0;
    virtual void OnApplicationPause(bool paused) = 0;

    Event<const AdPlacement&> onRewardedVideoRewarded;
};

// A simulated network: after Init a video is always ready, and showing one grants its reward
// in a later frame (or, with SetGrantsRewards(false), is closed early and grants nothing).
class DesktopRewardedVideoAds : public RewardedVideoAds {
public:
    explicit DesktopRewardedVideoAds(MainThreadQueue* queue = nullptr) : answers_(queue) {}
    void SetGrantsRewards(bool grants) { grantsRewards_ = grants; }

    void Init(const std::string& appKey, const std::vector<AdUnit>& adUnits) override;
    void SetUserId(const std::string& userId) override { userId_ = userId; }
    void ValidateIntegration() override;
    bool IsRewardedVideoAvailable() const override { return initialized_; }
    void ShowRewardedVideo(const std::string& placementName) override;
    void OnApplicationPause(bool paused) override { paused_ = paused; }

    const std::string& UserId() const { return userId_; }
    bool IsPaused() const { return paused_; }

private:
    DeferredAnswers answers_;
    std::string userId_;
    bool initialized_ = false;
    bool grantsRewards_ = true;
    bool paused_ = false;
};

}  // namespace eng

#pragma once
// The rewarded-video ad network: initialise, show a video for a placement, and hear back when
// the reward is granted. A video closed early or failing to play sends nothing back.
//
// On the desktop, DesktopRewardedVideoAds shows a video screen of its own over the game (a
// dialog with a countdown and a CLOSE button): watched to the end it grants the placement's
// reward in a later frame; closed early it grants nothing. Whether a video is ready is a
// setting (a network may have none to fill), and no video is ready while one is showing.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/platform/DeferredAnswers.h"
#include "engine/scene/Ref.h"

namespace eng {

class Dialog;
class Object;
class Scene;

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
    // Where a network that draws its own screens (the desktop's) shows its videos: the game's
    // main canvas. A real network shows them over the game by itself and ignores it.
    virtual void AttachUi(Scene& /*scene*/, Object& /*canvas*/) {}

    Event<const AdPlacement&> onRewardedVideoRewarded;
};

struct DesktopAdSettings {
    float videoSeconds = 5.0f;  // how long a video plays
    bool videosReady = true;    // false: the network never has a video to show
};

class DesktopRewardedVideoAds : public RewardedVideoAds {
public:
    explicit DesktopRewardedVideoAds(MainThreadQueue* queue = nullptr, DesktopAdSettings settings = {});
    ~DesktopRewardedVideoAds() override;

    void Init(const std::string& appKey, const std::vector<AdUnit>& adUnits) override;
    void SetUserId(const std::string& userId) override { userId_ = userId; }
    void ValidateIntegration() override;
    // Initialised, ready by the settings, a screen to show it on, and none showing now.
    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo(const std::string& placementName) override;
    void OnApplicationPause(bool paused) override { paused_ = paused; }
    void AttachUi(Scene& scene, Object& canvas) override;

    DesktopAdSettings& settings() { return settings_; }
    const std::string& UserId() const { return userId_; }
    const std::string& AppKey() const { return appKey_; }
    bool IsPaused() const { return paused_; }
    bool IsInitialized() const { return initialized_; }
    // The video screen on show, or null.
    Dialog* videoScreen() const;

    static constexpr const char* kCloseButton = "close";

private:
    DeferredAnswers answers_;
    DesktopAdSettings settings_;
    std::string appKey_;
    std::string userId_;
    bool initialized_ = false;
    bool paused_ = false;
    Scene* scene_ = nullptr;
    Ref<Object> canvas_;
    Ref<Dialog> showing_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace eng

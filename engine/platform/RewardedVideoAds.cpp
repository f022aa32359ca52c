#include "engine/platform/RewardedVideoAds.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/ui/Dialog.h"

namespace eng {

DesktopRewardedVideoAds::DesktopRewardedVideoAds(MainThreadQueue* queue, DesktopAdSettings settings)
    : answers_(queue), settings_(settings) {}

// A video still on show answers into nothing (alive_).
DesktopRewardedVideoAds::~DesktopRewardedVideoAds() = default;

void DesktopRewardedVideoAds::Init(const std::string& appKey, const std::vector<AdUnit>& adUnits) {
    appKey_ = appKey;
    initialized_ = std::find(adUnits.begin(), adUnits.end(), AdUnit::RewardedVideo) != adUnits.end();
    Log::Info(Cat("RewardedVideoAds: desktop network initialised, rewarded video ", initialized_, ", videos ",
                  settings_.videosReady ? "ready" : "never ready"));
}

void DesktopRewardedVideoAds::ValidateIntegration() {
    Log::Info(Cat("RewardedVideoAds: integration check: app key ", appKey_.empty() ? "missing" : "set", ", user id ",
                  userId_.empty() ? "missing" : userId_, ", rewarded video ", initialized_ ? "initialised" : "off"));
}

void DesktopRewardedVideoAds::AttachUi(Scene& scene, Object& canvas) {
    scene_ = &scene;
    canvas_ = Ref<Object>(&canvas);
}

Dialog* DesktopRewardedVideoAds::videoScreen() const { return showing_.get(); }

bool DesktopRewardedVideoAds::IsRewardedVideoAvailable() const {
    return initialized_ && settings_.videosReady && scene_ && canvas_ && !showing_;
}

void DesktopRewardedVideoAds::ShowRewardedVideo(const std::string& placementName) {
    if (!initialized_) {
        Log::Warning(Cat("RewardedVideoAds: no video for placement ", placementName, ", the network is not initialised"));
        return;
    }
    if (showing_) {
        Log::Warning(Cat("RewardedVideoAds: a video is already showing; none for placement ", placementName));
        return;
    }
    Object* canvas = canvas_.get();
    if (!settings_.videosReady || !scene_ || !canvas) {
        // As a real network that has nothing to fill: nothing plays, nothing comes back.
        Log::Warning(Cat("RewardedVideoAds: no video ready for placement ", placementName, "; no reward"));
        return;
    }
    DialogSpec ask;
    ask.title = "Sponsored video";
    ask.message = "Watch to the end for your reward.";
    ask.countdownSeconds = std::max(0.1f, settings_.videoSeconds);
    ask.countdownText = [](int secondsLeft) { return Cat("Your reward in ", secondsLeft, " s"); };
    ask.buttons = {{kCloseButton, "CLOSE", ui::ButtonRole::Secondary}};
    ask.cancelId = kCloseButton;
    Log::Info(Cat("RewardedVideoAds: showing a video for placement ", placementName));
    std::weak_ptr<int> alive = alive_;
    Dialog& dialog = Dialog::Open(*scene_, *canvas, ask, [this, alive, placementName](const DialogResult& result) {
        if (!alive.lock()) return;
        showing_ = Ref<Dialog>();
        if (!result.timedOut) {
            Log::Info(Cat("RewardedVideoAds: the video for placement ", placementName, " was closed early; no reward"));
            return;
        }
        Log::Info(Cat("RewardedVideoAds: the video for placement ", placementName, " was watched to the end"));
        answers_([this, placementName] { onRewardedVideoRewarded.Raise(AdPlacement{placementName}); });
    });
    showing_ = Ref<Dialog>(&dialog);
}

}  // namespace eng

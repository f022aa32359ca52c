#pragma once
// The outside services the game talks to, owned by the program (or a test fixture) and handed
// to the components that need them by the scene builder. Every pointer may be null where a
// service does not exist; callers check before use.

namespace eng {
class Device;
class FacebookClient;
class InAppPurchases;
class LocalNotifications;
class PreferenceStore;
class PushMessaging;
class RewardedVideoAds;
class SocialSignIn;
}  // namespace eng

class BackendClient;

struct GameServices {
    eng::Device* device = nullptr;                      // vibration, version, identity, pause/focus
    eng::PreferenceStore* preferences = nullptr;        // the local save
    BackendClient* backend = nullptr;                   // the game back-end
    eng::SocialSignIn* socialSignIn = nullptr;          // Google Play Games
    eng::FacebookClient* facebook = nullptr;
    eng::RewardedVideoAds* ads = nullptr;
    eng::InAppPurchases* purchases = nullptr;
    eng::LocalNotifications* notifications = nullptr;
    eng::PushMessaging* push = nullptr;
};

#pragma once
// The one component through which the game reaches its back-end and the outside services tied
// to the player's back-end account (Google Play Games, Facebook, the rewarded-video network).
// Every operation returns at once; answers come back on the main thread in a later frame and
// are raised as the events below. Nothing waits for an answer. Coinz, statistics and user-data
// writes made while logged in are kept in the player's store until answered; those an answer
// never settled are sent again after the next login, before onLoginSuccess is raised
// (PlayFabWrappersOutbox.h).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/platform/DesktopSignIn.h"
#include "engine/scene/Component.h"
#include "online/BackendTypes.h"
#include "online/PlayFabRecords.h"
#include "online/PlayFabWrappersOutbox.h"
#include "wardrobe/ClothingCatalog.h"

namespace eng {
struct AdPlacement;
struct FacebookGraphResult;
struct FacebookLoginResult;
}  // namespace eng

class BackendClient;
struct GameServices;

class PlayFabWrappers : public eng::Component {
public:
    // Configuration: the ad network's application keys (8 lower-case hexadecimal characters),
    // set by the scene builder from the program's settings.
    std::string IronSourceAppKeyAndroid;
    std::string IronSourceAppKeyiOS;  // no operation reads it
    std::string curTitleDataVersion;  // "TitleDataVersion" of the last full title-data answer
    std::string catalogVersion;       // a scene setting; may be empty

    // --- events, in declaration order; subscribers add themselves once at their start-up ---
    eng::Event<bool, const std::string&, const std::optional<eng::DateTime>&> onLoginSuccess;  // newPlayer, accountID, lastLoginTime
    eng::Event<const std::string&> onLoginFailure;  // the error report
    eng::Event<const TitleDataMap&> onGotTitleData;
    eng::Event<const std::string&> onGotTitleDataError;
    eng::Event<const AccountInfoRecord&> onGotAccountInfo;
    eng::Event<const std::map<std::string, std::string>&> onGotFacebookInfo;  // "id", "name", "email" where present
    eng::Event<const PlayerProfileRecord&> onGotPlayerProfile;
    eng::Event<const std::string&> onGotPlayerProfileError;
    eng::Event<const UserDataMap&> onGotUserData;
    eng::Event<const std::string&> onGotUserDataError;
    eng::Event<uint32_t> onUpdateUserData;  // data version
    eng::Event<const std::string&> onUpdateUserDataError;
    eng::Event<const StatisticsMap&> onGotStatistics;
    eng::Event<> onLinkGoogleAccount;
    eng::Event<const std::string&> onLinkGoogleAccountError;
    eng::Event<> onLinkFacebookAccount;
    eng::Event<const std::string&> onLinkFacebookAccountError;
    eng::Event<const std::string&, const LeaderboardPage&> onGotLeaderboardAroundPlayer;        // scoreName, page
    eng::Event<const std::string&, const LeaderboardPage&> onGotFriendLeaderboardAroundPlayer;  // scoreName, page
    eng::Event<const CatalogContents&> onGotCatalogItems;
    eng::Event<const std::string&, const CatalogContents&> onGotStoreItems;  // storeId, store
    eng::Event<const InventoryMap&, const CurrencyBalanceMap&> onUserInventoryResult;
    eng::Event<const std::string&> onUserInventoryError;
    eng::Event<const std::string&, int32_t> modifyVirtualCurrencyResult;  // vcType, balance (-1 failed)
    eng::Event<> onPurchaseItemResult;
    eng::Event<const std::string&> onPurchaseItemError;
    eng::Event<const std::string&> onRewardedVideoAdSuccess;  // placementName

    // Platform services (set by the scene builder; not owned). The back-end client is
    // services->backend.
    const GameServices* services = nullptr;
    // The title id that logins name; the back-end refuses any other (configuration).
    std::string titleId = "CATWALK";

    // --- Session and request pattern (PlayFabWrappers.cpp) ---
    void Awake() override;  // Google Play Games, Facebook and ad network set-up, before any login
    void DoLogin();
    void FBLog(const std::string& message, bool isError);
    // Whether the back-end client holds a login.
    bool IsLoggedIn() const;

    // --- Title data, catalog and stores (PlayFabWrappersTitleData.cpp) ---
    void DoRequestTitleData();
    void CheckForNewTitleData();
    void DoRequestCatalog();
    void DoRequestStores(const std::string& storeId1, const std::string& storeId2);

    // --- User data, statistics and leaderboards (PlayFabWrappersUserData.cpp) ---
    void DoRequestUserData();
    void DoUpdateUserData(const std::map<std::string, std::string>& data);
    void UpdateLeaderboardScore(const std::string& scoreName, double score);
    void UpdateStatisticInt(const std::string& statName, int32_t count);
    void GetMyStatistics();
    void GetLeaderboardAroundPlayer(const std::string& scoreName, int32_t maxResults);
    void GetFriendLeaderboardAroundPlayer(const std::string& scoreName, int32_t maxResults);

    // --- Currency, inventory, purchases and analytics (PlayFabWrappersCurrency.cpp) ---
    void DoRequestUserInventory();
    void AddVirtualCurrency(const std::string& vcType, int32_t amount);
    void SubtractVirtualCurrency(const std::string& vcType, int32_t amount);
    void PurchaseItem(const std::string& itemId, const std::string& storeId, const std::string& vcType, int32_t amount);
    void CustomAnalyticEvent(const std::string& eventName, const AnalyticsBody& data);

    // --- Account linking and profile (PlayFabWrappersAccounts.cpp) ---
    void LinkGoogleAccount();
    void UnlinkGoogleAccount();
    void LinkFacebookAccount();
    void UnlinkFacebookAccount();
    void DoGetAccountInfo(const std::string& accountID);
    void DoRequestPlayerProfile(const std::string& accountID);
    void UpdateDisplayName(const std::string& name);
    void UpdateContactEmail(const std::string& email);
    void OnFacebookLoggedIn(const std::optional<eng::FacebookLoginResult>& result);
    void GetFacebookInfo(const eng::FacebookGraphResult& result);
    // The desktop's Google and Facebook sign-ins get their credentials here: the back-end issues
    // a signed server auth code or access token for the player the sign-in dialog named. done
    // gets nothing (after a log line) without a login or when the back-end refuses.
    void IssueDesktopSignIn(eng::SignInKind kind, const eng::SignInAnswer& who,
                            std::function<void(std::optional<eng::SignInIdentity>)> done);

    // --- Store receipts and push registration (PlayFabWrappersPurchases.cpp) ---
    // The back-end's validate-Google-Play-purchase call (the coin store's). No entry line and no
    // guard: without a login the back-end client answers the error. onResult() or onError(the
    // error report) later, on the main thread, while the wrapper exists.
    void ValidateGooglePlayPurchase(const std::string& currencyCode, std::optional<uint32_t> purchasePrice,
                                    const std::string& receiptJson, const std::string& signature,
                                    std::function<void()> onResult, std::function<void(const std::string&)> onError);
    // The back-end's Android push registration of a device token (the notification controller's).
    void AndroidDevicePushNotificationRegistration(const std::string& deviceToken, std::function<void()> onResult,
                                                   std::function<void(const std::string&)> onError);

    // --- Rewarded video ads (PlayFabWrappersAds.cpp) ---
    void ShowRewardedVideoAd(const std::string& placementName);
    // Whether the ad network has a video ready (asked before offering one).
    bool IsRewardedVideoAvailable() const;
    // Passes the application's pause and resume on to the ad network.
    void SetAdsPaused(bool isPaused);
    // The two application keys from the ad network's settings (content/services/AdNetwork.json:
    // "IronSourceAppKeyAndroid", "IronSourceAppKeyiOS"); never throws: what does not read leaves
    // a key empty, which SetupAds then refuses (with an error line).
    void ReadAdNetworkKeys(std::string_view settingsJson);
    static bool IsValidAdAppKey(const std::string& key);  // 8 lower-case hexadecimal digits

private:
    // A callback that reaches this wrapper only while it exists: an answer may arrive after the
    // wrapper is gone. fn is called as fn(wrapper, argument).
    template <typename Arg, typename Fn>
    std::function<void(const Arg&)> Guarded(Fn fn) {
        eng::Ref<PlayFabWrappers> self(this);
        return [self, fn = std::move(fn)](const Arg& arg) {
            if (PlayFabWrappers* wrapper = self.get()) fn(*wrapper, arg);
        };
    }
    // The back-end client, or null (after an error line naming the operation) without one.
    BackendClient* Backend(const char* operation) const;

    // --- Session helpers (PlayFabWrappers.cpp) ---
    void SetupGooglePlay();
    void SetupFacebook();
    // The logged-in guard: false, after "Not logged into PlayFab, aborting...", without a login.
    bool CheckLoggedIn();
    // The error callback's lines: errorName (when not empty), then the error report, as errors.
    void LogErrorAnswer(const std::string& errorName, const ClientModels::BackendError& error);
    void OnLoginSuccessCallback(const ClientModels::LoginResult& result);
    void OnLoginFailureCallback(const ClientModels::BackendError& error);

    // --- Title data helpers (PlayFabWrappersTitleData.cpp) ---
    void OnTitleDataResult(const ClientModels::GetTitleDataResult& result);
    void OnTitleDataError(const ClientModels::BackendError& error);
    void OnGetCatalogItems(const ClientModels::GetCatalogItemsResult& result);
    void OnGetStoreItems(const ClientModels::GetStoreItemsResult& result);
    // "Cost" of an item: the "CZ" price in "N0", else "$" + the "RM" price / 100 in "N2"; none
    // without either.
    static std::optional<std::string> CostText(const ClientModels::PriceMap& virtualCurrencyPrices);

    // --- User data helpers (PlayFabWrappersUserData.cpp) ---
    void OnUserDataResult(const ClientModels::GetUserDataResult& result);
    void OnUpdateUserDataResult(const ClientModels::UpdateUserDataResult& result);
    // One statistic update, as both statistic operations send it; operation names the error line.
    void SendStatistic(const char* operation, const std::string& name, int32_t value);
    void OnGetStatistics(const ClientModels::GetPlayerStatisticsResult& result);
    // scoreName is the one captured with the request.
    void OnLeaderboardAroundPlayerResult(const std::string& scoreName, const ClientModels::GetLeaderboardAroundPlayerResult& result);
    void OnFriendLeaderboardAroundPlayerResult(const std::string& scoreName, const ClientModels::GetLeaderboardAroundPlayerResult& result);

    // --- Currency helpers (PlayFabWrappersCurrency.cpp) ---
    void OnUserInventoryResult(const ClientModels::GetUserInventoryResult& result);
    // vcType is the one captured with the request.
    void OnModifyVirtualCurrencyResult(const std::string& vcType, const ClientModels::ModifyUserVirtualCurrencyResult& result);

    // --- Account helpers (PlayFabWrappersAccounts.cpp) ---
    void OnLinkGoogleAccountResult(const ClientModels::LinkGoogleAccountResult& result);
    void OnLinkFacebookAccountResult(const ClientModels::LinkFacebookAccountResult& result);
    void OnAccountInfoResult(const ClientModels::GetAccountInfoResult& result);
    void OnPlayerProfileResult(const ClientModels::GetPlayerProfileResult& result);

    // --- Kept writes (PlayFabWrappersReplay.cpp) ---
    WriteOutbox Outbox() const;
    // Gives a write about to be sent its operation id (in tags) and keeps it, when a player is
    // logged in (a write the client will refuse is not kept); answers the kept id, or 0.
    int64_t KeepWrite(OutboxWrite& write, ClientModels::StringMap& tags);
    // A kept write was answered with success.
    void SettleWrite(int64_t keptId);
    // A kept write's error answer: it stays kept for the next login when WorthSendingAgain, and
    // is settled otherwise.
    void OnKeptWriteError(int64_t keptId, const ClientModels::BackendError& error);
    // After a login: this player's kept writes, one at a time in order, then `done`. A write that
    // gets no answer again ends the round; it and the rest wait for the next login.
    void ReplayKeptWrites(std::shared_ptr<const std::vector<OutboxWrite>> writes, size_t next,
                          std::function<void()> done);
    // Sends a kept write under its operation id; `answered` gets null or the error answer.
    void SendKeptWrite(const OutboxWrite& write, std::function<void(const ClientModels::BackendError*)> answered);
    // The account of the login, for the writes kept under it.
    std::string loggedInPlayer_;

    // --- Rewarded video helpers (PlayFabWrappersAds.cpp) ---
    void SetupAds();
    void OnRewardedVideoRewarded(const eng::AdPlacement& placement);
};

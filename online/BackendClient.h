#pragma once
// The game's client of its back-end: one call per back-end call the game makes. Every call
// takes a request record and two callbacks, returns at once, and later calls exactly one of
// them on the main thread, in a later frame: the result callback with the answer, or the error
// callback with an error answer. The client keeps the login: after a successful login its
// session ticket goes with every other call and IsClientLoggedIn() answers true. A call that
// needs a login, made before one, answers NotAuthenticated without reaching the service.
// Main thread only.

#include <functional>

#include "online/BackendTypes.h"

class BackendClient {
public:
    template <typename Result>
    using ResultCallback = std::function<void(const Result&)>;
    using ErrorCallback = std::function<void(const ClientModels::BackendError&)>;

    virtual ~BackendClient() = default;

    virtual bool IsClientLoggedIn() const = 0;

    // The game is ending. Calls already handed over get the transport's bounded wait to be
    // answered (their callbacks then wait in the main-thread queue, to be drained); those still
    // unanswered after it are abandoned, each with a log line, and answer ConnectionError. Later
    // calls answer ConnectionError at once. A transport that answers at once has nothing to do.
    virtual void Shutdown() {}

    virtual void LoginWithAndroidDeviceID(const ClientModels::LoginWithAndroidDeviceIDRequest& request,
        ResultCallback<ClientModels::LoginResult> onResult, ErrorCallback onError) = 0;
    virtual void GetTitleData(const ClientModels::GetTitleDataRequest& request,
        ResultCallback<ClientModels::GetTitleDataResult> onResult, ErrorCallback onError) = 0;
    virtual void GetCatalogItems(const ClientModels::GetCatalogItemsRequest& request,
        ResultCallback<ClientModels::GetCatalogItemsResult> onResult, ErrorCallback onError) = 0;
    virtual void GetStoreItems(const ClientModels::GetStoreItemsRequest& request,
        ResultCallback<ClientModels::GetStoreItemsResult> onResult, ErrorCallback onError) = 0;
    virtual void GetUserData(const ClientModels::GetUserDataRequest& request,
        ResultCallback<ClientModels::GetUserDataResult> onResult, ErrorCallback onError) = 0;
    virtual void UpdateUserData(const ClientModels::UpdateUserDataRequest& request,
        ResultCallback<ClientModels::UpdateUserDataResult> onResult, ErrorCallback onError) = 0;
    virtual void UpdatePlayerStatistics(const ClientModels::UpdatePlayerStatisticsRequest& request,
        ResultCallback<ClientModels::UpdatePlayerStatisticsResult> onResult, ErrorCallback onError) = 0;
    virtual void GetPlayerStatistics(const ClientModels::GetPlayerStatisticsRequest& request,
        ResultCallback<ClientModels::GetPlayerStatisticsResult> onResult, ErrorCallback onError) = 0;
    virtual void GetLeaderboardAroundPlayer(const ClientModels::GetLeaderboardAroundPlayerRequest& request,
        ResultCallback<ClientModels::GetLeaderboardAroundPlayerResult> onResult, ErrorCallback onError) = 0;
    virtual void GetFriendLeaderboardAroundPlayer(const ClientModels::GetFriendLeaderboardAroundPlayerRequest& request,
        ResultCallback<ClientModels::GetFriendLeaderboardAroundPlayerResult> onResult, ErrorCallback onError) = 0;
    virtual void GetUserInventory(const ClientModels::GetUserInventoryRequest& request,
        ResultCallback<ClientModels::GetUserInventoryResult> onResult, ErrorCallback onError) = 0;
    virtual void AddUserVirtualCurrency(const ClientModels::AddUserVirtualCurrencyRequest& request,
        ResultCallback<ClientModels::ModifyUserVirtualCurrencyResult> onResult, ErrorCallback onError) = 0;
    virtual void SubtractUserVirtualCurrency(const ClientModels::SubtractUserVirtualCurrencyRequest& request,
        ResultCallback<ClientModels::ModifyUserVirtualCurrencyResult> onResult, ErrorCallback onError) = 0;
    virtual void PurchaseItem(const ClientModels::PurchaseItemRequest& request,
        ResultCallback<ClientModels::PurchaseItemResult> onResult, ErrorCallback onError) = 0;
    virtual void WritePlayerEvent(const ClientModels::WriteClientPlayerEventRequest& request,
        ResultCallback<ClientModels::WriteEventResponse> onResult, ErrorCallback onError) = 0;
    virtual void GetAccountInfo(const ClientModels::GetAccountInfoRequest& request,
        ResultCallback<ClientModels::GetAccountInfoResult> onResult, ErrorCallback onError) = 0;
    virtual void GetPlayerProfile(const ClientModels::GetPlayerProfileRequest& request,
        ResultCallback<ClientModels::GetPlayerProfileResult> onResult, ErrorCallback onError) = 0;
    virtual void UpdateUserTitleDisplayName(const ClientModels::UpdateUserTitleDisplayNameRequest& request,
        ResultCallback<ClientModels::UpdateUserTitleDisplayNameResult> onResult, ErrorCallback onError) = 0;
    virtual void AddOrUpdateContactEmail(const ClientModels::AddOrUpdateContactEmailRequest& request,
        ResultCallback<ClientModels::AddOrUpdateContactEmailResult> onResult, ErrorCallback onError) = 0;
    virtual void LinkGoogleAccount(const ClientModels::LinkGoogleAccountRequest& request,
        ResultCallback<ClientModels::LinkGoogleAccountResult> onResult, ErrorCallback onError) = 0;
    virtual void UnlinkGoogleAccount(const ClientModels::UnlinkGoogleAccountRequest& request,
        ResultCallback<ClientModels::UnlinkGoogleAccountResult> onResult, ErrorCallback onError) = 0;
    virtual void LinkFacebookAccount(const ClientModels::LinkFacebookAccountRequest& request,
        ResultCallback<ClientModels::LinkFacebookAccountResult> onResult, ErrorCallback onError) = 0;
    virtual void UnlinkFacebookAccount(const ClientModels::UnlinkFacebookAccountRequest& request,
        ResultCallback<ClientModels::UnlinkFacebookAccountResult> onResult, ErrorCallback onError) = 0;
    virtual void GetDesktopSignInCredential(const ClientModels::GetDesktopSignInCredentialRequest& request,
        ResultCallback<ClientModels::GetDesktopSignInCredentialResult> onResult, ErrorCallback onError) = 0;
    virtual void ValidateGooglePlayPurchase(const ClientModels::ValidateGooglePlayPurchaseRequest& request,
        ResultCallback<ClientModels::ValidateGooglePlayPurchaseResult> onResult, ErrorCallback onError) = 0;
    virtual void AndroidDevicePushNotificationRegistration(const ClientModels::AndroidDevicePushNotificationRegistrationRequest& request,
        ResultCallback<ClientModels::AndroidDevicePushNotificationRegistrationResult> onResult, ErrorCallback onError) = 0;
};

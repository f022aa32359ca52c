#pragma once
// The one conversion between the back-end call records and the hosted service's wire format,
// shared by every transport, so the in-process path runs the same encoding as HTTP; the
// secret-free text form of records for log lines; and WireBackendClient, the BackendClient that
// every wire transport builds on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/MainThreadQueue.h"
#include "online/BackendClient.h"

namespace BackendCodec {

// The JSON body of a request.
std::string Encode(const ClientModels::LoginWithAndroidDeviceIDRequest& request);
std::string Encode(const ClientModels::GetTitleDataRequest& request);
std::string Encode(const ClientModels::GetCatalogItemsRequest& request);
std::string Encode(const ClientModels::GetStoreItemsRequest& request);
std::string Encode(const ClientModels::GetUserDataRequest& request);
std::string Encode(const ClientModels::UpdateUserDataRequest& request);
std::string Encode(const ClientModels::UpdatePlayerStatisticsRequest& request);
std::string Encode(const ClientModels::GetPlayerStatisticsRequest& request);
std::string Encode(const ClientModels::GetLeaderboardAroundPlayerRequest& request);
std::string Encode(const ClientModels::GetFriendLeaderboardAroundPlayerRequest& request);
std::string Encode(const ClientModels::GetUserInventoryRequest& request);
std::string Encode(const ClientModels::AddUserVirtualCurrencyRequest& request);
std::string Encode(const ClientModels::SubtractUserVirtualCurrencyRequest& request);
std::string Encode(const ClientModels::PurchaseItemRequest& request);
std::string Encode(const ClientModels::WriteClientPlayerEventRequest& request);
std::string Encode(const ClientModels::GetAccountInfoRequest& request);
std::string Encode(const ClientModels::GetPlayerProfileRequest& request);
std::string Encode(const ClientModels::UpdateUserTitleDisplayNameRequest& request);
std::string Encode(const ClientModels::AddOrUpdateContactEmailRequest& request);
std::string Encode(const ClientModels::LinkGoogleAccountRequest& request);
std::string Encode(const ClientModels::UnlinkGoogleAccountRequest& request);
std::string Encode(const ClientModels::LinkFacebookAccountRequest& request);
std::string Encode(const ClientModels::UnlinkFacebookAccountRequest& request);
std::string Encode(const ClientModels::GetDesktopSignInCredentialRequest& request);
std::string Encode(const ClientModels::ValidateGooglePlayPurchaseRequest& request);
std::string Encode(const ClientModels::AndroidDevicePushNotificationRegistrationRequest& request);

// An answer as JSON text with every secret (session ticket, entity token, auth codes, access
// tokens, sign-in credentials, receipts and signatures, device ids and push tokens) replaced by "***": for log lines.
std::string ToLogText(const ClientModels::LoginResult& answer);
std::string ToLogText(const ClientModels::GetTitleDataResult& answer);
std::string ToLogText(const ClientModels::GetCatalogItemsResult& answer);
std::string ToLogText(const ClientModels::GetStoreItemsResult& answer);
std::string ToLogText(const ClientModels::GetUserDataResult& answer);
std::string ToLogText(const ClientModels::UpdateUserDataResult& answer);
std::string ToLogText(const ClientModels::UpdatePlayerStatisticsResult& answer);
std::string ToLogText(const ClientModels::GetPlayerStatisticsResult& answer);
std::string ToLogText(const ClientModels::GetLeaderboardAroundPlayerResult& answer);
std::string ToLogText(const ClientModels::GetUserInventoryResult& answer);
std::string ToLogText(const ClientModels::ModifyUserVirtualCurrencyResult& answer);
std::string ToLogText(const ClientModels::PurchaseItemResult& answer);
std::string ToLogText(const ClientModels::WriteEventResponse& answer);
std::string ToLogText(const ClientModels::GetAccountInfoResult& answer);
std::string ToLogText(const ClientModels::GetPlayerProfileResult& answer);
std::string ToLogText(const ClientModels::UpdateUserTitleDisplayNameResult& answer);
std::string ToLogText(const ClientModels::AddOrUpdateContactEmailResult& answer);
std::string ToLogText(const ClientModels::LinkGoogleAccountResult& answer);
std::string ToLogText(const ClientModels::UnlinkGoogleAccountResult& answer);
std::string ToLogText(const ClientModels::LinkFacebookAccountResult& answer);
std::string ToLogText(const ClientModels::UnlinkFacebookAccountResult& answer);
std::string ToLogText(const ClientModels::GetDesktopSignInCredentialResult& answer);
std::string ToLogText(const ClientModels::ValidateGooglePlayPurchaseResult& answer);
std::string ToLogText(const ClientModels::AndroidDevicePushNotificationRegistrationResult& answer);
std::string ToLogText(const ClientModels::BackendError& error);

// The same redaction for any JSON text. Text that is not JSON is never returned as such: the
// answer is a placeholder with its length.
std::string RedactSecrets(std::string_view jsonText);

}  // namespace BackendCodec

// What a transport hands back for one call.
struct WireReply {
    long httpStatus = 0;  // 0 when no answer arrived
    std::string body;
    std::string failure;  // why no (whole) answer arrived; empty on success
    bool timedOut = false;
};

// Encodes each call with BackendCodec, hands the wire text to Exchange, decodes the reply
// (off the main thread where the transport runs elsewhere) and posts the callback to the
// main-thread queue. Keeps the login's session ticket. Malformed or cut-short answers become
// error answers ("JsonParseError", "ConnectionError", "ServiceUnavailable").
class WireBackendClient : public BackendClient {
public:
    explicit WireBackendClient(eng::MainThreadQueue& mainThread);
    ~WireBackendClient() override;

    bool IsClientLoggedIn() const override;
    // The logged-in player's id; empty before a login.
    const std::string& PlayFabId() const;

    void LoginWithAndroidDeviceID(const ClientModels::LoginWithAndroidDeviceIDRequest& request, ResultCallback<ClientModels::LoginResult> onResult,
        ErrorCallback onError) override;
    void GetTitleData(const ClientModels::GetTitleDataRequest& request, ResultCallback<ClientModels::GetTitleDataResult> onResult,
        ErrorCallback onError) override;
    void GetCatalogItems(const ClientModels::GetCatalogItemsRequest& request, ResultCallback<ClientModels::GetCatalogItemsResult> onResult,
        ErrorCallback onError) override;
    void GetStoreItems(const ClientModels::GetStoreItemsRequest& request, ResultCallback<ClientModels::GetStoreItemsResult> onResult,
        ErrorCallback onError) override;
    void GetUserData(const ClientModels::GetUserDataRequest& request, ResultCallback<ClientModels::GetUserDataResult> onResult,
        ErrorCallback onError) override;
    void UpdateUserData(const ClientModels::UpdateUserDataRequest& request, ResultCallback<ClientModels::UpdateUserDataResult> onResult,
        ErrorCallback onError) override;
    void UpdatePlayerStatistics(const ClientModels::UpdatePlayerStatisticsRequest& request, ResultCallback<ClientModels::UpdatePlayerStatisticsResult> onResult,
        ErrorCallback onError) override;
    void GetPlayerStatistics(const ClientModels::GetPlayerStatisticsRequest& request, ResultCallback<ClientModels::GetPlayerStatisticsResult> onResult,
        ErrorCallback onError) override;
    void GetLeaderboardAroundPlayer(const ClientModels::GetLeaderboardAroundPlayerRequest& request, ResultCallback<ClientModels::GetLeaderboardAroundPlayerResult> onResult,
        ErrorCallback onError) override;
    void GetFriendLeaderboardAroundPlayer(const ClientModels::GetFriendLeaderboardAroundPlayerRequest& request, ResultCallback<ClientModels::GetFriendLeaderboardAroundPlayerResult> onResult,
        ErrorCallback onError) override;
    void GetUserInventory(const ClientModels::GetUserInventoryRequest& request, ResultCallback<ClientModels::GetUserInventoryResult> onResult,
        ErrorCallback onError) override;
    void AddUserVirtualCurrency(const ClientModels::AddUserVirtualCurrencyRequest& request, ResultCallback<ClientModels::ModifyUserVirtualCurrencyResult> onResult,
        ErrorCallback onError) override;
    void SubtractUserVirtualCurrency(const ClientModels::SubtractUserVirtualCurrencyRequest& request, ResultCallback<ClientModels::ModifyUserVirtualCurrencyResult> onResult,
        ErrorCallback onError) override;
    void PurchaseItem(const ClientModels::PurchaseItemRequest& request, ResultCallback<ClientModels::PurchaseItemResult> onResult,
        ErrorCallback onError) override;
    void WritePlayerEvent(const ClientModels::WriteClientPlayerEventRequest& request, ResultCallback<ClientModels::WriteEventResponse> onResult,
        ErrorCallback onError) override;
    void GetAccountInfo(const ClientModels::GetAccountInfoRequest& request, ResultCallback<ClientModels::GetAccountInfoResult> onResult,
        ErrorCallback onError) override;
    void GetPlayerProfile(const ClientModels::GetPlayerProfileRequest& request, ResultCallback<ClientModels::GetPlayerProfileResult> onResult,
        ErrorCallback onError) override;
    void UpdateUserTitleDisplayName(const ClientModels::UpdateUserTitleDisplayNameRequest& request, ResultCallback<ClientModels::UpdateUserTitleDisplayNameResult> onResult,
        ErrorCallback onError) override;
    void AddOrUpdateContactEmail(const ClientModels::AddOrUpdateContactEmailRequest& request, ResultCallback<ClientModels::AddOrUpdateContactEmailResult> onResult,
        ErrorCallback onError) override;
    void LinkGoogleAccount(const ClientModels::LinkGoogleAccountRequest& request, ResultCallback<ClientModels::LinkGoogleAccountResult> onResult,
        ErrorCallback onError) override;
    void UnlinkGoogleAccount(const ClientModels::UnlinkGoogleAccountRequest& request, ResultCallback<ClientModels::UnlinkGoogleAccountResult> onResult,
        ErrorCallback onError) override;
    void LinkFacebookAccount(const ClientModels::LinkFacebookAccountRequest& request, ResultCallback<ClientModels::LinkFacebookAccountResult> onResult,
        ErrorCallback onError) override;
    void UnlinkFacebookAccount(const ClientModels::UnlinkFacebookAccountRequest& request, ResultCallback<ClientModels::UnlinkFacebookAccountResult> onResult,
        ErrorCallback onError) override;
    void GetDesktopSignInCredential(const ClientModels::GetDesktopSignInCredentialRequest& request, ResultCallback<ClientModels::GetDesktopSignInCredentialResult> onResult,
        ErrorCallback onError) override;
    void ValidateGooglePlayPurchase(const ClientModels::ValidateGooglePlayPurchaseRequest& request, ResultCallback<ClientModels::ValidateGooglePlayPurchaseResult> onResult,
        ErrorCallback onError) override;
    void AndroidDevicePushNotificationRegistration(const ClientModels::AndroidDevicePushNotificationRegistrationRequest& request, ResultCallback<ClientModels::AndroidDevicePushNotificationRegistrationResult> onResult,
        ErrorCallback onError) override;

    struct Session;
    using Completion = std::function<void(WireReply)>;

    // An operator call of the local back-end (AdminSetDeveloperMenu, AdminMakeFacebookFriends;
    // not part of the game's client API), with its JSON body: the embedded back-end runs it as
    // its owner, an HTTP one wants the operator key in the body's "SecretKey". done gets the
    // answer's data (or null) and, on failure, the error, on the main thread in a later frame.
    void AdminCall(const std::string& call, const std::string& bodyJson,
                   std::function<void(bool ok, const std::string& answerOrError)> done);

protected:
    // Sends one call to the service. `done` must run exactly once, on any thread.
    virtual void Exchange(const std::string& call, std::string body, const std::string& sessionTicket,
                          Completion done) = 0;
    // How an operator call goes out; by default as any call without a session.
    virtual void ExchangeAdmin(const std::string& call, std::string body, Completion done) {
        Exchange(call, std::move(body), std::string(), std::move(done));
    }

    // Sends an encoded call and arranges delivery; `decode` turns the reply into the closure that
    // runs on the main thread. Used by the call implementations.
    void Send(const char* call, bool needsSession, std::string body,
              std::function<std::function<void()>(WireReply)> decode, ErrorCallback onError);
    std::shared_ptr<Session> SessionState() const { return session_; }

private:
    eng::MainThreadQueue& mainThread_;
    std::shared_ptr<Session> session_;
};

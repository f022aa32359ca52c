#include "app/BackendSetup.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "app/Options.h"
#include "backend/Service.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "online/HttpBackendClient.h"
#include "online/LocalBackendClient.h"

namespace CM = ClientModels;

namespace {

// Every call fails in a later frame, as an unreachable back-end would, without trying to reach one.
class OfflineBackendClient : public BackendClient {
public:
    explicit OfflineBackendClient(eng::MainThreadQueue& mainThread) : mainThread_(mainThread) {}

    bool IsClientLoggedIn() const override { return false; }

#define CATWALK_OFFLINE_CALL(Name, Request, Result)                                            \
    void Name(const CM::Request&, ResultCallback<CM::Result>, ErrorCallback onError) override { \
        Fail(#Name, std::move(onError));                                                        \
    }
    CATWALK_OFFLINE_CALL(LoginWithAndroidDeviceID, LoginWithAndroidDeviceIDRequest, LoginResult)
    CATWALK_OFFLINE_CALL(GetTitleData, GetTitleDataRequest, GetTitleDataResult)
    CATWALK_OFFLINE_CALL(GetCatalogItems, GetCatalogItemsRequest, GetCatalogItemsResult)
    CATWALK_OFFLINE_CALL(GetStoreItems, GetStoreItemsRequest, GetStoreItemsResult)
    CATWALK_OFFLINE_CALL(GetUserData, GetUserDataRequest, GetUserDataResult)
    CATWALK_OFFLINE_CALL(UpdateUserData, UpdateUserDataRequest, UpdateUserDataResult)
    CATWALK_OFFLINE_CALL(UpdatePlayerStatistics, UpdatePlayerStatisticsRequest, UpdatePlayerStatisticsResult)
    CATWALK_OFFLINE_CALL(GetPlayerStatistics, GetPlayerStatisticsRequest, GetPlayerStatisticsResult)
    CATWALK_OFFLINE_CALL(GetLeaderboardAroundPlayer, GetLeaderboardAroundPlayerRequest, GetLeaderboardAroundPlayerResult)
    CATWALK_OFFLINE_CALL(GetFriendLeaderboardAroundPlayer, GetFriendLeaderboardAroundPlayerRequest,
                         GetFriendLeaderboardAroundPlayerResult)
    CATWALK_OFFLINE_CALL(GetUserInventory, GetUserInventoryRequest, GetUserInventoryResult)
    CATWALK_OFFLINE_CALL(AddUserVirtualCurrency, AddUserVirtualCurrencyRequest, ModifyUserVirtualCurrencyResult)
    CATWALK_OFFLINE_CALL(SubtractUserVirtualCurrency, SubtractUserVirtualCurrencyRequest, ModifyUserVirtualCurrencyResult)
    CATWALK_OFFLINE_CALL(PurchaseItem, PurchaseItemRequest, PurchaseItemResult)
    CATWALK_OFFLINE_CALL(WritePlayerEvent, WriteClientPlayerEventRequest, WriteEventResponse)
    CATWALK_OFFLINE_CALL(GetAccountInfo, GetAccountInfoRequest, GetAccountInfoResult)
    CATWALK_OFFLINE_CALL(GetPlayerProfile, GetPlayerProfileRequest, GetPlayerProfileResult)
    CATWALK_OFFLINE_CALL(UpdateUserTitleDisplayName, UpdateUserTitleDisplayNameRequest, UpdateUserTitleDisplayNameResult)
    CATWALK_OFFLINE_CALL(AddOrUpdateContactEmail, AddOrUpdateContactEmailRequest, AddOrUpdateContactEmailResult)
    CATWALK_OFFLINE_CALL(LinkGoogleAccount, LinkGoogleAccountRequest, LinkGoogleAccountResult)
    CATWALK_OFFLINE_CALL(UnlinkGoogleAccount, UnlinkGoogleAccountRequest, UnlinkGoogleAccountResult)
    CATWALK_OFFLINE_CALL(LinkFacebookAccount, LinkFacebookAccountRequest, LinkFacebookAccountResult)
    CATWALK_OFFLINE_CALL(UnlinkFacebookAccount, UnlinkFacebookAccountRequest, UnlinkFacebookAccountResult)
    CATWALK_OFFLINE_CALL(GetDesktopSignInCredential, GetDesktopSignInCredentialRequest, GetDesktopSignInCredentialResult)
    CATWALK_OFFLINE_CALL(ValidateGooglePlayPurchase, ValidateGooglePlayPurchaseRequest, ValidateGooglePlayPurchaseResult)
    CATWALK_OFFLINE_CALL(AndroidDevicePushNotificationRegistration, AndroidDevicePushNotificationRegistrationRequest,
                         AndroidDevicePushNotificationRegistrationResult)
#undef CATWALK_OFFLINE_CALL

private:
    void Fail(const char* call, ErrorCallback onError) {
        CM::BackendError error;
        error.Error = "ConnectionError";
        error.ErrorCode = 2;
        error.ErrorMessage = "Playing offline: this run has no game back-end";
        error.ApiEndpoint = std::string("/Client/") + call;
        mainThread_.Post([onError = std::move(onError), error = std::move(error)] {
            if (onError) onError(error);
        });
    }

    eng::MainThreadQueue& mainThread_;
};

// The embedded back-end: the client and the service it calls, which must outlive it (bases are
// made first and destroyed last).
struct ServiceHolder {
    explicit ServiceHolder(backend::ServiceSettings settings) : service(std::move(settings)) {}
    backend::Service service;
};

class EmbeddedBackendClient : private ServiceHolder, public LocalBackendClient {
public:
    EmbeddedBackendClient(eng::MainThreadQueue& mainThread, backend::ServiceSettings settings)
        : ServiceHolder(std::move(settings)), LocalBackendClient(mainThread, service) {}
    bool IsReady() const { return service.IsReady(); }
};

}  // namespace

std::unique_ptr<BackendClient> CreateOfflineBackendClient(eng::MainThreadQueue& mainThread) {
    return std::make_unique<OfflineBackendClient>(mainThread);
}

std::unique_ptr<BackendClient> CreateBackendClient(const AppOptions& options, const std::filesystem::path& dataDir,
                                                   const std::filesystem::path& contentDir,
                                                   eng::MainThreadQueue& mainThread) {
    if (options.offline) {
        if (!options.backendUrl.empty()) eng::Log::Warning("Back-end: --offline wins over --backend " + options.backendUrl);
        eng::Log::Info("Back-end: none, playing offline");
        return CreateOfflineBackendClient(mainThread);
    }
    if (!options.backendUrl.empty()) {
        HttpBackendSettings settings;
        settings.baseUrl = options.backendUrl;
        auto client = std::make_unique<HttpBackendClient>(mainThread, settings);
        eng::Log::Info("Back-end: " + client->BaseUrl());
        return client;
    }

    backend::ServiceSettings settings;
    settings.databasePath = (dataDir / "backend.db").string();
    settings.contentDir = contentDir / "backend";
    // The same key and default as catwalk-backend, so receipts of the desktop store validate.
    if (const char* key = std::getenv("CATWALK_RECEIPT_KEY")) settings.receiptKey = key;
    // The same as catwalk-backend's; without it the database keeps a random one of its own.
    if (const char* key = std::getenv("CATWALK_IDENTITY_KEY")) settings.identityKey = key;
    auto client = std::make_unique<EmbeddedBackendClient>(mainThread, settings);
    if (!client->IsReady()) {
        eng::Log::Error("Back-end: the embedded back-end could not open " + settings.databasePath + ", playing offline");
        return CreateOfflineBackendClient(mainThread);
    }
    eng::Log::Info("Back-end: embedded, database " + settings.databasePath);
    return client;
}

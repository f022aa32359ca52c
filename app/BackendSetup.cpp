/*
 * Builds the back-end side of one game run from the command-line options and hands out the clients
 * that the game calls it through. ChooseBackend settles on offline, HTTP or embedded and fills a
 * BackendChoice, whose fields then decide what MakeClient and ReceiptSigner return. Embedded
 * clients work on the service that the choice owns, so the choice has to outlive them;
 * CreateBackendClient sees to that for callers who keep no choice. Without a back-end, calls are
 * answered with an error through the main-thread queue.
 */
#include "app/BackendSetup.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "app/Options.h"
#include "backend/Service.h"
#include "backend/StoreKeys.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "online/HttpBackendClient.h"
#include "online/LocalBackendClient.h"
#include "online/PushInbox.h"

namespace CM = ClientModels;

namespace {

// Every call fails in a later frame, as an unreachable back-end would, without trying to reach one.
class OfflineBackendClient : public BackendClient {
public:
    // Keeps a reference to the queue, which must therefore outlive the client.
    explicit OfflineBackendClient(eng::MainThreadQueue& mainThread) : mainThread_(mainThread) {}

    bool IsClientLoggedIn() const override { return false; }

// Writes one override that ignores the request, drops the result callback and fails. #Name turns
// the call's name into text, so GetUserData reports the endpoint "/Client/GetUserData". The types
// are passed separately because they do not always follow the name: AddUserVirtualCurrency answers
// with ModifyUserVirtualCurrencyResult.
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
    // Builds the error at once but delivers it from the queue, so a caller's error handler does
    // not run inside the call it has just made.
    void Fail(const char* call, ErrorCallback onError) {
        CM::BackendError error;
        error.Error = "ConnectionError";
        error.ErrorCode = 2;
        error.ErrorMessage = "Playing offline: this run has no game back-end";
        error.ApiEndpoint = std::string("/Client/") + call;
        // The lambda owns the callback and the error and captures nothing of the client, so it can
        // still run after the client is destroyed.
        mainThread_.Post([onError = std::move(onError), error = std::move(error)] {
            // Callers may pass no error callback, and calling an empty std::function would throw.
            if (onError) onError(error);
        });
    }

    eng::MainThreadQueue& mainThread_;
};

// A client that keeps alive what it calls: the choice it was made from.
class HoldingClient : public LocalBackendClient {
public:
    // Only for an embedded choice, as embeddedService() is null for the other kinds and is
    // dereferenced here. The base is initialised before choice_, so the service is read while the
    // parameter still holds the choice, before the move.
    HoldingClient(eng::MainThreadQueue& mainThread, std::shared_ptr<const BackendChoice> choice)
        : LocalBackendClient(mainThread, *choice->embeddedService()), choice_(std::move(choice)) {}

private:
    std::shared_ptr<const BackendChoice> choice_;
};

// A client that forwards to another and keeps the choice it came from alive.
std::unique_ptr<BackendClient> Holding(std::shared_ptr<const BackendChoice> choice, eng::MainThreadQueue& q) {
    // MakeClient's embedded client would not hold the choice, and the service would go with the
    // last shared pointer to it.
    if (choice->kind() == BackendChoice::Kind::Embedded) return std::make_unique<HoldingClient>(q, std::move(choice));
    return choice->MakeClient(q);  // the HTTP and offline clients need nothing of it
}

}  // namespace

std::unique_ptr<BackendClient> CreateOfflineBackendClient(eng::MainThreadQueue& mainThread) {
    return std::make_unique<OfflineBackendClient>(mainThread);
}

// Defined here because the header only forward-declares the service and the inbox, and a
// unique_ptr needs the complete type to delete what it owns.
BackendChoice::~BackendChoice() = default;

// Makes a new client on each call; embedded ones all share the choice's one service. The Embedded
// case dereferences service_ unchecked, relying on ChooseBackend to set that kind only with a
// service that is ready.
std::unique_ptr<BackendClient> BackendChoice::MakeClient(eng::MainThreadQueue& mainThread) const {
    switch (kind_) {
        case Kind::Embedded: return std::make_unique<LocalBackendClient>(mainThread, *service_);
        case Kind::Http: {
            HttpBackendSettings settings;
            settings.baseUrl = url_;
            return std::make_unique<HttpBackendClient>(mainThread, settings);
        }
        case Kind::Offline: break;
    }
    return CreateOfflineBackendClient(mainThread);
}

std::function<std::string(std::string_view)> BackendChoice::ReceiptSigner() const {
    if (!storeKey_) return {};
    // The signer takes a copy of the key, so it goes on working after the choice is gone.
    const backend::crypto::PrivateKey key = *storeKey_;
    return [key](std::string_view purchaseJson) { return key.SignBase64(purchaseJson); };
}

// The order of the tests sets the precedence: --offline, then --backend, then the embedded
// service. Null is returned only for a --store-key that cannot be loaded; a failure to open the
// embedded database gives a valid offline choice instead.
std::unique_ptr<BackendChoice> ChooseBackend(const AppOptions& options, const std::filesystem::path& dataDir,
                                             const std::filesystem::path& contentDir, std::string& error) {
    // kind_ starts as Offline, so a return that does not set it yields an offline run.
    auto choice = std::unique_ptr<BackendChoice>(new BackendChoice());
    if (!options.storeKeyFile.empty()) {
        std::string why;
        // Checked before the kind is chosen, so an unreadable key file is an error even with
        // --offline. If reading fails, FromPem is skipped and storeKey_ stays empty; the one test
        // below thus catches both failures, with why filled by the step that failed.
        auto pem = backend::ReadKeyFile(options.storeKeyFile, &why);
        if (pem) choice->storeKey_ = backend::crypto::PrivateKey::FromPem(*pem, &why);
        if (!choice->storeKey_) {
            error = "--store-key " + options.storeKeyFile + ": " + why;
            return nullptr;
        }
    }
    if (options.offline) {
        if (!options.backendUrl.empty()) eng::Log::Warning("Back-end: --offline wins over --backend " + options.backendUrl);
        eng::Log::Info("Back-end: none, playing offline");
        return choice;
    }
    if (!options.backendUrl.empty()) {
        choice->kind_ = BackendChoice::Kind::Http;
        choice->url_ = options.backendUrl;
        choice->inbox_ = std::make_unique<HttpPushInbox>(options.backendUrl);
        eng::Log::Info("Back-end: " + options.backendUrl);
        if (!choice->storeKey_)
            eng::Log::Info("Back-end: no --store-key, so the test store's receipts go unsigned and the back-end refuses them");
        return choice;
    }
    if (!options.storeKeyFile.empty())
        eng::Log::Warning("Back-end: --store-key is for --backend URL; the embedded back-end signs with its own key");

    backend::ServiceSettings settings;
    settings.databasePath = (dataDir / "backend.db").string();
    settings.contentDir = contentDir / "backend";
    // The same as catwalk-backend's; without it the database keeps a random one of its own.
    if (const char* key = std::getenv("CATWALK_IDENTITY_KEY")) settings.identityKey = key;
    settings.googlePlayPackageName = kGamePackageName;
    std::string why;
    // The pair supplies both ends: the service trusts the public half, and the private half signs
    // the test store's receipts, replacing any key loaded from --store-key. Without a pair the
    // game still runs, but no store key is trusted.
    if (auto pair = backend::LoadOrCreateStoreKeys(dataDir, &why)) {
        settings.trustedStoreKeys = {pair->publicPem};
        choice->storeKey_ = backend::crypto::PrivateKey::FromPem(pair->privatePem);
    } else {
        eng::Log::Error("Back-end: the store key pair cannot be made (" + why + "); coin packs cannot be bought");
    }
    // The settings must be complete by now, as the service is built from them.
    choice->service_ = std::make_unique<backend::Service>(settings);
    if (!choice->service_->IsReady()) {
        eng::Log::Error("Back-end: the embedded back-end could not open " + settings.databasePath + ", playing offline");
        // kind_ is still Offline at this point. Dropping the service and the key makes the rest
        // agree with it: embeddedService() is null, ReceiptSigner() is empty and there is no
        // inbox.
        choice->service_.reset();
        choice->storeKey_.reset();
        return choice;
    }
    // Set only after IsReady(), so that Kind::Embedded implies a usable service_.
    choice->kind_ = BackendChoice::Kind::Embedded;
    // The inbox is built on the service. inbox_ is declared after service_ in the class, so it is
    // destroyed first.
    choice->inbox_ = std::make_unique<ServicePushInbox>(*choice->service_);
    eng::Log::Info("Back-end: embedded, database " + settings.databasePath);
    return choice;
}

std::unique_ptr<BackendClient> CreateBackendClient(const AppOptions& options, const std::filesystem::path& dataDir,
                                                   const std::filesystem::path& contentDir,
                                                   eng::MainThreadQueue& mainThread) {
    std::string error;
    // Shared rather than unique, so that an embedded client can hold the choice after this
    // function returns.
    std::shared_ptr<const BackendChoice> choice = ChooseBackend(options, dataDir, contentDir, error);
    if (!choice) {
        eng::Log::Error("Back-end: " + error + "; playing offline");
        return CreateOfflineBackendClient(mainThread);
    }
    // For HTTP and offline the choice ends with this call, and its push inbox with it; a caller
    // who needs the inbox uses ChooseBackend.
    return Holding(std::move(choice), mainThread);
}

// Hands the local back-end arbitrary request bodies for every call, as a logged-in player:
// each must be answered with a status and a JSON envelope, never a throw or a crash. The
// service is made anew now and then, so what earlier inputs stored stays bounded.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/Crypto.h"
#include "backend/Service.h"
#include "fuzz/FuzzSupport.h"

using fuzzing::Check;

namespace {

constexpr const char* kCalls[] = {
    "LoginWithAndroidDeviceID", "GetTitleData", "GetCatalogItems", "GetStoreItems", "GetUserData", "UpdateUserData",
    "UpdatePlayerStatistics", "GetPlayerStatistics", "GetLeaderboardAroundPlayer", "GetFriendLeaderboardAroundPlayer",
    "GetUserInventory", "AddUserVirtualCurrency", "SubtractUserVirtualCurrency", "PurchaseItem", "WritePlayerEvent",
    "GetAccountInfo", "GetPlayerProfile", "UpdateUserTitleDisplayName", "AddOrUpdateContactEmail",
    "LinkGoogleAccount", "UnlinkGoogleAccount", "LinkFacebookAccount", "UnlinkFacebookAccount",
    "ValidateGooglePlayPurchase", "AndroidDevicePushNotificationRegistration", "NoSuchCall",
    "GetDesktopSignInCredential", "AdminSetDeveloperMenu", "AdminMakeFacebookFriends",
    // The local back-end's own calls (Service::HandleLocal), as a device and as the operator.
    "Local:TakePushMessages", "Local:HoldPushMessage"};
constexpr int kRunsPerService = 20000;

struct Rig {
    std::unique_ptr<backend::Service> service;
    std::string ticket;
    int runs = 0;

    void Fresh() {
        backend::ServiceSettings settings;
        settings.contentDir = std::filesystem::path(CATWALK_SOURCE_DIR) / "content" / "backend";
        // A trusted store key, so receipts reach the signature check and what follows it.
        static const auto storeKey = backend::crypto::GenerateRsaKeyPair();
        settings.trustedStoreKeys = {storeKey->publicPem};
        service = std::make_unique<backend::Service>(settings);
        const auto login = service->Handle(
            "LoginWithAndroidDeviceID", R"({"AndroidDeviceId":"fuzz-device","CreateAccount":true,"TitleId":"CATWALK"})", "");
        const auto answer = nlohmann::json::parse(login.body, nullptr, false);
        Check(login.status == 200 && !answer.is_discarded());
        ticket = answer["data"]["SessionTicket"].get<std::string>();
        runs = 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rig rig;
    if (!rig.service || ++rig.runs > kRunsPerService) rig.Fresh();
    FuzzedDataProvider in(data, size);
    const char* call = in.PickValueInArray(kCalls);
    const bool withTicket = in.ConsumeIntegralInRange<int>(0, 7) != 0;
    const std::string body = in.ConsumeRemainingBytesAsString();
    const std::string_view name(call);
    const bool local = name.rfind("Local:", 0) == 0;
    const backend::Response r =
        local ? rig.service->HandleLocal(name.substr(6), body,
                                         withTicket ? backend::LocalCaller::Operator : backend::LocalCaller::Device)
              : rig.service->Handle(call, body, withTicket ? rig.ticket : std::string());
    Check(r.status >= 200 && r.status < 600);
    const auto envelope = nlohmann::json::parse(r.body, nullptr, false);
    Check(!envelope.is_discarded() && envelope.is_object());
    return 0;
}

// Hands the field-table reader arbitrary JSON for every answer record of the back-end's client
// calls: it must never throw, and what it accepts must write out and read back as the same
// record (the writer and the reader describe one form).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/JsonRecord.h"
#include "fuzz/FuzzSupport.h"
#include "online/BackendTypes.h"

using fuzzing::Check;
namespace CM = ClientModels;

namespace {

template <typename Record>
void RoundTrip(const eng::Json& in) {
    Record first{};
    if (!eng::ReadJsonRecord(in, first)) return;
    const eng::Json written = eng::WriteJsonRecord(first);
    Record second{};
    Check(eng::ReadJsonRecord(written, second));
    Check(eng::WriteJsonRecord(second) == written);
}

template <typename... Records>
void RoundTripAll(const eng::Json& in) {
    (RoundTrip<Records>(in), ...);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const eng::Json in = eng::Json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (in.is_discarded()) return 0;
    RoundTripAll<CM::LoginResult, CM::GetTitleDataResult, CM::GetCatalogItemsResult, CM::GetStoreItemsResult,
                 CM::GetUserDataResult, CM::UpdateUserDataResult, CM::GetPlayerStatisticsResult,
                 CM::GetLeaderboardAroundPlayerResult, CM::GetUserInventoryResult, CM::ModifyUserVirtualCurrencyResult,
                 CM::PurchaseItemResult, CM::WriteEventResponse, CM::GetAccountInfoResult, CM::GetPlayerProfileResult,
                 CM::UpdateUserTitleDisplayNameResult, CM::GetDesktopSignInCredentialResult,
                 CM::ValidateGooglePlayPurchaseResult, CM::WriteClientPlayerEventRequest, CM::UpdateUserDataRequest,
                 CM::UpdatePlayerStatisticsRequest>(in);
    return 0;
}

// Hands the merge of the server's user data arbitrary records (keys, values and update times)
// against a local save: values that do not read are skipped with a warning, never thrown on.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/DateTime.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PlayerRig.h"
#include "online/PlayFabRecords.h"

using fuzzing::Check;

namespace {

// The bare "Wearing_" leaves nothing after the prefix, and "Other" stands in for a key outside the
// wardrobe and progress names.
constexpr std::array<const char*, 14> kKeys{
    "GameOpenedCount", "DidCharSelect", "GotLinkGoogleReward", "GotLinkFacebookReward", "Followers",
    "WorldTourHighScore", "WorldTourUnlocked", "HasDeveloperMenu", "Wearing_HD", "Wearing_TP", "Wearing_FC",
    "Wearing_XX", "Wearing_", "Other"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The rig outlives a single input, so Reset has to come first; otherwise a failure could
    // depend on earlier inputs and not replay from its own bytes.
    static fuzzing::PlayerRig rig;
    rig.Reset();
    FuzzedDataProvider in(data, size);
    // Local and record times share the full tick range, so either side may be the newer one.
    rig.save->lastSaved = eng::DateTime(in.ConsumeIntegralInRange<int64_t>(0, eng::DateTime::MaxTicks), eng::DateTimeKind::Utc);
    rig.gc->playerData.followers = in.ConsumeFloatingPoint<double>();
    UserDataMap records;
    // ConsumeBool takes a byte on each pass, so the loop ends. Once bytes run out the other draws
    // give their minimum: a last odd byte yields "GameOpenedCount" with empty text and tick 0.
    while (in.remaining_bytes() > 0) {
        const std::string key = in.ConsumeBool() ? std::string(kKeys[in.ConsumeIntegralInRange<size_t>(0, kKeys.size() - 1)])
                                                 : in.ConsumeRandomLengthString(16);
        UserDataRecord r;
        r.value = in.ConsumeRandomLengthString(48);
        r.lastUpdated = eng::DateTime(in.ConsumeIntegralInRange<int64_t>(0, eng::DateTime::MaxTicks), eng::DateTimeKind::Utc);
        // A key drawn twice keeps its later record.
        records[key] = std::move(r);
    }
    rig.gc->SyncPlayerData(records);
    for (const auto& [category, item] : rig.gc->playerData.wearing) Check(!item.empty());
    return 0;
}

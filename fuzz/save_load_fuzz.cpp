// Fills the preference store with arbitrary values under the local save's keys (an old or
// tampered save) and loads it: every value that does not read must be skipped, never thrown on.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/PlayerRig.h"

using fuzzing::Check;

namespace {

constexpr std::array<const char*, 23> kKeys{
    "LastSaved", "GameOpenedCount", "DidCharSelect", "Followers", "WorldTourHighScore", "Coins",
    "LastLocationCompleted", "WorldTourUnlocked", "SoundMute", "MusicMute", "LastCompletedLocation0",
    "LastCompletedLocation1", "LastCompletedLocation2", "LastCompletedLocation3", "GotLinkGoogleReward",
    "GotLinkFacebookReward", "SavedTrends", "Wearing_FC", "Wearing_HD", "Wearing_TP", "Wearing_BT", "Wearing_FT",
    "Unknown"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::PlayerRig rig;
    rig.Reset();
    FuzzedDataProvider in(data, size);
    rig.prefs->SetString("LastSaved", in.ConsumeRandomLengthString(40));
    while (in.remaining_bytes() > 0) {
        const char* key = kKeys[in.ConsumeIntegralInRange<size_t>(0, kKeys.size() - 1)];
        // Either kind under any key: a store written by another version may hold either.
        if (in.ConsumeBool())
            rig.prefs->SetInt(key, in.ConsumeIntegral<int32_t>());
        else
            rig.prefs->SetString(key, in.ConsumeRandomLengthString(64));
    }
    rig.save->Load();
    const PlayerData& pd = rig.gc->playerData;
    Check(pd.followers == pd.followers && pd.bestWorldTourScore == pd.bestWorldTourScore);
    Check(rig.save->gameOpened >= 0 || rig.prefs->KindOf("GameOpenedCount") == eng::PreferenceKind::Int);
    for (const auto& [category, item] : pd.wearing) Check(!item.empty());
    return 0;
}

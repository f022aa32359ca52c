// Hands the decoder of back-end answers arbitrary bodies and HTTP statuses, for every call the
// game makes: each must end in exactly one of its two callbacks, never in a throw, and the log
// text of what it decoded must come out.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "fuzz/FuzzSupport.h"
#include "online/BackendCodec.h"

using fuzzing::Check;
namespace CM = ClientModels;

namespace {

// A transport whose every answer is the reply set before the call.
class CannedClient : public WireBackendClient {
public:
    using WireBackendClient::WireBackendClient;
    // Read at the moment of the exchange, so it has to be filled in before the call is made.
    WireReply next;

protected:
    // Completes at once on the calling thread, without looking at the request, so no run waits on
    // a network or a timer.
    void Exchange(const std::string&, std::string, const std::string&, Completion done) override { done(next); }
};

struct Rig {
    // Declared before the client, which is built on it: members are constructed in this order and
    // destroyed in reverse, so the queue outlives its user.
    eng::MainThreadQueue queue;
    CannedClient client{queue};
    int answers = 0;

    // Logs in with a well-formed answer, so later calls are made as a logged-in player. Draining
    // comes before the check so that whatever the login queued has run by then.
    Rig() {
        client.next.httpStatus = 200;
        client.next.body = R"({"code":200,"status":"OK","data":{"SessionTicket":"T-1","PlayFabId":"P1"}})";
        client.LoginWithAndroidDeviceID({}, [](const CM::LoginResult&) {}, nullptr);
        queue.Drain();
        Check(client.IsClientLoggedIn());
    }

    // Both kinds of callback raise the same counter, which is how the target sees a call answered
    // twice or not at all. The log text is thrown away; producing it without a throw or a crash is
    // the test.
    template <typename Result>
    BackendClient::ResultCallback<Result> OnResult() {
        return [this](const Result& r) {
            ++answers;
            BackendCodec::ToLogText(r);
        };
    }
    BackendClient::ErrorCallback OnError() {
        return [this](const CM::BackendError& e) {
            ++answers;
            // An error without a name fails the run.
            Check(!e.Error.empty());
            BackendCodec::ToLogText(e);
        };
    }
};

using Call = std::function<void(Rig&)>;

// Requests are left empty because only the answers are being tested. The input picks an entry by
// index, so adding or moving entries changes which call a stored input reaches.
const std::vector<Call>& Calls() {
    static const std::vector<Call> calls = {
        [](Rig& r) { r.client.LoginWithAndroidDeviceID({}, r.OnResult<CM::LoginResult>(), r.OnError()); },
        [](Rig& r) { r.client.GetTitleData({}, r.OnResult<CM::GetTitleDataResult>(), r.OnError()); },
        [](Rig& r) { r.client.GetCatalogItems({}, r.OnResult<CM::GetCatalogItemsResult>(), r.OnError()); },
        [](Rig& r) { r.client.GetStoreItems({}, r.OnResult<CM::GetStoreItemsResult>(), r.OnError()); },
        [](Rig& r) { r.client.GetUserData({}, r.OnResult<CM::GetUserDataResult>(), r.OnError()); },
        [](Rig& r) { r.client.UpdateUserData({}, r.OnResult<CM::UpdateUserDataResult>(), r.OnError()); },
        [](Rig& r) { r.client.UpdatePlayerStatistics({}, r.OnResult<CM::UpdatePlayerStatisticsResult>(), r.OnError()); },
        [](Rig& r) { r.client.GetPlayerStatistics({}, r.OnResult<CM::GetPlayerStatisticsResult>(), r.OnError()); },
        [](Rig& r) {
            r.client.GetLeaderboardAroundPlayer({}, r.OnResult<CM::GetLeaderboardAroundPlayerResult>(), r.OnError());
        },
        [](Rig& r) {
            r.client.GetFriendLeaderboardAroundPlayer({}, r.OnResult<CM::GetFriendLeaderboardAroundPlayerResult>(),
                                                      r.OnError());
        },
        [](Rig& r) { r.client.GetUserInventory({}, r.OnResult<CM::GetUserInventoryResult>(), r.OnError()); },
        [](Rig& r) {
            r.client.AddUserVirtualCurrency({}, r.OnResult<CM::ModifyUserVirtualCurrencyResult>(), r.OnError());
        },
        [](Rig& r) { r.client.PurchaseItem({}, r.OnResult<CM::PurchaseItemResult>(), r.OnError()); },
        [](Rig& r) { r.client.WritePlayerEvent({}, r.OnResult<CM::WriteEventResponse>(), r.OnError()); },
        [](Rig& r) { r.client.GetAccountInfo({}, r.OnResult<CM::GetAccountInfoResult>(), r.OnError()); },
        [](Rig& r) { r.client.GetPlayerProfile({}, r.OnResult<CM::GetPlayerProfileResult>(), r.OnError()); },
        [](Rig& r) {
            r.client.ValidateGooglePlayPurchase({}, r.OnResult<CM::ValidateGooglePlayPurchaseResult>(), r.OnError());
        },
        [](Rig& r) {
            r.client.GetDesktopSignInCredential({}, r.OnResult<CM::GetDesktopSignInCredentialResult>(), r.OnError());
        },
    };
    return calls;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // libFuzzer calls this before the first input, so the log is already quiet when the static rig
    // logs in.
    fuzzing::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made on the first input and kept, so the login happens once and the client carries over from
    // input to input.
    static Rig rig;
    FuzzedDataProvider in(data, size);
    const Call& call = Calls()[in.ConsumeIntegralInRange<size_t>(0, Calls().size() - 1)];
    // Three of the ten entries are 200, which sends more inputs to the decoding of successful
    // answers than an even spread would.
    static constexpr long kStatuses[] = {200, 200, 200, 400, 401, 404, 429, 500, 503, 0};
    // A fresh reply drops any failure text left by the input before.
    rig.client.next = WireReply{};
    rig.client.next.httpStatus = in.PickValueInArray(kStatuses);
    // ConsumeBool stands first so that it is taken for every status and the split of the input
    // does not depend on the status picked. Status 0 is tried both with and without a failure
    // text.
    if (in.ConsumeBool() && rig.client.next.httpStatus == 0) rig.client.next.failure = "cut short";
    // Takes everything that is left, so it must stay the last read from the input.
    rig.client.next.body = in.ConsumeRemainingBytesAsString();
    rig.answers = 0;
    call(rig);
    // Callbacks may still be waiting in the queue, so it is emptied before the count: 0 would mean
    // a lost answer, 2 a repeated one.
    rig.queue.Drain();
    Check(rig.answers == 1);
    BackendCodec::RedactSecrets(rig.client.next.body);
    return 0;
}

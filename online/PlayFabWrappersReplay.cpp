// The wrapper's side of the kept writes: an operation id and a place in the outbox for every
// Coinz, statistics and user-data write made while logged in, settling them by their answers,
// and sending the unsettled ones again after the next login.

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/GameServices.h"
#include "online/BackendClient.h"
#include "online/PlayFabWrappers.h"

namespace CM = ClientModels;

namespace {

// One line for a log line: the error's name and message, without the detail lines.
std::string Brief(const CM::BackendError& e) { return e.Error + ": " + e.ErrorMessage; }

}  // namespace

WriteOutbox PlayFabWrappers::Outbox() const { return WriteOutbox(services ? services->preferences : nullptr); }

int64_t PlayFabWrappers::KeepWrite(OutboxWrite& write, CM::StringMap& tags) {
    // Refused by the client before any request (playing offline): nothing to send again.
    if (!IsLoggedIn()) return 0;
    // The hosted service keeps CustomTags as trace tags only; our back-end applies an operation
    // id once per player, which makes sending a write again safe there.
    write.operationId = NewOperationId();
    write.playerId = loggedInPlayer_;
    tags[kOperationIdTag] = write.operationId;
    Outbox().Keep(write);
    return write.id;
}

void PlayFabWrappers::SettleWrite(int64_t keptId) { Outbox().Settle(keptId); }

void PlayFabWrappers::OnKeptWriteError(int64_t keptId, const CM::BackendError& error) {
    WriteOutbox outbox = Outbox();
    // Not kept, or replaced by a later write meanwhile.
    if (!outbox.IsKept(keptId)) return;
    if (WorthSendingAgain(error)) {
        eng::Log::Warning(eng::Cat("PlayFabWrappers.Outbox: ", error.ApiEndpoint, " may not have been carried out (",
                                   Brief(error), "); kept, to be sent again after the next login"));
        return;
    }
    outbox.Settle(keptId);
}

void PlayFabWrappers::SendKeptWrite(const OutboxWrite& write, std::function<void(const CM::BackendError*)> answered) {
    BackendClient* client = Backend("PlayFabWrappers.Outbox");
    if (!client) {
        CM::BackendError none;
        none.Error = "ConnectionError";
        none.ErrorMessage = "No game back-end in this run";
        answered(&none);
        return;
    }
    auto onError = Guarded<CM::BackendError>([answered](PlayFabWrappers&, const CM::BackendError& e) { answered(&e); });
    switch (write.kind) {
        case OutboxWrite::Kind::AddCurrency: {
            CM::AddUserVirtualCurrencyRequest request{write.currency, write.amount, {{kOperationIdTag, write.operationId}}};
            client->AddUserVirtualCurrency(
                request,
                Guarded<CM::ModifyUserVirtualCurrencyResult>(
                    [answered](PlayFabWrappers&, const CM::ModifyUserVirtualCurrencyResult&) { answered(nullptr); }),
                onError);
            return;
        }
        case OutboxWrite::Kind::SubtractCurrency: {
            CM::SubtractUserVirtualCurrencyRequest request{write.currency, write.amount, {{kOperationIdTag, write.operationId}}};
            client->SubtractUserVirtualCurrency(
                request,
                Guarded<CM::ModifyUserVirtualCurrencyResult>(
                    [answered](PlayFabWrappers&, const CM::ModifyUserVirtualCurrencyResult&) { answered(nullptr); }),
                onError);
            return;
        }
        case OutboxWrite::Kind::Statistic: {
            CM::UpdatePlayerStatisticsRequest request;
            CM::StatisticUpdate update;
            update.StatisticName = write.statistic;
            update.Value = write.value;
            request.Statistics.push_back(update);
            request.CustomTags[kOperationIdTag] = write.operationId;
            client->UpdatePlayerStatistics(
                request,
                Guarded<CM::UpdatePlayerStatisticsResult>(
                    [answered](PlayFabWrappers&, const CM::UpdatePlayerStatisticsResult&) { answered(nullptr); }),
                onError);
            return;
        }
        case OutboxWrite::Kind::UserData: {
            CM::UpdateUserDataRequest request;
            request.Data = write.data;
            request.CustomTags[kOperationIdTag] = write.operationId;
            client->UpdateUserData(
                request,
                Guarded<CM::UpdateUserDataResult>([answered](PlayFabWrappers&, const CM::UpdateUserDataResult&) { answered(nullptr); }),
                onError);
            return;
        }
    }
}

void PlayFabWrappers::ReplayKeptWrites(std::shared_ptr<const std::vector<OutboxWrite>> writes, size_t next,
                                       std::function<void()> done) {
    // Settled meanwhile (replaced by a newer write of this run) need not go again.
    while (next < writes->size() && !Outbox().IsKept((*writes)[next].id)) ++next;
    if (next >= writes->size()) {
        done();
        return;
    }
    const OutboxWrite& write = (*writes)[next];
    const int64_t id = write.id;
    const std::string call = CallName(write.kind);
    eng::Ref<PlayFabWrappers> self(this);
    SendKeptWrite(write, [self, writes, next, done, id, call](const CM::BackendError* error) {
        PlayFabWrappers* w = self.get();
        if (!w) return;
        if (error && WorthSendingAgain(*error)) {
            eng::Log::Warning(eng::Cat("PlayFabWrappers.Outbox: kept ", call, " got no answer again (", Brief(*error),
                                       "); it and the ", writes->size() - next - 1,
                                       " after it stay kept for the next login"));
            done();
            return;
        }
        w->Outbox().Settle(id);
        if (!error)
            eng::Log::Info(eng::Cat("PlayFabWrappers.Outbox: kept ", call, " delivered"));
        else if (error->Error == kDuplicateOperationError)
            eng::Log::Info(eng::Cat("PlayFabWrappers.Outbox: kept ", call, " had reached the back-end before; settled"));
        else
            eng::Log::Error(eng::Cat("PlayFabWrappers.Outbox: kept ", call, " refused (", Brief(*error), "); dropped"));
        w->ReplayKeptWrites(writes, next + 1, done);
    });
}

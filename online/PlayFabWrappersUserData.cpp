/*
 * Reads and writes the player's user data and statistics, and reads leaderboards around the
 * player. Writes pass through the outbox: each is kept under an operation id before it is sent,
 * then settled or left for a later login according to its answer. Reads are not kept; their
 * answers are turned into maps or pages and raised as events. The kept id and the leaderboard name
 * travel inside the callbacks, so several requests can be under way without mixing up their
 * answers.
 */
#include <cmath>
#include <limits>

#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "online/BackendClient.h"
#include "online/BackendCodec.h"
#include "online/PlayFabWrappers.h"

namespace CM = ClientModels;

namespace {

// Toward zero (99.9 -> 99); beyond the 32-bit range the nearest end of it, NaN as 0.
int32_t TruncateScore(double score) {
    // NaN compares false with everything, so it would slip past both range checks below and reach
    // the cast, which is undefined for it.
    if (std::isnan(score)) return 0;
    const double t = std::trunc(score);
    // Casting a double outside the 32-bit range is undefined, so the ends are handled first: 3e9
    // gives 2147483647 and -3e9 gives -2147483648. Infinities are caught here too.
    if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

CM::UpdatePlayerStatisticsRequest OneStatistic(const std::string& name, int32_t value) {
    CM::UpdatePlayerStatisticsRequest request;
    CM::StatisticUpdate update;
    update.StatisticName = name;
    update.Value = value;
    request.Statistics.push_back(update);
    return request;
}

// Turns an answer into rows of display text, in the order the back-end gave them. With
// accountIdForMissingName false, a player without a display name keeps an empty name in the row.
LeaderboardPage ToPage(const std::string& scoreName, const CM::GetLeaderboardAroundPlayerResult& result,
                       bool accountIdForMissingName) {
    LeaderboardPage page;
    for (const CM::PlayerLeaderboardEntry& entry : result.Leaderboard) {
        std::string name = entry.DisplayName;
        if (name.empty() && accountIdForMissingName) name = entry.PlayFabId;
        eng::Log::Info(eng::Cat("[LEADERBOARD=", scoreName, "] #", entry.Position, " ", name, " ", entry.StatValue));
        LeaderboardEntry row;
        // Positions count from 0 in the answer and from 1 on the page: 0 becomes "1". Widening
        // before the addition keeps the largest 32-bit position from overflowing.
        row["Position"] = std::to_string(static_cast<int64_t>(entry.Position) + 1);
        row["DisplayName"] = name;
        row["Value"] = eng::Culture::N0(static_cast<double>(entry.StatValue));
        // Always the account id, even when DisplayName already shows it, so a row can be matched
        // to a player without relying on its name.
        row["AccountID"] = entry.PlayFabId;
        page.push_back(std::move(row));
    }
    return page;
}

}  // namespace

void PlayFabWrappers::DoRequestUserData() {
    eng::Log::Info("DoRequestUserData");
    if (!CheckLoggedIn()) return;
    BackendClient* client = Backend("DoRequestUserData");
    if (!client) return;
    client->GetUserData(
        CM::GetUserDataRequest{},
        Guarded<CM::GetUserDataResult>([](PlayFabWrappers& w, const CM::GetUserDataResult& r) { w.OnUserDataResult(r); }),
        Guarded<CM::BackendError>([](PlayFabWrappers& w, const CM::BackendError& e) {
            w.LogErrorAnswer("OnUserDataError", e);
            w.onGotUserDataError.Raise(e.GenerateErrorReport());
        }));
}

// Keeps the write, sends it, and settles it by its answer. Without a back-end client it returns
// before anything is kept.
void PlayFabWrappers::DoUpdateUserData(const std::map<std::string, std::string>& data) {
    eng::Log::Info("DoUpdateUserData");
    if (!CheckLoggedIn()) {
        // Not kept, but newer than what an earlier run may have kept for the same keys.
        Outbox().ForgetUserData(data);
        return;
    }
    BackendClient* client = Backend("DoUpdateUserData");
    if (!client) return;
    CM::UpdateUserDataRequest request;
    request.Data = data;
    OutboxWrite write = OutboxWrite::UserData(data);
    // Has to come before the send: it puts the operation id into the request's tags, so that a
    // repeat after the next login carries the same id as this first attempt. The result is 0 when
    // nothing was kept.
    const int64_t kept = KeepWrite(write, request.CustomTags);
    client->UpdateUserData(
        request,
        Guarded<CM::UpdateUserDataResult>([kept](PlayFabWrappers& w, const CM::UpdateUserDataResult& r) {
            // Settled before the listeners hear of it, so a listener that starts another write
            // finds this one already out of the outbox.
            w.SettleWrite(kept);
            w.OnUpdateUserDataResult(r);
        }),
        Guarded<CM::BackendError>([kept](PlayFabWrappers& w, const CM::BackendError& e) {
            w.LogErrorAnswer("OnUpdateUserDataError", e);
            // Decides whether the write stays kept: an error worth sending again leaves it in the
            // outbox, any other settles it.
            w.OnKeptWriteError(kept, e);
            // Raised in both cases, so this event does not prove the data is lost: a kept write
            // may still be delivered after the next login.
            w.onUpdateUserDataError.Raise(e.GenerateErrorReport());
        }));
}

// The back-end stores statistics as 32-bit integers, so the fraction of a score is dropped here:
// 1234.9 is sent as 1234.
void PlayFabWrappers::UpdateLeaderboardScore(const std::string& scoreName, double score) {
    eng::Log::Info(eng::Cat("UpdateLeaderboardScore name=", scoreName, " score=", score));
    if (!CheckLoggedIn()) return;
    SendStatistic("UpdateLeaderboardScore", scoreName, TruncateScore(score));
}

void PlayFabWrappers::UpdateStatisticInt(const std::string& statName, int32_t count) {
    eng::Log::Info(eng::Cat("UpdateStatisticInt statName=", statName, " count=", count));
    if (!CheckLoggedIn()) return;
    SendStatistic("UpdateStatisticInt", statName, count);
}

// The common path of both statistic updates. Callers check the login first; the operation name is
// passed on to the client lookup. Listeners get no event, as the outcome is only logged and
// settled in the outbox.
void PlayFabWrappers::SendStatistic(const char* operation, const std::string& name, int32_t value) {
    BackendClient* client = Backend(operation);
    if (!client) return;
    CM::UpdatePlayerStatisticsRequest request = OneStatistic(name, value);
    OutboxWrite write = OutboxWrite::StatisticValue(name, value);
    // As with user data, the id must be in the tags before the request leaves.
    const int64_t kept = KeepWrite(write, request.CustomTags);
    client->UpdatePlayerStatistics(
        request,
        Guarded<CM::UpdatePlayerStatisticsResult>([kept](PlayFabWrappers& w, const CM::UpdatePlayerStatisticsResult&) {
            w.SettleWrite(kept);
            eng::Log::Info("User statistics updated");
        }),
        Guarded<CM::BackendError>([kept](PlayFabWrappers& w, const CM::BackendError& e) {
            w.LogErrorAnswer("", e);
            // Without this call a refused write would stay in the outbox and be sent again after
            // the next login.
            w.OnKeptWriteError(kept, e);
        }));
}

void PlayFabWrappers::GetMyStatistics() {
    BackendClient* client = Backend("GetMyStatistics");
    if (!client) return;
    client->GetPlayerStatistics(
        CM::GetPlayerStatisticsRequest{},
        Guarded<CM::GetPlayerStatisticsResult>([](PlayFabWrappers& w, const CM::GetPlayerStatisticsResult& r) { w.OnGetStatistics(r); }),
        Guarded<CM::BackendError>([](PlayFabWrappers& w, const CM::BackendError& e) { w.LogErrorAnswer("", e); }));
}

// The answer is raised with the statistic name it was asked for, so boards requested one after
// another can be told apart whatever order they return in.
void PlayFabWrappers::GetLeaderboardAroundPlayer(const std::string& scoreName, int32_t maxResults) {
    eng::Log::Info(eng::Cat("GetLeaderboardAroundPlayer name=", scoreName, " maxResults=", maxResults));
    if (!CheckLoggedIn()) return;
    BackendClient* client = Backend("GetLeaderboardAroundPlayer");
    if (!client) return;
    CM::GetLeaderboardAroundPlayerRequest request;
    request.StatisticName = scoreName;
    request.MaxResultsCount = maxResults;
    // The statistic name goes with this request to its own answer.
    client->GetLeaderboardAroundPlayer(
        request,
        Guarded<CM::GetLeaderboardAroundPlayerResult>(
            [scoreName](PlayFabWrappers& w, const CM::GetLeaderboardAroundPlayerResult& r) { w.OnLeaderboardAroundPlayerResult(scoreName, r); }),
        Guarded<CM::BackendError>(
            [](PlayFabWrappers& w, const CM::BackendError& e) { w.LogErrorAnswer("GetLeaderboardAroundPlayer returned an error", e); }));
}

void PlayFabWrappers::GetFriendLeaderboardAroundPlayer(const std::string& scoreName, int32_t maxResults) {
    eng::Log::Info(eng::Cat("GetFriendLeaderboardAroundPlayer name=", scoreName, " maxResults=", maxResults));
    if (!CheckLoggedIn()) return;
    BackendClient* client = Backend("GetFriendLeaderboardAroundPlayer");
    if (!client) return;
    CM::GetFriendLeaderboardAroundPlayerRequest request;
    request.StatisticName = scoreName;
    // Widens the friends board to the player's Facebook friends.
    request.IncludeFacebookFriends = true;
    request.MaxResultsCount = maxResults;
    client->GetFriendLeaderboardAroundPlayer(
        request,
        Guarded<CM::GetFriendLeaderboardAroundPlayerResult>(
            [scoreName](PlayFabWrappers& w, const CM::GetFriendLeaderboardAroundPlayerResult& r) {
                w.OnFriendLeaderboardAroundPlayerResult(scoreName, r);
            }),
        Guarded<CM::BackendError>(
            [](PlayFabWrappers& w, const CM::BackendError& e) { w.LogErrorAnswer("GetLeaderboardAroundPlayer returned an error", e); }));
}

// Copies each record's value and update time into the wrapper's own type, so listeners need not
// know the client's models. An answer without data still raises the event, with an empty map.
void PlayFabWrappers::OnUserDataResult(const CM::GetUserDataResult& result) {
    eng::Log::Info("OnUserDataResult: " + BackendCodec::ToLogText(result));
    UserDataMap data;
    for (const auto& [key, record] : result.Data) {
        eng::Log::Info("Key=" + key + " Value=" + record.Value + " LastUpdated=" + eng::Culture::DateTimeG(record.LastUpdated));
        data[key] = UserDataRecord{record.Value, record.LastUpdated};
    }
    onGotUserData.Raise(data);
}

// Listeners get only the new data version, not the data they wrote.
void PlayFabWrappers::OnUpdateUserDataResult(const CM::UpdateUserDataResult& result) {
    eng::Log::Info("OnUpdateUserDataResult: " + BackendCodec::ToLogText(result));
    onUpdateUserData.Raise(result.DataVersion);
}

void PlayFabWrappers::OnGetStatistics(const CM::GetPlayerStatisticsResult& result) {
    eng::Log::Info("OnGetStatistics");
    StatisticsMap stats;
    for (const CM::StatisticValue& stat : result.Statistics) {
        eng::Log::Info(eng::Cat("Statistic (", stat.StatisticName, "): ", stat.Value));
        // Should a name occur twice, the later value wins.
        stats[stat.StatisticName] = stat.Value;
    }
    onGotStatistics.Raise(stats);
}

void PlayFabWrappers::OnLeaderboardAroundPlayerResult(const std::string& scoreName, const CM::GetLeaderboardAroundPlayerResult& result) {
    eng::Log::Info("Received leaderboard around player for: " + scoreName);
    // The false leaves missing display names empty, in contrast to the friends board.
    onGotLeaderboardAroundPlayer.Raise(scoreName, ToPage(scoreName, result, false));
}

void PlayFabWrappers::OnFriendLeaderboardAroundPlayerResult(const std::string& scoreName,
                                                            const CM::GetLeaderboardAroundPlayerResult& result) {
    eng::Log::Info("Received friend leaderboard around player for: " + scoreName);
    // Friends without a display name show their account id.
    onGotFriendLeaderboardAroundPlayer.Raise(scoreName, ToPage(scoreName, result, true));
}

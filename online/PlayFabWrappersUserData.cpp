#include "online/PlayFabWrappers.h"

void PlayFabWrappers::DoRequestUserData() {
    // Filled with the user-data and leaderboard work.
}

void PlayFabWrappers::DoUpdateUserData(const std::map<std::string, std::string>& /*data*/) {
    // Filled with the user-data and leaderboard work.
}

void PlayFabWrappers::UpdateLeaderboardScore(const std::string& /*scoreName*/, double /*score*/) {
    // Filled with the user-data and leaderboard work.
}

void PlayFabWrappers::UpdateStatisticInt(const std::string& /*statName*/, int32_t /*count*/) {
    // Filled with the user-data and leaderboard work.
}

void PlayFabWrappers::GetMyStatistics() {
    // Filled with the user-data and leaderboard work.
}

void PlayFabWrappers::GetLeaderboardAroundPlayer(const std::string& /*scoreName*/, int32_t /*maxResults*/) {
    // Filled with the user-data and leaderboard work.
}

void PlayFabWrappers::GetFriendLeaderboardAroundPlayer(const std::string& /*scoreName*/, int32_t /*maxResults*/) {
    // Filled with the user-data and leaderboard work.
}

void PlayFabWrappers::OnUserDataResult(const ClientModels::GetUserDataResult& /*result*/) {
    // Filled with the user-data and leaderboard work.
}

void PlayFabWrappers::OnUpdateUserDataResult(const ClientModels::UpdateUserDataResult& /*result*/) {
    // Filled with the user-data and leaderboard work.
}

void PlayFabWrappers::OnGetStatistics(const ClientModels::GetPlayerStatisticsResult& /*result*/) {
    // Filled with the user-data and leaderboard work.
}

void PlayFabWrappers::OnLeaderboardAroundPlayerResult(const std::string& /*scoreName*/, const ClientModels::GetLeaderboardAroundPlayerResult& /*result*/) {
    // Filled with the user-data and leaderboard work.
}

void PlayFabWrappers::OnFriendLeaderboardAroundPlayerResult(const std::string& /*scoreName*/, const ClientModels::GetLeaderboardAroundPlayerResult& /*result*/) {
    // Filled with the user-data and leaderboard work.
}

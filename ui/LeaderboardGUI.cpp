#include "ui/LeaderboardGUI.h"

void LeaderboardGUI::Start() {
    // Filled with the leaderboard-screen work.
}

void LeaderboardGUI::OpenLeaderboardMenu() {
    // Filled with the leaderboard-screen work.
}

void LeaderboardGUI::QueryLeaderboards() {
    // Filled with the leaderboard-screen work.
}

void LeaderboardGUI::LeaderboardMenuSwitchTab(int32_t /*tab*/) {
    // Filled with the leaderboard-screen work.
}

void LeaderboardGUI::LeaderboardMenuToggleFacebook() {
    // Filled with the leaderboard-screen work.
}

void LeaderboardGUI::UpdateFacebookButton() {
    // Filled with the leaderboard-screen work.
}

void LeaderboardGUI::ClearEntries(const std::string& /*leaderboardName*/) {
    // Filled with the leaderboard-screen work.
}

void LeaderboardGUI::AddEntry(const std::string& /*leaderboardName*/, const std::string& /*position*/, const std::string& /*name*/, const std::string& /*score*/, bool /*isLocalPlayer*/) {
    // Filled with the leaderboard-screen work.
}

void LeaderboardGUI::OnGotLeaderboardAroundPlayer(const std::string& /*leaderboardName*/, const LeaderboardPage& /*page*/) {
    // Filled with the leaderboard-screen work.
}

void LeaderboardGUI::OnGotFriendLeaderboardAroundPlayer(const std::string& /*leaderboardName*/, const LeaderboardPage& /*page*/) {
    // Filled with the leaderboard-screen work.
}

eng::Routine LeaderboardGUI::SetScrollPositionForLocalPlayer(std::string /*leaderboardName*/, int32_t /*localIndex*/, int32_t /*entryCount*/) {
    // Filled with the leaderboard-screen work.
    co_return;
}

#include "ui/LeaderboardGUI.h"

#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiBuild.h"
#include "ui/ScreenStyle.h"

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

LeaderboardGUI& LeaderboardGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    eng::Object& root = Screen(scene, parent, "Leaderboard", eng::ModalBackdrop::Opaque, screen_style::Menu());
    root.SetActive(false);
    auto* board = root.AddComponent<LeaderboardGUI>();
    eng::Object& followers = Panel(scene, root, "FollowersList");
    board->followersList = eng::Ref<eng::Object>(&followers);
    board->followersParent = eng::Ref<eng::Object>(&Panel(scene, followers, "Rows"));
    eng::Object& worldTour = Panel(scene, root, "WorldTourList");
    worldTour.SetActive(false);
    board->worldTourList = eng::Ref<eng::Object>(&worldTour);
    board->worldTourParent = eng::Ref<eng::Object>(&Panel(scene, worldTour, "Rows"));
    eng::Button& facebook = ButtonWithText(scene, root, "FacebookButton", eng::Vector2(0.5f, 0.0f), eng::Vector2(0.0f, 120.0f),
                                           eng::Vector2(600.0f, 110.0f), "");
    board->facebookText = eng::Ref<eng::Label>(facebook.object().FindDirectChild("Text")->GetComponent<eng::Label>());
    board->facebookIcon = eng::Ref<eng::Image>(&Picture(scene, facebook.object(), "FacebookIcon", eng::Vector2(0.0f, 0.5f),
                                                        eng::Vector2(60.0f, 0.0f), eng::Vector2(80.0f, 80.0f)));
    board->facebookIcon->sprite = "Facebook";
    return *board;
}

#pragma once
// Two leaderboards around the player ("Followers", "WorldTourHighScore"), each on its own tab,
// over all players or the player's Facebook friends. Each opening or filter change asks the
// back-end wrapper for both pages; each page replaces its list (the player's own row uses the
// highlighted template) and the list scrolls the player's row into view half a second later.
//   LeaderboardGUI& board = LeaderboardGUI::Build(scene, canvas);  board.gameCont = ...;
//   board.OpenLeaderboardMenu();

#include <cstdint>
#include <map>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "online/PlayFabRecords.h"

namespace eng {
class Image;
class Label;
class Object;
class Scene;
class Scrollbar;
namespace ui {
class TabGroup;
}
}  // namespace eng

class GameController;

class LeaderboardGUI : public eng::Component {
public:
    static constexpr const char* kFollowers = "Followers";
    static constexpr const char* kWorldTour = "WorldTourHighScore";

    eng::Ref<GameController> gameCont;  // required: nothing is asked without it (logged)
    int32_t numScoresPerPage = 20;
    eng::Ref<eng::Object> followersList;    // the "Followers" tab panel
    eng::Ref<eng::Object> worldTourList;    // the "WorldTourHighScore" tab panel
    eng::Ref<eng::Object> followersParent;  // holds the "Followers" rows
    eng::Ref<eng::Object> worldTourParent;  // holds the "WorldTourHighScore" rows
    eng::Ref<eng::Scrollbar> followersScrollbar;  // not touched by code
    eng::Ref<eng::Scrollbar> worldTourScrollbar;  // not touched by code
    // Row templates; direct children "Text_NumInList", "Text_PlayerName", "Text_Score" carry labels.
    eng::Ref<eng::Object> entryTemplate;             // other players
    eng::Ref<eng::Object> localPlayerEntryTemplate;  // the player's own row
    bool facebookFilter = false;  // true: friends only
    eng::Ref<eng::Image> facebookIcon;
    eng::Ref<eng::Label> facebookText;
    std::map<std::string, int32_t> localPlayerIndex;  // per board, the player's row in the last page
    eng::Ref<eng::ui::TabGroup> tabs;  // the two tab buttons' look

    // The leaderboard tree ("Leaderboard": tabs "FollowersTab", "WorldTourTab", "FacebookButton"
    // with "Icon" and "Text", "FollowersList" and "WorldTourList" each with "Rows", "BackButton"),
    // hidden, under parent. BACK goes to the main menu.
    static LeaderboardGUI& Build(eng::Scene& scene, eng::Object& parent);

    // --- Leaderboard screen (LeaderboardGUI.cpp) ---
    // Subscribes to the wrapper's leaderboard events when the screen first shows (Awake, not
    // Start: the first pages may arrive before the frame of its Start).
    void Awake() override;
    void OpenLeaderboardMenu();
    void QueryLeaderboards();
    void LeaderboardMenuSwitchTab(int32_t tab);
    void LeaderboardMenuToggleFacebook();
    void UpdateFacebookButton();
    void ClearEntries(const std::string& leaderboardName);
    void AddEntry(const std::string& leaderboardName, const std::string& position, const std::string& name, const std::string& score, bool isLocalPlayer);
    void OnGotLeaderboardAroundPlayer(const std::string& leaderboardName, const LeaderboardPage& page);
    void OnGotFriendLeaderboardAroundPlayer(const std::string& leaderboardName, const LeaderboardPage& page);
    // Routine: start with StartRoutine(SetScrollPositionForLocalPlayer(...)).
    eng::Routine SetScrollPositionForLocalPlayer(std::string leaderboardName, int32_t localIndex, int32_t entryCount);

    // The rows a board's list holds now (rows removed this frame not counted).
    int32_t RowCount(const std::string& leaderboardName) const;
    int32_t shownTab() const { return shownTab_; }

private:
    eng::Object* ListOf(const std::string& leaderboardName) const;
    void FillFromPage(const std::string& leaderboardName, const LeaderboardPage& page);
    // The popups that send the player to link an account on the settings screen.
    void OfferLinking(const char* title, const char* message, const char* logPrefix);

    bool subscribed_ = false;
    int32_t shownTab_ = 0;
};

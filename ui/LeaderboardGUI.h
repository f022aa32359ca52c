#pragma once
// Two leaderboards around the player ("Followers", "WorldTourHighScore"), each on its own tab,
// over all players or the player's Facebook friends.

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
}  // namespace eng

class GameController;

class LeaderboardGUI : public eng::Component {
public:
    eng::Ref<GameController> gameCont;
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

    // The leaderboard tree ("Leaderboard": "FollowersList"/"Rows", "WorldTourList"/"Rows",
    // "FacebookButton" with "FacebookIcon", "FacebookText"), hidden, under parent.
    static LeaderboardGUI& Build(eng::Scene& scene, eng::Object& parent);

    // --- Leaderboard screen (LeaderboardGUI.cpp) ---
    void Start() override;  // subscribes to the wrapper's leaderboard events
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
};

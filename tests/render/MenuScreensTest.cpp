// Pictures of the menu screens as the front end draws them: the settings in each state of their
// link labels, both leaderboard tabs with rows (the player's own highlighted), the developer menu.
#include "tests/render/GameShots.h"

#include <string>

#include "bot/RunStart.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextFit.h"
#include "game/GameController.h"
#include "game/MainScene.h"
#include "online/PlayFabWrappers.h"
#include "runway/RunwayLocation.h"
#include "ui/DebugMenuGUI.h"
#include "ui/LeaderboardGUI.h"
#include "ui/MainMenuGUI.h"
#include "ui/PopupWindowGUI.h"
#include "ui/SettingsGUI.h"

namespace {

using namespace gameshots;
using eng::Vector2;
using eng::Vector3;

// The low limit on blue keeps white out, which is just as strong in red and green. Without it a
// white caption would count as yellow.
bool Yellowish(Vector3 c) { return c.r > 0.8f && c.g > 0.75f && c.b < 0.35f; }

class MenuScreens : public GameShotTest {
protected:
    eng::Object& Part(eng::Object* root, const char* name) {
        eng::Object* o = root->FindDescendant(name);
        EXPECT_TRUE(o) << name;
        return *o;
    }
    void ExpectTextsFit() {
        // Reports each label that spills over and carries on, so one run lists them all with name
        // and text.
        for (const eng::Label* l : eng::LabelsOutsideTheirRect(game().scene()))
            ADD_FAILURE() << "text out of its box: " << l->object().name() << " \"" << l->text << "\"";
    }
    // Answers whatever popups are in the scene, then lets the game run on a little so the screen
    // settles before the next tap or picture.
    void AnswerNo() {
        for (PopupWindowGUI* p : game().scene().FindAllOfType<PopupWindowGUI>()) p->OnNo();
        Play(2);
    }
};

TEST_F(MenuScreens, SettingsInEachStateOfTheLinkLabels) {
    ReturningPlayer();
    GameFixture& g = game();
    Play(30);
    SettingsGUI& settings = *g.main().settings;
    PlayerData& pd = g.gc().playerData;
    struct Case {
        const char* name;
        bool linked, gotReward, developer;
        const char* label;
    };
    // The three states differ in more than the link: the offer of coins needs an account that is
    // neither linked nor rewarded, so a player who took the reward and unlinked again sees the
    // plain "Connect account".
    for (const Case& c : {Case{"free_coinz", false, false, false, "Connect for <color=yellow>Free Coinz</color>!"},
                          Case{"linked", true, true, false, "Disconnect account"},
                          Case{"connect", false, true, true, "Connect account"}}) {
        SCOPED_TRACE(c.name);
        // Both services get the same state, so the loop over the two buttons can expect the same
        // look from each. The data must be set before the settings open, because the screen is
        // entered with it in place.
        pd.hasGoogleLinked = pd.hasFacebookLinked = c.linked;
        pd.gotLinkGoogleReward = pd.gotLinkFacebookReward = c.gotReward;
        pd.hasDeveloperMenu = c.developer;
        g.gc().MainMenuGoToSettings();
        Play(3);
        ASSERT_EQ(settings.linkGoogleButtonText->text, c.label);
        const Picture p = Shoot(std::string("menu_settings_") + c.name);
        for (const char* button : {"LinkGoogleButton", "LinkFacebookButton"}) {
            SCOPED_TRACE(button);
            const eng::Rect r = RectOf(Part(settings.gameObject(), button));
            EXPECT_GT(p.Share(r, Pinkish), 0.4f) << "the pink link button";
            EXPECT_GT(p.Share(r, Whitish), 0.02f) << "its icon and caption";
            // Checked both ways: yellow has to appear in the free coins state and has to be
            // missing in the other two. Half a percent is enough, as two short words cover little
            // of the button.
            EXPECT_EQ(p.Share(r, Yellowish) > 0.005f, !c.linked && !c.gotReward) << "\"Free Coinz\" in yellow";
        }
        for (const char* icon : {"SoundButton", "MusicButton"}) {
            // Both buttons have a child called "Icon", so the search starts at the button and not
            // at the screen.
            const eng::Rect r = RectOf(Part(&Part(settings.gameObject(), icon), "Icon"));
            EXPECT_GT(p.Share(r, Whitish), 0.1f) << icon << ": its on/off icon";
        }
        const eng::Object& dev = Part(settings.gameObject(), "DevMenuButton");
        EXPECT_EQ(dev.activeInHierarchy(), c.developer);
        // The colour is measured only while the button is shown; hidden, its rectangle would hold
        // whatever lies behind it.
        if (c.developer) {
            EXPECT_GT(p.Share(RectOf(dev), Whitish), 0.01f);
        }
        ExpectTextsFit();
        // Closed again so that the next state opens the screen afresh in the same game.
        settings.object().SetActive(false);
    }
}

TEST_F(MenuScreens, BothLeaderboardTabsWithRowsAndThePlayersOwnHighlighted) {
    ReturningPlayer();
    GameFixture& g = game();
    Play(30);
    // The scores go in before the board opens, with time to run in between, so that the player has
    // a row of their own in both lists.
    g.gc().playfab->UpdateLeaderboardScore("Followers", 30000);
    g.gc().playfab->UpdateLeaderboardScore("WorldTourHighScore", 9000);
    Play(5);
    // The board is opened directly and not through the menu, so the menu is hidden by hand to keep
    // it out of the picture.
    g.main().mainMenu->object().SetActive(false);
    LeaderboardGUI& board = *g.main().leaderboard;
    board.OpenLeaderboardMenu();
    AnswerNo();  // "Link Account": this player has no name
    for (int tab = 0; tab < 2; ++tab) {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(TapButton(g.runtime(), *Part(board.gameObject(), tab == 0 ? "FollowersTab" : "WorldTourTab").GetComponent<eng::Button>()));
        Play(60);  // the pages and the scroll to the player
        eng::Object* rows = tab == 0 ? board.followersParent.get() : board.worldTourParent.get();
        const eng::Object* mine = nullptr;
        int onScreen = 0;
        const eng::Rect list = RectOf(Part(board.gameObject(), tab == 0 ? "FollowersList" : "WorldTourList"));
        for (const auto& row : rows->children()) {
            // A destroyed row can still be among the children and must not be counted or taken for
            // the player's row.
            if (row->IsDestroyed()) continue;
            if (row->name() == "LeaderboardRowLocal") mine = row.get();
            const eng::Rect r = RectOf(*row);
            // Counts rows that lie wholly within the list's height; a row cut by either edge does
            // not count.
            onScreen += r.min.y >= list.min.y && r.max.y <= list.max.y ? 1 : 0;
        }
        // Has to stop the test here, since the row is dereferenced below.
        ASSERT_TRUE(mine) << "the player's own row";
        const Picture p = Shoot(tab == 0 ? "menu_leaderboard_followers" : "menu_leaderboard_worldtour");
        EXPECT_GE(onScreen, 5) << "rows in view";
        const eng::Rect own = RectOf(*mine);
        // The list must have scrolled by itself: both edges of the player's row are compared with
        // the list, so a half visible row fails.
        EXPECT_GE(own.min.y, list.min.y) << "scrolled into view";
        EXPECT_LE(own.max.y, list.max.y) << "scrolled into view";
        EXPECT_GT(p.Share(own, Pinkish), 0.5f) << "highlighted";
        EXPECT_GT(p.Share(RectOf(Part(board.gameObject(), tab == 0 ? "FollowersTab" : "WorldTourTab")), Pinkish), 0.5f)
            << "the selected tab";
        ExpectTextsFit();
    }
}

TEST_F(MenuScreens, TheDeveloperMenu) {
    ReturningPlayer();
    GameFixture& g = game();
    Play(30);
    g.main().mainMenu->object().SetActive(false);
    DebugMenuGUI& dev = *g.main().debugMenu;
    dev.Open();
    Play(3);
    const Picture p = Shoot("menu_developer");
    // A blank or barely drawn screen would have just a few colours.
    EXPECT_GT(p.DistinctColours(), 15);
    eng::Object* london = &Part(dev.gameObject(), "LONDONRow");
    // Looked up within the London row, so a button of the same name in another row can't be
    // measured instead.
    EXPECT_GT(p.Share(RectOf(Part(london, "PlayButton")), Pinkish), 0.5f);
    EXPECT_GT(p.Share(RectOf(*dev.coinzText->gameObject()), Goldish), 0.02f) << "the balance in gold";
    // The total is read from the location's own levels, so adding a level doesn't break the test.
    EXPECT_EQ(dev.levelTexts[0]->text, "Level 1 / " + std::to_string(g.gc().locations[0]->Levels.size()));
    ExpectTextsFit();
}

}  // namespace

// The menus on the real main scene with the local back-end, as a player uses them: the settings'
// account links through the desktop's sign-in dialogs, the leaderboards, the developer menu, the
// main menu's ways in and out, the pause panel, and the sound controller's state across levels
// and restarts.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundController.h"
#include "backend/Service.h"
#include "bot/RunStart.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Culture.h"
#include "engine/core/DateTime.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/scene/Object.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "game/GameController.h"
#include "game/SaveGame.h"
#include "game/SignInDialogs.h"
#include "online/CurrencyStoreGUI.h"
#include "online/LocalBackendClient.h"
#include "online/PlayFabWrappers.h"
#include "runway/PlayerController.h"
#include "tests/online/RecordingClient.h"
#include "tests/support/GameFixture.h"
#include "ui/DebugMenuGUI.h"
#include "ui/GameOverGUI.h"
#include "ui/LeaderboardGUI.h"
#include "ui/LevelInfoGUI.h"
#include "ui/LevelSelectGUI.h"
#include "ui/MainMenuGUI.h"
#include "ui/PauseGUI.h"
#include "ui/PopupWindowGUI.h"
#include "runway/RunwayLocation.h"
#include "ui/GameGUI.h"
#include "ui/SettingsGUI.h"
#include "wardrobe/WardrobeGUI.h"

namespace {

using json = nlohmann::json;
using Loc = GameController::Locations;

// This is the label of a link button while the account is neither linked nor rewarded. It is
// compared as a whole, colour markup included, so a change to the wording in the settings screen
// has to be made here too.
constexpr const char* kFreeCoinz = "Connect for <color=yellow>Free Coinz</color>!";

// The service reads its content from the source tree, so the tests don't depend on the working
// directory. Readiness is checked with EXPECT because a function that returns a value cannot use
// ASSERT. The caller has to keep the result alive longer than the worlds playing on it, since they
// hold it by reference.
std::unique_ptr<backend::Service> GameBackEnd() {
    backend::ServiceSettings settings;
    settings.contentDir = std::filesystem::path(CATWALK_SOURCE_DIR) / "content" / "backend";
    auto service = std::make_unique<backend::Service>(settings);
    EXPECT_TRUE(service->IsReady());
    return service;
}

using onlinetest::RecordingClient;

// One device playing on a back-end: its own device id and preference store unless given.
struct MenuWorld {
    // This stays null when the caller passes its own store. It is declared before the fixture, so
    // it is destroyed after it: the fixture's options carry only a raw pointer to the store.
    std::unique_ptr<eng::PreferenceStore> ownPrefs;
    // The same order rule holds here: the device has to outlive the fixture that points to it.
    std::unique_ptr<eng::Device> ownDevice;
    // A non-owning view of the client the game plays through, filled in by the factory during the
    // fixture's construction. Tests read the recorded requests from it, and it is valid only as
    // long as the fixture keeps the client.
    RecordingClient* client = nullptr;
    // Declared last so that it is destroyed first, while the preferences and the device it uses
    // still exist.
    std::unique_ptr<GameFixture> fx;

    // The returning-player entries are written only into a store made here. A caller that passes a
    // store has to write them itself, or the game treats the start as a first launch and shows the
    // character select before the main menu.
    explicit MenuWorld(backend::Service& service, eng::PreferenceStore* prefs = nullptr, eng::Device* device = nullptr) {
        if (!prefs) {
            ownPrefs = eng::PreferenceStore::OpenInMemory();
            prefs = ownPrefs.get();
            prefs->SetString("LastSaved", "3/4/2024 10:00:00 AM");  // a returning player: the main menu first
            prefs->SetInt("DidCharSelect", 1);
        }
        if (!device) {
            ownDevice = std::make_unique<eng::Device>();
            device = ownDevice.get();
        }
        GameFixtureOptions options;
        options.preferences = prefs;
        options.device = device;
        // The raw pointer is taken before ownership moves into the returned base pointer, because
        // afterwards there is no other way to reach the recording interface. Capturing this is
        // sound since the world is not moved while the fixture uses the factory.
        options.makeBackend = [this, &service](eng::MainThreadQueue& q) {
            auto c = std::make_unique<RecordingClient>(q, service);
            client = c.get();
            return std::unique_ptr<BackendClient>(std::move(c));
        };
        fx = std::make_unique<GameFixture>(std::move(options));
        // Both the catalog and the player's account have to have arrived before a test may press
        // anything, as prices, links and boards depend on them. The wait ends early once both are
        // there and fails after 600 frames.
        EXPECT_TRUE(fx->StepUntil([&] { return gc().catalogContents.has_value() && !gc().playerData.accountID.empty(); }, 600));
        fx->Step(10);
    }

    const MainScene& ms() const { return fx->main(); }
    GameController& gc() { return fx->gc(); }
    SettingsGUI& settings() { return *ms().settings; }
    LeaderboardGUI& board() { return *ms().leaderboard; }
    eng::LogCapture& log() { return fx->log(); }

    // A null object counts as not shown. The whole chain of parents has to be active, so a screen
    // under a hidden parent is not shown even if its own flag is on.
    bool Shown(const eng::Object* o) const { return o && o->activeInHierarchy(); }
    // The named object must itself carry the button. An ASSERT in a helper leaves only the helper:
    // a failed tap marks the test as failed, but the test body goes on with its next line.
    void Tap(eng::Object* root, const char* name) {
        eng::Object* o = root ? root->FindDescendant(name) : nullptr;
        ASSERT_TRUE(o) << name;
        ASSERT_TRUE(TapButton(fx->runtime(), *o->GetComponent<eng::Button>())) << name;
    }
    // The press and the release take a frame each, so one call advances the game by two frames.
    // Without the frame between them, the game would have no frame in which the key is down.
    void Key(eng::Key k) {
        fx->input().InjectKey(k, true);
        fx->Step();
        fx->input().InjectKey(k, false);
        fx->Step();
    }
    // This goes through the main menu's button, so the main menu has to be on screen first.
    void OpenSettings() {
        Tap(ms().mainMenu->gameObject(), "SettingsButton");
        ASSERT_TRUE(Shown(settings().gameObject()));
    }
    // A closed dialog can still be found in the scene, so its state is checked and not merely its
    // presence. The result is null when no dialog is open.
    eng::Dialog* OpenDialog() {
        for (eng::Dialog* d : fx->scene().FindAllOfType<eng::Dialog>())
            if (!d->closed()) return d;
        return nullptr;
    }
    // The sign-in dialog as a player fills it: typed into the focused name field, Tab, the e-mail.
    void SignInAs(const std::string& name, const std::string& email) {
        // The dialog may open some frames after the button press. The fatal check keeps the text
        // below from being typed into a screen without the dialog.
        ASSERT_TRUE(fx->StepUntil([&] { return OpenDialog() != nullptr; }, 60)) << "no sign-in dialog";
        // The frame after the text lets the focused name field take it before Tab moves the focus
        // on. The e-mail gets a frame of its own for the same reason, before the button is
        // pressed.
        fx->input().InjectText(name);
        fx->Step();
        Key(eng::Key::Tab);
        fx->input().InjectText(email);
        fx->Step();
        // The button is tested for null before it is tapped, so a dialog without it fails the test
        // and doesn't crash it.
        eng::Button* allow = OpenDialog()->ButtonFor("allow");
        ASSERT_TRUE(allow && TapButton(fx->runtime(), *allow));
    }
    // Only direct children of the canvas are searched, and the last active popup wins, since later
    // siblings are drawn over earlier ones. Destroyed popups are skipped because they can still be
    // in the child list.
    PopupWindowGUI* TopPopup() {
        PopupWindowGUI* top = nullptr;
        for (const auto& child : ms().canvas->children())
            if (auto* p = child->GetComponent<PopupWindowGUI>(); p && !child->IsDestroyed() && child->activeInHierarchy()) top = p;
        return top;
    }
    // The outcome of the wait is left to the caller: if no popup comes within the given frames,
    // the result is null. Callers therefore assert on the pointer before reading its texts.
    PopupWindowGUI* AwaitPopup(int frames = 120) {
        fx->StepUntil([&] { return TopPopup() != nullptr; }, frames);
        return TopPopup();
    }
    // The answer goes to the topmost popup only. The extra frame lets the popup's callback and
    // closing take effect before the test looks at the screens.
    void Answer(const char* button) {
        PopupWindowGUI* popup = TopPopup();
        ASSERT_TRUE(popup);
        Tap(popup->gameObject(), button);
        fx->Step();
    }
    // The balance the back-end holds, as a fresh inventory answer brings it.
    int32_t ServerCoinz() {
        // The local balance is overwritten with a value no test expects, so that the arrival of an
        // answer is visible even if the balance has not changed. A side effect tests rely on is
        // that the device's figure is the back-end's again afterwards.
        gc().playerData.coins = -12345;
        gc().playfab->DoRequestUserInventory();
        EXPECT_TRUE(fx->StepUntil([&] { return gc().playerData.coins != -12345; }, 120));
        return gc().playerData.coins;
    }
    std::string GoogleLabel() { return settings().linkGoogleButtonText->text; }
    std::string FacebookLabel() { return settings().linkFacebookText->text; }
};

// ------------------------------------------------------------------ account links

TEST(MenusLinking, TheFirstGoogleLinkPaysOnceAndALaterOneSaysSuccess) {
    auto service = GameBackEnd();
    MenuWorld w(*service);
    // Starting from the back-end's figure makes the later sums exact: with a balance b and a
    // reward r, both the device and the back-end have to hold b + r after the link.
    const int32_t before = w.ServerCoinz();
    const int32_t reward = w.gc().linkGoogleCoinsReward;
    w.OpenSettings();
    EXPECT_EQ(w.GoogleLabel(), kFreeCoinz);

    w.Tap(w.settings().gameObject(), "LinkGoogleButton");
    w.SignInAs("Gwen Stone", "gwen@example.com");
    PopupWindowGUI* popup = w.AwaitPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->titleText->text, "Great job!");
    EXPECT_EQ(popup->messageText->text, "You successfully linked your Google account! You have received " +
                                            std::to_string(reward) +
                                            " Coinz as a reward! You can recover your progress using this Google account.");
    // This is read while the popup is still open and before any new inventory request, so it shows
    // the device's own figure. The later call to ServerCoinz overwrites that figure first and so
    // proves the grant on the back-end separately.
    EXPECT_EQ(w.gc().playerData.coins, before + reward) << "raised at once";
    EXPECT_EQ(w.GoogleLabel(), "Disconnect account");
    EXPECT_TRUE(w.gc().playerData.hasGoogleLinked && w.gc().playerData.gotLinkGoogleReward);
    w.Answer("OKButton");
    EXPECT_EQ(w.ServerCoinz(), before + reward) << "granted on the back-end";
    // The player's Google name becomes the display name.
    EXPECT_TRUE(w.fx->StepUntil([&] { return w.gc().playerData.displayName == "Gwen Stone"; }, 60));

    w.Tap(w.settings().gameObject(), "LinkGoogleButton");  // disconnect: at once
    // No frame is stepped between the tap and this check: the flag drops without waiting for the
    // back-end, whose answer is looked for in the log a few frames later.
    EXPECT_FALSE(w.gc().playerData.hasGoogleLinked);
    // The label doesn't go back to the free offer, because the reward flag outlives the link.
    EXPECT_EQ(w.GoogleLabel(), "Connect account");
    w.fx->Step(5);
    EXPECT_TRUE(w.log().ContainsPart("OnUnlinkGoogleAccountResult: "));

    w.Tap(w.settings().gameObject(), "LinkGoogleButton");  // signed in already: no dialog
    w.fx->Step();
    EXPECT_EQ(w.OpenDialog(), nullptr);
    // The pointer from the first link belongs to a popup already answered, so it is fetched anew
    // before its texts are read.
    popup = w.AwaitPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->titleText->text, "Success");
    EXPECT_EQ(popup->messageText->text, "Linked Google account successfully and had already gotten reward.");
    w.Answer("OKButton");
    EXPECT_EQ(w.ServerCoinz(), before + reward) << "no second reward";
    EXPECT_EQ(w.GoogleLabel(), "Disconnect account");
}

TEST(MenusLinking, ACancelledSignInChangesNothing) {
    auto service = GameBackEnd();
    MenuWorld w(*service);
    // The balance is kept to show at the end that neither way of cancelling paid anything.
    const int32_t coins = w.gc().playerData.coins;
    w.OpenSettings();
    struct Case {
        const char* button;
        bool byEscape;
    };
    // The two providers are paired with the two ways out of the dialog: Google with the cancel
    // button, Facebook with Escape. Both run in the same world, so the second case also shows that
    // the first left the settings usable.
    for (const Case& c : {Case{"LinkGoogleButton", false}, Case{"LinkFacebookButton", true}}) {
        SCOPED_TRACE(c.button);
        w.Tap(w.settings().gameObject(), c.button);
        ASSERT_TRUE(w.fx->StepUntil([&] { return w.OpenDialog() != nullptr; }, 60));
        if (c.byEscape)
            w.Key(eng::Key::Escape);
        else
            ASSERT_TRUE(TapButton(w.fx->runtime(), *w.OpenDialog()->ButtonFor("cancel")));
        // Thirty frames give a late result time to show up, so that the checks for no popup are
        // not passed merely by looking too early.
        w.fx->Step(30);
        EXPECT_EQ(w.OpenDialog(), nullptr);
        EXPECT_EQ(w.TopPopup(), nullptr) << "nothing is shown";
        EXPECT_EQ(w.GoogleLabel(), kFreeCoinz);
        EXPECT_EQ(w.FacebookLabel(), kFreeCoinz);
    }
    EXPECT_TRUE(w.log().Contains("User cancelled login"));
    // Empty request lists show that the cancel stopped the flow before the back-end was asked for
    // anything, the sign-in credential included.
    EXPECT_TRUE(w.client->Sent("LinkGoogleAccount").empty());
    EXPECT_TRUE(w.client->Sent("LinkFacebookAccount").empty());
    EXPECT_TRUE(w.client->Sent("GetDesktopSignInCredential").empty());
    const PlayerData& pd = w.gc().playerData;
    EXPECT_FALSE(pd.hasGoogleLinked || pd.hasFacebookLinked || pd.gotLinkGoogleReward || pd.gotLinkFacebookReward);
    EXPECT_EQ(pd.coins, coins);
}

TEST(MenusLinking, TheSameEmailOnASecondDeviceIsTheSameAccountAndARefusedLinkShowsTheError) {
    auto service = GameBackEnd();
    // Each world makes its own device and preferences, but both use one service. They are two
    // different players who can meet on the same Facebook account.
    MenuWorld phone(*service), tablet(*service);
    phone.OpenSettings();
    phone.Tap(phone.settings().gameObject(), "LinkFacebookButton");
    phone.SignInAs("Fay Wong", "fay@example.com");
    ASSERT_TRUE(phone.AwaitPopup());
    phone.Answer("OKButton");

    // The tablet's fresh Facebook login (same e-mail, written otherwise) takes the account over.
    tablet.OpenSettings();
    tablet.Tap(tablet.settings().gameObject(), "LinkFacebookButton");
    // The capitals and the trailing space are deliberate: the address has to be reduced to the
    // same identity as the phone's, or the later refusal would not come about.
    tablet.SignInAs("Fay Wong", "FAY@example.com ");
    ASSERT_TRUE(tablet.AwaitPopup());
    EXPECT_EQ(tablet.TopPopup()->titleText->text, "Great job!");
    tablet.Answer("OKButton");
    // The requests are copied out so that their tokens can be searched for in the logs at the end.
    // The at call throws if no link request was sent, which fails the test at this point.
    const json a = phone.client->Sent("LinkFacebookAccount").at(0), b = tablet.client->Sent("LinkFacebookAccount").at(0);
    EXPECT_EQ(b["ForceLink"], true);

    // The phone disconnects and connects again through its logged-in Facebook: no force link, so
    // the account, now the tablet's, is refused.
    phone.Tap(phone.settings().gameObject(), "LinkFacebookButton");
    phone.Tap(phone.settings().gameObject(), "LinkFacebookButton");
    PopupWindowGUI* error = phone.AwaitPopup();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->titleText->text, "OnLinkFacebookAccountError");
    // A result of 0 from rfind with start position 0 means that the text begins with this prefix.
    // Only the start and one phrase are fixed, so the rest of the message may vary.
    EXPECT_EQ(error->messageText->text.rfind("error=", 0), 0u) << error->messageText->text;
    EXPECT_NE(error->messageText->text.find("already linked to another player"), std::string::npos) << error->messageText->text;
    EXPECT_FALSE(phone.gc().playerData.hasFacebookLinked) << "the flags stay";
    // The label offers a plain connection, not the free Coinz, since the phone received its reward
    // at the first link even though it has lost the account.
    EXPECT_EQ(phone.FacebookLabel(), "Connect account");
    // Neither the codes nor the tokens reach the log.
    for (MenuWorld* w : {&phone, &tablet})
        for (const std::string& line : w->log().Texts()) {
            EXPECT_EQ(line.find(a["AccessToken"].get<std::string>()), std::string::npos) << line;
            EXPECT_EQ(line.find(b["AccessToken"].get<std::string>()), std::string::npos) << line;
        }
}

TEST(MenusLinking, TheSignInDialogAcceptsANameAndAnEmailAddressOnly) {
    struct Case {
        const char* name;
        const char* email;
        bool accepted;
    };
    // The rows differ from an accepted answer in one point each: a name of two letters, a domain
    // without a dot, no at sign, and two at signs. The last row shows that letters outside ASCII
    // are allowed in a name.
    for (const Case& c : {Case{"Ada", "ada@example.com", true}, Case{"Al", "al@example.com", false},
                          Case{"Ada", "ada@example", false}, Case{"Ada", "ada example.com", false},
                          Case{"Ada", "a@b@example.com", false}, Case{"Élodie Ørsted", "e@example.fr", true}}) {
        SCOPED_TRACE(std::string(c.name) + " " + c.email);
        // The function returns the problem it found, so an empty result means the answer is
        // accepted. That is why the presence of a value is negated before the comparison.
        EXPECT_EQ(!SignInAnswerProblem(eng::SignInAnswer{c.name, c.email}).has_value(), c.accepted);
    }
}

// ------------------------------------------------------------------ leaderboards

TEST(MenusLeaderboard, FacebookFriendsSeeEachOtherAndTheirOwnRowIsTheHighlightedOne) {
    auto service = GameBackEnd();
    MenuWorld ada(*service), bob(*service);
    // Both players go through the same steps in their own worlds. Pointers are used because the
    // tuples are copied, while a world has to stay the same object throughout.
    for (auto [w, name, email] : {std::tuple{&ada, "Ada Byron", "ada@example.com"}, std::tuple{&bob, "Bob Marley", "bob@example.com"}}) {
        w->OpenSettings();
        w->Tap(w->settings().gameObject(), "LinkFacebookButton");
        w->SignInAs(name, email);
        ASSERT_TRUE(w->AwaitPopup());
        w->Answer("OKButton");
        // The display name follows the link a little later. It has to be there before the boards
        // are read, because the rows are identified by name.
        ASSERT_TRUE(w->fx->StepUntil([&] { return w->gc().playerData.displayName == name; }, 60));
        // Back to the main menu, since the leaderboard is opened from its button.
        w->Tap(w->settings().gameObject(), "BackButton");
    }
    ada.gc().playfab->UpdateLeaderboardScore("Followers", 4321);
    bob.gc().playfab->UpdateLeaderboardScore("Followers", 1234);
    // A world's frames advance only that world's client. Both are stepped so that both scores are
    // on their way to the service before Ada asks for a page.
    ada.fx->Step(3);
    bob.fx->Step(3);
    ASSERT_EQ(service->Admin("AdminMakeFacebookFriends", json{{"Friends", {"ada@example.com", "bob@example.com"}}}.dump()).status, 200);

    ada.Tap(ada.ms().mainMenu->gameObject(), "LeaderboardButton");
    ASSERT_TRUE(ada.Shown(ada.board().gameObject()));
    EXPECT_EQ(ada.TopPopup(), nullptr) << "a linked player is not asked to link";
    ada.Tap(ada.board().gameObject(), "FacebookButton");
    EXPECT_EQ(ada.board().facebookText->text, "Friends only");
    // Opening the screen asks for the unfiltered boards as well. Waiting for the friends' answer
    // too keeps the test from reading the rows of the page for all players.
    ASSERT_TRUE(ada.fx->StepUntil([&] { return ada.log().ContainsPart("[LEADERBOARD=Followers] #") &&
                                               ada.log().Contains("OnGotFriendLeaderboardAroundPlayer"); },
                                  120));
    ada.fx->Step(40);
    std::vector<std::string> names, templates;
    // Rows replaced by a newer page may still be in the child list as destroyed objects, and
    // counting them would shift the indices compared below.
    for (const auto& row : ada.board().followersParent->children()) {
        if (row->IsDestroyed()) continue;
        names.push_back(row->FindDirectChild("Text_PlayerName")->GetComponent<eng::Label>()->text);
        templates.push_back(row->name());
    }
    // For a name that is not on the board this returns names.size(). The two ASSERT_LT checks
    // against the size are therefore the tests for presence, and have to come before the order is
    // compared.
    const auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    ASSERT_LT(at("Bob Marley"), static_cast<std::ptrdiff_t>(names.size())) << "Bob on Ada's friends' board";
    ASSERT_LT(at("Ada Byron"), static_cast<std::ptrdiff_t>(names.size()));
    EXPECT_LT(at("Ada Byron"), at("Bob Marley")) << "more followers first";
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // The row object's name tells which template it was made from. Comparing two conditions
        // checks both directions: Ada's row uses the local template, and no other row does.
        EXPECT_EQ(templates[i] == "LeaderboardRowLocal", names[i] == "Ada Byron");
    }
    // The stored index counts from 0 in list order, so it has to match the position in the
    // collected names.
    EXPECT_EQ(ada.board().localPlayerIndex.at("Followers"), at("Ada Byron"));
}

// Adds pages made by hand to the world, so that a test can pass them straight to the leaderboard's
// handlers and choose the number of rows and the player's place without filling the back-end.
struct BoardWorld : MenuWorld {
    using MenuWorld::MenuWorld;
    // Page(20, 7) gives positions 1 to 20 with values 1000 down to 981, and the entry at index 7,
    // position 8, carries this player's account id. With -1 for mine no index matches, so the page
    // is one without the player.
    LeaderboardPage Page(int entries, int mine) {
        LeaderboardPage page;
        for (int i = 0; i < entries; ++i)
            page.push_back({{"Position", std::to_string(i + 1)},
                            {"DisplayName", "Player " + std::to_string(i)},
                            {"Value", std::to_string(1000 - i)},
                            {"AccountID", i == mine ? gc().playerData.accountID : "OTHER" + std::to_string(i)}});
        return page;
    }
    // A row is read as its number text, a space and its name, for example "1. Player 0". Any board
    // name other than Followers reads the World Tour list, and destroyed rows are left out.
    std::vector<std::string> Rows(const std::string& board) {
        std::vector<std::string> rows;
        eng::Object* list = board == "Followers" ? this->board().followersParent.get() : this->board().worldTourParent.get();
        for (const auto& row : list->children())
            if (!row->IsDestroyed()) rows.push_back(row->FindDirectChild("Text_NumInList")->GetComponent<eng::Label>()->text +
                                                    " " + row->FindDirectChild("Text_PlayerName")->GetComponent<eng::Label>()->text);
        return rows;
    }
    // The vertical offset of the list's content: 0 is the top, and it grows as the list scrolls
    // down.
    float ContentY(const std::string& board) {
        eng::Object* list = board == "Followers" ? this->board().followersParent.get() : this->board().worldTourParent.get();
        return list->GetComponent<eng::RectTransform>()->anchoredPosition.y;
    }
};

TEST(MenusLeaderboard, PagesReplaceTheListsAndTheListScrollsToThePlayerHalfASecondLater) {
    auto service = GameBackEnd();
    BoardWorld w(*service);
    LeaderboardGUI& board = w.board();
    board.OpenLeaderboardMenu();
    if (w.TopPopup()) w.Answer("NoButton");  // "Link Account": this player has no name yet
    // Opening the menu has already asked for real pages. These frames let them arrive first, so
    // that they don't replace the handmade page below or start a scroll of their own.
    w.fx->Step(30);

    // A page of 20 with the player at index 7: the player's row, then the list moves to
    // height x 7 / 20 after half a second.
    board.OnGotLeaderboardAroundPlayer("Followers", w.Page(20, 7));
    EXPECT_EQ(w.Rows("Followers").size(), 20u);
    EXPECT_EQ(w.Rows("Followers")[0], "1. Player 0");
    EXPECT_EQ(board.localPlayerIndex.at("Followers"), 7);
    w.fx->Step(1);
    // The height is taken from the layout with the 20 rows in it. It has to be well above zero, or
    // the scroll target would be indistinguishable from the top.
    const float height = eng::ComputeLayout(*board.followersParent).rect.height();
    EXPECT_GT(height, 2000.0f);
    // With the frame before it, this makes 26 frames since the page, still short of half a second;
    // ten more go past it. The target is 7/20 of the height, so a list 2400 high would stand at
    // 840.
    w.fx->Step(25);
    EXPECT_EQ(w.ContentY("Followers"), 0.0f) << "not before half a second";
    w.fx->Step(10);
    EXPECT_NEAR(w.ContentY("Followers"), height * 7.0f / 20.0f, 1.0f);

    // A page without the player scrolls to the top.
    board.OnGotFriendLeaderboardAroundPlayer("Followers", w.Page(5, -1));
    w.fx->Step(40);
    // The list stood further down after the first page, so a 0 here proves that it was moved back
    // and not just left alone.
    EXPECT_EQ(w.ContentY("Followers"), 0.0f);
    // An empty page clears the placeholder, adds nothing and leaves the list where it is.
    board.QueryLeaderboards();
    // The placeholder is a row with an empty number text. Joined as number, space and name, it
    // therefore starts with a space.
    EXPECT_EQ(w.Rows("WorldTourHighScore"), std::vector<std::string>{" Requesting leaderboard ..."});
    board.OnGotLeaderboardAroundPlayer("WorldTourHighScore", LeaderboardPage{});
    EXPECT_TRUE(w.Rows("WorldTourHighScore").empty());
    w.fx->Step(60);  // the real pages come and go
    // A marker position that neither a scroll to the top nor one to a player's row would be likely
    // to produce. If it is still there after 40 frames, longer than the scroll's delay, the empty
    // page started no scroll.
    board.worldTourParent->GetComponent<eng::RectTransform>()->anchoredPosition.y = 123.0f;
    board.OnGotLeaderboardAroundPlayer("WorldTourHighScore", LeaderboardPage{});
    w.fx->Step(40);
    EXPECT_TRUE(w.Rows("WorldTourHighScore").empty());
    EXPECT_EQ(w.ContentY("WorldTourHighScore"), 123.0f);

    // Two pages in a row (two quick presses): each replaces the list, never both in it.
    board.OnGotLeaderboardAroundPlayer("Followers", w.Page(3, 0));
    board.OnGotLeaderboardAroundPlayer("Followers", w.Page(4, 0));
    // Old rows may linger as destroyed objects, but the live ones have to be the 4 of the second
    // page, not 3 + 4 = 7.
    EXPECT_EQ(w.Rows("Followers").size(), 4u);
    // A page for another board changes neither list.
    board.OnGotLeaderboardAroundPlayer("Coinz", w.Page(2, 0));
    EXPECT_EQ(w.Rows("Followers").size(), 4u);
    // The page is still written to the log even though no list on the screen belongs to its board.
    EXPECT_TRUE(w.log().Contains("[LEADERBOARD=Coinz] #1 Player 0 1000"));

    // The tabs show one list each; switching before a page scrolls with index 0.
    board.LeaderboardMenuSwitchTab(1);
    EXPECT_FALSE(board.followersList->activeSelf());
    EXPECT_TRUE(board.worldTourList->activeSelf());
    board.LeaderboardMenuSwitchTab(0);
    EXPECT_TRUE(board.followersList->activeSelf());
}

TEST(MenusLeaderboard, PlayersWithoutANameOrLinkAreSentToTheSettings) {
    auto service = GameBackEnd();
    MenuWorld w(*service);
    // The popup below depends on this state, so the test stops here if a new account ever comes
    // with a name or a link.
    ASSERT_TRUE(w.gc().HasNoDisplayNameOrLinkedAccounts());
    w.Tap(w.ms().mainMenu->gameObject(), "LeaderboardButton");
    PopupWindowGUI* popup = w.AwaitPopup(5);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->titleText->text, "Link Account");
    EXPECT_EQ(popup->messageText->text,
              "To participate in leaderboards you need an account linked so people know who you are. Link one now?");
    // The log line is there while the popup is still unanswered, so the request doesn't wait for
    // the player's choice. That is what lets the board stay and fill after NO.
    EXPECT_TRUE(w.log().Contains("GetLeaderboardAroundPlayer name=Followers maxResults=20")) << "already asking for pages";
    w.Answer("NoButton");
    EXPECT_TRUE(w.log().Contains("OpenLeaderboardMenu popup result=False"));
    EXPECT_TRUE(w.Shown(w.board().gameObject())) << "NO: the leaderboard stays";

    // The friends filter without Facebook: its own popup, and the filter stays.
    w.Tap(w.board().gameObject(), "FacebookButton");
    popup = w.AwaitPopup(5);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->titleText->text, "Link Facebook Account");
    EXPECT_EQ(popup->messageText->text, "You do not have a Facebook account linked. Would you like to try linking one now?");
    // The press only led to the question: the filter, its text and the grey icon have to agree
    // that all players are still listed.
    EXPECT_FALSE(w.board().facebookFilter);
    EXPECT_EQ(w.board().facebookText->text, "All players");
    EXPECT_EQ(w.board().facebookIcon->color, eng::Vector4(0.5f, 0.5f, 0.5f, 1.0f));
    // The log is emptied before the answer so that the count below covers only what YES writes.
    w.log().Clear();
    w.Answer("YesButton");
    int lines = 0;
    // The comparison yields 0 or 1, so the sum is the number of lines that match exactly.
    for (const std::string& line : w.log().Texts()) lines += line == "LeaderboardMenuToggleFacebook popup result=True";
    EXPECT_EQ(lines, 2) << "YES is logged twice";
    EXPECT_FALSE(w.Shown(w.board().gameObject()));
    EXPECT_TRUE(w.Shown(w.settings().gameObject()));
    EXPECT_EQ(w.GoogleLabel(), kFreeCoinz) << "refreshed";
}

// ------------------------------------------------------------------ settings and sound

TEST(MenusSettings, LabelsIconsAndTheDeveloperButtonFollowThePlayersState) {
    auto service = GameBackEnd();
    MenuWorld w(*service);
    SettingsGUI& s = w.settings();
    PlayerData& pd = w.gc().playerData;
    struct Case {
        bool linked, gotReward;
        const char* label;
    };
    // All four combinations of link and reward: a link decides the label whatever the reward flag
    // says, and the reward flag matters only without a link.
    for (const Case& c : {Case{true, false, "Disconnect account"}, Case{true, true, "Disconnect account"},
                          Case{false, true, "Connect account"}, Case{false, false, kFreeCoinz}}) {
        SCOPED_TRACE(c.label);
        // The flags are set directly on the player's data, without the back-end, so the labels
        // change only through the call to Refresh.
        pd.hasGoogleLinked = pd.hasFacebookLinked = c.linked;
        pd.gotLinkGoogleReward = pd.gotLinkFacebookReward = c.gotReward;
        s.Refresh();
        EXPECT_EQ(w.GoogleLabel(), c.label);
        EXPECT_EQ(w.FacebookLabel(), c.label);
    }
    for (const bool dev : {false, true}) {
        pd.hasDeveloperMenu = dev;
        s.Refresh();
        EXPECT_EQ(s.devMenuButton->activeSelf(), dev);
    }

    // Sound off plays no click, on plays one; music on while sound is off plays none.
    SoundController& sound = *w.ms().soundCont;
    w.OpenSettings();
    // This is read before and after a tap, so only the difference counts. Ended clicks have to be
    // gone first, or one that ends in between could hide a new one.
    auto clicks = [&] { return sound.click->oneShotCount(); };
    struct Toggle {
        const char* button;
        int clicks;
        const char* soundText;
        const char* musicText;
    };
    // The rows are one sequence, not separate cases: each starts from the state the previous one
    // left, beginning with both on. Turning sound off is already silent, whereas turning it on
    // again gives one click. Reordering the rows changes the expected texts and counts.
    for (const Toggle& t : {Toggle{"SoundButton", 0, "Sound Off", "Music On"}, Toggle{"MusicButton", 0, "Sound Off", "Music Off"},
                            Toggle{"MusicButton", 0, "Sound Off", "Music On"}, Toggle{"SoundButton", 1, "Sound On", "Music On"},
                            Toggle{"MusicButton", 1, "Sound On", "Music Off"}}) {
        SCOPED_TRACE(t.button);
        w.fx->Step(60);  // the last click has ended
        const int before = clicks();
        w.Tap(s.gameObject(), t.button);
        EXPECT_EQ(clicks() - before, t.clicks);
        EXPECT_EQ(s.soundText->text, t.soundText);
        EXPECT_EQ(s.musicText->text, t.musicText);
        EXPECT_EQ(s.soundIcon->sprite, std::string(t.soundText) == "Sound On" ? s.soundOnSprite : s.soundOffSprite);
        // The music icon uses the same two sprites as the sound icon.
        EXPECT_EQ(s.musicIcon->sprite, std::string(t.musicText) == "Music On" ? s.soundOnSprite : s.soundOffSprite);
    }
    EXPECT_TRUE(w.log().Contains("[SoundController] Stopping all music"));
    // The saved flags match the last row of the table: music off is stored as 1, sound on as 0.
    EXPECT_EQ(w.fx->preferences().GetInt("MusicMute"), 1);
    EXPECT_EQ(w.fx->preferences().GetInt("SoundMute"), 0);
}

TEST(MenusSettings, TheMuteFlagsSurviveARestart) {
    auto service = GameBackEnd();
    // The store and the device are made outside both worlds and passed in, so the second world
    // finds the same saved settings and the same device. The returning-player entries are written
    // here because a world fills only a store of its own.
    auto prefs = eng::PreferenceStore::OpenInMemory();
    prefs->SetString("LastSaved", "3/4/2024 10:00:00 AM");
    prefs->SetInt("DidCharSelect", 1);
    eng::Device device;
    {
        // The inner block ends the first session completely before the second starts. What the
        // second one knows of the mute choice can then come only from what was saved.
        MenuWorld w(*service, prefs.get(), &device);
        w.OpenSettings();
        w.Tap(w.settings().gameObject(), "SoundButton");
        w.Tap(w.settings().gameObject(), "MusicButton");
    }
    MenuWorld again(*service, prefs.get(), &device);
    const SoundController& sound = *again.ms().soundCont;
    EXPECT_TRUE(sound.soundMute);
    EXPECT_TRUE(sound.musicMute);
    for (const auto& song : sound.menuMusic) EXPECT_FALSE(song->isPlaying()) << "no menu music at start-up";
    again.OpenSettings();
    EXPECT_EQ(again.settings().soundText->text, "Sound Off");
    EXPECT_EQ(again.settings().musicText->text, "Music Off");
}

TEST(MenusSettings, SoundOnInTheSettingsUndoesThePauseButtonsSilence) {
    auto service = GameBackEnd();
    MenuWorld w(*service);
    SoundController& sound = *w.ms().soundCont;
    sound.MuteToggle();  // the pause panel's button: silent through the master volume
    // Both effects matter here: the flag, which the settings read for their label, and the master
    // volume, which would keep everything silent if only the flag were cleared later.
    EXPECT_TRUE(sound.soundMute);
    EXPECT_EQ(eng::AudioListener::volume(), 0.0f);
    w.OpenSettings();
    EXPECT_EQ(w.settings().soundText->text, "Sound Off");
    w.Tap(w.settings().gameObject(), "SoundButton");
    EXPECT_FALSE(sound.soundMute);
    // Clearing the flag is not enough for the player to hear anything, so the listener's volume is
    // checked as well. It is static, not a member of this world's sound controller.
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.8f) << "\"Sound On\" is heard";
}

TEST(MenusSound, ThreeGameSongsRotateLevelByLevelAndTheNextIsPreloaded) {
    auto service = GameBackEnd();
    MenuWorld w(*service);
    SoundController& sound = *w.ms().soundCont;
    ASSERT_EQ(sound.gameMusic.size(), 3u);
    // The expected order is read from the controller before the first level and not written out by
    // name, so the test follows whatever order the shuffle gave.
    std::vector<std::string> shuffled;  // B, A, C as the start-up shuffled them
    for (const auto& song : sound.gameMusic) shuffled.push_back(song->object().name());
    std::vector<std::string> played;
    // Four levels for three songs: the fourth has to come round to the first song again.
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        // The same level is started every time, which shows that the songs advance with each level
        // ended and not with the level's number.
        w.gc().DebugMenuPlay(Loc::LONDON, 1);
        w.fx->Step(2);
        ASSERT_TRUE(w.ms().levelInfo->levelInfoButton && TapButton(w.fx->runtime(), *w.ms().levelInfo->levelInfoButton));
        // Every playing song is recorded, not just the first. Two songs at once, or none, would
        // make the list longer or shorter than four and fail the comparison at the end.
        for (const auto& song : sound.gameMusic)
            if (song->isPlaying()) played.push_back(song->object().name());
        if (level == 1)
            w.gc().LoseGame();  // a loss ends a level too
        else
            w.fx->runner().DebugWinLevel();
        w.fx->Step(5);
        // The next song is chosen and its audio ready before the next level.
        const auto& next = sound.gameMusic[static_cast<size_t>(sound.curGameMusic)];
        EXPECT_NE(next->clip()->loadState(), eng::AudioDataLoadState::Unloaded);
        // The end of a level can leave popups, the game-over screen, the level info and the
        // wardrobe open. They are closed by hand so that the next level's start button is not
        // covered.
        for (PopupWindowGUI* popup : w.fx->scene().FindAllOfType<PopupWindowGUI>()) popup->OnOK();
        w.ms().gameOver->object().SetActive(false);
        for (eng::Object* o : {w.ms().levelInfo->gameObject(), w.ms().wardrobe->gameObject()}) o->SetActive(false);
    }
    EXPECT_EQ(played, (std::vector<std::string>{shuffled[0], shuffled[1], shuffled[2], shuffled[0]}));
}


// ------------------------------------------------------------------ main menu and developer menu

TEST(MenusMainMenu, EveryChoiceLeadsToItsScreenAndEveryScreenBack) {
    auto service = GameBackEnd();
    MenuWorld w(*service);
    eng::Object* menu = w.ms().mainMenu->gameObject();
    ASSERT_TRUE(w.Shown(menu));
    struct Case {
        const char* button;
        eng::Object* screen;
        bool byEscape;  // else its BACK button
    };
    // The settings appear twice to cover both ways back, the button and Escape. The loop returns
    // to the main menu after each row, which the next tap needs.
    for (const Case& c : {Case{"PlayButton", w.ms().levelSelect->gameObject(), false},
                          Case{"LeaderboardButton", w.ms().leaderboard->gameObject(), true},
                          Case{"SettingsButton", w.ms().settings->gameObject(), false},
                          Case{"SettingsButton", w.ms().settings->gameObject(), true}}) {
        SCOPED_TRACE(c.button);
        w.Tap(menu, c.button);
        if (w.TopPopup()) w.Answer("NoButton");  // the leaderboard's "Link Account"
        EXPECT_TRUE(w.Shown(c.screen));
        // Being visible is not enough: the screen also has to be the topmost modal, in front of
        // the menu that stays behind it.
        EXPECT_EQ(eng::Modal::Topmost(w.fx->scene()), c.screen->GetComponent<eng::Modal>());
        if (c.byEscape)
            w.Key(eng::Key::Escape);
        else
            w.Tap(c.screen, "BackButton");
        EXPECT_FALSE(w.Shown(c.screen));
        EXPECT_TRUE(w.Shown(menu));
    }
    // The wardrobe hides the menu and brings it back when it closes.
    w.Tap(menu, "WardrobeButton");
    EXPECT_TRUE(w.Shown(w.ms().wardrobe->gameObject()));
    EXPECT_FALSE(w.Shown(menu));
    // The wardrobe has to remember which menu it hid, since this is the one it goes back to.
    EXPECT_EQ(w.ms().wardrobe->prevMenu.get(), menu);
    // The coin store opens over the menu, which stays for its way back.
    w.ms().wardrobe->object().SetActive(false);
    // The test switches the wardrobe off directly and turns the menu on itself, so that the
    // store's button can be pressed next whatever the wardrobe does on closing.
    menu->SetActive(true);
    w.Tap(menu, "StoreButton");
    eng::Object* store = w.ms().store->gameObject();
    EXPECT_TRUE(w.Shown(store));
    EXPECT_TRUE(w.Shown(menu));
    EXPECT_EQ(eng::Modal::Topmost(w.fx->scene()), store->GetComponent<eng::Modal>());
    w.Tap(store, "CloseButton");
    EXPECT_FALSE(w.Shown(store));
    // With the store closed, the menu has to be the topmost modal again and not just visible
    // behind it.
    EXPECT_EQ(eng::Modal::Topmost(w.fx->scene()), menu->GetComponent<eng::Modal>());
    // Quit asks the program to end.
    EXPECT_FALSE(w.fx->runtime().services().device->QuitRequested());
    w.Tap(menu, "QuitButton");
    EXPECT_TRUE(w.fx->runtime().services().device->QuitRequested());
}

TEST(MenusMainMenu, TheVersionLabelShowsFromTheFirstFrameAndKeepsTheTitleDataSuffix) {
    auto service = GameBackEnd();
    MenuWorld w(*service);
    const std::string version = w.fx->runtime().services().device->ApplicationVersion();
    eng::Label& label = *w.ms().mainMenu->versionText;
    // Only the beginning is compared, because the title data may have added a suffix after the
    // version.
    EXPECT_EQ(label.text.rfind("Beta v" + version, 0), 0u) << label.text;
    // A first launch: the character select comes first, title data before the menu ever shows.
    auto prefs = eng::PreferenceStore::OpenInMemory();
    // The store is left empty, without the entries of a returning player, so the game begins with
    // the character select and the menu stays inactive. The next line makes sure of that before
    // the title data is delivered.
    MenuWorld first(*service, prefs.get());
    ASSERT_FALSE(first.ms().mainMenu->object().activeSelf());
    first.gc().OnGotTitleData({{"VersionSuffix", "rc"}});
    const std::string extended = first.ms().mainMenu->versionText->text;
    EXPECT_EQ(extended.rfind("Beta v" + version + " rc", 0), 0u) << extended;
    first.ms().mainMenu->object().SetActive(true);
    first.fx->Step();
    // Activating the menu runs its start-up code for the first time. That must not write the plain
    // version over the label the title data has already extended.
    EXPECT_EQ(first.ms().mainMenu->versionText->text, extended);
}

TEST(MenusDeveloper, OnlyTheServerGivesTheMenuAndItsButtonsWork) {
    auto service = GameBackEnd();
    MenuWorld w(*service);
    w.OpenSettings();
    EXPECT_FALSE(w.Shown(w.settings().devMenuButton.get()));
    // A client cannot give it to itself; the operator can.
    w.gc().playfab->DoUpdateUserData({{"HasDeveloperMenu", "True"}});
    const std::string id = w.gc().playerData.accountID;
    ASSERT_EQ(service->Admin("AdminSetDeveloperMenu", json{{"Player", id}, {"Enabled", true}}.dump()).status, 200);
    // The operator's change is made on the back-end only. The device learns of it when it asks for
    // the user data again, hence the request and the wait.
    w.gc().playfab->DoRequestUserData();
    ASSERT_TRUE(w.fx->StepUntil([&] { return w.gc().playerData.hasDeveloperMenu; }, 120));
    // The settings were opened before the flag arrived. Closing and opening them again brings the
    // developer button up to date.
    w.Tap(w.settings().gameObject(), "BackButton");
    w.OpenSettings();
    ASSERT_TRUE(w.Shown(w.settings().devMenuButton.get()));
    w.Tap(w.settings().gameObject(), "DevMenuButton");
    DebugMenuGUI& dev = *w.ms().debugMenu;
    eng::Object* screen = dev.gameObject();
    ASSERT_TRUE(w.Shown(screen));
    EXPECT_FALSE(w.Shown(w.settings().gameObject()));
    EXPECT_EQ(dev.costToContinueObject->text, std::to_string(w.gc().costToContinue));

    // Coinz change on the device only; the next server answer puts them right.
    const int32_t coins = w.gc().playerData.coins;
    // The number of requests so far is kept, because some may have been sent earlier. The button
    // must add none, which is how the test tells a change on the device from one on the back-end.
    const size_t adds = w.client->Sent("AddUserVirtualCurrency").size();
    w.Tap(screen, "RemoveCoinzButton");
    EXPECT_EQ(w.gc().playerData.coins, coins - 100);
    EXPECT_EQ(dev.coinzText->text, eng::Culture::N0(coins - 100));
    EXPECT_EQ(w.client->Sent("AddUserVirtualCurrency").size(), adds);
    EXPECT_EQ(w.client->Sent("SubtractUserVirtualCurrency").size(), 0u);
    // The back-end still holds the old balance, and asking for it also puts the device's figure
    // back for the steps that follow.
    EXPECT_EQ(w.ServerCoinz(), coins);

    // Big head twice: the normal look again and the promo scenery hidden.
    for (const bool on : {true, false}) {
        w.Tap(screen, "BigHeadButton");
        EXPECT_EQ(w.gc().bigHeadMode, on);
        EXPECT_EQ(w.gc().promoENV->activeSelf(), on);
        EXPECT_EQ(dev.onState->activeSelf(), on);
        EXPECT_EQ(dev.offState->activeSelf(), !on);
    }
    // The speed override steps up and back off.
    w.Tap(screen, "SpeedPlus");
    EXPECT_EQ(dev.speedText->text, "Speed: 0.5");
    w.Tap(screen, "SpeedMinus");
    EXPECT_EQ(dev.speedText->text, "Speed: off");
    // Every bonus timer back to 1970, saved on the device.
    w.gc().playerData.locationCompletedDateTime[2] = eng::DateTime(2024, 5, 1);
    w.Tap(screen, "ResetBonusButton");
    for (const eng::DateTime& when : w.gc().playerData.locationCompletedDateTime) EXPECT_EQ(when.Year(), 1970);
    EXPECT_EQ(w.fx->preferences().GetString("LastCompletedLocation2").rfind("1/1/1970", 0), 0u);

    // The picker starts a location that is still locked, at the level picked.
    eng::Object* paris = screen->FindDescendant("PARISRow");
    ASSERT_TRUE(paris);
    EXPECT_EQ(paris->FindDescendant("LevelText")->GetComponent<eng::Label>()->text, "No levels") << "only London is loaded here";
    eng::Object* london = screen->FindDescendant("LONDONRow");
    w.Tap(london, "Plus");
    w.Tap(london, "Plus");
    // The picker counts from 1 for the player: it starts at level 1, and two presses of Plus lead
    // to level 3. The controller counts from 0, so the same choice appears below as curLevel 2.
    EXPECT_EQ(dev.levelTexts[0]->text, "Level 3 / " + std::to_string(w.gc().locations[0]->Levels.size()));
    w.Tap(london, "PlayButton");
    EXPECT_FALSE(w.Shown(screen));
    EXPECT_TRUE(w.Shown(w.ms().levelInfo->gameObject()));
    EXPECT_EQ(w.gc().curLevel, 2);
    EXPECT_EQ(w.gc().gameMode, GameController::GameMode::ONECITY);

    // The first-time flow again: the login screen, then the character select.
    w.ms().levelInfo->object().SetActive(false);
    // Starting a level closed the developer menu, so it has to be opened again before its button
    // can be pressed.
    dev.Open();
    w.Tap(screen, "FirstTimeButton");
    EXPECT_TRUE(w.Shown(w.ms().loginMenu));
    w.Tap(w.ms().loginMenu, "LoginButton");
    EXPECT_TRUE(w.Shown(w.ms().charSelectMenu));
}

// ------------------------------------------------------------------ pause panel and runner input

TEST(MenusPause, EscapePausesTheLevelAndMainMenuEndsItAsALoss) {
    auto service = GameBackEnd();
    MenuWorld w(*service);
    PauseGUI& pause = *w.ms().pause;
    PlayerController& runner = w.fx->runner();
    w.ms().mainMenu->object().SetActive(false);  // left for the level, as the developer menu does
    w.gc().DebugMenuPlay(Loc::LONDON, 1);
    w.fx->Step(2);
    ASSERT_TRUE(TapButton(w.fx->runtime(), *w.ms().levelInfo->levelInfoButton));
    w.fx->Step(90);
    ASSERT_TRUE(runner.playing);

    w.Key(eng::Key::Escape);
    ASSERT_TRUE(pause.IsOpen());
    EXPECT_TRUE(w.gc().IsPaused());
    // Position and game time are both noted right after the pause, so that the 120 frames stepped
    // next have to leave both exactly as they were.
    const eng::Vector3 at = runner.object().position();
    const double time = w.fx->runtime().timeSeconds();
    w.fx->Step(120);
    EXPECT_EQ(runner.object().position(), at) << "the runner and physics stand still";
    EXPECT_EQ(w.fx->runtime().timeSeconds(), time) << "so do timed routines";
    // Space on the panel is not a jump, and its first press only focuses.
    w.Key(eng::Key::Space);
    EXPECT_FALSE(w.log().Contains("OnAction"));
    // Escape again resumes, and does not pause again in the same frame.
    w.Key(eng::Key::Escape);
    EXPECT_FALSE(pause.IsOpen());
    EXPECT_FALSE(w.gc().IsPaused());
    w.fx->Step(10);
    // Without this, a game that closed the panel but stayed frozen would pass the checks above.
    EXPECT_NE(runner.object().position(), at);

    // The HUD's pause button, then MAIN MENU: the run ends where it is.
    const int32_t coins = w.gc().playerData.coins;
    ASSERT_TRUE(TapButton(w.fx->runtime(), *pause.pauseButton));
    ASSERT_TRUE(pause.IsOpen());
    w.Tap(pause.gameObject(), "MainMenuButton");
    EXPECT_FALSE(runner.playing);
    EXPECT_FALSE(w.gc().IsPaused());
    EXPECT_TRUE(w.Shown(w.ms().mainMenu->gameObject()));
    EXPECT_FALSE(w.Shown(w.ms().hud->gameObject()));
    EXPECT_FALSE(w.Shown(w.ms().gameOver->gameObject())) << "no game-over offer";
    EXPECT_EQ(w.gc().gameState, GameState::GameOver);
    // At least the earlier balance: Coinz picked up during the run may have been added, but
    // quitting must not cost any.
    EXPECT_GE(w.gc().playerData.coins, coins);
    const auto events = w.client->Sent("WritePlayerEvent");
    ASSERT_FALSE(events.empty());
    // Quitting is reported as a lost level, with a reason of its own that tells it apart from
    // other losses. Only the newest event is looked at.
    EXPECT_EQ(events.back()["EventName"], "player_lost_level");
    EXPECT_EQ(events.back()["Body"]["Reason"], "QuitToMainMenu");
    // Either line is accepted, as the menu music may start afresh or go on from where it was
    // paused.
    EXPECT_TRUE(w.log().Contains("[SoundController] Playing menu music from start") ||
                w.log().Contains("[SoundController] UnPausing menu music"));
    // Outside a level nothing pauses.
    w.Key(eng::Key::Escape);
    EXPECT_FALSE(pause.IsOpen());
}

TEST(MenusRunnerInput, TapsAndKeysThatAPopupTakesAreNotTheRunners) {
    auto service = GameBackEnd();
    MenuWorld w(*service);
    w.gc().SetGameSpeedOverride(0.1f);  // slow enough that no turn comes while the test taps
    ASSERT_TRUE(w.fx->StartRun(Loc::LONDON, 1));
    w.fx->Step(60 * 16);  // past the start's pause in input
    PlayerController& runner = w.fx->runner();
    ASSERT_TRUE(runner.playing);
    const eng::Vector2 middle(270.0f, 480.0f);
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    // The last case taps outside the card first, which must neither close the popup nor reach the
    // runner, and only then presses OK. The captures are by reference, so the cases act on this
    // test's world.
    const Case cases[] = {
        {"a tap on the popup's OK", [&] { w.Answer("OKButton"); }},
        {"space (focuses OK) and space (presses it)", [&] { w.Key(eng::Key::Space); w.Key(eng::Key::Space); }},
        {"Enter on the focused OK", [&] { w.Key(eng::Key::DownArrow); w.Key(eng::Key::Return); }},
        {"a tap beside the popup's card", [&] { w.fx->Tap(eng::Vector2(20.0f, 20.0f)); w.Answer("OKButton"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.gc().DoPopup(PopupWindowGUI::PopupWindowMode::OK, "Offline", "You are playing offline.");
        w.fx->Step();
        // Cleared after the popup is up and before the input, so the checks see only what this
        // case's input caused.
        w.log().Clear();
        c.act();
        // Two more frames let a jump or tap that is handled late reach the log before its absence
        // is checked.
        w.fx->Step(2);
        EXPECT_EQ(w.TopPopup(), nullptr) << "answered";
        EXPECT_FALSE(w.log().Contains("OnAction")) << "no jump";
        EXPECT_FALSE(w.log().ContainsPart("SwipeDetector_OnSwipe")) << "no tap for the runner";
    }
    // Without a popup the same tap and key are the runner's.
    w.log().Clear();
    w.fx->Tap(middle);
    // A direction of None is how a plain tap appears in the swipe detector's log. This is the
    // counter-check for the loop: the same kind of input does get through when no popup is there.
    EXPECT_TRUE(w.log().Contains("SwipeDetector_OnSwipe in Direction: None"));
    // The frames let the tap's own jump pass, so that the key press afterwards is judged by
    // itself.
    w.fx->Step(60);
    w.log().Clear();
    w.Key(eng::Key::Space);
    EXPECT_TRUE(w.log().Contains("OnAction"));
    // The pause button's tap is the button's, not a jump.
    w.fx->Step(60);
    w.log().Clear();
    // The run has to be still going here. Otherwise the missing jump at the end would prove
    // nothing about the pause button.
    ASSERT_TRUE(runner.playing);
    ASSERT_TRUE(TapButton(w.fx->runtime(), *w.ms().pause->pauseButton));
    EXPECT_TRUE(w.ms().pause->IsOpen());
    EXPECT_FALSE(w.log().Contains("OnAction"));
}

}  // namespace

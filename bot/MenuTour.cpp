/*
 * Walks through the game's menus with injected taps, keys and typed text, checks what the screens
 * show, and reports what it finds as lines of text. The steps form one chain that stops at the
 * first false, and each step leaves the game on the screen where the next one begins, so their
 * order can't be changed freely. Nothing moves on its own: each wait steps the runtime frame by
 * frame until a condition holds or a limit is spent. Lines and the first failure reason gather in
 * one shared result, which is handed back at the end.
 */
#include "bot/MenuTour.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "bot/RunStart.h"
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/Graphic.h"
#include "game/GameRuntime.h"
#include "game/MainScene.h"
#include "game/SaveGame.h"
#include "online/BackendCodec.h"
#include "online/PlayFabWrappers.h"
#include "runway/PlayerController.h"
#include "ui/DebugMenuGUI.h"
#include "ui/LeaderboardGUI.h"
#include "ui/LevelInfoGUI.h"
#include "ui/LevelSelectGUI.h"
#include "ui/MainMenuGUI.h"
#include "ui/PauseGUI.h"
#include "ui/PopupWindowGUI.h"
#include "ui/SettingsGUI.h"

namespace {

// Null counts as hidden, so a screen that may be absent can be passed straight in.
bool Shown(const eng::Object* o) { return o && o->activeInHierarchy(); }

// Looks for the named descendant first, then for a label on it or below it. A missing root, object
// or label gives an empty string, so a report line shows a blank instead of ending the tour.
std::string LabelOf(const eng::Object* root, const char* name) {
    const eng::Object* o = root ? root->FindDescendant(name) : nullptr;
    const eng::Label* label = o ? o->GetComponentInChildren<eng::Label>() : nullptr;
    return label ? label->text : std::string();
}

std::string TextOf(const eng::Ref<eng::Label>& label) { return label ? label->text : std::string(); }

// One object is good for one tour, since lines and the failure reason are only added to and never
// cleared. It keeps references to the runtime, the scene and the report function, so these must
// outlive it.
class Tour {
public:
    // ms.gameCont is dereferenced here, so the scene must already have its controller.
    Tour(GameRuntime& rt, const MainScene& ms, const MenuTourOptions& options,
         const std::function<void(const std::string&)>& report)
        : rt_(rt), ms_(ms), gc_(*ms.gameCont), options_(options), report_(report) {}

    MenuTourResult Play();

private:
    // --- the steps
    bool ToMainMenu();
    bool OpenSettings();
    bool Link(const char* kind, bool expectDialog, const char* expectTitle);
    bool Unlink(const char* kind);
    bool ToggleAudio(const char* button, const char* expectText);
    bool Leaderboards();
    bool Board(int tab);
    bool DeveloperMenu();
    bool PauseAndLeave();
    bool FirstTimeFlow();
    bool EscapeGoesBack();

    // --- helpers
    void Line(const std::string& text) {
        // Only the log gets the frame number. The result and the report callback get the bare
        // line, so their text doesn't change merely because a run took more or fewer frames.
        const std::string line = "tour: " + text;
        eng::Log::Info(eng::Cat(line, " (frame ", rt_.frameCount(), ")"));
        result_.lines.push_back(line);
        if (report_) report_(line);
    }
    // Returns false in every case, so a step can write "return Fail(...)". Only the first reason
    // is kept: it is the nearest to the cause, and a later call can't replace it.
    bool Fail(const std::string& why) {
        if (result_.failure.empty()) result_.failure = why;
        // Reaching the frame limit is a stop rather than a failed check, so it isn't logged as an
        // error. The result tells it apart by stoppedAtFrameLimit.
        if (!FrameLimit::Reached(rt_)) eng::Log::Error("MenuTour: " + why);
        return false;
    }
    // Counted in frames (60 a second), as game time stands still while a level is paused; and,
    // since a headless run's frames take microseconds, in real time too, so a back-end over HTTP
    // gets as long as it would in a window. Once the frames are spent it waits a millisecond a frame.
    bool Until(const std::function<bool()>& pred, const std::string& what) {
        // With maxSecondsPerStep at 10 this allows 600 frames from the current one, whatever the
        // game clock does.
        const int64_t last = rt_.frameCount() + static_cast<int64_t>(options_.maxSecondsPerStep * 60.0);
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(options_.maxSecondsPerStep));
        // The condition is tested before the first step, so one that already holds costs no frame.
        // No frame runs between the last test and the return either, so callers may use what the
        // condition found at once.
        while (!pred()) {
            if (rt_.frameCount() > last) {
                // Both limits must be spent before the wait fails. If 600 headless frames pass in
                // a fraction of a second, the loop goes on until the ten real seconds are over; if
                // frames are slow, all 600 still run.
                if (std::chrono::steady_clock::now() > deadline) return Fail(what + " did not happen");
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (!BotStep(rt_)) return Fail("the frame limit came first");
        }
        return true;
    }
    // Counts frames like Until, so it also passes while the game is paused: 0.3 seconds is 18
    // frames and 0.5 is 30. Rounding keeps a product that lands just under a whole number from
    // losing a frame. At the frame limit it ends early without recording a failure.
    void Wait(double seconds) {
        const int64_t until = rt_.frameCount() + static_cast<int64_t>(std::lround(seconds * 60.0));
        while (rt_.frameCount() < until && BotStep(rt_)) {
        }
    }
    // The button must be on the named object itself, not on a child, and the object must be shown.
    // The two failure texts tell a button that isn't there from one that is there but could not be
    // tapped.
    bool Tap(const eng::Object* root, const char* name) {
        eng::Object* o = root ? root->FindDescendant(name) : nullptr;
        eng::Button* b = o ? o->GetComponent<eng::Button>() : nullptr;
        if (!b || !Shown(o)) return Fail(eng::Cat("no ", name, " to tap"));
        if (!TapButton(rt_, *b)) return Fail(eng::Cat(name, " could not be tapped"));
        return true;
    }
    // Press and release go into separate frames, so the game sees the key held for a whole frame
    // and has handled the release before the next step looks at the screen.
    void Key(eng::Key key) {
        rt_.input().InjectKey(key, true);
        BotStep(rt_);
        rt_.input().InjectKey(key, false);
        BotStep(rt_);
    }
    // Looks only at the canvas's direct children and keeps the last match, so with two popups open
    // the later child is the one answered. Popups marked destroyed are passed over, as they may
    // still be in the list.
    PopupWindowGUI* TopPopup() const {
        PopupWindowGUI* top = nullptr;
        if (ms_.canvas)
            for (const auto& child : ms_.canvas->children())
                if (auto* p = child ? child->GetComponent<PopupWindowGUI>() : nullptr)
                    if (Shown(p->gameObject()) && !child->IsDestroyed()) top = p;
        return top;
    }
    // Answers the top popup with one of its buttons ("OKButton", "YesButton", "NoButton").
    bool Answer(PopupWindowGUI& popup, const char* button) {
        // The popup may be gone once this returns, so a caller that needs its texts has to copy
        // them first.
        if (!Tap(popup.gameObject(), button)) return false;
        BotStep(rt_);  // gone at the end of the frame
        return true;
    }
    // A dialog that has closed can still be found in the scene, hence the test for both closed and
    // destroyed. Null when none is open.
    eng::Dialog* OpenDialog() const {
        for (eng::Dialog* d : rt_.scene().FindAllOfType<eng::Dialog>())
            if (!d->closed() && !d->IsDestroyed()) return d;
        return nullptr;
    }
    std::string Coinz() const { return eng::Culture::N0(gc_.playerData.coins); }
    eng::Object* Settings() const { return ms_.settings ? ms_.settings->gameObject() : nullptr; }
    eng::Object* MainMenu() const { return ms_.mainMenu ? ms_.mainMenu->gameObject() : nullptr; }
    // Dereferences the settings screen without a check, so call it only once that screen has been
    // seen.
    std::string SettingsLine() const {
        const SettingsGUI& s = *ms_.settings;
        return eng::Cat("google=", TextOf(s.linkGoogleButtonText), " | facebook=", TextOf(s.linkFacebookText),
                        " | ", TextOf(s.soundText), " | ", TextOf(s.musicText),
                        " | developer menu=", Shown(s.devMenuButton.get()) ? "shown" : "hidden");
    }
    // The tour's player: unique per account, the same on every run of one data directory.
    std::string PlayerName() const { return "Tour " + gc_.playerData.accountID.substr(0, 6); }
    // Carries the whole account ID, where the name has only its first six characters: for account
    // ABCDEF1234 the name is "Tour ABCDEF" and the e-mail begins with tour-ABCDEF1234.
    std::string PlayerEmail() const { return "tour-" + gc_.playerData.accountID + "@example.com"; }

    GameRuntime& rt_;
    const MainScene& ms_;
    GameController& gc_;
    MenuTourOptions options_;
    // A reference to the caller's function, not a copy. It may be empty, which Line checks before
    // calling.
    const std::function<void(const std::string&)>& report_;
    MenuTourResult result_;
};

// Each account is linked twice: the first time a sign-in dialog must come, the second time only
// the "Success" popup. Google ends unlinked, but Facebook stays linked because the leaderboard
// step relies on it. The audio toggles expect "Off" first, so sound and music must be on at the
// start, and the paired taps turn them back on.
MenuTourResult Tour::Play() {
    const bool ok = ToMainMenu() && OpenSettings() &&                                        //
                    Link("Google", true, "Great job!") && Unlink("Google") &&                  //
                    Link("Google", false, "Success") && Unlink("Google") &&                    //
                    Link("Facebook", true, "Great job!") && Unlink("Facebook") &&              //
                    Link("Facebook", false, "Success") &&                                      //
                    ToggleAudio("SoundButton", "Sound Off") && ToggleAudio("SoundButton", "Sound On") &&  //
                    ToggleAudio("MusicButton", "Music Off") && ToggleAudio("MusicButton", "Music On") &&  //
                    Tap(Settings(), "BackButton") && Leaderboards() && DeveloperMenu() && PauseAndLeave() &&
                    FirstTimeFlow() && EscapeGoesBack();
    result_.stoppedAtFrameLimit = FrameLimit::Reached(rt_);
    result_.completed = ok;
    Line(ok ? "done" : "stopped: " + result_.failure);
    return result_;
}

bool Tour::ToMainMenu() {
    // PLAY (or the first look on a first launch), then the level select's way back.
    if (!OpenLevelSelect(rt_, ms_)) return Fail("the level-select screen did not show");
    // Linking, the leaderboards and the operator's call all need the back-end.
    const PlayFabWrappers* pf = gc_.playfab.get();
    // A missing wrapper object never satisfies the condition, so it ends in the same timeout
    // message as a login that doesn't arrive.
    if (!Until([&] { return pf && pf->IsLoggedIn(); }, "the login to the back-end (the tour needs one: leave out --offline)"))
        return false;
    if (!Tap(ms_.levelSelect->gameObject(), "BackButton")) return false;
    if (!Until([&] { return Shown(MainMenu()); }, "the main menu")) return false;
    Line(eng::Cat("main menu | ", TextOf(ms_.mainMenu->versionText), " | coinz=", Coinz()));
    return true;
}

// Must start on the main menu, because the settings button is looked up there. The developer-menu
// and first-time steps use it again for that reason.
bool Tour::OpenSettings() {
    if (!Tap(MainMenu(), "SettingsButton")) return false;
    if (!Until([&] { return Shown(Settings()); }, "the settings screen")) return false;
    Line("settings | " + SettingsLine());
    return true;
}

// Any kind other than "Google" is taken as Facebook. The same button links and unlinks, so this
// must be called while the account is not linked.
bool Tour::Link(const char* kind, bool expectDialog, const char* expectTitle) {
    const bool google = std::string(kind) == "Google";
    // Read before the tap, so that the report line can show the balance on both sides of the link,
    // as in "500 -> 1,000".
    const std::string before = Coinz();
    if (!Tap(Settings(), google ? "LinkGoogleButton" : "LinkFacebookButton")) return false;
    if (expectDialog) {
        if (!Until([&] { return OpenDialog() != nullptr; }, eng::Cat("the ", kind, " sign-in dialog"))) return false;
        // Can't be null here: the wait has just found the dialog and no frame has run since.
        eng::Dialog& dialog = *OpenDialog();
        const std::string title = TextOf(eng::Ref<eng::Label>(dialog.titleLabel()));
        // Typed as a player types: the name field has the focus, Tab goes to the e-mail field.
        rt_.input().InjectText(PlayerName());
        // The typed name needs a frame of its own before Tab moves the focus; otherwise name and
        // e-mail could arrive together in one field.
        BotStep(rt_);
        Key(eng::Key::Tab);
        rt_.input().InjectText(PlayerEmail());
        BotStep(rt_);
        eng::Button* allow = dialog.ButtonFor("allow");
        if (!allow || !TapButton(rt_, *allow)) return Fail(eng::Cat("the ", kind, " dialog's ALLOW could not be tapped"));
        Line(eng::Cat("sign-in dialog | ", title, " | ", PlayerName(), " | ", PlayerEmail()));
    }
    // Awaited with or without a dialog, since both ways of linking end in a popup.
    if (!Until([&] { return TopPopup() != nullptr; }, eng::Cat("the ", kind, " link's popup"))) return false;
    PopupWindowGUI& popup = *TopPopup();
    // Copied before the answer, which makes the popup go away.
    const std::string title = TextOf(popup.titleText), message = TextOf(popup.messageText);
    if (!Answer(popup, "OKButton")) return false;
    Wait(0.5);  // the server's balance
    Line(eng::Cat("link ", kind, " | popup=", title, " | ", message, " | label=",
                  TextOf(google ? ms_.settings->linkGoogleButtonText : ms_.settings->linkFacebookText), " | coinz=", before,
                  " -> ", Coinz()));
    // Checked after the line is written, so a failed link still leaves its title, message and
    // balance in the report.
    if (title != expectTitle) return Fail(eng::Cat("linking ", kind, " showed \"", title, "\", not \"", expectTitle, "\""));
    return true;
}

// No popup is awaited here. After 18 frames, the label being back at "Connect account" is the
// proof that the unlink worked, and that also makes the button ready for the next Link.
bool Tour::Unlink(const char* kind) {
    const bool google = std::string(kind) == "Google";
    if (!Tap(Settings(), google ? "LinkGoogleButton" : "LinkFacebookButton")) return false;
    Wait(0.3);
    const std::string label = TextOf(google ? ms_.settings->linkGoogleButtonText : ms_.settings->linkFacebookText);
    Line(eng::Cat("unlink ", kind, " | label=", label));
    if (label != "Connect account") return Fail(eng::Cat("unlinking ", kind, " left the label \"", label, "\""));
    return true;
}

// There is no wait between tap and check, so the new text must be on the label by the time the tap
// returns.
bool Tour::ToggleAudio(const char* button, const char* expectText) {
    if (!Tap(Settings(), button)) return false;
    const SettingsGUI& s = *ms_.settings;
    const bool sound = std::string(button) == "SoundButton";
    const std::string text = TextOf(sound ? s.soundText : s.musicText);
    const std::string icon = (sound ? s.soundIcon : s.musicIcon) ? (sound ? s.soundIcon : s.musicIcon)->sprite : "";
    Line(eng::Cat(sound ? "sound" : "music", " | ", text, " | icon=", icon));
    if (text != expectText) return Fail(eng::Cat(button, " shows \"", text, "\", not \"", expectText, "\""));
    return true;
}

// Reads the page that is already selected; it doesn't switch tabs itself. Tab 0 is the followers
// page and any other value the world tour.
bool Tour::Board(int tab) {
    LeaderboardGUI& board = *ms_.leaderboard;
    const char* name = tab == 0 ? LeaderboardGUI::kFollowers : LeaderboardGUI::kWorldTour;
    eng::Object* rows = tab == 0 ? board.followersParent.get() : board.worldTourParent.get();
    // Rows marked destroyed are skipped, so a row left from the previous page isn't taken for the
    // new first one.
    auto firstRowName = [&]() -> std::string {
        if (!rows) return {};
        for (const auto& row : rows->children())
            if (row && !row->IsDestroyed()) return LabelOf(row.get(), "Text_PlayerName");
        return {};
    };
    // rfind with position 0 is a starts-with test. A first row reading "Requesting..." gives 0 and
    // the wait goes on; a player's name, or the empty string of a page without rows, gives npos
    // and counts as arrived.
    const bool arrived = Until([&] { return firstRowName().rfind("Requesting", 0) != 0; }, eng::Cat("the ", name, " page"));
    if (!arrived) return false;
    Wait(0.7);  // the deferred scroll
    std::string you = "not listed", top;
    int count = 0;
    for (const auto& row : rows->children()) {
        if (!row || row->IsDestroyed()) continue;
        const std::string text = eng::Cat(LabelOf(row.get(), "Text_NumInList"), " ", LabelOf(row.get(), "Text_PlayerName"),
                                          " ", LabelOf(row.get(), "Text_Score"));
        if (count++ == 0) top = text;
        // The player's own row is known by "Local" in its object name, not by the text shown. If
        // none has it, the line says "not listed".
        if (row->name().find("Local") != std::string::npos) you = text;
    }
    Line(eng::Cat("leaderboard ", name, " (", TextOf(board.facebookText), ") | rows=", count, " | first=", top, " | you=", you));
    return true;
}

// Reads both pages unfiltered, switches to friends and reads both again, then switches back and
// reads the followers once more. Each change of tab or filter is followed by a Board call, which
// waits for the rows before the next tap.
bool Tour::Leaderboards() {
    if (!Tap(MainMenu(), "LeaderboardButton")) return false;
    eng::Object* screen = ms_.leaderboard->gameObject();
    if (!Until([&] { return Shown(screen); }, "the leaderboard")) return false;
    // Gives a popup that comes with the screen one frame to appear before it is looked for.
    BotStep(rt_);
    if (PopupWindowGUI* popup = TopPopup()) {
        // "Link Account": the tour has linked Facebook and has a name, so it should not come.
        Line("leaderboard | popup=" + TextOf(popup->titleText));
        if (!Answer(*popup, "NoButton")) return false;
    }
    LeaderboardGUI& board = *ms_.leaderboard;
    if (!Board(0) || !Tap(screen, "WorldTourTab") || !Board(1)) return false;
    if (!Tap(screen, "FacebookButton")) return false;
    if (TextOf(board.facebookText) != "Friends only") return Fail("the filter did not turn to friends");
    if (!Board(1) || !Tap(screen, "FollowersTab") || !Board(0)) return false;
    if (!Tap(screen, "FacebookButton") || !Board(0)) return false;
    return Tap(screen, "BackButton") && Until([&] { return Shown(MainMenu()); }, "the main menu after the leaderboard");
}

// Needs the main menu at the start and ends on the curtain of the picked level, where
// PauseAndLeave takes over.
bool Tour::DeveloperMenu() {
    // The operator gives this player the developer menu; the game reads it with the user data.
    auto* client = dynamic_cast<WireBackendClient*>(gc_.services ? gc_.services->backend : nullptr);
    // The cast gives null both without services and with a back-end of another type, so the step
    // fails here before anything is sent.
    if (!client) return Fail("no back-end to ask for the developer menu");
    nlohmann::json body = {{"Player", gc_.playerData.accountID}, {"Enabled", true}};
    // The field is left out altogether when no key is set.
    if (!options_.adminKey.empty()) body["SecretKey"] = options_.adminKey;
    // Shared with the callback, because the answer may come after this method has timed out and
    // returned; the callback then still writes into live memory. An empty optional means no answer
    // yet, and the bool inside says whether the call was accepted.
    auto answer = std::make_shared<std::optional<std::pair<bool, std::string>>>();
    client->AdminCall("AdminSetDeveloperMenu", body.dump(),
                      [answer](bool ok, const std::string& text) { *answer = std::make_pair(ok, text); });
    if (!Until([&] { return answer->has_value(); }, "the operator's answer")) return false;
    if (!(*answer)->first)
        return Fail("the back-end refused the operator call (" + (*answer)->second +
                    "); an HTTP back-end needs CATWALK_ADMIN_KEY set to its --admin-key");
    Line("operator | HasDeveloperMenu given to " + gc_.playerData.accountID);
    // The flag was set on the back-end only, so the user data has to be requested again before
    // hasDeveloperMenu can turn true here.
    if (PlayFabWrappers* pf = gc_.playfab.get()) pf->DoRequestUserData();
    if (!Until([&] { return gc_.playerData.hasDeveloperMenu; }, "the developer menu in the user data")) return false;

    if (!OpenSettings()) return false;
    if (!Tap(Settings(), "DevMenuButton")) return false;
    DebugMenuGUI& dev = *ms_.debugMenu;
    eng::Object* screen = dev.gameObject();
    if (!Until([&] { return Shown(screen); }, "the developer menu")) return false;
    // Coins, speed and the continue cost are read from the menu's own labels, so the line tells
    // what the screen shows. The big head state comes from the controller.
    auto devLine = [&](const std::string& what) {
        Line(eng::Cat("developer menu | ", what, " | coinz=", TextOf(dev.coinzText), " | ", TextOf(dev.speedText),
                      " | big head=", gc_.bigHeadMode ? "on" : "off", " | next continue=", TextOf(dev.costToContinueObject)));
    };
    devLine("open");
    const int32_t coins = gc_.playerData.coins;
    if (!Tap(screen, "AddCoinzButton")) return false;
    devLine("+100");
    if (!Tap(screen, "RemoveCoinzButton")) return false;
    devLine("-100");
    // The two taps must cancel exactly: 250 goes to 350 and back to 250. The comparison uses the
    // stored number, not the formatted label.
    if (gc_.playerData.coins != coins) return Fail("+100 and -100 did not come back to the same balance");
    if (!Tap(screen, "SpeedPlus")) return false;
    devLine("speed up");
    if (!Tap(screen, "SpeedMinus")) return false;
    devLine("speed off");
    // Tapped twice, as speed goes up and down again, so the level played next isn't left with the
    // mode switched.
    if (!Tap(screen, "BigHeadButton")) return false;
    devLine("big head");
    if (!Tap(screen, "BigHeadButton")) return false;
    devLine("big head again");
    if (!Tap(screen, "ResetBonusButton")) return false;
    // A reset timer is recognised by the year 1970, where Unix time begins. Only the first
    // location's entry is looked at.
    const bool reset = gc_.playerData.locationCompletedDateTime[0].Year() == 1970;
    devLine(reset ? "bonus timers reset" : "bonus timers NOT reset");
    if (!reset) return Fail("the bonus timers were not reset");
    // London's second level from the picker.
    eng::Object* london = screen->FindDescendant("LONDONRow");
    // Searched within London's row rather than the whole screen, so a button of the same name in
    // another row can't be hit.
    if (!Tap(london, "Plus")) return false;
    Line("developer menu | London " + TextOf(dev.levelTexts[0]));
    if (!Tap(london, "PlayButton")) return false;
    if (!Until([&] { return ms_.levelInfo && Shown(ms_.levelInfo->gameObject()); }, "the picked level's curtain")) return false;
    Line(CurtainLine(ReadCurtain(ms_)));
    return true;
}

// Must start with a level's curtain open. Opens the pause panel once with Escape and once with its
// button, then leaves the level through it to the main menu.
bool Tour::PauseAndLeave() {
    if (!TapCurtainStart(rt_, ms_)) return Fail("the curtain's START did not start the level");
    // Lets the run get going for 60 frames, so there is movement for the pause to stop.
    Wait(1.0);
    PauseGUI& pause = *ms_.pause;
    Key(eng::Key::Escape);
    if (!Until([&] { return pause.IsOpen(); }, "the pause panel after Escape")) return false;
    const double pausedAt = rt_.timeSeconds();
    const eng::Vector3 at = ms_.player->position();
    Wait(0.3);
    // Exact equality is meant: over 18 frames a paused clock and model must not move at all, and a
    // tolerance would let slow drift pass. The wait still ends because it counts frames, not game
    // time.
    const bool still = rt_.timeSeconds() == pausedAt && ms_.player->position() == at;
    Line(eng::Cat("paused | game time stands still=", still ? "yes" : "no", " | ",
                  LabelOf(pause.gameObject(), "MuteButton")));
    if (!still) return Fail("the level went on while paused");
    if (!Tap(pause.gameObject(), "MuteButton")) return false;
    Line("pause panel mute | " + LabelOf(pause.gameObject(), "MuteButton"));
    // The second tap puts the sound back as it was.
    if (!Tap(pause.gameObject(), "MuteButton")) return false;
    Line("pause panel mute | " + LabelOf(pause.gameObject(), "MuteButton"));
    if (!Tap(pause.gameObject(), "ResumeButton")) return false;
    Wait(0.5);
    Line(eng::Cat("resumed | running=", ms_.playerCont->playing ? "yes" : "no"));
    eng::Button* pauseButton = pause.pauseButton.get();
    if (!pauseButton || !TapButton(rt_, *pauseButton)) return Fail("the HUD's pause button could not be tapped");
    if (!Until([&] { return pause.IsOpen(); }, "the pause panel from its button")) return false;
    if (!Tap(pause.gameObject(), "MainMenuButton")) return false;
    if (!Until([&] { return Shown(MainMenu()); }, "the main menu after leaving the level")) return false;
    Line(eng::Cat("main menu from the pause panel | running=", ms_.playerCont->playing ? "yes" : "no", " | coinz=", Coinz()));
    return true;
}

// Works only after DeveloperMenu has run, as it needs the developer button in the settings. From
// there it goes through login, character select and level select, and ends on the main menu that
// the last step starts from.
bool Tour::FirstTimeFlow() {
    if (!OpenSettings() || !Tap(Settings(), "DevMenuButton")) return false;
    if (!Until([&] { return Shown(ms_.debugMenu->gameObject()); }, "the developer menu")) return false;
    if (!Tap(ms_.debugMenu->gameObject(), "FirstTimeButton")) return false;
    if (!Until([&] { return Shown(ms_.loginMenu); }, "the login screen")) return false;
    Line("first-time flow | login screen");
    if (!Tap(ms_.loginMenu, "LoginButton")) return false;
    if (!Until([&] { return Shown(ms_.charSelectMenu); }, "the character select")) return false;
    Line("first-time flow | character select");
    if (!Tap(ms_.charSelectMenu, "Character0")) return false;
    if (!Until([&] { return Shown(ms_.levelSelect->gameObject()); }, "the level select")) return false;
    if (!Tap(ms_.levelSelect->gameObject(), "BackButton")) return false;
    if (!Until([&] { return Shown(MainMenu()); }, "the main menu")) return false;
    Line("first-time flow | main menu");
    return true;
}

bool Tour::EscapeGoesBack() {
    if (!Tap(MainMenu(), "LeaderboardButton")) return false;
    if (!Until([&] { return Shown(ms_.leaderboard->gameObject()); }, "the leaderboard")) return false;
    BotStep(rt_);
    Key(eng::Key::Escape);
    // Both halves are needed: the main menu being shown doesn't by itself prove that the
    // leaderboard has closed.
    if (!Until([&] { return Shown(MainMenu()) && !Shown(ms_.leaderboard->gameObject()); }, "Escape back to the main menu"))
        return false;
    Line("escape | leaderboard -> main menu");
    return true;
}

}  // namespace

// The tour lives only for this call and runs to its end before returning, so the references it
// holds stay valid. The report function, if given, is called with each line as it happens, not at
// the end.
MenuTourResult PlayMenuTour(GameRuntime& rt, const MainScene& ms, const MenuTourOptions& options,
                            const std::function<void(const std::string&)>& report) {
    Tour tour(rt, ms, options, report);
    return tour.Play();
}

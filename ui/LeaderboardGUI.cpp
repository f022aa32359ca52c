/*
 * Shows two leaderboards, followers and World Tour, as scrolling lists on two tabs, for all
 * players or for friends. Opening the screen or changing the filter clears both lists, puts in a
 * placeholder row and asks the PlayFab wrapper for pages. Answers come back later as events, and
 * FillFromPage swaps the placeholder for rows, remembers which row is the local player's and
 * starts a routine that scrolls to it. Build makes the tree hidden, and gameCont must be set
 * before the first showing, because Awake subscribes through it. Board names tie requests,
 * answers, lists and remembered rows together.
 */
#include "ui/LeaderboardGUI.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/UiBuild.h"
#include "game/GameController.h"
#include "online/PlayFabWrappers.h"
#include "ui/MenuWidgets.h"
#include "ui/ScreenStyle.h"
#include "ui/SettingsGUI.h"

namespace {

// Time for a list to settle before it is scrolled: old rows go at the end of the frame, and the
// new ones have to be laid out before the height means anything.
constexpr float kScrollDelaySeconds = 0.5f;
// White leaves the icon's own colours as they are; the grey dims it while the filter is off.
const eng::Vector4 kFilterOn(1.0f, 1.0f, 1.0f, 1.0f);
const eng::Vector4 kFilterOff(0.5f, 0.5f, 0.5f, 1.0f);

// Connects a wrapper's event to a method of the screen. The subscription is not ended anywhere
// here, so the lambda holds a Ref: once the screen is gone the event finds an empty reference and
// does nothing.
template <typename... Args>
void Subscribe(eng::Event<Args...>& event, LeaderboardGUI& screen, void (LeaderboardGUI::*handler)(Args...)) {
    const eng::Ref<LeaderboardGUI> self(&screen);
    event.Subscribe([self, handler](Args... args) {
        if (LeaderboardGUI* s = self.get()) (s->*handler)(args...);
    });
}

// A missing key gives an empty string, so an entry without a display name, for instance, still
// gets its row.
std::string Field(const LeaderboardEntry& entry, const char* key) {
    auto it = entry.find(key);
    return it == entry.end() ? std::string() : it->second;
}

const char* BoolText(bool b) { return b ? "True" : "False"; }

}  // namespace

// The flag keeps a second call from subscribing twice, which would fill the lists twice for one
// answer. It is set only when the wrapper was found, so a failed attempt does not block a later
// one.
void LeaderboardGUI::Awake() {
    if (subscribed_) return;
    GameController* gc = gameCont.get();
    if (PlayFabWrappers* pf = gc ? gc->playfab.get() : nullptr) {
        Subscribe(pf->onGotLeaderboardAroundPlayer, *this, &LeaderboardGUI::OnGotLeaderboardAroundPlayer);
        Subscribe(pf->onGotFriendLeaderboardAroundPlayer, *this, &LeaderboardGUI::OnGotFriendLeaderboardAroundPlayer);
        subscribed_ = true;
    } else {
        eng::Log::Warning("LeaderboardGUI: no back-end wrapper; no pages will arrive");
    }
    UpdateFacebookButton();
}

// The one place that maps a board name to its list. An unknown name gives null, which the callers
// take as nothing to do.
eng::Object* LeaderboardGUI::ListOf(const std::string& leaderboardName) const {
    if (leaderboardName == kFollowers) return followersParent.get();
    if (leaderboardName == kWorldTour) return worldTourParent.get();
    return nullptr;
}

// Destroyed rows remain among the children until the frame ends, so they are left out of the
// count. A placeholder counts as a row.
int32_t LeaderboardGUI::RowCount(const std::string& leaderboardName) const {
    const eng::Object* list = ListOf(leaderboardName);
    if (!list) return 0;
    int32_t n = 0;
    for (const auto& child : list->children())
        if (child && !child->IsDestroyed()) ++n;
    return n;
}

// Asks whether to link an account and, on yes, swaps this screen for the settings. A no leaves
// everything as it was.
void LeaderboardGUI::OfferLinking(const char* title, const char* message, const char* logPrefix) {
    GameController* gc = gameCont.get();
    if (!gc) return;
    const eng::Ref<LeaderboardGUI> self(this);
    // The answer arrives after this call has returned, so the lambda owns a copy of the prefix and
    // holds a Ref to the screen, which is checked again before use.
    const std::string prefix = logPrefix;
    gc->DoPopup(PopupWindowGUI::PopupWindowMode::YESNO, title, message, [self, prefix](bool yes) {
        eng::Log::Info(prefix + BoolText(yes));
        if (!yes) return;
        eng::Log::Info(prefix + BoolText(yes));
        LeaderboardGUI* s = self.get();
        if (!s) return;
        // The leaderboard goes off before the settings come up, so the two do not stand on top of
        // each other. Refresh runs after the settings are active.
        s->object().SetActive(false);
        GameController* g = s->gameCont.get();
        if (SettingsGUI* settings = g ? g->settingsMenu.get() : nullptr) {
            settings->object().SetActive(true);
            settings->Refresh();
        }
    });
}

void LeaderboardGUI::OpenLeaderboardMenu() {
    // Switched on before the queries, so that at the first opening Awake has subscribed by the
    // time answers can come. The lists are requested even for a player without a linked account,
    // and the popup is then only an offer.
    object().SetActive(true);
    QueryLeaderboards();
    const GameController* gc = gameCont.get();
    if (gc && gc->HasNoDisplayNameOrLinkedAccounts())
        OfferLinking("Link Account",
                     "To participate in leaderboards you need an account linked so people know who you are. Link one now?",
                     "OpenLeaderboardMenu popup result=");
}

void LeaderboardGUI::QueryLeaderboards() {
    ClearEntries(kFollowers);
    ClearEntries(kWorldTour);
    GameController* gc = gameCont.get();
    PlayFabWrappers* pf = gc ? gc->playfab.get() : nullptr;
    const char* placeholder = facebookFilter ? "Requesting friend leaderboard ..." : "Requesting leaderboard ...";
    for (const char* board : {kFollowers, kWorldTour}) {
        // The message goes into the name column of an ordinary row, with place and score empty. It
        // stays until FillFromPage clears the list for the answer, so a request that brings no
        // page leaves it standing.
        AddEntry(board, "", placeholder, "", false);
        if (!pf) {
            eng::Log::Error("LeaderboardGUI.QueryLeaderboards: no back-end wrapper; the placeholder stays");
            continue;
        }
        // Both requests carry the same board name and page size. The answer comes through a
        // different event for friends, but ends in the same FillFromPage.
        if (facebookFilter)
            pf->GetFriendLeaderboardAroundPlayer(board, numScoresPerPage);
        else
            pf->GetLeaderboardAroundPlayer(board, numScoresPerPage);
    }
}

// Tab 0 is followers and tab 1 World Tour, the order in which Build makes the buttons. Another
// number hides both lists and stops before scrolling. Switching does not ask for new pages; it
// shows what the lists already hold.
void LeaderboardGUI::LeaderboardMenuSwitchTab(int32_t tab) {
    shownTab_ = tab;
    if (eng::Object* list = followersList.get()) list->SetActive(tab == 0);
    if (eng::Object* list = worldTourList.get()) list->SetActive(tab == 1);
    if (eng::ui::TabGroup* group = tabs.get()) group->Select(tab);
    const std::string board = tab == 0 ? kFollowers : tab == 1 ? kWorldTour : "";
    if (board.empty()) return;
    // Looked up with find so that a board with no answer yet gets no entry. Its index is then
    // taken as 0, the top of the list.
    auto index = localPlayerIndex.find(board);
    StartRoutine(SetScrollPositionForLocalPlayer(board, index == localPlayerIndex.end() ? 0 : index->second, RowCount(board)));
}

// The filter changes only for a player with Facebook linked. Otherwise it keeps its value, nothing
// is requested, and linking is offered instead.
void LeaderboardGUI::LeaderboardMenuToggleFacebook() {
    const GameController* gc = gameCont.get();
    if (gc && gc->playerData.hasFacebookLinked) {
        facebookFilter = !facebookFilter;
        // The button changes at once, while the lists show their placeholder until the friends' or
        // players' pages arrive.
        UpdateFacebookButton();
        QueryLeaderboards();
        return;
    }
    OfferLinking("Link Facebook Account",
                 "You do not have a Facebook account linked. Would you like to try linking one now?",
                 "LeaderboardMenuToggleFacebook popup result=");
}

// Brings icon and caption in line with facebookFilter, which it reads but does not change. Call it
// after each change of the filter.
void LeaderboardGUI::UpdateFacebookButton() {
    if (eng::Image* icon = facebookIcon.get()) {
        icon->color = facebookFilter ? kFilterOn : kFilterOff;
        icon->SetDirty();
    }
    if (eng::Label* text = facebookText.get()) {
        text->text = facebookFilter ? "Friends only" : "All players";
        text->SetDirty();
    }
}

// Destruction waits for the end of the frame, so the children can be walked safely while they are
// being removed. It also means old and new rows are siblings for a moment: whoever counts or
// clears rows has to skip destroyed ones, as here and in RowCount.
void LeaderboardGUI::ClearEntries(const std::string& leaderboardName) {
    eng::Object* list = ListOf(leaderboardName);
    if (!list) return;
    for (const auto& child : list->children()) {
        if (!child || child->IsDestroyed()) continue;
        child->SetActive(false);  // out of the layout now; gone at the end of the frame
        scene().Destroy(child.get());
    }
}

void LeaderboardGUI::AddEntry(const std::string& leaderboardName, const std::string& position, const std::string& name,
                              const std::string& score, bool isLocalPlayer) {
    eng::Object* list = ListOf(leaderboardName);
    if (!list) return;
    // The local player's row comes from its own template, which differs in colour and weight but
    // has the same three labels.
    const eng::Object* templ = (isLocalPlayer ? localPlayerEntryTemplate : entryTemplate).get();
    if (!templ) {
        eng::Log::Error(eng::Cat("LeaderboardGUI.AddEntry: no ", isLocalPlayer ? "local-player" : "other-player",
                                 " row template; the row is left out"));
        return;
    }
    // The copy joins the list as its newest child, so rows appear in the order of the calls.
    eng::Object& row = scene().Instantiate(*templ, list);
    for (const auto& child : row.children()) {
        eng::Label* label = child ? child->GetComponent<eng::Label>() : nullptr;
        if (!label) continue;
        // The labels are found by name among the row's direct children. The names must match the
        // parts in BuildRowTemplate; one that does not match keeps its empty text without a
        // message.
        if (child->name() == "Text_NumInList") label->text = position;
        else if (child->name() == "Text_PlayerName") label->text = name;
        else if (child->name() == "Text_Score") label->text = score;
    }
}

// Replaces whatever the list holds, be it the placeholder or an earlier page, with the rows of
// this page in the order given.
void LeaderboardGUI::FillFromPage(const std::string& leaderboardName, const LeaderboardPage& page) {
    ClearEntries(leaderboardName);
    // Reset first, so that a page without the local player scrolls to the top and not to the row
    // of an earlier page.
    localPlayerIndex[leaderboardName] = 0;
    const GameController* gc = gameCont.get();
    const std::string me = gc ? gc->playerData.accountID : std::string();
    for (size_t i = 0; i < page.size(); ++i) {
        const LeaderboardEntry& entry = page[i];
        const std::string position = Field(entry, "Position");
        const std::string name = Field(entry, "DisplayName");
        const std::string value = Field(entry, "Value");
        const std::string account = Field(entry, "AccountID");
        eng::Log::Info("[LEADERBOARD=" + leaderboardName + "] #" + position + " " + name + " " + value);
        eng::Log::Info("Comparing Entry accountID=" + account + " to our accountID=" + me);
        const bool mine = account == me;
        AddEntry(leaderboardName, position + ".", name, value, mine);
        // The index is the row within the page, not the place on the board. On a page with places
        // 41 to 50, a player at 45 has index 4, and that is what the scrolling needs.
        if (mine) localPlayerIndex[leaderboardName] = static_cast<int32_t>(i);
    }
    StartRoutine(SetScrollPositionForLocalPlayer(leaderboardName, localPlayerIndex[leaderboardName],
                                                 static_cast<int32_t>(page.size())));
}

// The board name in the answer picks the list, so the two boards' answers may come in either
// order.
void LeaderboardGUI::OnGotLeaderboardAroundPlayer(const std::string& leaderboardName, const LeaderboardPage& page) {
    eng::Log::Info("OnGotLeaderboardAroundPlayer");
    FillFromPage(leaderboardName, page);
}

void LeaderboardGUI::OnGotFriendLeaderboardAroundPlayer(const std::string& leaderboardName, const LeaderboardPage& page) {
    eng::Log::Info("OnGotFriendLeaderboardAroundPlayer");
    FillFromPage(leaderboardName, page);
}

// Scrolls a board's list so that the given row comes near the top of the view. The name is taken
// by value because the routine goes on after its caller has returned, when a reference could be
// dangling.
eng::Routine LeaderboardGUI::SetScrollPositionForLocalPlayer(std::string leaderboardName, int32_t localIndex,
                                                             int32_t entryCount) {
    // Held as a Ref across the wait: the list may be destroyed in that half second, and the check
    // after it then ends the routine.
    const eng::Ref<eng::Object> content(ListOf(leaderboardName));
    co_await eng::Wait(kScrollDelaySeconds);
    eng::Object* list = content.get();
    // Besides a vanished list this stops an empty one, which would divide by zero below.
    if (!list || entryCount <= 0) co_return;
    eng::RectTransform* rect = list->GetComponent<eng::RectTransform>();
    if (!rect) co_return;
    // The height is measured after the wait, so it includes the new rows. Ten rows of 104 with
    // nine gaps of 12 and 20 of padding are 1168 high. Row index 2 gives 1168 * 2 / 10 = 233.6
    // units of scroll. Index 4 gives 467.2, which is more than the 368 by which the content
    // exceeds the 800 of the view, so Clamp brings it back to the end of the list.
    const float h = eng::ComputeLayout(*list).rect.height();
    rect->anchoredPosition =
        eng::Vector2(0.0f, h * static_cast<float>(localIndex) / static_cast<float>(entryCount));
    // The list keeps its content inside the viewport from here.
    if (eng::Object* viewport = list->parent())
        if (auto* scroll = viewport->GetComponent<eng::ScrollRect>()) scroll->Clamp();
}

// ------------------------------------------------------------------ building

namespace {

// One row: its place, the name and the score on a rounded strip.
eng::Object& BuildRowTemplate(eng::Scene& scene, const std::string& name, const eng::Vector4& fill, const eng::Vector4& text,
                              bool bold) {
    using namespace eng::ui;
    // Made as a template, to be copied by AddEntry. The row sets no size of its own, because the
    // list's grid gives each copy its cell.
    eng::Object& row = scene.CreateTemplate(name);
    row.AddComponent<eng::RectTransform>();
    auto* strip = row.AddComponent<eng::Image>();
    strip->color = fill;
    strip->cornerRadius = 24.0f;
    strip->raycastTarget = false;  // the list under it takes the drags
    // Place at the left, the name in the middle, the score at the right; each the row's height.
    struct Part {
        const char* name;
        eng::Vector2 anchorMin, anchorMax, pivot, position, size;
        eng::HorizontalAlignment align;
    };
    // The sizes are relative to the anchors, so -10 in height means ten less than the row. In a
    // row 780 wide the place spans 28 to 148. The name is 780 - 430 = 350 wide around 390 - 45 =
    // 345, so it spans 170 to 520. The score spans 532 to 752. Widening one part means moving its
    // neighbours.
    const Part parts[] = {
        {"Text_NumInList", {0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}, {28.0f, 0.0f}, {120.0f, -10.0f},
         eng::HorizontalAlignment::Left},
        {"Text_PlayerName", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {-45.0f, 0.0f}, {-430.0f, -10.0f},
         eng::HorizontalAlignment::Left},
        {"Text_Score", {1.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.5f}, {-28.0f, 0.0f}, {220.0f, -10.0f},
         eng::HorizontalAlignment::Right},
    };
    for (const Part& p : parts) {
        eng::Label& label = Text(scene, row, p.name, eng::anchors::kCenter, eng::Vector2(0.0f), eng::Vector2(10.0f), "",
                                 FontSize(TextRole::Body));
        auto* rt = label.object().GetComponent<eng::RectTransform>();
        rt->anchorMin = p.anchorMin;
        rt->anchorMax = p.anchorMax;
        rt->pivot = p.pivot;
        rt->anchoredPosition = p.position;
        rt->sizeDelta = p.size;
        label.horizontalAlignment = p.align;
        label.wordWrap = false;
        label.color = text;
        label.bold = bold;
    }
    return row;
}

// Plain pointers into the scene, used to hand the new objects to Build, which keeps them as Refs.
struct ListParts {
    eng::Object* panel = nullptr;  // the tab's panel
    eng::Object* rows = nullptr;   // the scrolling content
    eng::Scrollbar* bar = nullptr;
};

// Builds a panel with a View that clips and scrolls, the Rows inside it and a scrollbar beside it.
// Rows must be a direct child of the View, since the scrolling routine looks for the ScrollRect on
// the parent of the list.
ListParts BuildList(eng::Scene& scene, eng::Object& area, const std::string& name) {
    ListParts parts;
    eng::Object& panel = scene.CreateObject(name, &area);
    panel.AddComponent<eng::RectTransform>()->Stretch();
    parts.panel = &panel;
    eng::Object& view = scene.CreateObject("View", &panel);
    auto* viewRect = view.AddComponent<eng::RectTransform>();
    // The 70 kept free on the right is for the scrollbar, which is 34 wide and 16 from the edge,
    // so 20 remain between it and the rows.
    viewRect->Stretch(eng::Vector2(20.0f, 20.0f), eng::Vector2(70.0f, 20.0f));
    view.AddComponent<eng::Image>()->color = eng::Vector4(0.0f, 0.0f, 0.0f, 0.0f);  // takes the list's drags
    view.AddComponent<eng::RectMask>();
    eng::Object& rows = scene.CreateObject("Rows", &view);
    auto* rowsRect = rows.AddComponent<eng::RectTransform>();
    // Anchored and pivoted at the top edge, the content grows downwards as rows are added, and a
    // positive y moves it up. The scrolling routine relies on this when it writes the offset
    // straight into anchoredPosition.
    rowsRect->anchorMin = eng::Vector2(0.0f, 1.0f);
    rowsRect->anchorMax = eng::Vector2(1.0f, 1.0f);
    rowsRect->pivot = eng::Vector2(0.5f, 1.0f);
    rowsRect->sizeDelta = eng::Vector2(0.0f, 0.0f);
    auto* grid = rows.AddComponent<eng::GridLayout>();
    grid->columns = 1;
    grid->cellSize = eng::Vector2(780.0f, 104.0f);
    grid->spacing = eng::Vector2(0.0f, 12.0f);
    grid->padding = eng::Vector4(10.0f, 10.0f, 10.0f, 10.0f);
    // The height follows the number of rows. Without it the zero height set above would leave
    // nothing to scroll and nothing to measure.
    grid->fitHeight = true;
    parts.rows = &rows;

    eng::Object& barObj = scene.CreateObject("Scrollbar", &panel);
    auto* barRect = barObj.AddComponent<eng::RectTransform>();
    barRect->anchorMin = eng::Vector2(1.0f, 0.0f);
    barRect->anchorMax = eng::Vector2(1.0f, 1.0f);
    barRect->pivot = eng::Vector2(1.0f, 0.5f);
    barRect->anchoredPosition = eng::Vector2(-16.0f, 0.0f);
    // Forty less than the panel's height, the same as the View with its 20 above and below, so bar
    // and list line up.
    barRect->sizeDelta = eng::Vector2(34.0f, -40.0f);
    auto* barImage = barObj.AddComponent<eng::Image>();
    barImage->color = eng::Vector4(1.0f, 1.0f, 1.0f, 0.25f);
    barImage->cornerRadius = 17.0f;
    auto* bar = barObj.AddComponent<eng::Scrollbar>();
    // Set before the ScrollRect is connected, and without a notification, as nothing needs to
    // react yet.
    bar->SetValueWithoutNotify(1.0f);
    parts.bar = bar;
    auto* scroll = view.AddComponent<eng::ScrollRect>();
    scroll->content = eng::Ref<eng::RectTransform>(rowsRect);
    scroll->viewport = eng::Ref<eng::RectTransform>(viewRect);
    scroll->verticalScrollbar = eng::Ref<eng::Scrollbar>(bar);
    return parts;
}

}  // namespace

LeaderboardGUI& LeaderboardGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    const Palette palette = screen_style::Menu();
    eng::Object& root = Screen(scene, parent, "Leaderboard", eng::ModalBackdrop::Opaque, palette);
    // Switched off before the component is added, so Awake waits for the first opening and the
    // caller has time to set gameCont.
    root.SetActive(false);
    auto* board = root.AddComponent<LeaderboardGUI>();
    eng::Object& column = MenuBlock(scene, root, "Column", eng::Vector2(940.0f, 1390.0f));
    StyledText(scene, column, "Title", eng::anchors::kTop, eng::Vector2(0.0f, 0.0f), eng::Vector2(900.0f, 120.0f),
               "LEADERBOARD", TextRole::Title, palette);
    const eng::Ref<LeaderboardGUI> self(board);

    // The two tabs, side by side.
    auto* group = root.AddComponent<TabGroup>();
    group->palette = palette;
    const char* tabNames[2] = {"FollowersTab", "WorldTourTab"};
    const char* tabCaptions[2] = {"FOLLOWERS", "WORLD TOUR"};
    // The loop index is the tab number that the click passes on, captured by value so that each
    // button keeps its own. At -232 and 232 with a width of 440 the tabs span -452 to -12 and 12
    // to 452, a gap of 24 in the middle.
    for (int i = 0; i < 2; ++i) {
        eng::Button& tab = StyledButton(scene, column, tabNames[i], eng::anchors::kTop,
                                        eng::Vector2(i == 0 ? -232.0f : 232.0f, -140.0f), eng::Vector2(440.0f, 110.0f),
                                        tabCaptions[i], ButtonRole::Tab, palette);
        tab.onClick += [self, i] {
            if (LeaderboardGUI* s = self.get()) s->LeaderboardMenuSwitchTab(i);
        };
        group->tabs.emplace_back(&tab);
    }
    // Must agree with the lists below, where the World Tour panel starts switched off.
    group->Select(0);
    board->tabs = eng::Ref<TabGroup>(group);

    // The filter: all players or Facebook friends.
    const IconButtonParts filter = IconButton(scene, column, "FacebookButton", eng::anchors::kTop,
                                              eng::Vector2(0.0f, -270.0f), eng::Vector2(600.0f, 100.0f), "Facebook",
                                              "All players", ButtonRole::Secondary, palette);
    filter.button->onClick += [self] {
        if (LeaderboardGUI* s = self.get()) s->LeaderboardMenuToggleFacebook();
    };
    board->facebookIcon = eng::Ref<eng::Image>(filter.icon);
    board->facebookText = eng::Ref<eng::Label>(filter.caption);

    // The lists, one per tab, in one rounded area.
    eng::Image& area = RoundedPanel(scene, column, "Lists", eng::anchors::kTop, eng::Vector2(0.0f, -395.0f),
                                    eng::Vector2(920.0f, 840.0f), palette.panel);
    // The panel is only a background; drags are taken by the transparent image of the View in each
    // list.
    area.raycastTarget = false;
    const ListParts followers = BuildList(scene, area.object(), "FollowersList");
    const ListParts worldTour = BuildList(scene, area.object(), "WorldTourList");
    worldTour.panel->SetActive(false);
    board->followersList = eng::Ref<eng::Object>(followers.panel);
    board->followersParent = eng::Ref<eng::Object>(followers.rows);
    board->followersScrollbar = eng::Ref<eng::Scrollbar>(followers.bar);
    board->worldTourList = eng::Ref<eng::Object>(worldTour.panel);
    board->worldTourParent = eng::Ref<eng::Object>(worldTour.rows);
    board->worldTourScrollbar = eng::Ref<eng::Scrollbar>(worldTour.bar);

    board->entryTemplate = eng::Ref<eng::Object>(&BuildRowTemplate(scene, "LeaderboardRow", eng::Vector4(0.28f, 0.19f, 0.35f, 1.0f),
                                                                   palette.text, false));
    // The local player's row is bold and in the primary colours, so it stands out from the others
    // once the list has scrolled to it.
    board->localPlayerEntryTemplate =
        eng::Ref<eng::Object>(&BuildRowTemplate(scene, "LeaderboardRowLocal", palette.primary, palette.primaryText, true));

    eng::Button& back = BackButton(scene, root, column, palette);
    back.onClick += [self] {
        LeaderboardGUI* s = self.get();
        // The controller is handed this screen's object along with the request to go back, so it
        // knows which screen is being left.
        if (GameController* gc = s ? s->gameCont.get() : nullptr) gc->BackToMainMenu(s->gameObject());
    };
    // The icon was made without regard to the filter, so it gets its first tint here, before the
    // screen is shown.
    board->UpdateFacebookButton();
    return *board;
}

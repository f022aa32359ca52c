/*
 * Turns button presses into calls on the GameController and shows the outcome in labels. Build
 * makes the hidden tree and wires the buttons to methods through a Ref; gameCont and mainPnl are
 * left for the caller to set before Open. The picked levels and the speed index live in this
 * component, while the balance, the level counts and the continue price are read from the game, so
 * the labels have to be redrawn after a change. Starting a level or the first-time flow hides the
 * menu before the game takes over.
 */
#include "ui/DebugMenuGUI.h"

#include <algorithm>

#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiBuild.h"
#include "game/GameController.h"
#include "runway/RunwayLocation.h"
#include "ui/MenuWidgets.h"
#include "ui/ScreenStyle.h"

namespace {

using Loc = GameController::Locations;

// Indexed by location number, as are gc->locations, pickedLevel and levelTexts; the number is also
// cast to Locations, so all of them must keep the same order.
constexpr const char* kLocationNames[DebugMenuGUI::kLocationCount] = {"London", "Los Angeles", "New York", "Paris"};

void Show(const eng::Ref<eng::Object>& o, bool shown) {
    if (eng::Object* obj = o.get()) obj->SetActive(shown);
}

void SetText(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (eng::Label* l = label.get()) {
        l->text = text;
        l->SetDirty();
    }
}

}  // namespace

// Copies the game's big-head setting so that the right face shows at first; from then on BigHead
// flips this copy rather than reading the setting again.
void DebugMenuGUI::Awake() {
    if (const GameController* gc = gameCont.get()) btnBoolState = gc->bigHeadMode;
    Show(onState, btnBoolState);
    Show(offState, !btnBoolState);
}

void DebugMenuGUI::Open() {
    // Activating comes first, so that on the first opening Awake has run before the values are
    // filled in. Price and labels are read anew at each opening, since the game may have changed
    // them while the menu was hidden.
    object().SetActive(true);
    if (const GameController* gc = gameCont.get()) UpdateGUI(gc->costToContinue);
    RefreshLabels();
}

void DebugMenuGUI::OpenMainMenu() {
    object().SetActive(false);
    if (eng::Object* panel = mainPnl.get()) panel->SetActive(true);
}

void DebugMenuGUI::UpdateGUI(int32_t costToContinue) { SetText(costToContinueObject, eng::Cat(costToContinue)); }

void DebugMenuGUI::ToggleBtnState() {
    btnBoolState = !btnBoolState;
    Show(onState, btnBoolState);
    Show(offState, !btnBoolState);
}

// Returns 0 without a controller, for an index beyond its locations and for an empty reference, so
// callers need just one test for "nothing to play".
int32_t DebugMenuGUI::LevelCount(size_t location) const {
    const GameController* gc = gameCont.get();
    const RunwayLocation* loc = gc && location < gc->locations.size() ? gc->locations[location].get() : nullptr;
    return loc ? static_cast<int32_t>(loc->Levels.size()) : 0;
}

void DebugMenuGUI::StepLevel(size_t location, int32_t step) {
    if (location >= kLocationCount) return;
    const int32_t count = LevelCount(location);
    // Stops at both ends instead of wrapping: with 5 levels, a step up from 4 gives 5 and is
    // clamped back to 4. std::clamp needs a lower bound no greater than the upper, so a count of
    // 0, whose upper bound would be -1, is handled apart and resets the pick to 0.
    pickedLevel[location] = count > 0 ? std::clamp(pickedLevel[location] + step, 0, count - 1) : 0;
    RefreshLabels();
}

void DebugMenuGUI::PlayPicked(size_t location) {
    GameController* gc = gameCont.get();
    if (!gc || location >= kLocationCount) return;
    const int32_t level = pickedLevel[location];
    // Catches a location with no levels (0 >= 0) as well as a pick beyond the present level list,
    // and leaves the menu open. Levels count from 0 in code but from 1 in text, hence the + 1 in
    // the message.
    if (level >= LevelCount(location)) {
        eng::Log::Warning(eng::Cat("DebugMenuGUI.PlayPicked: ", kLocationNames[location], " has no level ", level + 1));
        return;
    }
    // The level's curtain comes next; nothing of the menus stays behind it.
    object().SetActive(false);
    switch (static_cast<Loc>(location)) {
        case Loc::LONDON: gc->DebugMenuPlayLondon(level); break;
        case Loc::LOSANGELES: gc->DebugMenuPlayLosAngeles(level); break;
        case Loc::NEWYORK: gc->DebugMenuPlayNewYork(level); break;
        default: gc->DebugMenuPlayParis(level); break;
    }
}

// A negative amount takes Coinz away, as the -100 button does. The labels are redrawn at once from
// the balance the controller then holds.
void DebugMenuGUI::AddCoinz(int32_t amount) {
    if (GameController* gc = gameCont.get()) gc->DebugAddCoinz(amount);
    RefreshLabels();
}

void DebugMenuGUI::ResetBonusTimers() {
    if (GameController* gc = gameCont.get()) gc->DebugResetBonusTimers();
}

// Returns before hiding when there is no controller, so the menu does not close with nothing to
// follow it.
void DebugMenuGUI::FirstTimeFlow() {
    GameController* gc = gameCont.get();
    if (!gc) return;
    object().SetActive(false);
    gc->DebugMenuFirstTimer();
}

void DebugMenuGUI::BigHead() {
    if (GameController* gc = gameCont.get()) gc->DebugBigHeadMode();
    ToggleBtnState();
}

void DebugMenuGUI::StepSpeed(int32_t step) {
    const auto last = static_cast<int32_t>(kSpeeds.size()) - 1;
    // The sum is made in signed numbers: a step down from index 0 gives -1, which clamps to 0,
    // where size_t would wrap to a huge value. From the last index, 6 (speed 3.0), a step up stays
    // at 6.
    speedIndex = static_cast<size_t>(std::clamp(static_cast<int32_t>(speedIndex) + step, 0, last));
    if (GameController* gc = gameCont.get()) gc->SetGameSpeedOverride(kSpeeds[speedIndex]);
    RefreshLabels();
}

// Picks are shown counted from 1: pick 0 of 5 reads "Level 1 / 5". The continue price is not
// redrawn here; it goes through UpdateGUI.
void DebugMenuGUI::RefreshLabels() {
    for (size_t i = 0; i < kLocationCount; ++i)
        SetText(levelTexts[i], LevelCount(i) > 0 ? eng::Cat("Level ", pickedLevel[i] + 1, " / ", LevelCount(i))
                                                 : std::string("No levels"));
    if (const GameController* gc = gameCont.get()) SetText(coinzText, eng::Culture::N0(gc->playerData.coins));
    // Index 0 holds exactly 0.0f and no arithmetic touches the value, so the plain comparison with
    // zero below is reliable.
    const float speed = kSpeeds[speedIndex];
    SetText(speedText, speed == 0.0f ? std::string("Speed: off") : "Speed: " + eng::Culture::F(speed, 1));
}

DebugMenuGUI& DebugMenuGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    const Palette palette = screen_style::Menu();
    eng::Object& root = Screen(scene, parent, "DebugMenu", eng::ModalBackdrop::Opaque, palette);
    // Hidden before the component is added, so Awake waits until the menu is first opened and can
    // read a gameCont set in between.
    root.SetActive(false);
    auto* menu = root.AddComponent<DebugMenuGUI>();
    eng::Object& column = MenuBlock(scene, root, "Column", eng::Vector2(940.0f, 1390.0f));
    StyledText(scene, column, "Title", eng::anchors::kTop, eng::Vector2(0.0f, 0.0f), eng::Vector2(900.0f, 110.0f),
               "DEVELOPER", TextRole::Title, palette);
    const eng::Ref<DebugMenuGUI> self(menu);
    // Wraps a button's action so that it runs only while the menu still exists; the buttons keep a
    // Ref to it rather than a bare pointer.
    auto on = [self](auto fn) {
        return [self, fn] {
            if (DebugMenuGUI* m = self.get()) fn(*m);
        };
    };

    // A level picker per location: - Level n of N + PLAY.
    eng::Object& levels = RoundedPanel(scene, column, "Levels", eng::anchors::kTop, eng::Vector2(0.0f, -125.0f),
                                       eng::Vector2(920.0f, 620.0f), palette.panel)
                              .object();
    StyledText(scene, levels, "Heading", eng::anchors::kTop, eng::Vector2(0.0f, -20.0f), eng::Vector2(840.0f, 70.0f),
               "PLAY A LEVEL", TextRole::Heading, palette);
    for (size_t i = 0; i < kLocationCount; ++i) {
        const std::string rowName = eng::Cat(ToString(static_cast<Loc>(i)), "Row");
        // Rows are 120 high at steps of 128, which leaves 8 between them. The last one starts at
        // 100 + 3 * 128 = 484 and ends at 604, inside the panel's 620, so a fifth location needs a
        // taller panel. The all-zero colour makes the row's own background invisible.
        eng::Object& row = RoundedPanel(scene, levels, rowName, eng::anchors::kTop,
                                        eng::Vector2(0.0f, -100.0f - 128.0f * static_cast<float>(i)),
                                        eng::Vector2(880.0f, 120.0f), eng::Vector4(0.0f))
                               .object();
        eng::Label& name = StyledText(scene, row, "Name", eng::anchors::kLeft, eng::Vector2(10.0f, 0.0f),
                                      eng::Vector2(220.0f, 100.0f), kLocationNames[i], TextRole::Body, palette);
        name.horizontalAlignment = eng::HorizontalAlignment::Left;
        name.wordWrap = false;
        // The row's handlers capture i by value, so each keeps its own location after the loop has
        // moved on.
        StyledButton(scene, row, "Minus", eng::anchors::kLeft, eng::Vector2(240.0f, 0.0f), eng::Vector2(90.0f, 90.0f), "-",
                     ButtonRole::Secondary, palette)
            .onClick += on([i](DebugMenuGUI& m) { m.StepLevel(i, -1); });
        eng::Label& levelText = StyledText(scene, row, "LevelText", eng::anchors::kLeft, eng::Vector2(335.0f, 0.0f),
                                           eng::Vector2(200.0f, 90.0f), "Level 1", TextRole::Body, palette);
        levelText.wordWrap = false;
        menu->levelTexts[i] = eng::Ref<eng::Label>(&levelText);
        StyledButton(scene, row, "Plus", eng::anchors::kLeft, eng::Vector2(540.0f, 0.0f), eng::Vector2(90.0f, 90.0f), "+",
                     ButtonRole::Secondary, palette)
            .onClick += on([i](DebugMenuGUI& m) { m.StepLevel(i, 1); });
        StyledButton(scene, row, "PlayButton", eng::anchors::kRight, eng::Vector2(-10.0f, 0.0f), eng::Vector2(220.0f, 96.0f),
                     "PLAY", ButtonRole::Primary, palette)
            .onClick += on([i](DebugMenuGUI& m) { m.PlayPicked(i); });
    }

    // Coinz and the other switches.
    eng::Object& tools = RoundedPanel(scene, column, "Tools", eng::anchors::kTop, eng::Vector2(0.0f, -765.0f),
                                      eng::Vector2(920.0f, 500.0f), palette.panel)
                             .object();
    const IconNumberParts coinz = IconNumber(scene, tools, "Coinz", eng::anchors::kTopLeft, eng::Vector2(40.0f, -40.0f),
                                             eng::Vector2(300.0f, 80.0f), "Coin", "0", FontSize(TextRole::Heading),
                                             palette.accent);
    menu->coinzText = eng::Ref<eng::Label>(coinz.number);
    if (coinz.number) coinz.number->gameObject()->SetName("CoinzText");
    StyledButton(scene, tools, "AddCoinzButton", eng::anchors::kTopRight, eng::Vector2(-40.0f, -30.0f),
                 eng::Vector2(250.0f, 100.0f), "+100", ButtonRole::Secondary, palette)
        .onClick += on([](DebugMenuGUI& m) { m.AddCoinz(100); });
    // Offsets run inwards from the right edge: 310 is the +100 button's offset of 40, its width of
    // 250 and a gap of 20.
    StyledButton(scene, tools, "RemoveCoinzButton", eng::anchors::kTopRight, eng::Vector2(-310.0f, -30.0f),
                 eng::Vector2(250.0f, 100.0f), "-100", ButtonRole::Secondary, palette)
        .onClick += on([](DebugMenuGUI& m) { m.AddCoinz(-100); });
    StyledButton(scene, tools, "ResetBonusButton", eng::anchors::kTopLeft, eng::Vector2(40.0f, -160.0f),
                 eng::Vector2(410.0f, 110.0f), "RESET BONUS TIMERS", ButtonRole::Secondary, palette)
        .onClick += on([](DebugMenuGUI& m) { m.ResetBonusTimers(); });
    StyledButton(scene, tools, "FirstTimeButton", eng::anchors::kTopRight, eng::Vector2(-40.0f, -160.0f),
                 eng::Vector2(410.0f, 110.0f), "FIRST-TIME FLOW", ButtonRole::Secondary, palette)
        .onClick += on([](DebugMenuGUI& m) { m.FirstTimeFlow(); });
    eng::Button& bigHead = StyledButton(scene, tools, "BigHeadButton", eng::anchors::kTopLeft, eng::Vector2(40.0f, -300.0f),
                                        eng::Vector2(410.0f, 110.0f), "", ButtonRole::Secondary, palette);
    bigHead.onClick += on([](DebugMenuGUI& m) { m.BigHead(); });
    // Both faces lie on the same spot of a button whose own caption is empty, and one is active at
    // a time. Off shows at first, matching btnBoolState's false until Awake reads the game's
    // setting.
    for (const bool face : {true, false}) {
        eng::Label& text = StyledText(scene, bigHead.object(), face ? "On" : "Off", eng::anchors::kCenter, eng::Vector2(0.0f),
                                      eng::Vector2(370.0f, 90.0f), face ? "BIG HEAD: ON" : "BIG HEAD: OFF", TextRole::Button,
                                      palette);
        text.object().SetActive(!face);
        (face ? menu->onState : menu->offState) = eng::Ref<eng::Object>(text.gameObject());
    }
    StyledButton(scene, tools, "SpeedMinus", eng::anchors::kTopRight, eng::Vector2(-360.0f, -310.0f), eng::Vector2(90.0f, 90.0f),
                 "-", ButtonRole::Secondary, palette)
        .onClick += on([](DebugMenuGUI& m) { m.StepSpeed(-1); });
    menu->speedText = eng::Ref<eng::Label>(&StyledText(scene, tools, "SpeedText", eng::anchors::kTopRight,
                                                       eng::Vector2(-145.0f, -310.0f), eng::Vector2(210.0f, 90.0f),
                                                       "Speed: off", TextRole::Body, palette));
    StyledButton(scene, tools, "SpeedPlus", eng::anchors::kTopRight, eng::Vector2(-40.0f, -310.0f), eng::Vector2(90.0f, 90.0f),
                 "+", ButtonRole::Secondary, palette)
        .onClick += on([](DebugMenuGUI& m) { m.StepSpeed(1); });
    StyledText(scene, tools, "CostCaption", eng::anchors::kTopLeft, eng::Vector2(40.0f, -410.0f), eng::Vector2(500.0f, 70.0f),
               "Next paid continue:", TextRole::Caption, palette)
        .horizontalAlignment = eng::HorizontalAlignment::Left;
    // Stays empty until Open passes the current price to UpdateGUI.
    menu->costToContinueObject = eng::Ref<eng::Label>(&StyledText(scene, tools, "CostToContinue", eng::anchors::kTopLeft,
                                                                  eng::Vector2(560.0f, -410.0f), eng::Vector2(300.0f, 70.0f),
                                                                  "", TextRole::Body, palette));

    eng::Button& back = BackButton(scene, root, column, palette);
    back.onClick += on([](DebugMenuGUI& m) { m.OpenMainMenu(); });
    return *menu;
}

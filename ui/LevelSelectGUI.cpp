/*
 * Builds the city selection screen and repaints it from the player's progress. Build creates one
 * card per city plus the World Tour card and stores references to their buttons, badges and labels
 * in the component's arrays. Refresh then reads the game controller's player data and sets every
 * badge, caption and number from it. The two share one index layout: badge n of city i is at 6 * i
 * + n, in the order of the badge table. Nothing here repaints by itself, so Refresh has to be
 * called after gameCont is set and again when progress, coins or the remaining time should show.
 */
#include "ui/LevelSelectGUI.h"

#include <array>

#include <string>
#include <string_view>

#include "engine/core/Culture.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuild.h"
#include "game/GameController.h"
#include "ui/ScreenStyle.h"

namespace {

void ShowState(const eng::Ref<eng::Object>& decoration, bool shown) {
    if (eng::Object* o = decoration.get()) o->SetActive(shown);  // an empty entry is skipped
}

constexpr const char* kDailyBonusCaption = "Daily bonus";
constexpr const char* kDailyBonusInCaption = "Daily bonus in";
constexpr const char* kFirstWinCaption = "Win bonus";

// Writes the text and marks the label dirty together, so a label already on screen takes up the
// new string.
void SetText(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (eng::Label* l = label.get()) {
        l->text = text;
        l->SetDirty();
    }
}

// The reward line of a location whose bonus is not ready: the time left, whole hours while at
// least an hour is left, else whole minutes.
std::string TimeLeft(const GameController& gc, size_t loc) {
    // With 24 hours between rewards and a completion 90 minutes ago, 22.5 hours are left and the
    // result is "22h"; with 59.5 minutes left it is "59m". The casts drop the fraction, so the
    // last minute reads "0m". The stored completion time must be in UTC, like the clock it is
    // compared with.
    const eng::TimeSpan left = eng::TimeSpan::FromHours(gc.hoursBetweenBonusRewards) -
                               (eng::DateTime::UtcNow() - gc.playerData.locationCompletedDateTime[loc]);
    if (left.TotalMinutes() >= 60.0) return eng::Cat(static_cast<int64_t>(left.TotalHours()), "h");
    return eng::Cat(static_cast<int64_t>(left.TotalMinutes()), "m");
}


// The decorations on each location button, in the screen's order: completed, locked, unused,
// next to complete, unused, and the reward badge that dims while the bonus is not ready.
struct DecorationLook {
    const char* name;
    const char* sprite;  // empty: never shown
};
// An entry's position is the n in Refresh's 6 * i + n, so reordering or adding entries means
// changing the indexes there, the stride of 6 and the size of locButtonStates together.
constexpr std::array<DecorationLook, 6> kLocationStates = {{{"Completed", "Check"},
                                                            {"Locked", "Lock"},
                                                            {"State2", ""},
                                                            {"NextToComplete", "Play"},
                                                            {"State4", ""},
                                                            {"RewardBadge", "Gift"}}};
// On the World Tour button: locked at 1, open at 3.
constexpr std::array<DecorationLook, 5> kWorldTourStates = {
    {{"State0", ""}, {"Locked", "Lock"}, {"State2", ""}, {"Unlocked", "Trophy"}, {"State4", ""}}};

// A badge inside its card, hidden until Refresh decides: the reward badge at the left end, the
// state badges (one at a time) at the right end.
eng::Object& Decoration(eng::Scene& scene, eng::Button& button, const DecorationLook& look) {
    // Compares the characters; comparing the two const char pointers would test addresses instead.
    const bool reward = std::string_view(look.name) == "RewardBadge";
    eng::Image& badge = eng::ui::Picture(scene, button.object(), look.name, reward ? eng::anchors::kLeft : eng::anchors::kRight,
                                         eng::Vector2(reward ? 36.0f : -36.0f, 0.0f), eng::Vector2(84.0f, 84.0f));
    // Entries without a sprite still get an object, which keeps the numbering of the later badges
    // intact; Refresh leaves them hidden.
    badge.sprite = look.sprite;
    badge.preserveAspect = true;
    badge.raycastTarget = false;  // taps go to the button
    badge.object().SetActive(false);
    return badge.object();
}

// Used both for the button itself and for the grid's cells, so the text insets below are measured
// against a width of 940.
const eng::Vector2 kCardSize(940.0f, 176.0f);
constexpr float kCardTextLeft = 150.0f;  // clear of the reward badge
constexpr float kCardTextRight = 140.0f; // clear of the state badge
constexpr float kCaptionWidth = 250.0f;

// A card's two lines: the name in the upper half, a caption and its value in the lower half.
eng::Label& CardLine(eng::Scene& scene, eng::Button& card, const std::string& name, float left, float right, float fontSize) {
    // Created with no size at the centre, then stretched across the lower half of the card. With
    // left 150 and right 140 the width is 940 - 290 = 650 and the centre moves right by 5, so the
    // line runs from 150 to 800. Half the difference of the insets is what keeps each margin
    // exact.
    eng::Label& label = eng::ui::Text(scene, card.object(), name, eng::anchors::kCenter, eng::Vector2(0.0f), eng::Vector2(0.0f), "", fontSize);
    auto* rt = label.object().GetComponent<eng::RectTransform>();
    rt->anchorMin = eng::Vector2(0.0f, 0.0f);
    rt->anchorMax = eng::Vector2(1.0f, 0.5f);
    rt->pivot = eng::Vector2(0.5f);
    rt->sizeDelta = eng::Vector2(-(left + right), -12.0f);
    rt->anchoredPosition = eng::Vector2((left - right) * 0.5f, 10.0f);
    label.horizontalAlignment = eng::HorizontalAlignment::Left;
    label.wordWrap = false;
    return label;
}

eng::Button& CityCard(eng::Scene& scene, eng::Object& parent, const std::string& name, const std::string& caption,
                      const eng::ui::Palette& palette) {
    using namespace eng::ui;
    // The zero position is only a start value, as the grid in Build arranges the cards.
    eng::Button& card = StyledButton(scene, parent, name, eng::anchors::kTopLeft, eng::Vector2(0.0f), kCardSize, caption,
                                     ButtonRole::Primary, palette);
    card.object().GetComponent<eng::Image>()->cornerRadius = kPanelCornerRadius;
    if (eng::Label* title = CaptionOf(card)) {
        auto* rt = title->object().GetComponent<eng::RectTransform>();
        // Same inset arithmetic as CardLine, applied to the upper half, so title and lower line
        // begin at the same left edge.
        rt->anchorMin = eng::Vector2(0.0f, 0.5f);
        rt->anchorMax = eng::Vector2(1.0f, 1.0f);
        rt->pivot = eng::Vector2(0.5f);
        rt->sizeDelta = eng::Vector2(-(kCardTextLeft + kCardTextRight), -8.0f);
        rt->anchoredPosition = eng::Vector2((kCardTextLeft - kCardTextRight) * 0.5f, -6.0f);
        title->horizontalAlignment = eng::HorizontalAlignment::Left;
        title->fontSize = 52.0f;
    }
    return card;
}

}  // namespace

// Repaints the whole screen from the current player data. It also writes to the game controller,
// by choosing today's super bonus city, so it is more than a redraw. Without a controller it logs
// an error and leaves the screen as it was.
void LevelSelectGUI::Refresh() {
    GameController* gc = gameCont.get();
    if (!gc) {
        eng::Log::Error("LevelSelectGUI.Refresh: no game controller");
        return;
    }
    const PlayerData& pd = gc->playerData;
    // The local calendar day picks one of the four cities: day 45 gives 45 % 4 = 1, Los Angeles.
    // The divisor has to match the number of cities.
    gc->curSuperBonusLocation = eng::DateTime::Now().DayOfYear() % 4;

    if (eng::Button* wt = wtButton.get()) wt->interactable = pd.worldTourUnlocked;
    // Exactly one of badges 1 and 3 is shown; the others are switched off on each pass.
    for (size_t n = 0; n < wtButtonStates.size(); ++n)
        ShowState(wtButtonStates[n], (n == 1 && !pd.worldTourUnlocked) || (n == 3 && pd.worldTourUnlocked));

    for (size_t i = 0; i < locButtons.size(); ++i) {
        // Signed on purpose: for the first city k - 1 is -1, where an unsigned index would wrap to
        // a huge value.
        const auto k = static_cast<int32_t>(i);
        const bool ready = gc->IsLocationCompletedBonusReady(k);
        // A city opens once the one before it is complete. With lastLocationCompleted at 1, cities
        // 0 and 1 are completed, 2 is open and next, and 3 is locked. At -1 only city 0 is open.
        if (eng::Button* button = locButtons[i].get()) button->interactable = pd.lastLocationCompleted >= k - 1;
        ShowState(locButtonStates[6 * i + 0], pd.lastLocationCompleted >= k);
        // The exact opposite of the button's condition above, so the lock and a pressable button
        // never appear together. Completed, Locked and NextToComplete exclude one another, which
        // lets them share one spot on the card.
        ShowState(locButtonStates[6 * i + 1], pd.lastLocationCompleted < k - 1);
        ShowState(locButtonStates[6 * i + 2], false);
        ShowState(locButtonStates[6 * i + 3], k == pd.lastLocationCompleted + 1);
        ShowState(locButtonStates[6 * i + 4], false);
        // The reward badge stays visible for every city; only its opacity tells whether the bonus
        // is ready.
        if (eng::Object* badge = locButtonStates[6 * i + 5].get()) {
            badge->SetActive(true);
            if (auto* image = badge->GetComponent<eng::Image>())
                image->color = eng::Vector4(1.0f, 1.0f, 1.0f, ready ? 1.0f : 0.5f);
        }

        // The caption says which bonus the line is about, so "Locked" reads as the bonus being
        // locked, not the city.
        std::string text;
        const char* caption = kDailyBonusCaption;
        // The order of these tests decides which bonus wins. The next city to complete shows the
        // first-win multiplier even if its daily bonus is ready, and the super bonus is tested
        // before the ordinary one because both need ready to be true.
        if (k == pd.lastLocationCompleted + 1) {
            text = eng::Cat("<color=white>First <size=24>", gc->linearFirstTimeBonusMultiplier, "x");
            caption = kFirstWinCaption;
        } else if (ready && k == gc->curSuperBonusLocation) {
            text = eng::Cat("<color=green>MEGA</color> <size=24><color=yellow>", gc->linearSuperBonusMultiplier, "x");
        } else if (ready) {
            text = eng::Cat("<color=white>Reward ", gc->linearBonusMultiplier, "x");
        } else if (gc->dailiesEnabled) {
            // Reached only when the bonus is not ready, which is the case TimeLeft is written for.
            text = TimeLeft(*gc, i);
            caption = kDailyBonusInCaption;
        } else {
            text = "Locked";
        }
        SetText(prizeText[i], text);
        SetText(prizeCaption[i], caption);
    }
    // Three cases: locked, open without a score, and open with a best score, where a score of zero
    // counts as none.
    SetText(worldTourCaption, pd.worldTourUnlocked
                                  ? (pd.bestWorldTourScore > 0.0 ? "Best score " + eng::Culture::N0(pd.bestWorldTourScore)
                                                                 : std::string("Every city at rising speed"))
                                  : std::string("Opens once Paris is complete"));
    SetText(coinzText, eng::Culture::N0(static_cast<double>(pd.coins)));
}

// Creates the screen hidden and fills every reference Refresh uses except gameCont, which the
// caller must set. Captions hold placeholder text until the first Refresh.
LevelSelectGUI& LevelSelectGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    const Palette palette = screen_style::Menu();
    eng::Object& root = Screen(scene, parent, "LevelSelect", eng::ModalBackdrop::Opaque, palette);
    root.SetActive(false);
    auto* screen = root.AddComponent<LevelSelectGUI>();

    eng::Object& header = Column(scene, root, "Header", 1400.0f);
    auto* headerRect = header.GetComponent<eng::RectTransform>();
    // Pins the header to the top edge: with the pivot at its own top and no offset, it hangs 200
    // units down.
    headerRect->anchorMin = eng::Vector2(0.0f, 1.0f);
    headerRect->pivot = eng::Vector2(0.5f, 1.0f);
    headerRect->sizeDelta.y = 200.0f;
    headerRect->anchoredPosition = eng::Vector2(0.0f);
    eng::Button& back = StyledButton(scene, header, "BackButton", eng::anchors::kLeft, eng::Vector2(30.0f, 0.0f),
                                     eng::Vector2(200.0f, 100.0f), "BACK", ButtonRole::Secondary, palette);
    screen->backButton = eng::Ref<eng::Button>(&back);
    StyledText(scene, header, "Title", eng::anchors::kCenter, eng::Vector2(0.0f), eng::Vector2(500.0f, 100.0f), "Choose a city",
               TextRole::Heading, palette);
    IconNumberParts coinz = IconNumber(scene, header, "Coinz", eng::anchors::kRight, eng::Vector2(-30.0f, 0.0f),
                                       eng::Vector2(240.0f, 64.0f), "Coin", "0", 44.0f, palette.accent);
    coinz.number->object().SetName("CoinzText");
    coinz.number->bold = true;
    screen->coinzText = eng::Ref<eng::Label>(coinz.number);

    // One column of cards on a phone, two on a wide screen, centred under the header.
    eng::Object& cities = scene.CreateObject("Cities", &root);
    // The insets keep the cards clear of the fixed parts: 210 at the top passes the 200-unit
    // header, and 190 at the bottom passes the wardrobe button, which ends at 60 + 110 = 170.
    cities.AddComponent<eng::RectTransform>()->Stretch(eng::Vector2(20.0f, 190.0f), eng::Vector2(20.0f, 210.0f));
    auto* grid = cities.AddComponent<eng::GridLayout>();
    grid->columns = 2;
    grid->flexibleColumns = true;
    grid->cellSize = kCardSize;
    grid->spacing = eng::Vector2(40.0f, 28.0f);
    grid->childAlignment = eng::Vector2(0.5f, 0.5f);

    // The order is the city index used throughout Refresh and in the player data, so it also sets
    // the order of unlocking. Paris is last, which is why the World Tour caption names it.
    static const char* kNames[4] = {"LONDON", "LOS ANGELES", "NEW YORK", "PARIS"};
    for (size_t i = 0; i < 4; ++i) {
        eng::Button& card = CityCard(scene, cities, eng::Cat("LocationButton", i), kNames[i], palette);
        screen->locButtons[i] = eng::Ref<eng::Button>(&card);
        for (size_t n = 0; n < kLocationStates.size(); ++n)
            screen->locButtonStates[6 * i + n] = eng::Ref<eng::Object>(&Decoration(scene, card, kLocationStates[n]));
        eng::Label& caption = CardLine(scene, card, eng::Cat("PrizeCaption", i), kCardTextLeft,
                                       kCardTextRight + 0.0f, FontSize(TextRole::Caption) + 2.0f);
        // Turns the stretched line into a fixed column. Once both horizontal anchors are on the
        // left edge, sizeDelta.x is a plain width instead of an inset, and the centre at 150 + 125
        // = 275 makes the caption span 150 to 400. These three assignments only work together.
        caption.object().GetComponent<eng::RectTransform>()->sizeDelta.x = kCaptionWidth;
        caption.object().GetComponent<eng::RectTransform>()->anchorMax.x = 0.0f;
        caption.object().GetComponent<eng::RectTransform>()->anchoredPosition.x = kCardTextLeft + kCaptionWidth * 0.5f;
        caption.color = eng::Vector4(1.0f, 1.0f, 1.0f, 0.8f);
        caption.text = kDailyBonusCaption;
        screen->prizeCaption[i] = eng::Ref<eng::Label>(&caption);
        // Starts at 150 + 250 + 10 = 410, ten units after the caption column, and ends at 800,
        // before the state badge.
        eng::Label& prize = CardLine(scene, card, eng::Cat("PrizeText", i), kCardTextLeft + kCaptionWidth + 10.0f, kCardTextRight, 38.0f);
        prize.bold = true;
        screen->prizeText[i] = eng::Ref<eng::Label>(&prize);
    }
    // Added after the cities, so it takes the grid's fifth cell.
    eng::Button& wt = CityCard(scene, cities, "WorldTourButton", "WORLD TOUR", palette);
    screen->wtButton = eng::Ref<eng::Button>(&wt);
    for (size_t n = 0; n < kWorldTourStates.size(); ++n)
        screen->wtButtonStates[n] = eng::Ref<eng::Object>(&Decoration(scene, wt, kWorldTourStates[n]));
    eng::Label& wtCaption = CardLine(scene, wt, "WorldTourCaption", kCardTextLeft, kCardTextRight, FontSize(TextRole::Caption) + 2.0f);
    wtCaption.color = eng::Vector4(1.0f, 1.0f, 1.0f, 0.8f);
    screen->worldTourCaption = eng::Ref<eng::Label>(&wtCaption);

    eng::Button& wardrobe = StyledButton(scene, root, "WardrobeButton", eng::anchors::kBottom, eng::Vector2(0.0f, 60.0f),
                                         eng::Vector2(440.0f, 110.0f), "WARDROBE", ButtonRole::Secondary, palette);
    screen->wardrobeButton = eng::Ref<eng::Button>(&wardrobe);

    auto* modal = root.GetComponent<eng::Modal>();
    modal->cancelButton = eng::Ref<eng::Button>(&back);  // Escape: back to the menu
    // Must follow the loop that fills locButtons. The first city suits as default focus because it
    // needs no earlier city completed.
    modal->defaultFocus = eng::Ref<eng::Component>(screen->locButtons[0].get());
    return *screen;
}

#include "ui/LevelSelectGUI.h"

#include <array>

#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/GameController.h"
#include "engine/ui/UiBuild.h"
#include "ui/ScreenStyle.h"

namespace {

void ShowState(const eng::Ref<eng::Object>& decoration, bool shown) {
    if (eng::Object* o = decoration.get()) o->SetActive(shown);  // an empty entry is skipped
}

// The reward line of a location whose bonus is not ready: the time left, whole hours while at
// least an hour is left, else whole minutes.
std::string TimeLeft(const GameController& gc, size_t loc) {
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
constexpr std::array<DecorationLook, 6> kLocationStates = {{{"Completed", "Check"},
                                                            {"Locked", "Lock"},
                                                            {"State2", ""},
                                                            {"NextToComplete", "Play"},
                                                            {"State4", ""},
                                                            {"RewardBadge", "Gift"}}};
// On the World Tour button: locked at 1, open at 3.
constexpr std::array<DecorationLook, 5> kWorldTourStates = {
    {{"State0", ""}, {"Locked", "Lock"}, {"State2", ""}, {"Unlocked", "Trophy"}, {"State4", ""}}};

// A small badge inside its button, hidden until Refresh decides: the state badges (one at a time)
// at the right end, the reward badge at the left end, both clear of the caption.
eng::Object& Decoration(eng::Scene& scene, eng::Button& button, const DecorationLook& look) {
    const float x = std::string_view(look.name) == "RewardBadge" ? -250.0f : 250.0f;
    eng::Image& badge = eng::ui::Picture(scene, button.object(), look.name, eng::Vector2(0.5f), eng::Vector2(x, 0.0f),
                                          eng::Vector2(72.0f, 72.0f));
    badge.sprite = look.sprite;
    badge.raycastTarget = false;  // taps go to the button
    badge.object().SetActive(false);
    return badge.object();
}

}  // namespace

void LevelSelectGUI::Refresh() {
    GameController* gc = gameCont.get();
    if (!gc) {
        eng::Log::Error("LevelSelectGUI.Refresh: no game controller");
        return;
    }
    const PlayerData& pd = gc->playerData;
    gc->curSuperBonusLocation = eng::DateTime::Now().DayOfYear() % 4;

    if (eng::Button* wt = wtButton.get()) wt->interactable = pd.worldTourUnlocked;
    for (size_t n = 0; n < wtButtonStates.size(); ++n)
        ShowState(wtButtonStates[n], (n == 1 && !pd.worldTourUnlocked) || (n == 3 && pd.worldTourUnlocked));

    for (size_t i = 0; i < locButtons.size(); ++i) {
        const auto k = static_cast<int32_t>(i);
        const bool ready = gc->IsLocationCompletedBonusReady(k);
        if (eng::Button* button = locButtons[i].get()) button->interactable = pd.lastLocationCompleted >= k - 1;
        ShowState(locButtonStates[6 * i + 0], pd.lastLocationCompleted >= k);
        ShowState(locButtonStates[6 * i + 1], pd.lastLocationCompleted < k - 1);
        ShowState(locButtonStates[6 * i + 2], false);
        ShowState(locButtonStates[6 * i + 3], k == pd.lastLocationCompleted + 1);
        ShowState(locButtonStates[6 * i + 4], false);
        if (eng::Object* badge = locButtonStates[6 * i + 5].get()) {
            badge->SetActive(true);
            if (auto* image = badge->GetComponent<eng::Image>())
                image->color = eng::Vector4(1.0f, 1.0f, 1.0f, ready ? 1.0f : 0.5f);
        }

        eng::Label* prize = prizeText[i].get();
        if (!prize) continue;
        if (k == pd.lastLocationCompleted + 1)
            prize->text = eng::Cat("<color=white>First <size=24>", gc->linearFirstTimeBonusMultiplier, "x");
        else if (ready && k == gc->curSuperBonusLocation)
            prize->text = eng::Cat("<color=green>MEGA</color> <size=24><color=yellow>", gc->linearSuperBonusMultiplier, "x");
        else if (ready)
            prize->text = eng::Cat("<color=white>Reward ", gc->linearBonusMultiplier, "x");
        else if (gc->dailiesEnabled)
            prize->text = TimeLeft(*gc, i);
        else
            prize->text = "Locked";
    }
}

LevelSelectGUI& LevelSelectGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    eng::Object& root = Screen(scene, parent, "LevelSelect", eng::ModalBackdrop::Opaque, screen_style::Menu());
    root.SetActive(false);
    auto* screen = root.AddComponent<LevelSelectGUI>();
    static const char* kNames[4] = {"LONDON", "LOS ANGELES", "NEW YORK", "PARIS"};
    for (int i = 0; i < 4; ++i) {
        const float y = 500.0f - 260.0f * static_cast<float>(i);
        eng::Button& button = ButtonWithText(scene, root, eng::Cat("LocationButton", i), eng::Vector2(0.5f),
                                             eng::Vector2(0.0f, y), eng::Vector2(640.0f, 160.0f), kNames[i]);
        screen->locButtons[static_cast<size_t>(i)] = eng::Ref<eng::Button>(&button);
        for (size_t n = 0; n < kLocationStates.size(); ++n)
            screen->locButtonStates[6 * static_cast<size_t>(i) + n] = eng::Ref<eng::Object>(&Decoration(scene, button, kLocationStates[n]));
        screen->prizeText[static_cast<size_t>(i)] = eng::Ref<eng::Label>(&Text(
            scene, root, eng::Cat("PrizeText", i), eng::Vector2(0.5f), eng::Vector2(0.0f, y - 100.0f), eng::Vector2(640.0f, 50.0f), "", 30.0f));
    }
    eng::Button& wt = ButtonWithText(scene, root, "WorldTourButton", eng::Vector2(0.5f), eng::Vector2(0.0f, -560.0f),
                                     eng::Vector2(640.0f, 160.0f), "WORLD TOUR");
    screen->wtButton = eng::Ref<eng::Button>(&wt);
    for (size_t n = 0; n < kWorldTourStates.size(); ++n)
        screen->wtButtonStates[n] = eng::Ref<eng::Object>(&Decoration(scene, wt, kWorldTourStates[n]));
    return *screen;
}

#pragma once
// The developer menu, reached from Settings by players whose server data allows it: a level
// picker per location, +100 / -100 Coinz, the bonus timers' reset, the first-time flow, the
// big-head look and a game-speed override. Its buttons call GameController's developer
// operations; BACK returns to mainPnl (the settings).
//   DebugMenuGUI& menu = DebugMenuGUI::Build(scene, canvas);  menu.gameCont = ...;  menu.Open();

#include <array>
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Label;
class Object;
class Scene;
}  // namespace eng

class GameController;

class DebugMenuGUI : public eng::Component {
public:
    static constexpr size_t kLocationCount = 4;
    // The speeds the override steps through; 0 switches it off.
    static constexpr std::array<float, 7> kSpeeds{0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f};

    eng::Ref<eng::Label> costToContinueObject;
    eng::Ref<eng::Label> scoreLbl;      // not written by code
    eng::Ref<eng::Label> levelLbl;      // not written by code
    eng::Ref<eng::Label> pickupsLbl;    // not written by code
    eng::Ref<eng::Label> highScoreLbl;  // not written by code
    eng::Ref<eng::Object> mainPnl;      // the panel to return to
    eng::Ref<GameController> gameCont;  // required: the buttons do nothing without it
    eng::Ref<eng::Object> onState;   // big-head toggle, on face
    eng::Ref<eng::Object> offState;  // big-head toggle, off face
    bool btnBoolState = false;
    bool Exit = false;  // not read by code

    // The picker's state and the labels that show it.
    std::array<int32_t, kLocationCount> pickedLevel{};
    std::array<eng::Ref<eng::Label>, kLocationCount> levelTexts;  // "Level 1"
    eng::Ref<eng::Label> coinzText;  // the balance
    eng::Ref<eng::Label> speedText;  // "Speed: off"
    size_t speedIndex = 0;           // into kSpeeds

    // The developer menu tree ("DebugMenu": per location "<NAME>Row" with "Minus", "LevelText",
    // "Plus", "PlayButton"; "AddCoinzButton", "RemoveCoinzButton", "CoinzText",
    // "ResetBonusButton", "FirstTimeButton", "BigHeadButton" with "On" and "Off", "SpeedMinus",
    // "SpeedText", "SpeedPlus", "CostToContinue", "BackButton"), hidden, under parent.
    static DebugMenuGUI& Build(eng::Scene& scene, eng::Object& parent);

    // --- Main menu and developer menu (DebugMenuGUI.cpp) ---
    void Awake() override;  // first activation: btnBoolState from bigHeadMode
    void Open();            // shows the menu with the current values
    void OpenMainMenu();
    void UpdateGUI(int32_t costToContinue);
    void ToggleBtnState();

    // The buttons.
    void StepLevel(size_t location, int32_t step);  // within the location's levels
    void PlayPicked(size_t location);
    void AddCoinz(int32_t amount);
    void ResetBonusTimers();
    void FirstTimeFlow();
    void BigHead();
    void StepSpeed(int32_t step);
    // Redraws the labels from the game's state.
    void RefreshLabels();

private:
    int32_t LevelCount(size_t location) const;
};

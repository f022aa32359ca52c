#include "ui/LocationCompletedGUI.h"

#include <string>

#include "engine/core/Culture.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiBuild.h"
#include "ui/ScreenStyle.h"

namespace {

void SetText(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (eng::Label* l = label.get()) l->text = text;
}

std::string NameAt(const std::array<std::string, 4>& names, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)] : std::string();
}

}  // namespace

void LocationCompletedGUI::Setup(GameController::GameMode mode, double score, double highScore, int32_t locNum, bool firstTime,
                                 int32_t coinzEarned, bool newClothing) {
    SetText(scoreText, "SCORE: " + eng::Culture::General(score));
    const std::string earned = eng::Cat(coinzEarned, "  <sprite index=0>");
    if (mode == GameController::GameMode::WORLDTOUR) {
        SetText(modePlayedText, "World Tour");
        SetText(highScoreText, "YOUR BEST: " + eng::Culture::General(highScore));
        SetText(rewardsText, coinzEarned > 0 ? "Earned " + earned : std::string());
    } else if (mode == GameController::GameMode::ONECITY) {
        SetText(modePlayedText, NameAt(locNames, locNum));
        std::string rewards;
        if (firstTime) {
            rewards = locNum < 3 ? "Unlocked " + NameAt(locNames, locNum + 1) : std::string("Unlocked World Tour");
            if (coinzEarned > 0) rewards += " and earned " + earned;
        } else if (coinzEarned > 0) {
            rewards = "Earned " + earned;
        }
        SetText(rewardsText, rewards);
        SetText(highScoreText, "");
    }
    if (eng::Object* badge = newClothingNotification.get()) badge->SetActive(newClothing);
}

LocationCompletedGUI& LocationCompletedGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    eng::Object& root = Screen(scene, parent, "LocationCompleted", eng::ModalBackdrop::Opaque, screen_style::Result());
    root.SetActive(false);
    auto* screen = root.AddComponent<LocationCompletedGUI>();
    screen->modePlayedText = eng::Ref<eng::Label>(
        &Text(scene, root, "ModePlayedText", eng::Vector2(0.5f), eng::Vector2(0.0f, 500.0f), eng::Vector2(900.0f, 80.0f), "", 56.0f));
    screen->scoreText = eng::Ref<eng::Label>(
        &Text(scene, root, "ScoreText", eng::Vector2(0.5f), eng::Vector2(0.0f, 300.0f), eng::Vector2(900.0f, 60.0f)));
    screen->highScoreText = eng::Ref<eng::Label>(
        &Text(scene, root, "HighScoreText", eng::Vector2(0.5f), eng::Vector2(0.0f, 200.0f), eng::Vector2(900.0f, 60.0f)));
    screen->rewardsText = eng::Ref<eng::Label>(
        &Text(scene, root, "RewardsText", eng::Vector2(0.5f), eng::Vector2(0.0f, 0.0f), eng::Vector2(900.0f, 200.0f)));
    eng::Object& badge = Panel(scene, root, "NewClothing");
    badge.SetActive(false);
    screen->newClothingNotification = eng::Ref<eng::Object>(&badge);
    ButtonWithText(scene, root, "ContinueButton", eng::Vector2(0.5f, 0.0f), eng::Vector2(0.0f, 200.0f), eng::Vector2(520.0f, 150.0f),
                   "CONTINUE");
    return *screen;
}

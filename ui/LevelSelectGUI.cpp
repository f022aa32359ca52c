#include "ui/LevelSelectGUI.h"

#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/MainScene.h"

void LevelSelectGUI::Refresh() {
    // Filled with the level-select and result screen work.
}

LevelSelectGUI& LevelSelectGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace ui_build;
    eng::Object& root = Panel(scene, parent, "LevelSelect", true);
    root.SetActive(false);
    auto* screen = root.AddComponent<LevelSelectGUI>();
    static const char* kNames[4] = {"LONDON", "LOS ANGELES", "NEW YORK", "PARIS"};
    for (int i = 0; i < 4; ++i) {
        const float y = 500.0f - 260.0f * static_cast<float>(i);
        screen->locButtons[static_cast<size_t>(i)] = eng::Ref<eng::Button>(&ButtonWithText(
            scene, root, eng::Cat("LocationButton", i), eng::Vector2(0.5f), eng::Vector2(0.0f, y), eng::Vector2(640.0f, 160.0f), kNames[i]));
        screen->prizeText[static_cast<size_t>(i)] = eng::Ref<eng::Label>(&Text(
            scene, root, eng::Cat("PrizeText", i), eng::Vector2(0.5f), eng::Vector2(0.0f, y - 100.0f), eng::Vector2(640.0f, 50.0f), "", 30.0f));
    }
    screen->wtButton = eng::Ref<eng::Button>(&ButtonWithText(scene, root, "WorldTourButton", eng::Vector2(0.5f),
                                                             eng::Vector2(0.0f, -560.0f), eng::Vector2(640.0f, 160.0f), "WORLD TOUR"));
    return *screen;
}

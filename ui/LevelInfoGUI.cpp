#include "ui/LevelInfoGUI.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiBuild.h"
#include "ui/ScreenStyle.h"

void LevelInfoGUI::OnEnable() {
    eng::Log::Info("Turning on Level Info Interactivity");
    if (eng::Button* button = levelInfoButton.get()) button->interactable = true;
}

namespace {

// The curtain's animator: "LevelInfo" true draws the curtains in, false opens them again.
constexpr const char* kCurtainController = R"({
  "name": "LevelInfoCurtain",
  "parameters": [{"name": "LevelInfo", "type": "bool", "default": false}],
  "layers": [{
    "name": "Base",
    "states": [
      {"name": "CurtainsUp", "loop": true,
       "transitions": [{"to": "CurtainsDown", "conditions": [{"parameter": "LevelInfo", "mode": "true"}], "duration": 0}]},
      {"name": "CurtainsDown", "clip": "UI_CurtainsDown", "length": 0.5,
       "transitions": [{"to": "CurtainsUp", "conditions": [{"parameter": "LevelInfo", "mode": "false"}], "duration": 0}]}
    ]
  }]
})";

const std::shared_ptr<const eng::AnimatorController>& CurtainController() {
    static const auto controller = eng::AnimatorController::FromJson(kCurtainController, "LevelInfoCurtain");
    return controller;
}

}  // namespace

LevelInfoGUI& LevelInfoGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    eng::Object& root = Screen(scene, parent, "LevelInfo", eng::ModalBackdrop::Opaque, screen_style::Curtain());
    root.SetActive(false);
    auto* info = root.AddComponent<LevelInfoGUI>();
    root.AddComponent<eng::Animator>(CurtainController());
    eng::Object& curtains = Panel(scene, root, "Curtains", true);
    Text(scene, curtains, "LocationName", eng::Vector2(0.5f, 1.0f), eng::Vector2(0.0f, -160.0f), eng::Vector2(900.0f, 100.0f), "", 72.0f);
    eng::Image& background =
        Picture(scene, curtains, "LocationBackground", eng::Vector2(0.5f), eng::Vector2(0.0f, 300.0f), eng::Vector2(900.0f, 500.0f));
    background.object().SetActive(false);
    eng::Object& panel = Panel(scene, curtains, "LevelInfoPanel");
    Text(scene, panel, "Level Title", eng::Vector2(0.5f), eng::Vector2(0.0f, 0.0f), eng::Vector2(900.0f, 80.0f), "", 56.0f);
    Text(scene, panel, "Level Description", eng::Vector2(0.5f), eng::Vector2(0.0f, -120.0f), eng::Vector2(900.0f, 160.0f));
    Text(scene, panel, "Level Quote", eng::Vector2(0.5f), eng::Vector2(0.0f, -300.0f), eng::Vector2(900.0f, 120.0f), "", 34.0f);
    Text(scene, panel, "Level Continue", eng::Vector2(0.5f), eng::Vector2(0.0f, -420.0f), eng::Vector2(900.0f, 60.0f),
         "Tap START to begin", 34.0f)
        .object()
        .SetActive(false);
    info->levelInfoButton = eng::Ref<eng::Button>(&ButtonWithText(scene, root, "StartButton", eng::Vector2(0.5f, 0.0f),
                                                                  eng::Vector2(0.0f, 200.0f), eng::Vector2(520.0f, 150.0f), "START"));
    return *info;
}

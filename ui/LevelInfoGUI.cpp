/*
 * Builds the curtain shown before a level and makes its start button usable again each time the
 * curtain is enabled. Build lays out the whole tree hidden, with the name, title, description and
 * quote left blank for the game controller to fill. The animator and the component both sit on the
 * root, so setting the bool "LevelInfo" on that animator is what draws or opens the curtain.
 */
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
#include "engine/ui/Modal.h"
#include "engine/ui/UiBuild.h"
#include "ui/ScreenStyle.h"

// Runs on every enable, so a button switched off during the previous showing can be pressed again.
// An empty reference is skipped.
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

// The JSON is parsed on the first call only, and every curtain built later shares that one
// controller.
const std::shared_ptr<const eng::AnimatorController>& CurtainController() {
    static const auto controller = eng::AnimatorController::FromJson(kCurtainController, "LevelInfoCurtain");
    return controller;
}

}  // namespace

LevelInfoGUI& LevelInfoGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    const Palette palette = screen_style::Curtain();
    eng::Object& root = Screen(scene, parent, "LevelInfo", eng::ModalBackdrop::Opaque, palette);
    root.SetActive(false);
    auto* info = root.AddComponent<LevelInfoGUI>();
    root.AddComponent<eng::Animator>(CurtainController());
    // One block about the middle of the screen, 1,190 units tall, so it fits any window.
    const eng::Vector2 mid = eng::anchors::kCenter;
    // Offsets are from the screen's middle and the blocks stack without overlap: the picture
    // covers 490 down to 30, the level title 25 to -55, the description -75 to -225. Moving or
    // enlarging one means shifting those below it.
    eng::Object& curtains = Panel(scene, root, "Curtains", true);
    StyledText(scene, curtains, "LocationName", mid, eng::Vector2(0.0f, 560.0f), eng::Vector2(900.0f, 100.0f), "", TextRole::Title,
               palette)
        .bold = false;
    eng::Image& background =
        Picture(scene, curtains, "LocationBackground", mid, eng::Vector2(0.0f, 260.0f), eng::Vector2(900.0f, 460.0f));
    background.preserveAspect = true;
    // Hidden because no sprite is set yet; code that supplies the picture must also activate this
    // object.
    background.object().SetActive(false);
    eng::Object& panel = Panel(scene, curtains, "LevelInfoPanel");
    StyledText(scene, panel, "Level Title", mid, eng::Vector2(0.0f, -15.0f), eng::Vector2(900.0f, 80.0f), "", TextRole::Heading,
               palette)
        .bold = false;
    StyledText(scene, panel, "Level Description", mid, eng::Vector2(0.0f, -150.0f), eng::Vector2(900.0f, 150.0f), "",
               TextRole::Body, palette);
    eng::Label& quote = StyledText(scene, panel, "Level Quote", mid, eng::Vector2(0.0f, -285.0f), eng::Vector2(900.0f, 100.0f), "",
                                   TextRole::Body, palette);
    quote.italic = true;
    quote.fontSize = 34.0f;
    quote.color = palette.mutedText;
    StyledText(scene, panel, "Level Continue", mid, eng::Vector2(0.0f, -375.0f), eng::Vector2(900.0f, 60.0f), "Tap START to begin",
               TextRole::Caption, palette)
        .object()
        .SetActive(false);
    // Child of the root, not of "Curtains", so hiding the curtains object alone leaves the button
    // in place.
    eng::Button& start = StyledButton(scene, root, "StartButton", mid, eng::Vector2(0.0f, -500.0f), eng::Vector2(520.0f, 150.0f),
                                      "START", ButtonRole::Primary, palette);
    info->levelInfoButton = eng::Ref<eng::Button>(&start);
    root.GetComponent<eng::Modal>()->defaultFocus = eng::Ref<eng::Component>(&start);
    return *info;
}

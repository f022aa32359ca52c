#include "ui/DebugMenuGUI.h"

#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiBuild.h"
#include "ui/ScreenStyle.h"

void DebugMenuGUI::Awake() {
    // Filled with the main and developer menu work.
}

void DebugMenuGUI::OpenMainMenu() {
    // Filled with the main and developer menu work.
}

void DebugMenuGUI::UpdateGUI(int32_t /*costToContinue*/) {
    // Filled with the main and developer menu work.
}

void DebugMenuGUI::ToggleBtnState() {
    // Filled with the main and developer menu work.
}

DebugMenuGUI& DebugMenuGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    eng::Object& root = Screen(scene, parent, "DebugMenu", eng::ModalBackdrop::Opaque, screen_style::Menu());
    root.SetActive(false);
    auto* menu = root.AddComponent<DebugMenuGUI>();
    menu->costToContinueObject = eng::Ref<eng::Label>(
        &Text(scene, root, "CostToContinue", eng::Vector2(0.5f), eng::Vector2(0.0f, 500.0f), eng::Vector2(600.0f, 60.0f)));
    eng::Button& bigHead = ButtonWithText(scene, root, "BigHeadButton", eng::Vector2(0.5f), eng::Vector2(0.0f, 300.0f),
                                          eng::Vector2(520.0f, 120.0f), "BIG HEAD");
    eng::Object& on = Panel(scene, bigHead.object(), "On");
    eng::Object& off = Panel(scene, bigHead.object(), "Off");
    on.SetActive(false);
    menu->onState = eng::Ref<eng::Object>(&on);
    menu->offState = eng::Ref<eng::Object>(&off);
    eng::Button& back =
        ButtonWithText(scene, root, "CloseButton", eng::Vector2(0.5f), eng::Vector2(0.0f, -560.0f), eng::Vector2(400.0f, 110.0f), "BACK");
    root.GetComponent<eng::Modal>()->cancelButton = eng::Ref<eng::Button>(&back);  // Escape goes back
    return *menu;
}

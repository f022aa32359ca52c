/*
 * Builds the login screen, hidden, and wires its START button to the game controller. Build leaves
 * gameCont unset, so the owner assigns it afterwards; the button's handler reads it at the moment
 * of the press, and a press before that is logged and otherwise ignored.
 */
#include "ui/LoginMenuGUI.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiBuild.h"
#include "game/GameController.h"
#include "ui/ScreenStyle.h"

LoginMenuGUI& LoginMenuGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    const Palette palette = screen_style::Menu();
    eng::Object& root = Screen(scene, parent, "LoginMenu", eng::ModalBackdrop::Opaque, palette);
    root.SetActive(false);
    auto* screen = root.AddComponent<LoginMenuGUI>();
    StyledText(scene, root, "Title", eng::anchors::kCenter, eng::Vector2(0.0f, 260.0f), eng::Vector2(1000.0f, 140.0f),
               "Catwalk", TextRole::Title, palette)
        .fontSize = 120.0f;
    StyledText(scene, root, "Tagline", eng::anchors::kCenter, eng::Vector2(0.0f, 140.0f), eng::Vector2(1000.0f, 60.0f),
               "Walk the runway. Strike a pose.", TextRole::Body, palette)
        .color = palette.mutedText;
    eng::Button& start = StyledButton(scene, root, "LoginButton", eng::anchors::kCenter, eng::Vector2(0.0f, -80.0f),
                                      eng::Vector2(600.0f, 160.0f), "START", ButtonRole::Primary, palette);
    root.GetComponent<eng::Modal>()->defaultFocus = eng::Ref<eng::Component>(&start);
    // The handler captures a Ref and not the bare pointer, so a press after the screen is gone
    // finds nothing and ends in the error branch. Reading gameCont through it also picks up a
    // controller assigned after Build.
    eng::Ref<LoginMenuGUI> self(screen);
    start.onClick.Subscribe([self] {
        LoginMenuGUI* s = self.get();
        GameController* gc = s ? s->gameCont.get() : nullptr;
        if (!gc) {
            eng::Log::Error("LoginMenuGUI: no game controller; START does nothing");
            return;
        }
        gc->LoginMenuButtonPressed(0);
    });
    return *screen;
}

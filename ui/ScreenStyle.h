#pragma once
// The palette of each of the game's screens, on the UI layer's style (engine/ui/UiStyle.h).
// Screens build with eng::ui's builders and pass their palette:
//   eng::Object& root = eng::ui::Screen(scene, canvas, "MainMenu", eng::ModalBackdrop::Opaque, screen_style::Menu());

#include "engine/ui/UiStyle.h"

namespace screen_style {

// Main menu, level select, settings, leaderboard, developer menu, character select.
inline eng::ui::Palette Menu() { return eng::ui::Palette::Dark(); }

// The level's curtain: a deep stage red behind the curtains.
inline eng::ui::Palette Curtain() {
    eng::ui::Palette p = eng::ui::Palette::Dark();
    p.backdrop = eng::Vector4(0.16f, 0.04f, 0.08f, 1.0f);
    return p;
}

// Game over and the location result.
inline eng::ui::Palette Result() {
    eng::ui::Palette p = eng::ui::Palette::Dark();
    p.backdrop = eng::Vector4(0.08f, 0.05f, 0.11f, 1.0f);
    return p;
}

// The wardrobe's bars over its dressing room.
inline eng::ui::Palette Wardrobe() { return eng::ui::Palette::Dark(); }

// Popups and dialogs: dark text on a pale card over the dimmed screen.
inline eng::ui::Palette Popup() { return eng::ui::Palette::Light(); }

}  // namespace screen_style

#pragma once
// The palette of each of the game's screens, on the UI layer's style (engine/ui/UiStyle.h).
// Screens build with eng::ui's builders and pass their palette:
//   eng::Object& root = eng::ui::Screen(scene, canvas, "MainMenu", eng::ModalBackdrop::Opaque, screen_style::Menu());

#include "engine/ui/Canvas.h"
#include "engine/ui/UiStyle.h"

namespace screen_style {

// The game's canvases: laid out for a 1080 x 1920 phone, and never less than 1080 x 1400 units,
// so a landscape window keeps screens at a phone's text size (match 0.5 alone would leave a
// 1280 x 720 window 1080 units tall; fitting the whole reference would shrink text to 0.375).
// Every screen fits inside 1080 x 1400 units and spreads out by its anchors where there is more.
inline constexpr eng::Vector2 kReferenceResolution{1080.0f, 1920.0f};
inline constexpr eng::Vector2 kMinCanvasSize{1080.0f, 1400.0f};
inline void SetUpScaler(eng::CanvasScaler& scaler) {
    scaler.referenceResolution = kReferenceResolution;
    scaler.matchWidthOrHeight = 0.5f;
    scaler.minCanvasSize = kMinCanvasSize;
}
// A screen's parts take their landscape places (side by side) when the canvas is wider than 4:3,
// that is at least 1,860 units wide; below that the portrait places, inside 1080 units, serve.
inline constexpr float kLandscapeAspect = 1.33f;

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

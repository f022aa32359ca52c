#pragma once
// Style values of the UI: a palette of colours (each screen picks one), the roles of texts and
// buttons with their sizes and looks, and the corner radii. The builders (UiBuild.h) and the
// dialog (Dialog.h) read them, so every screen looks of one family.
//
//   eng::ui::Palette p = eng::ui::Palette::Dark();
//   p.backdrop = eng::Vector4(0.3f, 0.05f, 0.1f, 1.0f);   // a screen of its own colour
//   eng::ui::StyledButton(scene, root, "Play", eng::anchors::kCenter, {0, 0}, {520, 140}, "PLAY",
//                         eng::ui::ButtonRole::Primary, p);

#include "engine/core/Math.h"

namespace eng::ui {

struct Palette {
    Vector4 backdrop;       // a screen's full-screen background (its Opaque modal)
    Vector4 dim;            // the backdrop of a Dim modal (popups, dialogs)
    Vector4 panel;          // panels and cards
    Vector4 panelText;      // text on panels
    Vector4 text;           // text on the backdrop
    Vector4 mutedText;      // captions and hints
    Vector4 primary;        // the main action
    Vector4 primaryText;
    Vector4 secondary;      // other actions
    Vector4 secondaryText;
    Vector4 tab;            // a tab not selected
    Vector4 tabText;
    Vector4 selected;       // the selected tab
    Vector4 selectedText;
    Vector4 accent;         // numbers that matter (Coinz)
    Vector4 field;          // text-entry boxes
    Vector4 fieldText;
    Vector4 placeholder;    // a text-entry box's hint while it is empty
    Vector4 focus;          // the keyboard focus ring

    // Light text on deep plum, pink actions: the menus.
    static Palette Dark();
    // Dark text on a pale card, pink actions: popups and dialogs.
    static Palette Light();
};

enum class TextRole { Title, Heading, Body, Caption, Button };
const char* ToString(TextRole role);
// Font size in canvas units (the reference screen is 1080 wide).
float FontSize(TextRole role);
bool IsBold(TextRole role);

enum class ButtonRole { Primary, Secondary, Tab, SelectedTab };
const char* ToString(ButtonRole role);

struct ButtonLook {
    Vector4 fill;
    Vector4 text;
    bool bold = true;
};
ButtonLook LookOf(ButtonRole role, const Palette& palette);

inline constexpr float kPanelCornerRadius = 36.0f;
inline constexpr float kFieldCornerRadius = 18.0f;
// Rounded ends of a button of that height, never more than a pill.
float ButtonCornerRadius(float height);
// Labels made by the builders shrink long texts down to this share of their size.
inline constexpr float kMinFontScale = 0.45f;

}  // namespace eng::ui

// Anchor points of a parent's rectangle (x, y fractions), for RectTransform::Place.
namespace eng::anchors {
inline constexpr Vector2 kCenter{0.5f, 0.5f};
inline constexpr Vector2 kTop{0.5f, 1.0f};
inline constexpr Vector2 kBottom{0.5f, 0.0f};
inline constexpr Vector2 kLeft{0.0f, 0.5f};
inline constexpr Vector2 kRight{1.0f, 0.5f};
inline constexpr Vector2 kTopLeft{0.0f, 1.0f};
inline constexpr Vector2 kTopRight{1.0f, 1.0f};
inline constexpr Vector2 kBottomLeft{0.0f, 0.0f};
inline constexpr Vector2 kBottomRight{1.0f, 0.0f};
}  // namespace eng::anchors

/*
 * Turns roles into concrete sizes, weights and colours, and supplies the two ready-made palettes.
 * All of it is plain functions without shared state: a Palette is returned by value, so a screen
 * can alter its own without touching another's. The switches have no default case, which lets a
 * compiler warn when a new role is not handled, and the return after each one covers values
 * outside the enum.
 */
#include "engine/ui/UiStyle.h"

#include <algorithm>

namespace eng::ui {

Palette Palette::Dark() {
    Palette p;
    p.backdrop = Vector4(0.11f, 0.07f, 0.15f, 1.0f);
    p.dim = Vector4(0.0f, 0.0f, 0.0f, 0.6f);
    p.panel = Vector4(0.2f, 0.13f, 0.26f, 1.0f);
    p.panelText = Vector4(1.0f);
    p.text = Vector4(1.0f);
    p.mutedText = Vector4(0.8f, 0.74f, 0.84f, 1.0f);
    p.primary = Vector4(0.93f, 0.0f, 0.54f, 1.0f);
    p.primaryText = Vector4(1.0f);
    p.secondary = Vector4(0.32f, 0.23f, 0.4f, 1.0f);
    p.secondaryText = Vector4(1.0f);
    p.tab = Vector4(0.3f, 0.2f, 0.38f, 1.0f);
    p.tabText = Vector4(0.88f, 0.82f, 0.92f, 1.0f);
    p.selected = Vector4(0.93f, 0.0f, 0.54f, 1.0f);
    p.selectedText = Vector4(1.0f);
    p.accent = Vector4(1.0f, 0.8f, 0.25f, 1.0f);
    p.field = Vector4(0.06f, 0.04f, 0.09f, 1.0f);
    p.fieldText = Vector4(1.0f);
    p.placeholder = Vector4(0.65f, 0.58f, 0.7f, 1.0f);
    p.focus = Vector4(1.0f, 0.84f, 0.2f, 1.0f);
    return p;
}

Palette Palette::Light() {
    // Starts from Dark, so whatever is not set below is shared and a change in Dark shows here
    // too. The text colour stays white, for instance, so writing on the pale panel needs
    // panelText.
    Palette p = Dark();
    p.panel = Vector4(1.0f, 0.96f, 0.98f, 1.0f);
    p.panelText = Vector4(0.15f, 0.1f, 0.2f, 1.0f);
    p.mutedText = Vector4(0.42f, 0.34f, 0.46f, 1.0f);
    p.secondary = Vector4(0.86f, 0.79f, 0.86f, 1.0f);
    p.secondaryText = Vector4(0.2f, 0.12f, 0.24f, 1.0f);
    p.field = Vector4(0.92f, 0.88f, 0.93f, 1.0f);
    p.fieldText = Vector4(0.15f, 0.1f, 0.2f, 1.0f);
    p.placeholder = Vector4(0.5f, 0.43f, 0.54f, 1.0f);
    p.focus = Vector4(0.2f, 0.45f, 1.0f, 1.0f);
    return p;
}

const char* ToString(TextRole role) {
    switch (role) {
        case TextRole::Title: return "Title";
        case TextRole::Heading: return "Heading";
        case TextRole::Body: return "Body";
        case TextRole::Caption: return "Caption";
        case TextRole::Button: return "Button";
    }
    return "Unknown";
}

float FontSize(TextRole role) {
    switch (role) {
        case TextRole::Title: return 72.0f;
        case TextRole::Heading: return 56.0f;
        case TextRole::Body: return 40.0f;
        case TextRole::Caption: return 30.0f;
        case TextRole::Button: return 44.0f;
    }
    // The same size as Body.
    return 40.0f;
}

bool IsBold(TextRole role) { return role == TextRole::Title || role == TextRole::Heading || role == TextRole::Button; }

const char* ToString(ButtonRole role) {
    switch (role) {
        case ButtonRole::Primary: return "Primary";
        case ButtonRole::Secondary: return "Secondary";
        case ButtonRole::Tab: return "Tab";
        case ButtonRole::SelectedTab: return "SelectedTab";
    }
    return "Unknown";
}

ButtonLook LookOf(ButtonRole role, const Palette& p) {
    switch (role) {
        case ButtonRole::Primary: return ButtonLook{p.primary, p.primaryText, true};
        case ButtonRole::Secondary: return ButtonLook{p.secondary, p.secondaryText, true};
        // The only look that is not bold, so the selected tab stands out by weight as well as by
        // colour.
        case ButtonRole::Tab: return ButtonLook{p.tab, p.tabText, false};
        case ButtonRole::SelectedTab: return ButtonLook{p.selected, p.selectedText, true};
    }
    return ButtonLook{p.primary, p.primaryText, true};
}

// A height of 100 gives 30; 140 would give 42 and is held at 40, as is anything taller than about
// 133.
float ButtonCornerRadius(float height) { return std::clamp(height * 0.3f, 0.0f, 40.0f); }

}  // namespace eng::ui

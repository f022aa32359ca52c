/*
 * Works out a button's state and tint from its pointer counts and the groups above it, and lets a
 * click through only while the button can be used.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"

namespace eng {

const char* ToString(SelectionState state) {
    switch (state) {
        case SelectionState::Normal: return "Normal";
        case SelectionState::Highlighted: return "Highlighted";
        case SelectionState::Pressed: return "Pressed";
        case SelectionState::Disabled: return "Disabled";
    }
    return "Unknown";
}

bool Button::IsInteractable() const { return interactable && isActiveAndEnabled() && GroupsAllowInteraction(object()); }

// The order of the tests matters: Disabled wins over any pointer, and Pressed needs a pointer down
// as well as one inside, so a held button whose only pointer slides off shows Normal until it
// returns.
SelectionState Button::state() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown() && isPointerInside()) return SelectionState::Pressed;
    if (isPointerInside()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Vector4 Button::tint() const {
    switch (state()) {
        case SelectionState::Normal: return colors.normalColor;
        case SelectionState::Highlighted: return colors.highlightedColor;
        case SelectionState::Pressed: return colors.pressedColor;
        case SelectionState::Disabled: return colors.disabledColor;
    }
    return colors.normalColor;
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Raise();
    return true;
}

}  // namespace eng

#pragma once
// A button: raises onClick when a pointer goes down and comes up over it while it is
// interactable (its own flag, enabled and active, and every canvas group above allowing it).
// It needs a raycast target (an Image, usually) on itself or a child to be hit.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace eng {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };
const char* ToString(SelectionState state);

struct ColorBlock {
    Vector4 normalColor{1.0f};
    Vector4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Vector4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Vector4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Button : public Component, public PointerClickTarget {
public:
    CW_CLONEABLE(Button)

    bool interactable = true;
    ColorBlock colors;        // tint of the button's graphics, by state
    UiEvent<> onClick;        // copies start without listeners

    bool IsInteractable() const;
    // For drawing: Disabled, Pressed (down and over it), Highlighted (over it) or Normal.
    SelectionState state() const;
    Vector4 tint() const;
    // Clicks from code: raises onClick when interactable; false otherwise.
    bool Click();

    bool isPointerDown() const { return pointersDown_ > 0; }
    bool isPointerInside() const { return pointersInside_ > 0; }

    void OnPointerEnter(const PointerEventData&) override { ++pointersInside_; }
    void OnPointerExit(const PointerEventData&) override {
        if (pointersInside_ > 0) --pointersInside_;
    }
    void OnPointerDown(const PointerEventData&) override { ++pointersDown_; }
    void OnPointerUp(const PointerEventData&) override {
        if (pointersDown_ > 0) --pointersDown_;
    }
    void OnPointerClick(const PointerEventData&) override { Click(); }
    void OnDisable() override { pointersDown_ = pointersInside_ = 0; }

private:
    int pointersDown_ = 0;
    int pointersInside_ = 0;
};

}  // namespace eng

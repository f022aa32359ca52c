#pragma once
// Scroll bars and a vertical scrolling list.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace eng {

class RectTransform;

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// value 0..1 along the bar's direction (BottomToTop: 1 is the top); size is the handle's
// share of the bar. Dragging on the bar moves the value with the pointer.
class Scrollbar : public Component, public PointerDragTarget {
public:
    CW_CLONEABLE(Scrollbar)

    ScrollbarDirection direction = ScrollbarDirection::BottomToTop;
    float size = 0.2f;  // clamped to [0, 1] when used
    bool interactable = true;
    UiEvent<float> onValueChanged;  // copies start without listeners

    float value() const { return value_; }
    // Clamps to [0, 1]; raises onValueChanged when the value changes.
    void SetValue(float v);
    // The same without the event (for the list that follows it).
    void SetValueWithoutNotify(float v);

    void OnDrag(const PointerEventData& e) override;

private:
    float value_ = 0.0f;
};

// A vertical list: content (a child RectTransform, usually anchored at the top) moves inside
// the viewport (its own rectangle unless set) when dragged, kept so that it never leaves a
// gap at the top or the bottom. A scroll bar, if set, follows the content and moves it.
// A GridLayout on the content is applied before the list measures it.
class ScrollRect : public Component, public PointerDragTarget {
public:
    CW_CLONEABLE(ScrollRect)

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    Ref<Scrollbar> verticalScrollbar;

    // 1 at the top, 0 at the bottom; 1 when the content fits.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float p);
    // Moves the content into its allowed range (after its size changed).
    void Clamp();

    void OnDrag(const PointerEventData& e) override;
    void LateUpdate() override;
    void RemapRefs(const CloneMap& map) override;

private:
    void MoveContent(float screenDy);
    float lastBarValue_ = -1.0f;
};

}  // namespace eng

#pragma once
// Keyboard use of menus. The EventSystem owns one FocusNavigator and steps it after the pointers
// in the input phase. It works only while a modal (Modal.h) is open, on the topmost one that
// allows it, so during play (no modal) the arrows and space stay the runner's.
//
// Focus order: the interactable Buttons and TextFields inside the topmost modal that are on show
// (inside their scroll masks), in reading order: rows from the top (a thing joins a row when its
// centre lies within the height of the row's first one), left to right in a row.
// Keys, while the topmost modal has keyboard navigation:
// - Tab, Down (and Right unless the modal keeps Left and Right) focus the next, Up (and Left) the
//   previous, wrapping around; the first press focuses the modal's defaultFocus (else the first).
// - Enter or space press the focused button through its normal click path (Button::Click); with
//   nothing focused they only focus the first, so a key held from play presses nothing.
// - Escape presses the modal's cancelButton.
// - A focused TextField takes the typed text, Backspace, Left and Right (the caret) and Enter
//   (its onSubmit); Tab, Up and Down still move on.
// A press of a pointer clears the focus, except on a TextField, which takes it. The focus ring
// (highlight*) is drawn by the front end around what has the focus.

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Input;
class Modal;
class Object;
class Scene;

class FocusNavigator {
public:
    Vector4 highlightColor{1.0f, 0.84f, 0.2f, 1.0f};  // the topmost modal's palette may set it
    float highlightWidth = 10.0f;    // canvas units
    float highlightPadding = 12.0f;  // beyond the focused thing's rectangle, canvas units

    // What has the focus: a Button or a TextField, or none.
    Component* focused() const;
    Object* focusedObject() const;
    // Focus on a Button or TextField; false (focus unchanged) for anything else, or one that is not
    // interactable, not on show or behind the topmost modal.
    bool SetFocus(Component* target);
    void ClearFocus() { focused_.Reset(); }

    // The topmost modal's focusable things in focus order (empty when no modal navigates).
    std::vector<Component*> FocusOrder(const Scene& scene) const;

    // By the EventSystem: keys of this frame; a pointer going down on pressTarget (or nothing).
    void Step(Scene& scene, const Input& input);
    void OnPointerDown(Component* pressTarget);

private:
    void Move(const Scene& scene, const Modal& modal, int step);
    bool Reachable(const Component& c) const;

    Ref<Component> focused_;
};

// The screen rectangles of things in reading order (the focus order's rule), as indexes.
std::vector<size_t> ReadingOrder(const std::vector<Rect>& rects);

}  // namespace eng

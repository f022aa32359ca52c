#pragma once
// One screen at a time: a Modal on a screen's root object makes it a modal screen. While it is on
// show (active and enabled under a canvas, not being destroyed), the UI layer treats it as the
// top of the stack of open screens:
// - Pointers: the EventSystem hands presses only to the topmost modal and to what is drawn above
//   it; a press anywhere else lands on the modal itself (its root blocks the whole screen,
//   whatever its rectangle).
// - Drawing: Dim draws its backdrop colour over the whole screen and the screen behind stays in
//   view; Opaque draws its backdrop colour at full opacity and nothing drawn before it (UI of
//   lower canvases, earlier siblings, the feedback texts) is drawn; Cover draws no backdrop but
//   hides the UI behind just the same, so a screen that brings its own 3D view (a dressing room)
//   shows that view and no other screen.
// - Keys: the EventSystem's FocusNavigator works the topmost modal's buttons (Navigation.h).
// "Drawn before" is paint order: canvases by sorting order, inside a canvas parents before
// children and earlier siblings before later ones. So a modal made later (a popup added as the
// canvas's last child) is on top of one made earlier.
//
//   eng::Modal* m = screenRoot.AddComponent<eng::Modal>();
//   m->backdrop = eng::ModalBackdrop::Dim;
//   m->cancelButton = eng::Ref<eng::Button>(&backButton);   // Escape presses it
//
// Main thread only. Each modal joins its scene's list when enabled and leaves it when disabled.

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {

class Button;
class Object;
class Scene;

enum class ModalBackdrop { Dim, Opaque, Cover };
const char* ToString(ModalBackdrop b);

class Modal : public Component {
public:
    CW_CLONEABLE(Modal)

    ModalBackdrop backdrop = ModalBackdrop::Opaque;
    // Dim: drawn as given over the screen behind; Opaque: drawn at full opacity; Cover: unused.
    Vector4 backdropColor{0.1f, 0.06f, 0.13f, 1.0f};
    bool keyboardNavigation = true;  // arrows, Tab, Enter and space work its buttons while topmost
    // False: Left and Right stay with the screen itself (it turns a model with them); Up, Down and
    // Tab still move the focus.
    bool arrowKeysMoveFocus = true;
    Ref<Button> cancelButton;        // optional: Escape presses it while the modal is topmost
    Ref<Component> defaultFocus;     // optional: what the keys focus first (a Button or TextField)
    Vector4 focusColor{0.0f};        // the focus ring's colour on it; alpha 0: the navigator's own

    // Opaque and Cover hide the UI drawn before them.
    bool hidesBehind() const { return backdrop != ModalBackdrop::Dim; }

    void OnEnable() override;
    void OnDisable() override;
    void RemapRefs(const CloneMap& map) override;

    // The modals on show in the scene, in paint order (the topmost last).
    static std::vector<Modal*> OpenModals(const Scene& scene);
    static Modal* Topmost(const Scene& scene);
    // The topmost Opaque or Cover modal: what is drawn before it is hidden.
    static Modal* TopmostHiding(const Scene& scene);
    static bool AnyOpen(const Scene& scene);

private:
    const Scene* registeredIn_ = nullptr;
};

// Whether a is painted before b (a's own graphics under b's). An ancestor is painted before its
// descendants. Objects under no canvas, or under one that is not active, come first.
bool PaintsBefore(const Object& a, const Object& b);
// Whether the object's own graphics are drawn: active in the hierarchy and not behind the topmost
// Opaque or Cover modal (that modal's subtree, and what is painted after it, are on show).
bool IsOnShow(const Object& obj);
// Whether pointers cannot reach the object: it is painted before the topmost modal and is not
// inside it.
bool IsBehindModal(const Object& obj);

}  // namespace eng

/*
 * Moves the keyboard focus among the buttons and text fields of the topmost modal and turns key
 * presses into edits, submits and clicks. Each step first drops a focus that can no longer be
 * reached, then feeds a focused text field, then tries cancel, movement and activation in that
 * order, of which at most one acts. The order of movement is rebuilt from screen rectangles for
 * each move, so layout changes count at once.
 */
#include "engine/ui/Navigation.h"

#include <algorithm>
#include <numeric>

#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextField.h"

namespace eng {
namespace {

bool Focusable(const Component& c) {
    if (const auto* b = dynamic_cast<const Button*>(&c)) return b->IsInteractable();
    if (const auto* f = dynamic_cast<const TextField*>(&c)) return f->IsInteractable();
    return false;
}

// Inside every scroll mask above it (at least its centre), so it can be seen.
bool InsideMasks(const Object& obj) {
    const Vector2 centre = ScreenRectOf(obj).center();
    for (const Object* o = obj.parent(); o; o = o->parent())
        if (const RectMask* mask = o->GetComponent<RectMask>(); mask && mask->enabled())
            if (!ScreenRectOf(*o).Contains(centre)) return false;
    return true;
}

// Goes depth first, parents before children. An inactive or destroyed object drops its whole
// subtree, while one that is merely not focusable or masked out still has its children tried.
void Collect(const Object& o, std::vector<Component*>& out) {
    if (!o.activeInHierarchy() || o.IsDestroyed()) return;
    for (const auto& c : o.components())
        if (c->enabled() && Focusable(*c) && InsideMasks(o)) {
            out.push_back(c.get());
            break;  // one per object
        }
    for (const auto& child : o.children()) Collect(*child, out);
}

// If the topmost modal turns keyboard navigation off, the result is null; the keys do not pass to
// a modal below it.
const Modal* NavigatingModal(const Scene& scene) {
    const Modal* top = Modal::Topmost(scene);
    return top && top->keyboardNavigation ? top : nullptr;
}

}  // namespace

// Returns indices into rects, row by row from the top and left to right in a row. The highest
// remaining rectangle opens a row, and those following it join while their centres lie within its
// height.
std::vector<size_t> ReadingOrder(const std::vector<Rect>& rects) {
    std::vector<size_t> byTop(rects.size());
    std::iota(byTop.begin(), byTop.end(), size_t{0});
    std::stable_sort(byTop.begin(), byTop.end(), [&](size_t a, size_t b) {
        if (rects[a].max.y != rects[b].max.y) return rects[a].max.y > rects[b].max.y;
        return rects[a].min.x < rects[b].min.x;
    });
    std::vector<size_t> order;
    for (size_t i = 0; i < byTop.size();) {
        const Rect& first = rects[byTop[i]];
        size_t j = i + 1;
        while (j < byTop.size()) {
            const float cy = rects[byTop[j]].center().y;
            // If the first spans y 100 to 140, a centre at 125 joins the row and one at 90 ends
            // it. Measuring against the first alone keeps a staircase of rectangles from chaining
            // into one row.
            if (cy < first.min.y || cy > first.max.y) break;
            ++j;
        }
        std::vector<size_t> row(byTop.begin() + static_cast<long>(i), byTop.begin() + static_cast<long>(j));
        // The row is still ordered by top edge, so a slightly lower button on the left would
        // otherwise come late.
        std::stable_sort(row.begin(), row.end(), [&](size_t a, size_t b) { return rects[a].min.x < rects[b].min.x; });
        order.insert(order.end(), row.begin(), row.end());
        i = j;
    }
    return order;
}

Component* FocusNavigator::focused() const { return focused_.get(); }

Object* FocusNavigator::focusedObject() const {
    Component* c = focused_.get();
    return c ? c->gameObject() : nullptr;
}

// Scroll masks are not checked here, unlike in FocusOrder, so a focused widget scrolled out of
// view keeps its focus until the next move.
bool FocusNavigator::Reachable(const Component& c) const {
    if (c.IsDestroyed() || !c.isActiveAndEnabled() || !Focusable(c)) return false;
    return IsOnShow(c.object()) && !IsBehindModal(c.object());
}

// On failure the present focus stays as it was.
bool FocusNavigator::SetFocus(Component* target) {
    if (!target || !Reachable(*target)) return false;
    focused_ = Ref<Component>(target);
    return true;
}

std::vector<Component*> FocusNavigator::FocusOrder(const Scene& scene) const {
    const Modal* modal = NavigatingModal(scene);
    if (!modal) return {};
    std::vector<Component*> found;
    Collect(modal->object(), found);
    std::vector<Rect> rects;
    rects.reserve(found.size());
    for (const Component* c : found) rects.push_back(ScreenRectOf(c->object()));
    std::vector<Component*> ordered;
    for (size_t i : ReadingOrder(rects)) ordered.push_back(found[i]);
    return ordered;
}

void FocusNavigator::Move(const Scene& scene, const Modal& modal, int step) {
    const std::vector<Component*> order = FocusOrder(scene);
    if (order.empty()) return;
    const auto at = std::find(order.begin(), order.end(), focused_.get());
    // With no focus, or one outside the order, the key only brings the focus in: to the modal's
    // default if that is in the order, else to the end the step comes from.
    if (at == order.end()) {
        Component* preferred = modal.defaultFocus.get();
        if (preferred && std::find(order.begin(), order.end(), preferred) != order.end())
            focused_ = Ref<Component>(preferred);
        else
            focused_ = Ref<Component>(step >= 0 ? order.front() : order.back());
        return;
    }
    const auto n = static_cast<long>(order.size());
    // Wraps both ways: from index 0 of 4, a step of -1 gives (0 - 1 + 4) % 4 = 3. Adding n keeps
    // the left operand from being negative, where % would give a negative index.
    const long next = ((at - order.begin()) + step % n + n) % n;
    focused_ = Ref<Component>(order[static_cast<size_t>(next)]);
}

void FocusNavigator::Step(Scene& scene, const Input& input) {
    // Has to come before the keys are read, or a widget that was disabled or covered by a new
    // modal would still get the text or the click.
    if (Component* c = focused_.get(); c && !Reachable(*c)) focused_.Reset();
    auto* field = dynamic_cast<TextField*>(focused_.get());
    if (field) {
        if (!input.typedText().empty()) field->Insert(input.typedText());
        if (input.GetKeyDown(Key::Backspace)) field->Backspace();
        if (input.GetKeyDown(Key::LeftArrow)) field->MoveCaret(-1);
        if (input.GetKeyDown(Key::RightArrow)) field->MoveCaret(1);
    }

    // Text editing above needs no modal; everything from here on does.
    const Modal* modal = NavigatingModal(scene);
    if (!modal) return;
    if (input.GetKeyDown(Key::Escape)) {
        if (Button* cancel = modal->cancelButton.get()) {
            // The click may run code that closes this modal, so nothing after it uses the pointer.
            cancel->Click();
            return;
        }
    }
    // A focused field keeps Left and Right for its caret, which has already moved above.
    const bool arrowsSideways = modal->arrowKeysMoveFocus && !field;
    int step = 0;
    if (input.GetKeyDown(Key::Tab) || input.GetKeyDown(Key::DownArrow)) ++step;
    if (input.GetKeyDown(Key::UpArrow)) --step;
    if (arrowsSideways && input.GetKeyDown(Key::RightArrow)) ++step;
    if (arrowsSideways && input.GetKeyDown(Key::LeftArrow)) --step;
    // Up and Down pressed in the same frame cancel to 0 and fall through to activation, while Tab
    // with Down counts as one step.
    if (step != 0) {
        Move(scene, *modal, step);
        return;
    }
    if (field) {
        if (input.GetKeyDown(Key::Return)) field->Submit();
        // Leaves before the Space test, so a space typed into a field neither clicks nor moves the
        // focus.
        return;
    }
    // Without a focused button the first press only brings the focus in, and it takes another
    // press to click.
    if (input.GetKeyDown(Key::Return) || input.GetKeyDown(Key::Space)) {
        if (auto* button = dynamic_cast<Button*>(focused_.get()))
            button->Click();
        else
            Move(scene, *modal, 1);
    }
}

// Pressing a reachable field focuses it. A press on anything else, a button or null included,
// clears the focus, so a later Return does not act on the widget focused before.
void FocusNavigator::OnPointerDown(Component* pressTarget) {
    if (auto* field = dynamic_cast<TextField*>(pressTarget); field && SetFocus(field)) return;
    focused_.Reset();
}

}  // namespace eng

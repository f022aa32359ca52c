/*
 * Steps through a list of arrow objects, keeping the arrow at curArrow as the current one.
 * ResetArrows starts the chain by showing the first arrow, and each MoveToNextArrow hides the
 * current one and shows its successor.
 */
#include "runway/TutorialTurnArrows.h"

#include "engine/scene/Object.h"

namespace {

void Show(const eng::Ref<eng::Object>& o, bool visible) {
    if (eng::Object* obj = o.get()) obj->SetActive(visible);
}

}  // namespace

void TutorialTurnArrows::Awake() {
    if (turnArrows.empty()) return;
    // All hidden until a run shows them.
    ResetArrows();
    Show(turnArrows.front(), false);
}

void TutorialTurnArrows::ResetArrows() {
    if (turnArrows.empty()) return;
    for (size_t i = 0; i < turnArrows.size(); ++i) Show(turnArrows[i], i == 0);
    curArrow = 0;
}

eng::Vector3 TutorialTurnArrows::CurrentPosition() const {
    // A bad index or a missing arrow gives the origin, which a caller cannot tell from an arrow
    // placed there.
    if (curArrow < 0 || static_cast<size_t>(curArrow) >= turnArrows.size()) return eng::Vector3(0.0f);
    const eng::Object* arrow = turnArrows[static_cast<size_t>(curArrow)].get();
    return arrow ? arrow->position() : eng::Vector3(0.0f);
}

void TutorialTurnArrows::MoveToNextArrow() {
    if (turnArrows.empty()) return;
    const size_t count = turnArrows.size();
    // The index is checked first because curArrow may be -1, from which the step below lights
    // arrow 0.
    if (curArrow >= 0 && static_cast<size_t>(curArrow) < count) Show(turnArrows[static_cast<size_t>(curArrow)], false);
    // After the last arrow all stay hidden and the index stays on the last one.
    if (curArrow >= -1 && curArrow + 1 < static_cast<int32_t>(count)) {
        ++curArrow;
        Show(turnArrows[static_cast<size_t>(curArrow)], true);
    }
}

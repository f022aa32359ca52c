#pragma once
// An optional chain of arrows in a level that lights one arrow at a time, guiding the turns or
// marking where to act.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Object;
}  // namespace eng

class TutorialTurnArrows : public eng::Component {
public:
    std::vector<eng::Ref<eng::Object>> turnArrows;  // in the order they are used; may be empty
    bool isForActions = false;  // true: jumps and catches; false: turns
    int32_t curArrow = 0;

    // --- Tutorial (TutorialTurnArrows.cpp) ---
    void Awake() override;  // resets, then hides the first arrow
    void ResetArrows();
    eng::Vector3 CurrentPosition() const;
    void MoveToNextArrow();
};

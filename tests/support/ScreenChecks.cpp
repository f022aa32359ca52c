/*
 * Walks the UI of a scene and turns layout faults into text lines that name each object by its
 * path. Labels that outgrow their box come first; then the active objects of each canvas are
 * checked against the window, and pressable buttons are gathered on the way. Those buttons are
 * compared in pairs at the end, so overlaps between different canvases are found as well.
 */
#include "tests/support/ScreenChecks.h"

#include <utility>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextFit.h"

std::string UiPathOf(const eng::Object& obj) {
    std::string path = obj.name();
    for (const eng::Object* p = obj.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

std::vector<std::string> LayoutProblems(const eng::Scene& scene) {
    std::vector<std::string> problems;
    for (const eng::Label* label : eng::LabelsOutsideTheirRect(scene)) {
        const eng::TextExtent e = eng::MeasureLabel(*label);
        problems.push_back(UiPathOf(label->object()) + " \"" + label->displayText() + "\" needs " + std::to_string(int(e.needed.x)) +
                           "x" + std::to_string(int(e.needed.y)) + " in " + std::to_string(int(e.rect.width())) + "x" +
                           std::to_string(int(e.rect.height())));
    }
    const eng::Vector2 size = eng::Canvas::ScreenSizeOf(&scene);
    std::vector<std::pair<const eng::Object*, eng::Rect>> buttons;
    for (const eng::Canvas* canvas : eng::Canvas::Sorted(scene)) {
        std::vector<const eng::Object*> stack{&canvas->object()};
        while (!stack.empty()) {
            const eng::Object* o = stack.back();
            stack.pop_back();
            // Children are pushed only further down, so an inactive object drops its whole subtree
            // from the walk.
            if (!o->activeInHierarchy()) continue;
            const bool masked = o->GetComponent<eng::RectMask>() != nullptr;
            // Rows scrolled out of a masked list are not faults, so the walk stops at the mask;
            // the mask's own rectangle still goes through the window check below.
            if (!masked)
                for (const auto& child : o->children()) stack.push_back(child.get());
            // (A parent may paint before a hiding screen and still hold parts above it.)
            if (!eng::IsOnShow(*o)) continue;
            const eng::Label* label = o->GetComponent<eng::Label>();
            const eng::Button* button = o->GetComponent<eng::Button>();
            const bool text = label && label->enabled() && !label->displayText().empty();
            if (!text && !button && !masked) continue;
            const eng::Rect r = eng::ScreenRectOf(*o);
            if (r.min.x < -1.0f || r.min.y < -1.0f || r.max.x > size.x + 1.0f || r.max.y > size.y + 1.0f)
                problems.push_back(UiPathOf(*o) + " at " + eng::ToString(r) + " is outside the window");
            if (button && button->enabled() && !eng::IsBehindModal(*o)) buttons.emplace_back(o, r);  // pressable
        }
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            const eng::Rect& a = buttons[i].second;
            const eng::Rect& b = buttons[j].second;
            // The spans must cross by more than a pixel on both axes. With a ending at x 100, b
            // starting at 99.5 only touches it (99.5 < 99 fails), while b starting at 98 overlaps
            // in x.
            if (a.min.x < b.max.x - 1.0f && b.min.x < a.max.x - 1.0f && a.min.y < b.max.y - 1.0f && b.min.y < a.max.y - 1.0f)
                problems.push_back(UiPathOf(*buttons[i].first) + " overlaps " + UiPathOf(*buttons[j].first));
        }
    return problems;
}

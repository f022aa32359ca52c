#include "gesture/GesturePatternDraw.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "gesture/GesturePattern.h"
#include "gesture/Recognizer.h"

using eng::Vector2;

namespace {

// The arrowhead's wings open this far from the stroke's direction.
constexpr float kWingRadians = 0.5235988f;  // 30 degrees

Vector2 Rotated(Vector2 v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return Vector2(v.x * c - v.y * s, v.x * s + v.y * c);
}

}  // namespace

void GesturePatternDraw::SetPattern(std::shared_ptr<const GesturePattern> newPattern) {
    pattern = std::move(newPattern);
    Redraw();
}

void GesturePatternDraw::Start() { Redraw(); }

void GesturePatternDraw::Redraw() {
    lineList = true;
    relativeSize = true;
    if (!pattern) {
        ClearPoints();
        return;
    }
    const GestureData& strokes = pattern->gesture;

    // The rectangle's size in canvas units: fitting keeps the shape on a non-square rectangle,
    // and marks are sized in these units. Unknown (not placed yet) reads as a unit square.
    Vector2 size(0.0f);
    if (gameObject()) size = eng::ComputeLayout(object()).rect.size();
    const bool sized = size.x > 0.0f && size.y > 0.0f;
    const Vector2 units = sized ? size : Vector2(1.0f);

    // Template point -> fraction of the rectangle.
    const GestureRect box = Recognizer::CalcRect(strokes);
    const float fitSide = std::min(units.x, units.y);
    const Vector2 fitOrigin = (units - Vector2(fitSide)) * 0.5f;
    auto toRect = [&](Vector2 p) -> Vector2 {
        if (!fitToRect) return p;
        const Vector2 unit = box.width > 0.0f ? (p - Vector2(box.x, box.y)) / box.width : Vector2(0.5f);
        return (fitOrigin + unit * fitSide) / units;
    };

    std::vector<Vector2> out;
    for (const GestureLine& stroke : strokes.lines) {
        const std::vector<Vector2>& pts = stroke.points;
        if (pts.empty()) continue;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            out.push_back(toRect(pts[i]));
            out.push_back(toRect(pts[i + 1]));
        }
        if (stroke.closedLine && pts.size() > 2 && pts.back() != pts.front()) {
            out.push_back(toRect(pts.back()));
            out.push_back(toRect(pts.front()));
        }
        if (!(markSize > 0.0f) || !sized) continue;

        // The mark, worked out in canvas units so it keeps its shape on any rectangle.
        const Vector2 end = toRect(pts.back()) * units;
        Vector2 direction(0.0f);
        for (size_t i = pts.size() - 1; i > 0; --i) {
            const Vector2 d = end - toRect(pts[i - 1]) * units;
            if (glm::length(d) > 0.0f) {
                direction = glm::normalize(d);
                break;
            }
        }
        auto add = [&](Vector2 a, Vector2 b) {
            out.push_back(a / units);
            out.push_back(b / units);
        };
        if (glm::length(direction) > 0.0f) {
            add(end, end - Rotated(direction, kWingRadians) * markSize);
            add(end, end - Rotated(direction, -kWingRadians) * markSize);
        } else {
            const float h = markSize * 0.5f;  // no direction: a small cross
            add(end + Vector2(-h, -h), end + Vector2(h, h));
            add(end + Vector2(-h, h), end + Vector2(h, -h));
        }
    }
    SetPoints(std::move(out));
}

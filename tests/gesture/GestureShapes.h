/*
 * Builds strokes, gestures and patterns from plain points and converts them to the oracle's types,
 * so that one input can be given to both the recognizer and its reference. The functions keep no
 * state and hand back new objects.
 */
#pragma once
// Shapes and conversions shared by the gesture tests and benchmarks.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "gesture/GestureData.h"
#include "gesture/GesturePattern.h"
#include "tests/gesture/GestureOracle.h"

namespace shapes {

using eng::Vector2;

inline std::vector<Vector2> Segment(Vector2 from, Vector2 to, int points) {
    std::vector<Vector2> out;
    for (int i = 0; i < points; ++i) {
        float t = points == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(points - 1);
        out.push_back(from + (to - from) * t);
    }
    return out;
}

// points around a circle from startDegrees, turning counter-clockwise (or clockwise), spanning
// sweepDegrees.
inline std::vector<Vector2> Arc(Vector2 centre, float radius, float startDegrees, float sweepDegrees, int points,
                                bool clockwise = false) {
    std::vector<Vector2> out;
    for (int i = 0; i < points; ++i) {
        // Dividing by points - 1 puts the last point at the end of the sweep, so at least two
        // points are needed. A sweep of 360 comes back to its start.
        float t = static_cast<float>(i) / static_cast<float>(points - 1);
        float deg = startDegrees + (clockwise ? -1.0f : 1.0f) * sweepDegrees * t;
        float rad = deg * 3.14159265f / 180.0f;
        out.push_back(centre + Vector2(std::cos(rad), std::sin(rad)) * radius);
    }
    return out;
}

inline GestureLine Line(std::vector<Vector2> points, bool closed = false) {
    GestureLine l;
    l.points = std::move(points);
    l.closedLine = closed;
    return l;
}

inline GestureData Data(std::vector<GestureLine> lines) {
    GestureData d;
    d.lines = std::move(lines);
    return d;
}

inline std::shared_ptr<GesturePattern> Pattern(std::string id, GestureData g, bool order, bool directions) {
    auto p = std::make_shared<GesturePattern>();
    p->id = std::move(id);
    p->gesture = std::move(g);
    p->useLinesOrder = order;
    p->useLinesDirections = directions;
    return p;
}

// The points are copied, so the oracle's gesture does not depend on the original's lifetime.
inline oracle::Gesture ToOracle(const GestureData& g) {
    oracle::Gesture out;
    for (const GestureLine& l : g.lines) out.push_back(oracle::Line{l.points, l.closedLine});
    return out;
}

// The id is dropped; the oracle names a template by its index in the list.
inline oracle::Template ToOracle(const GesturePattern& p) {
    return oracle::Template{ToOracle(p.gesture), p.useLinesOrder, p.useLinesDirections};
}

// Takes its own copy, so the caller's stroke keeps its direction.
inline std::vector<Vector2> Reversed(std::vector<Vector2> v) { return {v.rbegin(), v.rend()}; }

}  // namespace shapes

/*
 * Turns a template into lists of screen points as if a finger had drawn it. Each stroke is mapped
 * to the screen, closed if needed, cut into even steps, then shifted by a Wobble. One random
 * generator, seeded once, feeds the strokes in turn, so adding or moving a draw changes the points
 * that follow for the same seed.
 */
#include "gesture/PatternStrokes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "gesture/GesturePattern.h"
#include "gesture/Recognizer.h"

using eng::Vector2;

namespace {

constexpr float kTwoPi = 6.2831853f;

// A smooth wobble along one stroke: two slow waves per axis and a touch of per-point noise,
// never more than 1 in either axis.
class Wobble {
public:
    explicit Wobble(eng::Random& random) : random_(random) {
        for (Wave& w : waves_) {
            w.phase = random_.Real(0.0f, kTwoPi);
        }
        waves_[0].cycles = random_.Real(0.5f, 1.5f);
        waves_[1].cycles = random_.Real(0.5f, 1.5f);
        waves_[2].cycles = random_.Real(2.0f, 4.0f);
        waves_[3].cycles = random_.Real(2.0f, 4.0f);
    }
    // t: 0 .. 1 along the stroke.
    Vector2 At(float t) {
        auto wave = [&](const Wave& w) { return std::sin(kTwoPi * w.cycles * t + w.phase); };
        // The weights add up to 0.6 + 0.25 + 0.15 = 1, which keeps each axis within -1 to 1. The
        // noise is drawn anew on each call.
        return Vector2(0.6f * wave(waves_[0]) + 0.25f * wave(waves_[2]) + 0.15f * random_.Real(-1.0f, 1.0f),
                       0.6f * wave(waves_[1]) + 0.25f * wave(waves_[3]) + 0.15f * random_.Real(-1.0f, 1.0f));
    }

private:
    struct Wave {
        float cycles = 1.0f;
        float phase = 0.0f;
    };
    eng::Random& random_;
    Wave waves_[4];
};

}  // namespace

std::vector<std::vector<Vector2>> PatternStrokes(const GesturePattern& pattern, const eng::Rect& area,
                                                 const PatternStrokeOptions& options) {
    const GestureRect box = Recognizer::CalcRect(pattern.gesture);
    const float areaSide = std::max(0.0f, std::min(area.width(), area.height()));

    // Template point -> screen point, and the drawn shape's size in pixels.
    float fitSide = areaSide * std::clamp(1.0f - 2.0f * options.margin, 0.0f, 1.0f);
    const Vector2 fitOrigin = area.center() - Vector2(fitSide * 0.5f);
    // A fitted template uses one scale for both axes, as its box is square. With a 500 pixel side
    // and margin 0.12, fitSide is 500 * 0.76 = 380. A template that is a single point has no width
    // and goes to the centre.
    auto toScreen = [&](Vector2 p) -> Vector2 {
        if (options.fixedArea) return area.min + p * area.size();
        if (!(box.width > 0.0f)) return area.center();
        return fitOrigin + (p - Vector2(box.x, box.y)) / box.width * fitSide;
    };
    const float shapeSide = options.fixedArea ? box.width * areaSide : fitSide;
    const float wobbleSize = std::max(0.0f, options.jitter) * shapeSide;
    // The lower limit, which also replaces a NaN, keeps the division by spacing below away from 0.
    const float spacing = options.spacing > 0.5f ? options.spacing : 0.5f;

    eng::Random random(options.seed);
    std::vector<std::vector<Vector2>> strokes;
    strokes.reserve(pattern.gesture.lines.size());
    for (const GestureLine& line : pattern.gesture.lines) {
        if (line.points.empty()) continue;
        std::vector<Vector2> path;
        path.reserve(line.points.size() + 1);
        for (const Vector2& p : line.points) path.push_back(toScreen(p));
        if (line.closedLine && path.size() > 2) path.push_back(path.front());

        // Even steps along each segment, corners kept.
        std::vector<Vector2> even{path.front()};
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            const float length = glm::length(path[i + 1] - path[i]);
            // A length of 100 with spacing 14 gives 8 steps of 12.5. Equal points still get one
            // step, and k starts at 1 because the segment's start is already in the list.
            const int steps = std::max(1, static_cast<int>(std::ceil(length / spacing)));
            for (int k = 1; k <= steps; ++k)
                even.push_back(path[i] + (path[i + 1] - path[i]) * (static_cast<float>(k) / static_cast<float>(steps)));
        }

        Wobble wobble(random);
        std::vector<Vector2> stroke;
        stroke.reserve(even.size());
        // At least 1, so a stroke of one point gets t = 0 and not 0 / 0.
        const float last = static_cast<float>(std::max<size_t>(1, even.size() - 1));
        for (size_t i = 0; i < even.size(); ++i) {
            const Vector2 p = even[i] + wobble.At(static_cast<float>(i) / last) * wobbleSize;
            // A finger that does not move reports nothing new.
            if (stroke.empty() || stroke.back() != p) stroke.push_back(p);
        }
        strokes.push_back(std::move(stroke));
    }
    return strokes;
}

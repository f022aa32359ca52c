// Gesture recognition cost per drawing. Run with --benchmark_repetitions=N to read medians.
// BM_PeerDrawingOneTemplate recognises the two-stroke drawing of a JavaScript $P recognizer's
// usage example against its "X" template, so the two can be timed side by side in the same rounds.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "gesture/Recognizer.h"
#include "tests/gesture/GestureOracle.h"
#include "tests/gesture/GestureShapes.h"

using eng::Vector2;
using namespace shapes;

namespace {

// A finger's worth of points, wobbling a little, in screen pixels.
std::vector<Vector2> Wobble(std::vector<Vector2> pts, float amount) {
    // The offset depends only on the point's index, so a drawing is the same in each run and
    // timings stay comparable. No coordinate moves by more than amount; point 0 moves by (0,
    // amount), as sin 0 is 0 and cos 0 is 1.
    for (size_t i = 0; i < pts.size(); ++i)
        pts[i] += Vector2(std::sin(static_cast<float>(i) * 1.7f), std::cos(static_cast<float>(i) * 2.3f)) * amount;
    return pts;
}

// Two strokes, a cross, drawn second stroke first.
GestureData CrossDrawing() {
    // The first stroke here follows the template's second line, (1, 0) to (0, 1), so a match needs
    // the strokes swapped, which CrossTemplate's two false flags allow.
    return Data({Line(Wobble(Segment({600, 200}, {200, 600}, 60), 4.0f)),
                 Line(Wobble(Segment({200, 200}, {600, 600}, 55), 4.0f))});
}
std::shared_ptr<GesturePattern> CrossTemplate() {
    return Pattern("Cross", Data({Line(Segment({0, 0}, {1, 1}, 12)), Line(Segment({1, 0}, {0, 1}, 12))}), false, false);
}

GestureData CircleDrawing() {
    return Data({Line(Wobble(Arc({500, 500}, 300, 130, 350, 80, true), 5.0f))});
}
std::shared_ptr<GesturePattern> CircleTemplate() {
    return Pattern("Circle", Data({Line(Arc({0.5f, 0.5f}, 0.5f, 0, 350, 36), true)}), false, false);
}

// The patterns are taken by value and moved on, so the recogniser still holds the templates once
// the callers' temporaries are gone.
Recognizer Make(std::vector<std::shared_ptr<GesturePattern>> patterns, int threads) {
    Recognizer r;
    r.patterns = std::move(patterns);
    r.numberOfThreads = threads;
    return r;
}

void BM_TwoStrokesOpenFreeOrderAndDirection(benchmark::State& state) {
    Recognizer r = Make({CrossTemplate()}, 1);
    GestureData drawing = CrossDrawing();
    for (auto _ : state) benchmark::DoNotOptimize(r.Recognize(drawing, true));
}
BENCHMARK(BM_TwoStrokesOpenFreeOrderAndDirection)->Unit(benchmark::kMicrosecond);

void BM_PeerDrawingOneTemplate(benchmark::State& state) {
    Recognizer r = Make({Pattern("X", Data({Line({{30, 146}, {106, 222}}), Line({{30, 225}, {106, 146}})}), false, false)}, 1);
    // Both strokes lie on one diagonal, while the template's lines cross. Nothing checks the
    // answer: this times the work, not the match.
    GestureData drawing = Data({Line({{0, 0}, {10, 10}, {20, 20}}), Line({{40, 40}, {50, 50}, {60, 60}})});
    for (auto _ : state) benchmark::DoNotOptimize(r.Recognize(drawing, true));
}
BENCHMARK(BM_PeerDrawingOneTemplate)->Unit(benchmark::kMicrosecond);

void BM_OneStrokeClosed(benchmark::State& state) {
    Recognizer r = Make({CircleTemplate()}, 1);
    GestureData drawing = CircleDrawing();
    for (auto _ : state) benchmark::DoNotOptimize(r.Recognize(drawing, true));
}
BENCHMARK(BM_OneStrokeClosed)->Unit(benchmark::kMicrosecond);

void BM_Plain_TwoStrokesOpenFreeOrderAndDirection(benchmark::State& state) {
    // Same template and drawing as the benchmark without Plain in its name, converted once outside
    // the loop, so the two timings differ by the recogniser and not by the input.
    std::vector<oracle::Template> t{ToOracle(*CrossTemplate())};
    oracle::Gesture drawing = ToOracle(CrossDrawing());
    for (auto _ : state) benchmark::DoNotOptimize(oracle::Recognize(drawing, t, true));
}
BENCHMARK(BM_Plain_TwoStrokesOpenFreeOrderAndDirection)->Unit(benchmark::kMicrosecond);

void BM_Plain_OneStrokeClosed(benchmark::State& state) {
    std::vector<oracle::Template> t{ToOracle(*CircleTemplate())};
    oracle::Gesture drawing = ToOracle(CircleDrawing());
    for (auto _ : state) benchmark::DoNotOptimize(oracle::Recognize(drawing, t, true));
}
BENCHMARK(BM_Plain_OneStrokeClosed)->Unit(benchmark::kMicrosecond);

// Sixteen templates of one to three strokes, open and closed, every flag combination.
std::vector<std::shared_ptr<GesturePattern>> MixedTemplates() {
    std::vector<std::shared_ptr<GesturePattern>> out;
    for (int i = 0; i < 16; ++i) {
        const float f = static_cast<float>(i);
        // The flags are tied to the shape: remainder 0 gets both, 1 only directions, 2 only order,
        // 3 neither.
        const bool order = i % 2 == 0, directions = i % 4 < 2;
        GestureData g;
        switch (i % 4) {
            case 0: g = Data({Line(Arc({0.5f, 0.5f}, 0.5f, 20 * f, 340, 30), true)}); break;
            case 1: g = Data({Line(Segment({0, 0}, {1, 0.1f * f}, 10)), Line(Segment({1, 0}, {0.1f * f, 1}, 10))}); break;
            // f plays no part here, so templates 2, 6, 10 and 14 differ in name only. The other
            // cases vary with it: in case 1 the first line ends at y 0.1, 0.5, 0.9 and 1.3.
            case 2: g = Data({Line(Segment({0, 0}, {1, 1}, 8)), Line(Arc({0.5f, 0.5f}, 0.4f, 0, 330, 24), true)}); break;
            default:
                g = Data({Line(Segment({0, 0}, {1, 0}, 6)), Line(Segment({0, 0.5f}, {1, 0.5f}, 6)),
                          Line(Segment({0, 1}, {1, 0.05f * f}, 6))});
        }
        out.push_back(Pattern("Mixed" + std::to_string(i), std::move(g), order, directions));
    }
    return out;
}

void BM_SixteenMixedTemplates(benchmark::State& state) {
    Recognizer r = Make(MixedTemplates(), static_cast<int>(state.range(0)));
    GestureData drawing = CrossDrawing();
    for (auto _ : state) benchmark::DoNotOptimize(r.Recognize(drawing, true));
}
// Wall time is needed because the default clock is the main thread's CPU time, which would leave
// out work done on other threads and make higher thread counts look cheaper than they are.
BENCHMARK(BM_SixteenMixedTemplates)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

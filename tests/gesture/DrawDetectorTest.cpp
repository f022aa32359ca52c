// Stroke capture on the drawing area, driven by injected touches through the real EventSystem.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "tests/gesture/DrawWorld.h"
#include "tests/gesture/GestureShapes.h"

using eng::TouchPhase;
using eng::Vector2;
using namespace shapes;

namespace {

// A straight stroke across the area; each begins where the finger has moved the drag threshold.
std::vector<Vector2> Stroke(Vector2 from, Vector2 to) { return Segment(from, to, 12); }

const std::vector<Vector2> kFirst = Stroke({200, 200}, {800, 200});
const std::vector<Vector2> kSecond = Stroke({200, 400}, {800, 400});
const std::vector<Vector2> kThird = Stroke({200, 600}, {800, 600});
const std::vector<Vector2> kCircle = Arc({500, 500}, 250, 90, 360, 60);

// A template of three strokes: no drawing of one or two strokes can match it.
std::shared_ptr<GesturePattern> ThreeStrokes() {
    return Pattern("Three", Data({Line(Segment({0, 0}, {1, 0}, 2)), Line(Segment({0, 1}, {1, 1}, 2)),
                                  Line(Segment({0, 2}, {1, 2}, 2))}),
                   false, false);
}

std::shared_ptr<GesturePattern> UnitCircle() {
    return Pattern("Circle", Data({Line(Arc({0.5f, 0.5f}, 0.4f, 90, 350, 36), true)}), false, false);
}

bool AllEmpty(const std::vector<RecognitionResultPtr>& results) {
    for (const auto& r : results)
        if (!RecognitionResult::IsEmpty(r)) return false;
    return true;
}

}  // namespace

TEST(DrawDetectorStrokes, ANewStrokeBeyondMaxLinesDropsTheOldestOrAll) {
    struct Case {
        RemoveStrategy strategy;
        std::vector<float> heldRows;  // y of each held stroke after the third begins
    };
    for (const Case& c : {Case{RemoveStrategy::RemoveOld, {400, 600}}, Case{RemoveStrategy::ClearAll, {600}}}) {
        DrawWorld w([&](DrawDetector& d) { d.removeStrategy = c.strategy; });
        w.DrawAndSettle(kFirst);
        w.DrawAndSettle(kSecond);
        ASSERT_EQ(w.detector->data.lines.size(), 2u) << ToString(c.strategy);
        w.Press(kThird);  // the begin of the third stroke makes room
        ASSERT_EQ(w.detector->data.lines.size(), c.heldRows.size()) << ToString(c.strategy);
        for (size_t i = 0; i < c.heldRows.size(); ++i)
            EXPECT_EQ(w.detector->data.lines[i].points.front().y, c.heldRows[i])
                << ToString(c.strategy) << " stroke " << i;
        w.Release(kThird.back());
        w.Settle();

        // Two renderers were made for two strokes; one left over by ClearAll stays, empty.
        const auto shown = w.Shown();
        ASSERT_EQ(shown.size(), 2u) << ToString(c.strategy);
        EXPECT_EQ(shown[1].empty(), c.heldRows.size() == 1) << ToString(c.strategy);
    }
}

TEST(DrawDetectorStrokes, BeginDragAddsItsPointOnceAndTheEndPointAlways) {
    DrawWorld w;
    w.Touch(TouchPhase::Began, {300, 300});
    w.Touch(TouchPhase::Moved, {320, 300});  // begin drag and drag in one frame, same position
    w.Touch(TouchPhase::Moved, {400, 300});
    w.Release({400, 300});  // ends where the last drag point lies
    w.Settle();
    ASSERT_EQ(w.detector->data.lines.size(), 1u);
    const std::vector<Vector2> expected = {{320, 300}, {400, 300}, {400, 300}};
    EXPECT_EQ(w.detector->data.lines[0].points, expected);
}

TEST(DrawDetectorStrokes, DragsAfterTheStrokesWereClearedAreIgnored) {
    DrawWorld w;
    w.recognizer->patterns = {UnitCircle()};
    w.Press(Stroke({200, 200}, {500, 200}));
    w.detector->ClearLines();  // e.g. a pose begins while the finger is down
    w.Touch(TouchPhase::Moved, {600, 300});
    w.Release({700, 300});
    w.Settle();
    EXPECT_TRUE(w.detector->data.lines.empty());
    EXPECT_TRUE(w.results.empty());
}

TEST(DrawDetectorStrokes, StrokesAreShownInTheAreaUnitSquare) {
    DrawWorld w;
    EXPECT_TRUE(w.line->relativeSize);
    EXPECT_FALSE(w.line->lineList);
    EXPECT_EQ(w.detector->RealToLine({500, 300}), Vector2(0.5f, 0.25f));
    EXPECT_EQ(w.detector->RealToLine({50, 950}), Vector2(0.0f, 1.0f));  // outside: clamped

    w.DrawAndSettle(Stroke({200, 200}, {1000, 200}));  // runs off the area
    w.DrawAndSettle(kSecond);
    const auto shown = w.Shown();
    ASSERT_EQ(shown.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& stroke = w.detector->data.lines[i].points;
        ASSERT_EQ(shown[i].size(), stroke.size()) << i;
        for (size_t k = 0; k < stroke.size(); ++k) EXPECT_EQ(shown[i][k], w.detector->RealToLine(stroke[k])) << i;
    }
    EXPECT_EQ(shown[0].back(), Vector2(1.0f, 0.125f));
    // The second renderer is a copy of the first, beside it.
    eng::UILineRenderer* copy = w.detector->lines[1].get();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, w.line);
    EXPECT_EQ(copy->object().parent(), w.area);
    EXPECT_TRUE(copy->relativeSize);
}

TEST(DrawDetectorStrokes, ClearLinesHidesEverythingAndTheNextStrokeIsTheFirst) {
    DrawWorld w;
    w.DrawAndSettle(kFirst);
    w.DrawAndSettle(kSecond);
    w.detector->ClearLines();
    EXPECT_TRUE(w.detector->data.lines.empty());
    for (const auto& points : w.Shown()) EXPECT_TRUE(points.empty());

    w.DrawAndSettle(kThird);
    ASSERT_EQ(w.detector->data.lines.size(), 1u);
    EXPECT_EQ(w.detector->data.lines[0].points.front().y, 600.0f);
    const auto shown = w.Shown();
    EXPECT_FALSE(shown[0].empty());
    EXPECT_TRUE(shown[1].empty());
}

TEST(DrawDetectorSettings, LineLimitsAreClampedAndMaxFollowsMin) {
    struct Case {
        int32_t value, stored;
    };
    for (const Case& c : {Case{0, 1}, Case{-3, 1}, Case{1, 1}, Case{4, 4}, Case{10, 10}, Case{50, 10}}) {
        DrawDetector d;
        d.SetMinLines(c.value);
        d.SetMaxLines(c.value);
        EXPECT_EQ(d.MinLines(), c.stored) << c.value;
        EXPECT_EQ(d.MaxLines(), c.stored) << c.value;
    }
    DrawDetector d;
    d.SetMinLines(5);
    d.SetMaxLines(3);
    EXPECT_EQ(d.MaxLines(), 3);
    d.OnValidate();
    EXPECT_EQ(d.MaxLines(), 5);
    d.SetMaxLines(7);
    d.OnValidate();
    EXPECT_EQ(d.MaxLines(), 7);  // only ever raised

    // The scene's settings are checked at start-up too.
    DrawWorld w([](DrawDetector& s) {
        s.SetMinLines(4);
        s.SetMaxLines(2);
    });
    EXPECT_EQ(w.detector->MaxLines(), 4);
}

TEST(DrawDetectorRecognition, MinLinesTwoMakesNoAttemptForOneStroke) {
    DrawWorld w([](DrawDetector& d) { d.SetMinLines(2); });
    w.recognizer->patterns = {UnitCircle()};
    w.DrawAndSettle(kCircle);
    EXPECT_TRUE(w.results.empty());
    w.DrawAndSettle(kSecond);  // two strokes: one attempt with both, none with the last alone
    ASSERT_EQ(w.results.size(), 1u);
    EXPECT_TRUE(RecognitionResult::IsEmpty(w.results[0]));
}

TEST(DrawDetectorRecognition, TwoStrokesThatMatchNothingReportTwoEmptyResults) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<GesturePattern>()> pattern;
    };
    // No template of the drawn stroke counts; a one-stroke template far below the threshold.
    for (const Case& c : {Case{"no template fits", ThreeStrokes}, Case{"a poor match", UnitCircle}}) {
        DrawWorld w;
        w.recognizer->patterns = {c.pattern()};
        w.DrawAndSettle(kFirst);
        ASSERT_EQ(w.results.size(), 1u) << c.name;
        w.results.clear();
        w.DrawAndSettle(kSecond);
        EXPECT_EQ(w.results.size(), 2u) << c.name;
        EXPECT_TRUE(AllEmpty(w.results)) << c.name;
        EXPECT_EQ(w.detector->data.lines.size(), 2u) << c.name;  // failures keep the strokes
    }
}

TEST(DrawDetectorRecognition, AScoreEqualToTheThresholdIsAcceptedAndJustBelowIsNot) {
    DrawWorld w([](DrawDetector& d) { d.scoreToAccept = 0.0f; });
    w.recognizer->patterns = {UnitCircle()};
    const std::vector<Vector2> wobbly = Arc({480, 520}, 230, 100, 330, 50);
    w.DrawAndSettle(wobbly);
    ASSERT_EQ(w.results.size(), 1u);
    ASSERT_FALSE(RecognitionResult::IsEmpty(w.results[0]));
    const float score = w.results[0]->score.score();
    ASSERT_GT(score, 0.5f);
    ASSERT_LT(score, 1.0f);

    struct Case {
        float threshold;
        bool accepted;
    };
    for (const Case& c : {Case{score, true}, Case{std::nextafter(score, 2.0f), false}}) {
        w.detector->ClearLines();
        w.results.clear();
        w.detector->scoreToAccept = c.threshold;
        w.DrawAndSettle(wobbly);
        ASSERT_EQ(w.results.size(), 1u) << c.threshold;
        EXPECT_EQ(!RecognitionResult::IsEmpty(w.results[0]), c.accepted) << c.threshold;
        if (c.accepted) {
            EXPECT_EQ(w.results[0]->score.score(), score);
            EXPECT_EQ(w.results[0]->gesture->id, "Circle");
        }
    }
}

TEST(DrawDetectorRecognition, ALaterStrokeAloneCanSucceedAndMayDropTheOlderOnes) {
    for (bool clear : {false, true}) {
        DrawWorld w([&](DrawDetector& d) { d.clearNotRecognizedLines = clear; });
        w.recognizer->patterns = {UnitCircle()};
        w.DrawAndSettle(kFirst);
        w.results.clear();
        w.DrawAndSettle(kCircle);
        // Both strokes together fail, then the circle alone is accepted and the attempts stop.
        ASSERT_EQ(w.results.size(), 2u) << clear;
        EXPECT_TRUE(RecognitionResult::IsEmpty(w.results[0])) << clear;
        ASSERT_FALSE(RecognitionResult::IsEmpty(w.results[1])) << clear;
        EXPECT_EQ(w.results[1]->gesture->id, "Circle");
        EXPECT_GE(w.results[1]->score.score(), 0.8f);
        for (std::thread::id t : w.resultThreads) EXPECT_EQ(t, std::this_thread::get_id());

        ASSERT_EQ(w.detector->data.lines.size(), clear ? 1u : 2u) << clear;
        EXPECT_EQ(w.detector->data.lines.back().points.back(), kCircle.back()) << clear;
        const auto shown = w.Shown();
        EXPECT_EQ(shown[1].empty(), clear) << clear;
    }
}

TEST(DrawDetectorRecognition, ALateSuccessKeepsAStrokeBegunMeanwhile) {
    DrawWorld w([](DrawDetector& d) { d.clearNotRecognizedLines = true; });
    w.recognizer->patterns = {UnitCircle()};
    w.DrawAndSettle(kFirst);
    w.Draw(kCircle);
    // The next stroke begins (two frames: down, then the drag) before the circle alone can have
    // been tried (the first attempt is looked at one frame after the end, the second one later).
    const std::vector<Vector2> next = Stroke({200, 800}, {800, 800});
    w.Draw(next);
    w.Settle();
    const auto circle = std::find_if(w.results.begin(), w.results.end(), [](const RecognitionResultPtr& r) {
        return !RecognitionResult::IsEmpty(r) && r->gesture->id == "Circle";
    });
    EXPECT_NE(circle, w.results.end());
    ASSERT_EQ(w.detector->data.lines.size(), 2u);
    EXPECT_EQ(w.detector->data.lines[0].points.back(), kCircle.back());
    EXPECT_EQ(w.detector->data.lines[1].points.front().y, 800.0f);
    EXPECT_EQ(w.detector->data.lines[1].points.back(), next.back());
}

TEST(DrawDetectorRecognition, FixedAreaMakesPlaceAndSizeCount) {
    // The same circle drawn small in a corner and large across the area, against a circle
    // authored in the area's unit square.
    const std::vector<Vector2> small = Arc({220, 220}, 80, 90, 360, 60);
    const std::vector<Vector2> large = Arc({500, 500}, 320, 90, 360, 60);
    auto scores = [&](bool fixedArea) {
        std::vector<float> out;
        for (const auto& stroke : {small, large}) {
            DrawWorld w([&](DrawDetector& d) {
                d.fixedArea = fixedArea;
                d.scoreToAccept = 0.0f;  // report every match with its score
            });
            w.events.dragThreshold = 1.0f;  // both strokes start at their second point
            w.recognizer->patterns = {UnitCircle()};
            w.DrawAndSettle(stroke);
            EXPECT_EQ(w.results.size(), 1u);
            const bool matched = !w.results.empty() && !RecognitionResult::IsEmpty(w.results[0]);
            out.push_back(matched ? w.results[0]->score.score() : -1.0f);
        }
        return out;
    };
    const std::vector<float> free = scores(false);
    EXPECT_GT(free[0], 0.9f);
    EXPECT_NEAR(free[0], free[1], 1e-4f);
    const std::vector<float> fixed = scores(true);
    EXPECT_GT(fixed[1], 0.9f);
    EXPECT_LT(fixed[0], fixed[1] - 0.2f);
}

TEST(DrawDetectorRecognition, WithoutARecognizerEveryAttemptFailsVisibly) {
    eng::ScopedLogCapture log;
    DrawWorld w([](DrawDetector& d) { d.recognizer = nullptr; });
    EXPECT_TRUE(log->Contains("DrawDetector on 'DrawArea' has no recognizer: drawings are never recognised"));
    w.DrawAndSettle(kFirst);
    ASSERT_EQ(w.results.size(), 1u);
    EXPECT_TRUE(RecognitionResult::IsEmpty(w.results[0]));
    EXPECT_EQ(log->Count("DrawDetector on 'DrawArea' has no recognizer: the drawing is not recognised"), 1);
}

TEST(DrawDetectorRecognition, HidingTheAreaMidRecognitionStopsItQuietly) {
    for (bool destroy : {false, true}) {
        DrawWorld w;
        w.recognizer->patterns = {UnitCircle()};
        w.Draw(kCircle);  // the attempt's worker is running
        if (destroy)
            w.scene.DestroyImmediate(w.area);
        else
            w.area->SetActive(false);
        w.Settle();
        w.Step(3);
        EXPECT_EQ(w.scene.routines().Count(), 0u) << destroy;
        EXPECT_TRUE(w.results.empty()) << destroy;
    }
}

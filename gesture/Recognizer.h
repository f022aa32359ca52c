#pragma once
// Matches a drawn gesture (strokes of 2D points) against gesture templates and returns the best
// template with a 0..1 score.
//
// Strokes are normalised (closed template strokes closed, optionally scaled into the unit
// square, resampled to Detail + 1 evenly spaced points) and compared stroke by stroke by three
// distances: point position, local curvature, local direction. A template may accept its
// strokes in any order and either direction; closed template strokes are tried from every
// starting point. Templates are split across up to numberOfThreads search threads.
//
// What does not depend on the drawing (normalised templates, their direction and curvature
// lists, every rotation and reversal) is prepared once per template and reused while the
// template's strokes stay the same; the drawing's lists are computed once per recognition.
//
// Search threads and asynchronous workers are the process's kept gesture threads (SearchWorkers),
// started once, not per search. Recognize may run on any thread, also on several at once.
// Changing patterns while a search runs is not supported.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "gesture/GestureData.h"
#include "gesture/GesturePattern.h"
#include "gesture/RecognitionResult.h"
#include "gesture/Score.h"

// An axis-aligned rectangle: lower corner, width and height.
struct GestureRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class Recognizer {
public:
    static constexpr int Detail = 100;  // intervals per resampled stroke (Detail + 1 points)

    int32_t numberOfThreads = 1;                         // most search threads
    std::vector<std::shared_ptr<GesturePattern>> patterns;  // the templates searched

    Recognizer();
    // Copies the settings and templates; the copy prepares its own templates.
    Recognizer(const Recognizer& other);
    Recognizer& operator=(const Recognizer& other);
    ~Recognizer();

    // Normalises data and searches the templates on the calling thread plus up to
    // numberOfThreads - 1 more, waiting for them. Never none. data is not modified.
    std::shared_ptr<RecognitionResult> Recognize(const GestureData& data, bool normalizeScale) const;

    using Callback = std::function<void(const std::shared_ptr<RecognitionResult>&)>;
    // A routine for the frame loop (start it with a component's StartRoutine): one worker thread
    // normalises and searches while the routine checks once per frame whether it has finished,
    // then sets recognitionTime and calls callback on the main thread. It works on a snapshot of
    // the templates and may outlive this recognizer; stopping it waits for its worker.
    eng::Routine RecognizeAsync(GestureData data, Callback callback, bool normalizeScale) const;
    // When set, an async recognition always answers on the frame after it started (the routine
    // waits for its worker there) instead of on whichever frame first sees it finished. Replays
    // set it so a recording plays back the same on any machine.
    static void SetWaitOnFirstPoll(bool wait);
    static bool WaitOnFirstPoll();

    // --- normalisation (pure; every step builds new data) ---
    static GestureData NormalizeData(const GestureData& data, bool normalizeScale);
    // Closes each closed stroke with one more point 99 % of the way from its last point back to
    // its first.
    static GestureData NormalizeClosedLines(const GestureData& data);
    // Maps every point through CalcRect's square into the unit square, clamped to [0, 1]; a side
    // of zero length maps that coordinate to 0.
    static GestureData NormalizeScale(const GestureData& data);
    // The square around all points (side the larger of the bounding box's width and height),
    // centred on the bounding box.
    static GestureRect CalcRect(const GestureData& data);
    // Each stroke resampled to n + 1 points evenly spaced along its length.
    static GestureData NormalizeDistribution(const GestureData& data, int n);
    static GestureLine NormalizeDistribution(const GestureLine& line, int n);
    // The point at relative position t along points, whose relative positions are tList; the
    // last point when t > 0.5 and the first otherwise when no segment holds t.
    static eng::Vector2 FindByNormalized(std::span<const eng::Vector2> points, std::span<const float> tList,
                                         float t);

    // --- search ---
    // Every order of list[low..], in the order of swapping each later element into place:
    // for 0 1 2 that is 012, 021, 102, 120, 210, 201.
    static std::vector<std::vector<int>> GenPermutations(std::vector<int> list, int low);
    // q's strokes in the given order.
    static GestureData makePermutation(const GestureData& q, std::span<const int> order);
    // Searches the templates for an already normalised drawing q (strokes of at most
    // Detail + 1 points); recognitionTime is left 0.
    std::shared_ptr<RecognitionResult> findPattern(const GestureData& q, bool normalizeScale) const;
    // The templates [first, last] (inclusive) that search thread k of threads searches when
    // there are patternCount templates.
    static std::pair<int, int> SearchRange(int k, int threads, int patternCount);

    // --- distances (pure) ---
    // Stroke i of drawn against stroke i of tmpl, the template's direction or the better of
    // both, distances averaged over the strokes; MaxDistance when the stroke counts differ.
    static Score CalcScore(const GestureData& drawn, const GestureData& tmpl, bool useLinesDirections);
    static Score CalcListScore(std::span<const eng::Vector2> a, std::span<const eng::Vector2> b, bool closed);
    // The best of b's rotations (first one of the highest score) against a.
    static Score CalcCircularListScore(std::span<const eng::Vector2> a, std::span<const eng::Vector2> b);
    static Score CalcLinearListScore(std::span<const eng::Vector2> a, std::span<const eng::Vector2> b);
    // Sums over a's points; b needs at least as many (else MaxDistance's value and an error line).
    static float CalcPositionDistance(std::span<const eng::Vector2> a, std::span<const eng::Vector2> b);
    static float CalcCurvatureDistance(std::span<const eng::Vector2> a, std::span<const eng::Vector2> b);
    static float CalcAngleDistance(std::span<const eng::Vector2> a, std::span<const eng::Vector2> b);
    // Direction in degrees [0, 360) of the chord from 10 points before to 10 points after each point.
    static std::vector<float> CalcAngles(std::span<const eng::Vector2> points);
    // Turn in degrees between the chords reaching 10 points back and forward; zero for the first
    // and last ten points; max(n, 20) entries.
    static std::vector<float> CalcCurvature(std::span<const eng::Vector2> points);

    struct State;  // caches and lock, shared with running asynchronous recognitions

private:
    using PatternList = std::vector<std::shared_ptr<GesturePattern>>;
    struct Drawing;
    struct SearchBest;

    static std::shared_ptr<RecognitionResult> Search(const PatternList& list, int32_t threads, State& state,
                                                     const GestureData& q, bool normalizeScale);
    // The best of templates [begin, end] for one search thread: the lowest template index, then
    // the earliest stroke order among equal scores.
    static SearchBest SearchThroughPatterns(int begin, int end, const Drawing& q, bool normalizeScale,
                                            const PatternList& list, State& state);
    static eng::Routine RecognizeRoutine(GestureData data, Callback callback, bool normalizeScale,
                                         PatternList list, int32_t threads, std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
};

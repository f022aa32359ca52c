/*
 * Finds the template that best matches a drawing. Recognize does it on the calling thread and
 * RecognizeAsync as a routine with a worker job; both normalise the drawing and hand it to Search.
 * Search splits the template list into ranges, SearchThroughPatterns scores one range, and the
 * range winners are merged under the state's lock. Templates pass through the same NormalizeData
 * as the drawing, in the same scale mode, and are cached in State. The Calc functions at the end
 * compare gestures or point lists directly, without that cache.
 */
#include "gesture/Recognizer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numeric>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "gesture/SearchWorkers.h"
#include "gesture/StrokeMatch.h"

using eng::Vector2;
namespace sm = stroke_match;

namespace {

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The point at relative position t on segment i.
Vector2 PointOnSegment(std::span<const Vector2> points, std::span<const float> tList, size_t i, float t) {
    float t0 = tList[i];
    float t1 = tList[i + 1];
    // A segment of no length, as between repeated points, gives its start instead of dividing by
    // 0. Otherwise t = 0.5 between 0.25 and 0.75 gives u = 0.5.
    float u = t1 == t0 ? 0.0f : (t - t0) / (t1 - t0);
    return points[i] + (points[i + 1] - points[i]) * u;
}

float SecondsSince(std::chrono::steady_clock::time_point start) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return static_cast<float>(ms.count()) / 1000.0f;
}

bool SamePoints(const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
    // Compares bytes, so a NaN equals itself and does not force a rebuild on each search. 0 and -0
    // differ, which costs no more than a needless rebuild.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector2)) == 0);
}

// closedLine counts because it changes the normalised points. The pattern's order and direction
// flags are left out, since the search reads them from the pattern itself.
bool SameStrokes(const GestureData& a, const GestureData& b) {
    if (a.lines.size() != b.lines.size()) return false;
    for (size_t i = 0; i < a.lines.size(); ++i)
        if (a.lines[i].closedLine != b.lines[i].closedLine || !SamePoints(a.lines[i].points, b.lines[i].points))
            return false;
    return true;
}

void LogTooFewPoints(const char* what, size_t templatePoints, size_t drawnPoints) {
    eng::Log::Error(eng::Cat("Gesture ", what, ": the template stroke has ", static_cast<uint64_t>(templatePoints),
                             " points, too few for the drawn stroke's ", static_cast<uint64_t>(drawnPoints)));
}

// A template normalised and prepared for one scale mode, with the strokes it was made from so a
// changed template is noticed.
struct PreparedTemplate {
    GestureData source;
    std::vector<sm::TemplateStroke> strokes;
    bool usable = true;

    // source must be a copy: a reference would follow the pattern's edits and hide them from
    // SameStrokes. An unusable template is cached too, so its warning is not repeated by each
    // search.
    PreparedTemplate(const GesturePattern& pattern, bool normalizeScale) : source(pattern.gesture) {
        if (source.lines.empty()) {
            eng::Log::Warning(eng::Cat("Gesture pattern \"", pattern.id, "\" has no strokes; it never matches"));
            usable = false;
            return;
        }
        for (size_t i = 0; i < source.lines.size(); ++i) {
            if (source.lines[i].points.empty()) {
                eng::Log::Warning(eng::Cat("Gesture pattern \"", pattern.id, "\" has a stroke without points (stroke ",
                                           static_cast<uint64_t>(i), "); it never matches"));
                usable = false;
                return;
            }
        }
        GestureData p = Recognizer::NormalizeData(source, normalizeScale);
        strokes.reserve(p.lines.size());
        for (const GestureLine& line : p.lines) strokes.emplace_back(line.points, line.closedLine);
    }
};

}  // namespace

struct Recognizer::State {
    std::mutex lock;  // the recognizer's lock: search threads merge their best under it

    std::mutex cacheMutex;
    std::vector<std::shared_ptr<const PreparedTemplate>> prepared[2];  // by template index, per scale mode

    std::shared_ptr<const PreparedTemplate> Prepared(size_t index, const GesturePattern& pattern,
                                                     bool normalizeScale) {
        auto& slots = prepared[normalizeScale ? 1 : 0];
        std::shared_ptr<const PreparedTemplate> entry;
        {
            std::lock_guard<std::mutex> guard(cacheMutex);
            if (index < slots.size()) entry = slots[index];
        }
        // The slot is chosen by position in the list, so after templates are moved or replaced it
        // may hold another one's strokes; this comparison detects that.
        if (entry && SameStrokes(entry->source, pattern.gesture)) return entry;
        // Built outside the mutex, so other threads can use the cache meanwhile. Two threads may
        // build the same entry; the later one stays in the slot, and each caller keeps its own
        // pointer.
        auto fresh = std::make_shared<const PreparedTemplate>(pattern, normalizeScale);
        std::lock_guard<std::mutex> guard(cacheMutex);
        if (slots.size() <= index) slots.resize(index + 1);
        slots[index] = fresh;
        return fresh;
    }
};

struct Recognizer::Drawing {
    std::vector<sm::StrokeLists> strokes;
};

struct Recognizer::SearchBest {
    Score score = Score::MaxDistance;
    std::shared_ptr<const GesturePattern> gesture;
};

Recognizer::Recognizer() : state_(std::make_shared<State>()) {}

// A copy shares the pattern objects but starts with its own locks and an empty cache.
Recognizer::Recognizer(const Recognizer& other)
    : numberOfThreads(other.numberOfThreads), patterns(other.patterns), state_(std::make_shared<State>()) {}

Recognizer& Recognizer::operator=(const Recognizer& other) {
    if (this != &other) {
        numberOfThreads = other.numberOfThreads;
        patterns = other.patterns;
        // A new State rather than a cleared one: a routine still running holds the old State
        // through its shared pointer and can finish with it.
        state_ = std::make_shared<State>();
    }
    return *this;
}

Recognizer::~Recognizer() = default;

// ---------------------------------------------------------------- recognition

std::shared_ptr<RecognitionResult> Recognizer::Recognize(const GestureData& data, bool normalizeScale) const {
    const auto started = std::chrono::steady_clock::now();
    GestureData q = NormalizeData(data, normalizeScale);
    std::shared_ptr<RecognitionResult> result = findPattern(q, normalizeScale);
    result->recognitionTime = SecondsSince(started);
    return result;
}

namespace {
// Process-wide. A routine reads it after its first frame, so a change also reaches routines still
// waiting for that frame.
std::atomic<bool> g_waitOnFirstPoll{false};
}

void Recognizer::SetWaitOnFirstPoll(bool wait) { g_waitOnFirstPoll.store(wait); }
bool Recognizer::WaitOnFirstPoll() { return g_waitOnFirstPoll.load(); }

// The routine gets copies of the list, the thread count and the state pointer, so later changes to
// the recognizer's list, or its destruction, do not disturb it. The pattern objects themselves are
// still shared.
eng::Routine Recognizer::RecognizeAsync(GestureData data, Callback callback, bool normalizeScale) const {
    return RecognizeRoutine(std::move(data), std::move(callback), normalizeScale, patterns, numberOfThreads, state_);
}

namespace {
// Waits for a job when the routine that started it goes, stopped or not: the job reads the
// routine's own data.
struct WaitOnExit {
    SearchWorkers::Job job;
    ~WaitOnExit() { SearchWorkers::Shared().Wait(job, false); }
};
}  // namespace

eng::Routine Recognizer::RecognizeRoutine(GestureData data, Callback callback, bool normalizeScale,
                                          PatternList list, int32_t threads, std::shared_ptr<State> state) {
    const auto started = std::chrono::steady_clock::now();
    std::shared_ptr<RecognitionResult> result;
    // Declared last, so a routine stopped mid-way waits for its worker before what the worker reads goes.
    WaitOnExit worker{SearchWorkers::Shared().Submit([&] {
        // Writes to the routine's own result, which may be read only once the job is done.
        result = Search(list, threads, *state, NormalizeData(data, normalizeScale), normalizeScale);
    })};
    // The first look is one frame later, so the callback never runs inside the caller's start.
    co_await eng::NextFrame();
    if (WaitOnFirstPoll()) {
        // Replays and fixed-step runs: the answer always lands on that frame, however busy the machine.
        SearchWorkers::Shared().Wait(worker.job, false);
    } else {
        while (!SearchWorkers::Done(worker.job)) co_await eng::NextFrame();
    }
    // Includes the frames spent waiting, unlike the time Recognize reports. result is set even
    // when nothing matched; its gesture is then none.
    result->recognitionTime = SecondsSince(started);
    if (callback) callback(result);
}

// q must already be normalised with the same normalizeScale, which picks the prepared templates.
std::shared_ptr<RecognitionResult> Recognizer::findPattern(const GestureData& q, bool normalizeScale) const {
    return Search(patterns, numberOfThreads, *state_, q, normalizeScale);
}

// Range k of the list, both ends included. Ten patterns on 4 threads give 0-1, 2-4, 5-6 and 7-9:
// each range starts right after the one before, so no pattern is skipped or searched twice. The
// products are 64-bit to avoid overflow. Without threads the range {0, -1} is empty.
std::pair<int, int> Recognizer::SearchRange(int k, int threads, int patternCount) {
    if (threads <= 0) return {0, -1};
    const int64_t p = patternCount;
    return {static_cast<int>(p * k / threads), static_cast<int>(p * (k + 1) / threads - 1)};
}

std::shared_ptr<RecognitionResult> Recognizer::Search(const PatternList& list, int32_t threads, State& state,
                                                      const GestureData& q, bool normalizeScale) {
    auto result = std::make_shared<RecognitionResult>();
    result->score = Score::MaxDistance;
    const int patternCount = static_cast<int>(list.size());
    // No more ranges than patterns, so 8 threads and 3 patterns make 3 ranges of one. An empty
    // list or a thread count of 0 or less ends with no gesture.
    const int threadCount = std::min<int>(threads, patternCount);
    if (threadCount <= 0) return result;

    Drawing drawing;
    drawing.strokes.reserve(q.lines.size());
    for (size_t i = 0; i < q.lines.size(); ++i) {
        const size_t n = q.lines[i].points.size();
        // Normalising gives a stroke Detail + 1 points, or none if it had none. One stroke outside
        // that range ends the whole search, since the prepared templates have Detail + 1 points to
        // compare with.
        if (n == 0 || n > static_cast<size_t>(Detail + 1)) {
            eng::Log::Warning(eng::Cat("Gesture recognition skipped: stroke ", static_cast<uint64_t>(i),
                                       " of the drawing has ", static_cast<uint64_t>(n), " points (1 to ",
                                       Detail + 1, " expected)"));
            return result;
        }
        drawing.strokes.emplace_back(q.lines[i].points);
    }

    SearchBest best;
    // Works on a local best and takes the lock just once, to merge it. An equal score does not
    // replace the one already held.
    auto searchRange = [&](int k) {
        auto [first, last] = SearchRange(k, threadCount, patternCount);
        SearchBest local = SearchThroughPatterns(first, last, drawing, normalizeScale, list, state);
        std::lock_guard<std::mutex> guard(state.lock);
        if (local.score.score() > best.score.score()) best = std::move(local);
    };
    // The other ranges go to the kept search threads; the calling thread takes the first range
    // itself instead of idling, then runs queued ranges while it waits for the rest.
    SearchWorkers& pool = SearchWorkers::Shared();
    std::vector<SearchWorkers::Job> jobs;
    jobs.reserve(static_cast<size_t>(threadCount - 1));
    for (int k = 1; k < threadCount; ++k) jobs.push_back(pool.Submit([&searchRange, k] { searchRange(k); }));
    searchRange(0);
    // Each job must finish before Search returns, since the jobs refer to best, drawing and
    // searchRange on this stack.
    for (const SearchWorkers::Job& job : jobs) pool.Wait(job, true);

    result->gesture = std::move(best.gesture);
    result->score = best.score;
    return result;
}

Recognizer::SearchBest Recognizer::SearchThroughPatterns(int begin, int end, const Drawing& q, bool normalizeScale,
                                                         const PatternList& list, State& state) {
    SearchBest best;
    const int strokeCount = static_cast<int>(q.strokes.size());
    const size_t pairs = static_cast<size_t>(strokeCount) * static_cast<size_t>(strokeCount);
    sm::Workspace ws;
    std::vector<Score> pairScore(pairs);
    std::vector<uint8_t> pairKnown(pairs);
    std::vector<int> order(static_cast<size_t>(strokeCount));

    for (int index = begin; index <= end; ++index) {
        const std::shared_ptr<GesturePattern>& pattern = list[static_cast<size_t>(index)];
        if (!pattern) {
            eng::Log::Warning(eng::Cat("Gesture template ", index, " is missing"));
            continue;
        }
        std::shared_ptr<const PreparedTemplate> p = state.Prepared(static_cast<size_t>(index), *pattern, normalizeScale);
        // Strokes are matched one to one, so a template with another stroke count is skipped.
        // Usable templates have at least one stroke, so an empty drawing matches none and count
        // below is never 0.
        if (!p->usable || static_cast<int>(p->strokes.size()) != strokeCount) continue;

        // A drawn stroke against a template stroke scores the same in every order: compare each
        // pair once.
        const bool useLinesDirections = pattern->useLinesDirections;
        // The remembered scores belong to one template and must be forgotten before the next.
        std::fill(pairKnown.begin(), pairKnown.end(), uint8_t{0});
        // Compares on first request and remembers the result. With 3 strokes, drawn 1 and tmpl 2
        // use slot 1 * 3 + 2 = 5. Six orders of 3 strokes ask for 18 scores but need at most 9
        // comparisons.
        auto strokeScore = [&](int drawn, int tmpl) -> const Score& {
            const size_t at = static_cast<size_t>(drawn) * static_cast<size_t>(strokeCount) + static_cast<size_t>(tmpl);
            if (!pairKnown[at]) {
                pairScore[at] = p->strokes[static_cast<size_t>(tmpl)].Compare(q.strokes[static_cast<size_t>(drawn)],
                                                                               useLinesDirections, ws);
                pairKnown[at] = 1;
            }
            return pairScore[at];
        };
        // candidate[i] names the drawn stroke set against template stroke i. The distances are
        // averaged over the strokes before the score is taken. On a tie the order or template
        // tried earlier in this range stays.
        auto consider = [&](const std::vector<int>& candidate) {
            float position = 0.0f, curvature = 0.0f, angle = 0.0f;
            for (int i = 0; i < strokeCount; ++i) {
                const Score& s = strokeScore(candidate[static_cast<size_t>(i)], i);
                position += s.positionDistance;
                curvature += s.curvatureDistance;
                angle += s.angleDistance;
            }
            const float count = static_cast<float>(strokeCount);
            Score total{position / count, curvature / count, angle / count};
            if (total.score() > best.score.score()) {
                best.score = total;
                best.gesture = pattern;
            }
        };
        std::iota(order.begin(), order.end(), 0);
        if (pattern->useLinesOrder) {
            consider(order);
        } else {
            sm::ForEachOrder(order, 0, consider);
        }
    }
    return best;
}

// Keeps the positions before low, puts each remaining element at low in turn and recurses for the
// rest. {0, 1, 2} from 0 gives 012, 021, 102, 120, 210, 201. The second swap restores the list
// before the next i. An empty list gives one empty order.
std::vector<std::vector<int>> Recognizer::GenPermutations(std::vector<int> list, int low) {
    std::vector<std::vector<int>> out;
    const int n = static_cast<int>(list.size());
    if (low + 1 >= n) {
        out.push_back(list);
        return out;
    }
    auto append = [&](std::vector<std::vector<int>>&& more) {
        for (auto& m : more) out.push_back(std::move(m));
    };
    append(GenPermutations(list, low + 1));
    for (int i = low + 1; i < n; ++i) {
        std::swap(list[static_cast<size_t>(low)], list[static_cast<size_t>(i)]);
        append(GenPermutations(list, low + 1));
        std::swap(list[static_cast<size_t>(low)], list[static_cast<size_t>(i)]);
    }
    return out;
}

// Stroke i of the result is stroke order[i] of q, so {2, 0} gives strokes 2 and 0. An index out of
// range gives an empty gesture, not a partial one.
GestureData Recognizer::makePermutation(const GestureData& q, std::span<const int> order) {
    GestureData out;
    out.lines.reserve(order.size());
    for (int i : order) {
        if (i < 0 || static_cast<size_t>(i) >= q.lines.size()) {
            eng::Log::Error(eng::Cat("Gesture stroke order names stroke ", i, " of ", static_cast<uint64_t>(q.lines.size())));
            return GestureData{};
        }
        out.lines.push_back(q.lines[static_cast<size_t>(i)]);
    }
    return out;
}

// ---------------------------------------------------------------- normalisation

GestureData Recognizer::NormalizeData(const GestureData& data, bool normalizeScale) {
    // Order matters. The closing point must be there before resampling so that samples fall on the
    // closing side. Scaling comes before resampling because samples can miss a corner, which would
    // make the box smaller than the shape.
    GestureData closed = NormalizeClosedLines(data);
    if (normalizeScale) closed = NormalizeScale(closed);
    return NormalizeDistribution(closed, Detail);
}

GestureData Recognizer::NormalizeClosedLines(const GestureData& data) {
    GestureData out = data;
    for (GestureLine& line : out.lines) {
        if (!line.closedLine || line.points.empty()) continue;
        const Vector2 first = line.points.front();
        const Vector2 last = line.points.back();
        // Covers 99 % of the gap, so the end comes near the start without repeating it when the
        // two differ: from (1, 0) back to (0, 0) it adds (0.01, 0).
        line.points.push_back(last + (first - last) * 0.99f);
    }
    return out;
}

GestureRect Recognizer::CalcRect(const GestureData& data) {
    // Starts from a real point, since starting at 0 would stretch the box of a shape away from the
    // origin.
    const Vector2* start = nullptr;
    for (const GestureLine& line : data.lines) {
        if (!line.points.empty()) {
            start = &line.points.front();
            break;
        }
    }
    if (!start) return GestureRect{};
    float xMin = start->x, xMax = start->x, yMin = start->y, yMax = start->y;
    for (const GestureLine& line : data.lines) {
        for (const Vector2& p : line.points) {
            if (p.x < xMin) xMin = p.x;
            if (p.x > xMax) xMax = p.x;
            if (p.y < yMin) yMin = p.y;
            if (p.y > yMax) yMax = p.y;
        }
    }
    const float width = xMax - xMin;
    const float height = yMax - yMin;
    // The box is a square on the longer side, centred on the points. Points spanning 0 to 4 in x
    // and 0 to 2 in y give x 0, y -1 and side 4.
    const float side = width > height ? width : height;
    const float centreX = xMin + width / 2.0f;
    const float centreY = yMin + height / 2.0f;
    return GestureRect{centreX - side / 2.0f, centreY - side / 2.0f, side, side};
}

GestureData Recognizer::NormalizeScale(const GestureData& data) {
    // One box for all strokes keeps their places relative to each other. In a box at (0, -1) with
    // side 4, y = 2 becomes (2 + 1) / 4 = 0.75, so a flat shape stays flat. A box without size
    // puts the points at 0.
    const GestureRect r = CalcRect(data);
    GestureData out = data;
    for (GestureLine& line : out.lines) {
        for (Vector2& p : line.points) {
            p.x = r.width == 0.0f ? 0.0f : Clamp01((p.x - r.x) / r.width);
            p.y = r.height == 0.0f ? 0.0f : Clamp01((p.y - r.y) / r.height);
        }
    }
    return out;
}

GestureData Recognizer::NormalizeDistribution(const GestureData& data, int n) {
    GestureData out;
    out.lines.reserve(data.lines.size());
    for (const GestureLine& line : data.lines) out.lines.push_back(NormalizeDistribution(line, n));
    return out;
}

// Resamples a stroke into n + 1 points evenly spaced along its length. For (0, 0), (3, 0), (3, 1)
// the running lengths 0, 3, 4 become 0, 0.75, 1; with n = 4 the sample at 0.25 is (1, 0) and the
// one at 0.75 is the corner.
GestureLine Recognizer::NormalizeDistribution(const GestureLine& line, int n) {
    GestureLine out;
    out.closedLine = line.closedLine;
    const std::vector<Vector2>& p = line.points;
    const size_t count = p.size();
    if (count == 0) return out;
    if (n < 1) {
        eng::Log::Error(eng::Cat("Gesture stroke cannot be resampled into ", n, " intervals"));
        out.points = p;
        return out;
    }
    std::vector<float> t(count);
    float length = 0.0f;
    t[0] = 0.0f;
    for (size_t i = 1; i < count; ++i) {
        length += sm::PointDistance(p[i - 1], p[i]);
        t[i] = length;
    }
    // A stroke of length 0 makes these NaN. No segment then holds tk, and FindByNormalized falls
    // back to the first or last point, so the stroke still gets n + 1 points.
    for (size_t i = 0; i < count; ++i) t[i] = t[i] / length;

    out.points.reserve(static_cast<size_t>(n) + 1);
    // With a finite positive length the relative positions rise from 0 to 1, so the first
    // segment holding k / n never lies before the one that held (k - 1) / n: one forward scan
    // finds what FindByNormalized's search from the start would.
    const bool scan = length > 0.0f && std::isfinite(length);
    size_t segment = 0;
    for (int k = 0; k <= n; ++k) {
        const float tk = static_cast<float>(k) / static_cast<float>(n);
        if (scan) {
            // Starts at the last segment used and not after it, because several samples can lie on
            // one long segment.
            size_t i = segment;
            while (i + 1 < count && !(t[i] <= tk && tk <= t[i + 1])) ++i;
            if (i + 1 < count) {
                segment = i;
                out.points.push_back(PointOnSegment(p, t, i, tk));
                continue;
            }
        }
        out.points.push_back(FindByNormalized(p, t, tk));
    }
    return out;
}

Vector2 Recognizer::FindByNormalized(std::span<const Vector2> points, std::span<const float> tList, float t) {
    if (points.empty()) return Vector2(0.0f, 0.0f);
    const size_t segments = std::min(points.size(), tList.size());
    for (size_t i = 0; i + 1 < segments; ++i)
        if (tList[i] <= t && t <= tList[i + 1]) return PointOnSegment(points, tList, i, t);
    // No segment holds t, for example in a list of one point: the nearer end is used.
    return t > 0.5f ? points.back() : points.front();
}

// ---------------------------------------------------------------- distances

Score Recognizer::CalcScore(const GestureData& drawn, const GestureData& tmpl, bool useLinesDirections) {
    const size_t count = drawn.lines.size();
    // Also keeps the averages below from dividing by 0. Strokes are compared by index, so any
    // reordering must be done before the call.
    if (count != tmpl.lines.size() || count == 0) return Score::MaxDistance;
    float position = 0.0f, curvature = 0.0f, angle = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const GestureLine& b = tmpl.lines[i];
        Score s = CalcListScore(drawn.lines[i].points, b.points, b.closedLine);
        if (!useLinesDirections) {
            // When direction does not matter, the template stroke is also tried backwards and the
            // better score counts; on a tie the backward one is taken.
            std::vector<Vector2> back(b.points.rbegin(), b.points.rend());
            Score r = CalcListScore(drawn.lines[i].points, back, b.closedLine);
            if (!(s.score() > r.score())) s = r;
        }
        position += s.positionDistance;
        curvature += s.curvatureDistance;
        angle += s.angleDistance;
    }
    const float n = static_cast<float>(count);
    return Score{position / n, curvature / n, angle / n};
}

Score Recognizer::CalcListScore(std::span<const Vector2> a, std::span<const Vector2> b, bool closed) {
    return closed ? CalcCircularListScore(a, b) : CalcLinearListScore(a, b);
}

Score Recognizer::CalcCircularListScore(std::span<const Vector2> a, std::span<const Vector2> b) {
    if (b.empty()) return Score{};
    if (a.size() > b.size() + 1) {
        LogTooFewPoints("comparison", b.size() + 1, a.size());
        return Score::MaxDistance;
    }
    sm::RotationTable turns;
    turns.Build(b);
    sm::Workspace ws;
    Score best, unused;
    sm::CircularDistances(sm::StrokeLists(a), turns, nullptr, ws, best, unused);
    return best;
}

Score Recognizer::CalcLinearListScore(std::span<const Vector2> a, std::span<const Vector2> b) {
    // a may be shorter than b but not longer; CalcCircularListScore allows it one point more.
    if (a.size() > b.size()) {
        LogTooFewPoints("comparison", b.size(), a.size());
        return Score::MaxDistance;
    }
    return sm::LinearDistances(sm::StrokeLists(a), sm::StrokeLists(b));
}

float Recognizer::CalcPositionDistance(std::span<const Vector2> a, std::span<const Vector2> b) {
    if (a.size() > b.size()) {
        LogTooFewPoints("position distance", b.size(), a.size());
        return Score::MaxDistance.positionDistance;
    }
    float sum = 0.0f;
    // Divided by the unit square's diagonal, so opposite corners count 1. The result is a sum over
    // a's points, not a mean, and further points of b are ignored.
    for (size_t i = 0; i < a.size(); ++i) sum += sm::PointDistance(a[i], b[i]) / sm::kSqrt2;
    return sum;
}

float Recognizer::CalcCurvatureDistance(std::span<const Vector2> a, std::span<const Vector2> b) {
    std::vector<float> ca = CalcCurvature(a);
    std::vector<float> cb = CalcCurvature(b);
    if (a.size() > cb.size()) {
        LogTooFewPoints("curvature distance", b.size(), a.size());
        return Score::MaxDistance.curvatureDistance;
    }
    float sum = 0.0f;
    // As a fraction of a full turn: 90 against 45 adds 45 / 360 = 0.125.
    for (size_t i = 0; i < a.size(); ++i) sum += std::fabs(ca[i] - cb[i]) / 360.0f;
    return sum;
}

float Recognizer::CalcAngleDistance(std::span<const Vector2> a, std::span<const Vector2> b) {
    if (a.size() > b.size()) {
        LogTooFewPoints("angle distance", b.size(), a.size());
        return Score::MaxDistance.angleDistance;
    }
    std::vector<float> aa = CalcAngles(a);
    std::vector<float> ab = CalcAngles(b);
    float sum = 0.0f;
    // The difference goes through DeltaAngle, not a plain subtraction as for curvature; a
    // difference of 90 adds 0.25.
    for (size_t i = 0; i < a.size(); ++i) sum += std::fabs(sm::DeltaAngle(aa[i], ab[i])) / 360.0f;
    return sum;
}

std::vector<float> Recognizer::CalcAngles(std::span<const Vector2> points) { return sm::Angles(points); }

std::vector<float> Recognizer::CalcCurvature(std::span<const Vector2> points) { return sm::Curvature(points); }

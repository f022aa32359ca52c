/*
 * Collects the strokes of drag events, shows each through a line renderer, and at the end of a
 * drag tries to recognise the latest strokes as a gesture. The strokes are kept in screen points
 * in data, and UpdateLines redraws the renderers from there, so it has to follow each change.
 * Adding or removing strokes also raises strokeListVersion_, by which a recognition that finishes
 * later can tell whether data still holds the strokes it started with.
 */
#include "gesture/DrawDetector.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "gesture/Recognizer.h"

using eng::Vector2;

namespace {

constexpr int32_t kFewestLines = 1;
constexpr int32_t kMostLines = 10;

float Fraction(float value, float min, float size) {
    if (!(size > 0.0f)) return 0.0f;  // an empty area maps that coordinate to 0
    // With min 100 and size 200, a value of 150 gives 0.25 and 350 is held at 1.
    return std::clamp((value - min) / size, 0.0f, 1.0f);
}

Vector2 ToUnitSquare(const eng::UiLayout& area, Vector2 screenPoint) {
    const Vector2 local = area.ToLocal(screenPoint);
    return Vector2(Fraction(local.x, area.rect.min.x, area.rect.width()),
                   Fraction(local.y, area.rect.min.y, area.rect.height()));
}

}  // namespace

void DrawDetector::Start() {
    if (!line)
        eng::Log::Error(eng::Cat("DrawDetector on '", object().name(), "' has no line renderer: strokes are not shown"));
    // A refresh before start-up may already have made copies; keep them rather than orphan them.
    if (lines.empty() || lines.front() != line) lines.clear();
    // Puts the template first in lines, where it shows the first stroke.
    PrepareLines();
    if (eng::UILineRenderer* tmpl = line.get()) {
        tmpl->relativeSize = true;
        tmpl->lineList = false;
    }
    rectTransform = eng::Ref<eng::RectTransform>(object().GetComponent<eng::RectTransform>());
    if (!recognizer)
        eng::Log::Error(
            eng::Cat("DrawDetector on '", object().name(), "' has no recognizer: drawings are never recognised"));
    OnValidate();
    UpdateLines();
}

void DrawDetector::SetMinLines(int32_t value) { minLines = std::clamp(value, kFewestLines, kMostLines); }

void DrawDetector::SetMaxLines(int32_t value) { maxLines = std::clamp(value, kFewestLines, kMostLines); }

void DrawDetector::OnValidate() {
    // The setters limit each value on its own, so the pair can cross. The maximum gives way: 4 and
    // 2 become 4 and 4.
    if (maxLines < minLines) maxLines = minLines;
}

void DrawDetector::OnBeginDrag(const eng::PointerEventData& e) {
    if (static_cast<int64_t>(data.lines.size()) >= maxLines) {
        if (removeStrategy == RemoveStrategy::ClearAll) {
            data.lines.clear();
        } else {
            // Oldest first, until the new stroke fits (more than one only if maxLines was lowered).
            const size_t keep = static_cast<size_t>(maxLines - 1);
            // With maxLines 3 and three strokes, keep is 2 and the oldest stroke goes. This relies
            // on maxLines being at least 1, as SetMaxLines ensures.
            data.lines.erase(data.lines.begin(), data.lines.end() - static_cast<std::ptrdiff_t>(keep));
        }
    }
    data.lines.emplace_back();
    data.lines.back().points.push_back(e.position);
    ++strokeListVersion_;
    UpdateLines();
}

void DrawDetector::OnDrag(const eng::PointerEventData& e) {
    GestureLine* last = data.LastLine();
    if (!last) return;  // cleared while the finger was down
    // A repeated position adds nothing to the drawing, so the redraw is saved as well.
    if (!last->points.empty() && last->points.back() == e.position) return;
    last->points.push_back(e.position);
    UpdateLines();
}

void DrawDetector::OnEndDrag(const eng::PointerEventData& e) {
    if (!data.LastLine()) return;  // cleared while the finger was down: nothing to recognise
    StartRoutine(EndDragRoutine(e.position));
}

void DrawDetector::ClearLines() {
    data.lines.clear();
    ++strokeListVersion_;
    UpdateLines();
}

// Renderers are added when strokes outnumber them and are kept afterwards, so lines can be longer
// than data.lines. Renderer i shows stroke i.
void DrawDetector::UpdateLines() {
    PrepareLines();
    eng::UILineRenderer* tmpl = line.get();
    if (tmpl && tmpl->gameObject() && tmpl->object().scene()) {
        // The copy's renderer is the one at the template's place among its object's renderers.
        const std::vector<eng::UILineRenderer*> own = tmpl->object().GetComponents<eng::UILineRenderer>();
        const size_t index = static_cast<size_t>(std::find(own.begin(), own.end(), tmpl) - own.begin());
        while (lines.size() < data.lines.size()) {
            eng::Object& copy = tmpl->object().scene()->Instantiate(tmpl->object(), tmpl->object().parent());
            const std::vector<eng::UILineRenderer*> copied = copy.GetComponents<eng::UILineRenderer>();
            if (index >= copied.size()) {
                eng::Log::Error(eng::Cat("DrawDetector on '", object().name(), "' could not copy its line renderer"));
                // Without this break the loop would not end, as lines has not grown.
                break;
            }
            lines.emplace_back(copied[index]);
        }
    }
    // All are emptied first, so that renderers without a stroke show nothing, also when the last
    // stroke has been removed.
    for (const eng::Ref<eng::UILineRenderer>& r : lines)
        if (eng::UILineRenderer* renderer = r.get()) renderer->ClearPoints();
    if (data.lines.empty()) return;
    const eng::UiLayout area = AreaLayout();
    // There can be fewer renderers than strokes, when there is no template or copying failed.
    const size_t shown = std::min(lines.size(), data.lines.size());
    for (size_t i = 0; i < shown; ++i) {
        eng::UILineRenderer* renderer = lines[i].get();
        if (!renderer) continue;
        std::vector<Vector2> points;
        points.reserve(data.lines[i].points.size());
        for (const Vector2& p : data.lines[i].points) points.push_back(ToUnitSquare(area, p));
        renderer->SetPoints(std::move(points));
    }
}

Vector2 DrawDetector::RealToLine(const Vector2& screenPoint) const { return ToUnitSquare(AreaLayout(), screenPoint); }

eng::UiLayout DrawDetector::AreaLayout() const {
    // rectTransform is set in Start; a call before that computes the layout from the object
    // instead.
    if (const eng::RectTransform* area = rectTransform.get()) return area->layout();
    if (gameObject()) return eng::ComputeLayout(object());
    return eng::UiLayout{};
}

void DrawDetector::PrepareLines() {
    // Does nothing once lines has an entry, so Start and each UpdateLines can call it freely.
    if (!lines.empty() || !line) return;
    // The points handed to the renderers are fractions from 0 to 1 of the area, not pixels.
    line->relativeSize = true;
    line->lineList = false;
    lines.push_back(line);
}

GestureData DrawDetector::ToAreaSpace(const GestureData& strokes) const {
    const eng::UiLayout area = AreaLayout();
    GestureData out;
    out.lines.reserve(strokes.lines.size());
    for (const GestureLine& stroke : strokes.lines) {
        GestureLine mapped;
        mapped.closedLine = stroke.closedLine;
        mapped.points.reserve(stroke.points.size());
        for (const Vector2& p : stroke.points) mapped.points.push_back(ToUnitSquare(area, p));
        out.lines.push_back(std::move(mapped));
    }
    return out;
}

// The position is taken by value, because the routine can outlive the event it came from.
eng::Routine DrawDetector::EndDragRoutine(Vector2 position) {
    GestureLine* last = data.LastLine();
    if (!last) co_return;
    last->points.push_back(position);  // the end point even where the last drag point lies
    UpdateLines();

    // The strokes of this drag's end. Later drags may change data while a worker runs; the
    // attempts stay about what was drawn here.
    const GestureData drawn = data;
    const uint64_t drawnVersion = strokeListVersion_;
    const std::shared_ptr<Recognizer> rec = recognizer;
    int64_t size = static_cast<int64_t>(drawn.lines.size());
    // Tries all strokes first, then drops the oldest one each round: three strokes with minLines 1
    // are tried as the last 3, the last 2 and the last 1.
    while (size >= 1 && size >= minLines) {
        GestureData snapshot;
        snapshot.lines.assign(drawn.lines.end() - static_cast<std::ptrdiff_t>(size), drawn.lines.end());

        RecognitionResultPtr result;
        if (rec) {
            // A copy in either case, since snapshot must stay in screen points to replace data
            // after a success.
            GestureData input = fixedArea ? ToAreaSpace(snapshot) : snapshot;
            // The callback writes to a local of this routine, which stays alive while the routine
            // is suspended here.
            co_await rec->RecognizeAsync(
                std::move(input), [&result](const std::shared_ptr<RecognitionResult>& r) { result = r; }, !fixedArea);
        } else {
            eng::Log::Error(
                eng::Cat("DrawDetector on '", object().name(), "' has no recognizer: the drawing is not recognised"));
        }

        if (result && result->gesture && result->score.score() >= scoreToAccept) {
            // Raised before the version check below, so if a listener calls ClearLines, the
            // strokes stay cleared.
            OnRecognize.Raise(result);
            // Only while data still holds the strokes of this attempt; a stroke begun since stays.
            if (clearNotRecognizedLines && strokeListVersion_ == drawnVersion) {
                // Keeps just the recognised strokes: if the last 2 of 3 matched, the first
                // disappears from the screen.
                data = std::move(snapshot);
                ++strokeListVersion_;
                UpdateLines();
            }
            break;
        }
        // Raised for each failed attempt, so listeners can get several empty results before a
        // match.
        OnRecognize.Raise(RecognitionResult::Empty());
        --size;
    }
    co_await eng::NextFrame();
}

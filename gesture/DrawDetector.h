#pragma once
// Turns the player's drags on the pose screen's drawing area into strokes, shows them as lines
// while they are drawn, and at the end of each drag asks the recognizer, on a worker thread,
// whether the most recent strokes form an accepted gesture. Every outcome is raised on
// OnRecognize: the result when accepted, else RecognitionResult::Empty().

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "gesture/GestureData.h"
#include "gesture/RecognitionResult.h"

namespace eng {
class RectTransform;
class UILineRenderer;
struct UiLayout;
}  // namespace eng

class Recognizer;

// What a new stroke does when maxLines strokes are already held.
enum class RemoveStrategy : int32_t {
    RemoveOld = 0,  // drop the oldest stroke
    ClearAll = 1,   // drop all strokes
};

inline const char* ToString(RemoveStrategy strategy) {
    switch (strategy) {
        case RemoveStrategy::RemoveOld: return "RemoveOld";
        case RemoveStrategy::ClearAll: return "ClearAll";
    }
    return "";
}

// The drawing area's rectangle takes the pointer: begin drag, drag and end drag arrive here;
// a click does nothing.
class DrawDetector : public eng::Component, public eng::RaycastTarget, public eng::PointerDragTarget {
public:
    std::shared_ptr<Recognizer> recognizer;  // holds the templates; set in the scene
    eng::Ref<eng::UILineRenderer> line;      // the scene's stroke renderer; template for more
    std::vector<eng::Ref<eng::UILineRenderer>> lines;  // one per displayed stroke, line first
    float scoreToAccept = 0.8f;

private:
    int32_t minLines = 1;  // kept within 1 .. 10 by SetMinLines
    int32_t maxLines = 2;  // kept within 1 .. 10 by SetMaxLines

public:
    RemoveStrategy removeStrategy = RemoveStrategy::RemoveOld;
    bool clearNotRecognizedLines = false;  // after a success keep only the recognised strokes
    bool fixedArea = false;                // position and size inside the drawing area matter
    GestureData data;                      // strokes drawn so far, screen coordinates
    eng::Event<const RecognitionResultPtr&> OnRecognize;
    eng::Ref<eng::RectTransform> rectTransform;  // the drawing area; taken at start-up

    // --- Stroke capture (DrawDetector.cpp) ---
    bool AcceptsRaycast() const override { return true; }
    void Start() override;  // renderer set-up, lines, rectTransform
    int32_t MinLines() const { return minLines; }
    int32_t MaxLines() const { return maxLines; }
    void SetMinLines(int32_t value);
    void SetMaxLines(int32_t value);
    // Settings check: maxLines is raised to minLines when lower.
    void OnValidate();
    void OnBeginDrag(const eng::PointerEventData& e) override;
    void OnDrag(const eng::PointerEventData& e) override;
    void OnEndDrag(const eng::PointerEventData& e) override;  // starts the recognition routine
    void ClearLines();
    void UpdateLines();
    eng::Vector2 RealToLine(const eng::Vector2& screenPoint) const;

private:
    // --- Stroke capture helpers (DrawDetector.cpp) ---
    // The end of one drag: tries the most recent strokes, fewer each time, until one is accepted.
    eng::Routine EndDragRoutine(eng::Vector2 position);
    // Where the drawing area lies on the screen (the rectTransform, or the object's own layout
    // before start-up).
    eng::UiLayout AreaLayout() const;
    // lines starts with the template renderer, set up for unit-square points in one polyline.
    void PrepareLines();
    // The strokes mapped into the drawing area's unit square (flags kept).
    GestureData ToAreaSpace(const GestureData& strokes) const;

    // Counts changes to the list of strokes (a stroke begun, strokes cleared or dropped), so a
    // late success only trims the strokes when they are still the ones it recognised.
    uint64_t strokeListVersion_ = 0;
};

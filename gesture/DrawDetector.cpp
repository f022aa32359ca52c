#include "gesture/DrawDetector.h"

void DrawDetector::Start() {
    // Filled with the stroke-capture work.
}

void DrawDetector::SetMinLines(int32_t /*value*/) {
    // Filled with the stroke-capture work.
}

void DrawDetector::SetMaxLines(int32_t /*value*/) {
    // Filled with the stroke-capture work.
}

void DrawDetector::OnValidate() {
    // Filled with the stroke-capture work.
}

void DrawDetector::OnBeginDrag(const eng::PointerEventData& /*e*/) {
    // Filled with the stroke-capture work.
}

void DrawDetector::OnDrag(const eng::PointerEventData& /*e*/) {
    // Filled with the stroke-capture work.
}

void DrawDetector::OnEndDrag(const eng::PointerEventData& /*e*/) {
    // Filled with the stroke-capture work.
}

void DrawDetector::ClearLines() {
    // Filled with the stroke-capture work.
}

void DrawDetector::UpdateLines() {
    // Filled with the stroke-capture work.
}

eng::Vector2 DrawDetector::RealToLine(const eng::Vector2& /*screenPoint*/) const {
    // Filled with the stroke-capture work.
    return {};
}

eng::Routine DrawDetector::EndDragRoutine(eng::Vector2 /*position*/) {
    // Filled with the stroke-capture work.
    co_return;
}

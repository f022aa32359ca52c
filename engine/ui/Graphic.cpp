/*
 * Works out the values a front end needs to draw graphics: the tint after group fading, a label's
 * styled runs and a polyline's screen points. Labels parse lazily: the current text, base style
 * and markup flag are compared with those of the last parse, and the work is redone only when one
 * differs, so the public fields can be set freely. Tint and points are computed anew on each call.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace eng {

Vector4 Graphic::drawColor() const {
    Vector4 c = color;
    c.a *= EffectiveAlpha(object());
    return c;
}

const char* ToString(FillMethod method) {
    switch (method) {
        case FillMethod::Horizontal: return "Horizontal";
        case FillMethod::Vertical: return "Vertical";
        case FillMethod::Radial360: return "Radial360";
    }
    return "Unknown";
}

const char* ToString(HorizontalAlignment a) {
    switch (a) {
        case HorizontalAlignment::Left: return "Left";
        case HorizontalAlignment::Center: return "Center";
        case HorizontalAlignment::Right: return "Right";
    }
    return "Unknown";
}

const char* ToString(TextOverflow o) {
    switch (o) {
        case TextOverflow::Overflow: return "Overflow";
        case TextOverflow::Shrink: return "Shrink";
    }
    return "Unknown";
}

const char* ToString(VerticalAlignment a) {
    switch (a) {
        case VerticalAlignment::Top: return "Top";
        case VerticalAlignment::Middle: return "Middle";
        case VerticalAlignment::Bottom: return "Bottom";
    }
    return "Unknown";
}

TextStyle Label::baseStyle() const {
    TextStyle s;
    s.color = color;
    s.size = fontSize;
    s.bold = bold;
    s.italic = italic;
    return s;
}

const std::vector<TextRun>& Label::runs() const {
    const TextStyle style = baseStyle();
    // The caller gets a reference to the label's own vector, so a call after a change rewrites the
    // runs it still holds.
    if (cacheValid_ && cachedText_ == text && cachedStyle_ == style && cachedRich_ == richText) return runs_;
    if (richText) {
        runs_ = ParseRichText(text, style);
    } else {
        // Plain text: only line breaks are special.
        runs_.clear();
        size_t start = 0;
        // "a\n\nb" gives text a, two breaks and text b, as an empty stretch adds no text run.
        // After a trailing newline start equals the size; find then returns npos and the break
        // ends the loop.
        while (start <= text.size()) {
            size_t nl = text.find('\n', start);
            size_t end = nl == std::string::npos ? text.size() : nl;
            if (end > start) runs_.push_back(TextRun{TextRunKind::Text, text.substr(start, end - start), style, -1, {}});
            if (nl == std::string::npos) break;
            runs_.push_back(TextRun{TextRunKind::LineBreak, {}, style, -1, {}});
            start = nl + 1;
        }
    }
    cachedText_ = text;
    cachedStyle_ = style;
    cachedRich_ = richText;
    cacheValid_ = true;
    return runs_;
}

std::vector<Vector2> UILineRenderer::ScreenPoints() const {
    const UiLayout l = ComputeLayout(object());
    std::vector<Vector2> out;
    out.reserve(points.size());
    for (const Vector2& p : points) {
        // Scaling is per axis: (0.5, 0.5) in a 200 by 100 rectangle lies 100 and 50 units from
        // min.
        Vector2 local = relativeSize ? l.rect.min + p * l.rect.size() : l.rect.min + p;
        out.push_back(l.ToScreen(local));
    }
    return out;
}

}  // namespace eng

#pragma once
// Things the front end draws inside a RectTransform: images, labels and polylines.
// Pure data: nothing here draws.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RichText.h"

namespace eng {

class Graphic : public Component, public RaycastTarget {
public:
    Vector4 color{1.0f};
    bool raycastTarget = true;  // pointers hit it (and stop there)

    bool AcceptsRaycast() const override { return raycastTarget; }
    // color with its alpha multiplied by the canvas groups above.
    Vector4 drawColor() const;
    // Asks the front end to rebuild what it drew (it compares versions).
    void SetDirty() { ++version_; }
    uint64_t version() const { return version_; }

private:
    uint64_t version_ = 0;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };
const char* ToString(FillMethod method);

class Image : public Graphic {
public:
    CW_CLONEABLE(Image)

    // A plain image (no sprite, full fill) with a corner radius draws as a rounded rectangle;
    // with an outline width too, as a rounded frame that wide (canvas units both; the radius is
    // kept to half the shorter side). Sprites and partial fills ignore both.
    float cornerRadius = 0.0f;
    float outlineWidth = 0.0f;

    std::string sprite;              // sprite resource name; empty draws a plain rectangle
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;         // shown part, clamped to [0, 1] when used
    int fillOrigin = 0;              // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top;
                                     // Radial360: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;       // Radial360
    bool preserveAspect = false;

    float clampedFill() const { return Clamp01(fillAmount); }
};

enum class HorizontalAlignment { Left, Center, Right };
// What a label does with text larger than its rectangle: draw it anyway, or draw it smaller
// (wrapped first when the label wraps) until it fits.
enum class TextOverflow { Overflow, Shrink };
const char* ToString(TextOverflow o);
class TextMeasurer;
struct TextFit;
enum class VerticalAlignment { Top, Middle, Bottom };
const char* ToString(HorizontalAlignment a);
const char* ToString(VerticalAlignment a);

// A text label. With richText the markup of RichText.h styles the text; without it the
// text is shown as written (line breaks still break).
class Label : public Graphic {
public:
    CW_CLONEABLE(Label)
    Label() { raycastTarget = false; }  // labels let pointers through to what they sit on

    std::string text;
    float fontSize = 36.0f;
    bool bold = false;
    bool italic = false;
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    bool richText = true;
    bool wordWrap = true;
    TextOverflow overflow = TextOverflow::Overflow;
    float minFontScale = 0.5f;  // Shrink: the smallest share of fontSize it goes down to
    std::string spriteSet;  // the sprite set that <sprite> tags index

    TextStyle baseStyle() const;
    // Parsed runs of the current text and style (cached until they change).
    const std::vector<TextRun>& runs() const;
    // The text without markup.
    std::string displayText() const { return PlainText(runs()); }

private:
    friend TextFit FitLabelText(const Label& label, Vector2 boxPixels, float pixelsPerUnit, TextMeasurer& measure);
    // The scale FitLabelText chose last, and what it chose it for.
    struct FitMemo {
        std::string text;
        TextStyle style;
        Vector2 box{-1.0f};
        float pixelsPerUnit = 0.0f;
        const TextMeasurer* measurer = nullptr;
        TextOverflow overflow = TextOverflow::Overflow;
        float minFontScale = 0.0f;
        bool wordWrap = false;
        bool richText = false;
        float scale = 1.0f;
    };
    mutable FitMemo fitMemo_;
    mutable std::vector<TextRun> runs_;
    mutable std::string cachedText_;
    mutable TextStyle cachedStyle_;
    mutable bool cachedRich_ = true;
    mutable bool cacheValid_ = false;
};

enum class LineJoin { Bevel, Miter };

// A polyline through points inside its rectangle.
class UILineRenderer : public Graphic {
public:
    CW_CLONEABLE(UILineRenderer)
    UILineRenderer() { raycastTarget = false; }

    std::vector<Vector2> points;
    float thickness = 2.0f;      // canvas units
    bool relativeSize = false;   // points are fractions (0..1) of the rectangle; else local
                                 // units from the rectangle's bottom-left corner
    bool lineList = false;       // points pair up into separate segments; else one polyline
    bool lineCaps = false;
    LineJoin lineJoin = LineJoin::Bevel;

    void SetPoints(std::vector<Vector2> pts) {
        points = std::move(pts);
        SetDirty();
    }
    void ClearPoints() {
        points.clear();
        SetDirty();
    }
    // The points in screen pixels.
    std::vector<Vector2> ScreenPoints() const;
};

}  // namespace eng

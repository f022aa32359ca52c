#pragma once
// Lays styled runs of a label out in lines: word wrap inside a width, line heights from
// the fonts used, sprites inline. Pure arithmetic over a measurer, so it is tested without
// fonts or a window; the renderer aligns the lines and draws the pieces.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/RichText.h"

namespace render {

struct FontMetrics {
    float ascent = 0.0f;    // pixels above the baseline
    float descent = 0.0f;   // pixels below it (positive)
    float lineSkip = 0.0f;  // baseline to baseline
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual float Width(std::string_view text, int pixelSize, bool bold, bool italic) = 0;
    virtual FontMetrics Metrics(int pixelSize, bool bold, bool italic) = 0;
};

struct LaidPiece {
    eng::TextRunKind kind = eng::TextRunKind::Text;  // Text or Sprite
    std::string text;
    eng::TextStyle style;
    int pixelSize = 0;
    float x = 0.0f;      // from the line's left edge
    float width = 0.0f;
    int spriteIndex = -1;
    std::string spriteName;
};

struct LaidLine {
    std::vector<LaidPiece> pieces;
    float width = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
    float height = 0.0f;  // the largest line skip on it
    float top = 0.0f;     // from the block's top, growing downward
};

struct TextBlock {
    std::vector<LaidLine> lines;
    float width = 0.0f;
    float height = 0.0f;
};

// Font sizes in pixels are style sizes * pixelsPerUnit, rounded, at least 1.
int PixelSize(float styleSize, float pixelsPerUnit);

// maxWidth <= 0: no wrapping (only line breaks break). A word wider than the width gets a
// line of its own. Spaces at a wrap are dropped.
TextBlock LayoutText(const std::vector<eng::TextRun>& runs, float pixelsPerUnit, float maxWidth, TextMeasurer& measure);

}  // namespace render

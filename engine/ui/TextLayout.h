#pragma once
// Lays styled runs of a label out in lines: word wrap inside a width, line heights from the fonts
// used, sprites inline. Pure arithmetic over a TextMeasurer, so the headless game and the front
// end lay text out the same way: the front end measures with its real fonts, everything else
// with ApproxTextMeasurer, a deterministic stand-in with the advance widths of DejaVu Sans (the
// font the front end draws with). Main thread only.
//
//   eng::TextBlock b = eng::LayoutText(label.runs(), pixelsPerUnit, maxWidthPixels, eng::UiTextMeasurer());

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/RichText.h"

namespace eng {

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

// DejaVu Sans advance widths for printable ASCII (bold ones for bold), 0.62 em for any other
// character (a UTF-8 sequence counts once), no kerning; the font's ascent, descent and line skip.
class ApproxTextMeasurer : public TextMeasurer {
public:
    float Width(std::string_view text, int pixelSize, bool bold, bool italic) override;
    FontMetrics Metrics(int pixelSize, bool bold, bool italic) override;
};

// The measurer the UI measures with: the one installed (the front end installs its fonts while it
// is open), else a shared ApproxTextMeasurer.
TextMeasurer& UiTextMeasurer();
// Installs a measurer (not owned); none goes back to the approximation. Returns the previous one.
TextMeasurer* SetUiTextMeasurer(TextMeasurer* measurer);
// Whether the installed measurer is the approximation (headless).
bool UiTextMeasurerIsApproximate();

struct LaidPiece {
    TextRunKind kind = TextRunKind::Text;  // Text or Sprite
    std::string text;
    TextStyle style;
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
TextBlock LayoutText(const std::vector<TextRun>& runs, float pixelsPerUnit, float maxWidth, TextMeasurer& measure);

}  // namespace eng

/*
 * Breaks a list of text runs, sprites and line breaks into positioned pieces on lines. LayoutText
 * hands the runs in order to a Builder, which measures words through the TextMeasurer, collects
 * pieces on the current line and closes it when a word or sprite does not fit or a break is asked
 * for. Finish closes the last line and moves the block out, so a Builder serves one layout only.
 */
#include "render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace render {

using eng::TextRun;
using eng::TextRunKind;

int PixelSize(float styleSize, float pixelsPerUnit) {
    const float px = styleSize * pixelsPerUnit;
    if (!std::isfinite(px) || px < 1.0f) return 1;
    return static_cast<int>(std::min(1000.0f, std::round(px)));
}

namespace {

class Builder {
public:
    Builder(float ppu, float maxWidth, TextMeasurer& m) : ppu_(ppu), maxWidth_(maxWidth), m_(m) {}

    // Cuts the run into alternating stretches of spaces and non-spaces: "ab  cd" gives "ab", "  "
    // and "cd". Spaces do not start a wrap themselves; those before a wrapped word stay on the old
    // line, where Close trims them.
    void Text(const TextRun& run, size_t runIndex) {
        const int px = PixelSize(run.style.size, ppu_);
        const std::string& s = run.text;
        size_t i = 0;
        while (i < s.size()) {
            const bool space = s[i] == ' ';
            size_t j = i;
            while (j < s.size() && (s[j] == ' ') == space) ++j;
            const std::string_view token(s.data() + i, j - i);
            i = j;
            if (space) {
                if (afterWrap_) continue;
            } else {
                const float w = m_.Width(token, px, run.style.bold, run.style.italic);
                if (Wraps(w)) Break(px, run.style, true);
                afterWrap_ = false;
            }
            Append(run, runIndex, token, px);
        }
    }

    void Sprite(const TextRun& run, size_t runIndex) {
        const int px = PixelSize(run.style.size, ppu_);
        const float w = static_cast<float>(px);
        if (Wraps(w)) Break(px, run.style, true);
        afterWrap_ = false;
        LaidPiece p;
        p.kind = TextRunKind::Sprite;
        p.style = run.style;
        p.pixelSize = px;
        p.x = x_;
        p.width = w;
        p.spriteIndex = run.spriteIndex;
        p.spriteName = run.spriteName;
        line_.pieces.push_back(std::move(p));
        lastRun_ = runIndex;
        lastWasSprite_ = true;
        x_ += w;
    }

    void LineBreak(const TextRun& run) { Break(PixelSize(run.style.size, ppu_), run.style, false); }

    TextBlock Finish(const std::vector<TextRun>& runs) {
        // Text ending in a line break gets a final empty line, while no runs at all give a block
        // without lines.
        if (!line_.pieces.empty() || !block_.lines.empty()) {
            const eng::TextStyle style = runs.empty() ? eng::TextStyle() : runs.back().style;
            Close(PixelSize(style.size, ppu_), style);
        }
        for (const LaidLine& l : block_.lines) block_.width = std::max(block_.width, l.width);
        return std::move(block_);
    }

private:
    // Without the x_ > 0 test a word wider than maxWidth_ would leave an empty line before it.
    // With maxWidth_ 100 and x_ 80, a width of 20 fits and 21 wraps.
    bool Wraps(float w) const { return maxWidth_ > 0.0f && x_ > 0.0f && x_ + w > maxWidth_; }

    void Append(const TextRun& run, size_t runIndex, std::string_view token, int px) {
        if (!line_.pieces.empty() && !lastWasSprite_ && lastRun_ == runIndex) {
            LaidPiece& p = line_.pieces.back();
            p.text.append(token);
            // The whole piece is measured again rather than adding widths, since kerning can make
            // the joined text differ from the sum of its parts.
            p.width = m_.Width(p.text, px, run.style.bold, run.style.italic);
            x_ = p.x + p.width;
            return;
        }
        LaidPiece p;
        p.kind = TextRunKind::Text;
        p.text = std::string(token);
        p.style = run.style;
        p.pixelSize = px;
        p.x = x_;
        p.width = m_.Width(p.text, px, run.style.bold, run.style.italic);
        x_ += p.width;
        line_.pieces.push_back(std::move(p));
        lastRun_ = runIndex;
        lastWasSprite_ = false;
    }

    void Break(int px, const eng::TextStyle& style, bool wrap) {
        Close(px, style);
        afterWrap_ = wrap;
    }

    // Ends the current line: trailing spaces go, heights come from the fonts on it.
    void Close(int px, const eng::TextStyle& style) {
        while (!line_.pieces.empty()) {
            LaidPiece& p = line_.pieces.back();
            if (p.kind != TextRunKind::Text) break;
            const size_t end = p.text.find_last_not_of(' ');
            if (end == std::string::npos) {
                // A piece of spaces only is dropped and the one before it is looked at next; a
                // sprite or visible text ends the trimming.
                line_.pieces.pop_back();
                continue;
            }
            if (end + 1 != p.text.size()) {
                p.text.resize(end + 1);
                p.width = m_.Width(p.text, p.pixelSize, p.style.bold, p.style.italic);
            }
            break;
        }
        LaidLine& l = line_;
        l.width = l.pieces.empty() ? 0.0f : l.pieces.back().x + l.pieces.back().width;
        // An empty line still needs a height, taken from the style the caller passed in.
        if (l.pieces.empty()) {
            const FontMetrics fm = m_.Metrics(px, style.bold, style.italic);
            l.ascent = fm.ascent;
            l.descent = fm.descent;
            l.height = fm.lineSkip;
        }
        for (const LaidPiece& p : l.pieces) {
            const FontMetrics fm = m_.Metrics(p.pixelSize, p.style.bold, p.style.italic);
            l.ascent = std::max(l.ascent, fm.ascent);
            l.descent = std::max(l.descent, fm.descent);
            l.height = std::max(l.height, fm.lineSkip);
        }
        // Ascent and descent may come from different fonts: 20/4 with skip 25 beside 15/8 with
        // skip 24 needs 28, more than either skip.
        l.height = std::max(l.height, l.ascent + l.descent);
        l.top = block_.height;
        block_.height += l.height;
        block_.lines.push_back(std::move(line_));
        line_ = LaidLine();
        x_ = 0.0f;
        lastWasSprite_ = false;
        // No run has this index, so a run that goes on after a wrap starts a new piece.
        lastRun_ = static_cast<size_t>(-1);
    }

    // A maxWidth_ of 0 or less turns wrapping off.
    float ppu_, maxWidth_;
    TextMeasurer& m_;
    TextBlock block_;
    LaidLine line_;
    float x_ = 0.0f;
    bool afterWrap_ = false;
    bool lastWasSprite_ = false;
    size_t lastRun_ = static_cast<size_t>(-1);
};

}  // namespace

TextBlock LayoutText(const std::vector<TextRun>& runs, float pixelsPerUnit, float maxWidth, TextMeasurer& measure) {
    Builder b(pixelsPerUnit, maxWidth, measure);
    for (size_t i = 0; i < runs.size(); ++i) {
        const TextRun& r = runs[i];
        switch (r.kind) {
            case TextRunKind::Text: b.Text(r, i); break;
            case TextRunKind::Sprite: b.Sprite(r, i); break;
            case TextRunKind::LineBreak: b.LineBreak(r); break;
        }
    }
    return b.Finish(runs);
}

}  // namespace render

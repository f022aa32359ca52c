/*
 * Breaks styled runs into lines of positioned pieces, filling each line greedily. LayoutText feeds
 * the runs in order to a Builder, which keeps the open line and its pen position x_, closes the
 * line at a wrap or line break, and stacks it under the earlier ones. Finish closes the last line
 * and takes the widest as the block's width. All widths and heights come from the TextMeasurer
 * passed in; the approximate one below serves when no other is installed.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace eng {

int PixelSize(float styleSize, float pixelsPerUnit) {
    const float px = styleSize * pixelsPerUnit;
    // Catches NaN and infinity before the cast to int, which would be undefined for them. A size
    // of 36 at 0.5 pixels per unit gives 18; 0.4 pixels gives 1.
    if (!std::isfinite(px) || px < 1.0f) return 1;
    return static_cast<int>(std::min(1000.0f, std::round(px)));
}

namespace {

class Builder {
public:
    Builder(float ppu, float maxWidth, TextMeasurer& m) : ppu_(ppu), maxWidth_(maxWidth), m_(m) {}

    void Text(const TextRun& run, size_t runIndex) {
        const int px = PixelSize(run.style.size, ppu_);
        const std::string& s = run.text;
        size_t i = 0;
        // Cuts the run into alternating stretches of spaces and non-spaces. Only words and sprites
        // are tested for wrapping; spaces are added even past the edge, and Close trims them if
        // the next word wraps.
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
        // A sprite takes a square's width: as wide as its font's pixel size.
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
        // No runs give no lines, but a trailing line break still gets its empty last line: "a" and
        // a break make two lines.
        if (!line_.pieces.empty() || !block_.lines.empty()) {
            const TextStyle style = runs.empty() ? TextStyle() : runs.back().style;
            Close(PixelSize(style.size, ppu_), style);
        }
        for (const LaidLine& l : block_.lines) block_.width = std::max(block_.width, l.width);
        return std::move(block_);
    }

private:
    // x_ > 0 keeps an overlong word from wrapping forever or leaving an empty line: at the line's
    // start it is placed and sticks out. With a width of 100 and x_ at 60, a 40 pixel word still
    // fits and a 50 pixel one wraps.
    bool Wraps(float w) const { return maxWidth_ > 0.0f && x_ > 0.0f && x_ + w > maxWidth_; }

    void Append(const TextRun& run, size_t runIndex, std::string_view token, int px) {
        // A piece grows only within its own run and line, since it carries one style.
        if (!line_.pieces.empty() && !lastWasSprite_ && lastRun_ == runIndex) {
            LaidPiece& p = line_.pieces.back();
            p.text.append(token);
            // Measures the joined text rather than adding up token widths, so kerning across the
            // join counts with a measurer that has it.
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

    void Break(int px, const TextStyle& style, bool wrap) {
        Close(px, style);
        afterWrap_ = wrap;
    }

    // Ends the current line: trailing spaces go, heights come from the fonts on it.
    void Close(int px, const TextStyle& style) {
        // Trimming can cross pieces: with "Hi " followed by a piece of two spaces, the second is
        // removed and the first becomes "Hi". A sprite stops it.
        while (!line_.pieces.empty()) {
            LaidPiece& p = line_.pieces.back();
            if (p.kind != TextRunKind::Text) break;
            const size_t end = p.text.find_last_not_of(' ');
            if (end == std::string::npos) {
                line_.pieces.pop_back();
                continue;
            }
            if (end + 1 != p.text.size()) {
                p.text.resize(end + 1);
                // Measured again so that the line width taken below leaves out the trimmed spaces.
                p.width = m_.Width(p.text, p.pixelSize, p.style.bold, p.style.italic);
            }
            break;
        }
        LaidLine& l = line_;
        l.width = l.pieces.empty() ? 0.0f : l.pieces.back().x + l.pieces.back().width;
        // With no pieces left there is no font to take heights from, so the caller's size and
        // style give the empty line its height.
        if (l.pieces.empty()) {
            const FontMetrics fm = m_.Metrics(px, style.bold, style.italic);
            l.ascent = fm.ascent;
            l.descent = fm.descent;
            l.height = fm.lineSkip;
        }
        for (const LaidPiece& p : l.pieces) {
            // Sprites count here too, with the metrics of the font size they were given.
            const FontMetrics fm = m_.Metrics(p.pixelSize, p.style.bold, p.style.italic);
            l.ascent = std::max(l.ascent, fm.ascent);
            l.descent = std::max(l.descent, fm.descent);
            l.height = std::max(l.height, fm.lineSkip);
        }
        l.height = std::max(l.height, l.ascent + l.descent);
        // Taken before the height is added, so the first line's top is 0 and the next one starts
        // where it ends.
        l.top = block_.height;
        block_.height += l.height;
        block_.lines.push_back(std::move(line_));
        // The old line was moved from, so a new one replaces it. Resetting lastRun_ to an index no
        // run has makes a run that continues after a wrap start a new piece.
        line_ = LaidLine();
        x_ = 0.0f;
        lastWasSprite_ = false;
        lastRun_ = static_cast<size_t>(-1);
    }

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

// The run's index goes along so that Append can tell whether a token continues the last piece.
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

// ------------------------------------------------------------------ measuring without fonts

namespace {

// Advance widths of DejaVu Sans and DejaVu Sans Bold, thousandths of an em, for ' ' .. '~'.
constexpr std::array<uint16_t, 95> kRegular = {
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361, 318, 337,
    636, 636, 636, 636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531,
    1000, 684, 686, 698, 770, 632, 575, 775, 752, 295, 295, 656, 557, 863, 748, 787,
    603, 787, 695, 635, 611, 732, 684, 989, 685, 611, 685, 390, 337, 390, 838, 500,
    500, 613, 635, 550, 635, 615, 352, 635, 634, 278, 278, 579, 278, 974, 634, 612,
    635, 635, 411, 521, 392, 634, 592, 818, 592, 592, 525, 636, 337, 636, 838};
constexpr std::array<uint16_t, 95> kBold = {
    348, 456, 521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415, 380, 365,
    696, 696, 696, 696, 696, 696, 696, 696, 696, 696, 400, 400, 838, 838, 838, 580,
    1000, 774, 762, 734, 830, 683, 683, 821, 837, 372, 372, 775, 637, 995, 837, 850,
    733, 850, 770, 720, 682, 812, 774, 1103, 771, 724, 725, 457, 365, 457, 838, 500,
    500, 675, 716, 593, 716, 678, 435, 716, 712, 343, 343, 665, 343, 1042, 712, 687,
    716, 716, 493, 595, 478, 712, 652, 924, 645, 652, 582, 712, 365, 712, 838};
constexpr float kOtherWidth = 0.62f;
// Per pixel of font size: at 20 pixels the line skip is 23.3, just above ascent plus descent at
// 23.28, so the line skip sets the line height.
constexpr float kAscent = 0.929f, kDescent = 0.235f, kLineSkip = 1.165f;

ApproxTextMeasurer& SharedApproximation() {
    static ApproxTextMeasurer approx;
    return approx;
}

// Not owned, so an installed measurer must be replaced or reset to null before it is destroyed.
TextMeasurer* g_installed = nullptr;

}  // namespace

float ApproxTextMeasurer::Width(std::string_view text, int pixelSize, bool bold, bool /*italic*/) {
    const auto& table = bold ? kBold : kRegular;
    float ems = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 32 && c < 127) {
            // The tables start at the space, code 32. "Hi" in regular is 0.752 + 0.278 = 1.03 em,
            // or 20.6 pixels at size 20.
            ems += float(table[c - 32]) / 1000.0f;
        } else if ((c & 0xC0) != 0x80) {  // the first byte of any other character
            ems += kOtherWidth;
        }
    }
    return ems * float(pixelSize);
}

FontMetrics ApproxTextMeasurer::Metrics(int pixelSize, bool /*bold*/, bool /*italic*/) {
    const float px = float(pixelSize);
    return FontMetrics{kAscent * px, kDescent * px, kLineSkip * px};
}

TextMeasurer& UiTextMeasurer() { return g_installed ? *g_installed : SharedApproximation(); }

// Handing the result back to a later call restores the earlier state; null means the approximation
// was in use.
TextMeasurer* SetUiTextMeasurer(TextMeasurer* measurer) {
    TextMeasurer* previous = g_installed;
    g_installed = measurer;
    return previous;
}

bool UiTextMeasurerIsApproximate() { return g_installed == nullptr; }

}  // namespace eng

/*
 * Turns marked-up text into a flat list of styled runs. Parser::Run scans the text once from left
 * to right; Tag updates the stacks of open colours and sizes and the style counters, and each new
 * run takes a snapshot of them through Current. A tag that is unknown or has a bad value is no
 * error: it stays in the output as visible text. Parsing works on views into the caller's text,
 * and only what is stored in a run is copied.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <charconv>

namespace eng {
namespace {

// The cast matters because tolower is undefined for negative char values, which bytes of UTF-8
// text can be.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Strips one pair of matching quotes; the length check keeps a lone quote from pairing with
// itself.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<float> ParseFloat(std::string_view s) {
    if (s.empty()) return std::nullopt;
    float v = 0.0f;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up, so "12x" is refused instead of read as 12.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<int> ParseIndex(std::string_view s) {
    if (s.empty()) return std::nullopt;
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

// With base 40, "150%" gives 60, "2em" gives 80, "+10" gives 50, "-10" gives 30 and "24px" gives
// 24. The suffixes % and em are tested before the sign, so "+50%" is not a relative size and is
// refused.
std::optional<float> ParseSize(std::string_view v, float base) {
    v = Unquote(v);
    if (v.empty()) return std::nullopt;
    std::optional<float> size;
    if (v.back() == '%') {
        if (auto n = ParseFloat(v.substr(0, v.size() - 1))) size = base * *n / 100.0f;
    } else if (EndsWithNoCase(v, "em")) {
        if (auto n = ParseFloat(v.substr(0, v.size() - 2))) size = base * *n;
    } else if (v.front() == '+' || v.front() == '-') {
        // The sign is cut off first because from_chars does not accept a leading plus.
        if (auto n = ParseFloat(v.substr(1))) size = base + (v.front() == '+' ? *n : -*n);
    } else {
        if (EndsWithNoCase(v, "px")) v.remove_suffix(2);
        size = ParseFloat(v);
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!size || !(*size > 0.0f)) return std::nullopt;
    return size;
}

// "name=value" pieces of a tag, split at spaces outside quotes.
struct Attribute {
    // Both views point into the tag's text, so an Attribute must not outlive it.
    std::string_view name;
    std::string_view value;
    // Tells "size=" with an empty value from plain "size".
    bool hasValue = false;
};

// For example, sprite name="big star" tint=1 gives three pieces, the second with the value big
// star. A quote that is never closed takes in the rest of the tag.
std::vector<Attribute> SplitTag(std::string_view content) {
    std::vector<Attribute> out;
    size_t i = 0;
    while (i < content.size()) {
        while (i < content.size() && content[i] == ' ') ++i;
        if (i >= content.size()) break;
        size_t start = i;
        char quote = 0;
        while (i < content.size() && (quote || content[i] != ' ')) {
            if (quote && content[i] == quote)
                quote = 0;
            else if (!quote && (content[i] == '"' || content[i] == '\''))
                quote = content[i];
            ++i;
        }
        std::string_view piece = content.substr(start, i - start);
        Attribute a;
        size_t eq = piece.find('=');
        // Only the first equals sign splits, so a value may hold more of them.
        if (eq == std::string_view::npos) {
            a.name = piece;
        } else {
            a.name = piece.substr(0, eq);
            a.value = Unquote(piece.substr(eq + 1));
            a.hasValue = true;
        }
        out.push_back(a);
    }
    return out;
}

class Parser {
public:
    explicit Parser(const TextStyle& base) : base_(base) {}

    std::vector<TextRun> Run(std::string_view text) {
        size_t i = 0;
        while (i < text.size()) {
            char c = text[i];
            if (c == '\n') {
                AddBreak();
                ++i;
            } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                AddBreak();
                i += 2;
            } else if (c == '<') {
                size_t close = text.find('>', i + 1);
                size_t nextOpen = text.find('<', i + 1);
                // With another '<' before the next '>', this one cannot open a tag. In "a < b
                // <b>c</b>" the first '<' becomes text and the second still starts a tag.
                if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
                    AddText(text.substr(i, 1));  // a lone '<'
                    ++i;
                    continue;
                }
                std::string_view tag = text.substr(i, close - i + 1);
                // Tag gets the content without its brackets; when it refuses, the tag is shown
                // with them.
                if (!Tag(tag.substr(1, tag.size() - 2))) AddText(tag);
                i = close + 1;
            } else {
                // Searching from i + 1 takes at least one character, so a '\r' without '\n' goes
                // into the text and the loop still moves on.
                size_t end = text.find_first_of("<\n\r", i + 1);
                if (end == std::string_view::npos) end = text.size();
                AddText(text.substr(i, end - i));
                i = end;
            }
        }
        // Moves the result out, so a Parser serves for one Run.
        return std::move(runs_);
    }

private:
    // The innermost open colour and size win over the base. Bold, italic, underline and
    // strikethrough are joined with the base, so no closing tag can switch off a style the base
    // already has.
    TextStyle Current() const {
        TextStyle s = base_;
        if (!colors_.empty()) s.color = colors_.back();
        if (!sizes_.empty()) s.size = sizes_.back();
        s.bold = base_.bold || bold_ > 0;
        s.italic = base_.italic || italic_ > 0;
        s.underline = base_.underline || underline_ > 0;
        s.strikethrough = base_.strikethrough || strike_ > 0;
        return s;
    }

    void AddText(std::string_view t) {
        if (t.empty()) return;
        TextStyle s = Current();
        // Text of equal style joins the previous run, so a lone '<' does not split the words
        // around it: "a < b" is one run.
        if (!runs_.empty() && runs_.back().kind == TextRunKind::Text && runs_.back().style == s) {
            runs_.back().text.append(t);
            return;
        }
        TextRun r;
        r.text = std::string(t);
        r.style = s;
        runs_.push_back(std::move(r));
    }

    // Breaks are not merged, so two in a row keep the empty line between them.
    void AddBreak() {
        TextRun r;
        r.kind = TextRunKind::LineBreak;
        r.style = Current();
        runs_.push_back(std::move(r));
    }

    // Returns whether the name was this tag, opening or closing. Depth counts nesting: in
    // <b><b>x</b>y</b> the y is still bold. A closing tag with nothing open is swallowed without
    // effect. Each style has its own counter, so tags may close in any order.
    static bool Toggle(std::string_view name, std::string_view tag, int& depth) {
        if (EqualsNoCase(name, tag)) {
            ++depth;
            return true;
        }
        if (name.size() == tag.size() + 1 && name[0] == '/' && EqualsNoCase(name.substr(1), tag)) {
            if (depth > 0) --depth;
            return true;
        }
        return false;
    }

    // False when the tag is not ours: it is then shown as text.
    bool Tag(std::string_view content) {
        std::vector<Attribute> parts = SplitTag(content);
        // The empty test comes first, since front() on an empty view is undefined. A leading space
        // makes "< b>" plain text.
        if (parts.empty() || content.front() == ' ') return false;
        const Attribute& head = parts.front();
        if (EqualsNoCase(head.name, "sprite")) return Sprite(parts);
        // Past this point a tag is a single piece; only sprite takes further attributes.
        if (parts.size() != 1) return false;

        if (!head.hasValue) {
            std::string_view n = head.name;
            if (EqualsNoCase(n, "br")) {
                AddBreak();
                return true;
            }
            if (EqualsNoCase(n, "/color")) {
                if (!colors_.empty()) colors_.pop_back();
                return true;
            }
            if (EqualsNoCase(n, "/size")) {
                if (!sizes_.empty()) sizes_.pop_back();
                return true;
            }
            return Toggle(n, "b", bold_) || Toggle(n, "i", italic_) || Toggle(n, "u", underline_) ||
                   Toggle(n, "s", strike_);
        }
        if (EqualsNoCase(head.name, "color")) {
            auto c = ParseColor(head.value);
            // Returns before the push, so a refused colour leaves the stack as it was.
            if (!c) return false;
            colors_.push_back(*c);
            return true;
        }
        if (EqualsNoCase(head.name, "size")) {
            // Relative sizes count from the base, not from the enclosing tag: <size=50%> inside
            // another <size=50%> is still half the base size.
            auto s = ParseSize(head.value, base_.size);
            if (!s) return false;
            sizes_.push_back(*s);
            return true;
        }
        return false;
    }

    // The run is built aside and added only at the end, so a refused attribute leaves no half-made
    // sprite behind.
    bool Sprite(const std::vector<Attribute>& parts) {
        TextRun r;
        r.kind = TextRunKind::Sprite;
        r.style = Current();
        // An explicit colour wins over tint, in whichever order they come; tint=1 alone takes the
        // text colour at this place.
        bool chosen = false, tint = false;
        std::optional<Vector4> color;
        if (parts[0].hasValue) {
            auto index = ParseIndex(parts[0].value);
            if (!index) return false;
            r.spriteIndex = *index;
            chosen = true;
        }
        for (size_t i = 1; i < parts.size(); ++i) {
            const Attribute& a = parts[i];
            if (!a.hasValue) return false;
            if (EqualsNoCase(a.name, "index")) {
                auto index = ParseIndex(a.value);
                if (!index) return false;
                r.spriteIndex = *index;
                chosen = true;
            } else if (EqualsNoCase(a.name, "name")) {
                if (a.value.empty()) return false;
                r.spriteName = std::string(a.value);
                chosen = true;
            } else if (EqualsNoCase(a.name, "color")) {
                color = ParseColor(a.value);
                if (!color) return false;
            } else if (EqualsNoCase(a.name, "tint")) {
                if (a.value != "0" && a.value != "1") return false;
                tint = a.value == "1";
            } else {
                return false;
            }
        }
        // A sprite needs an index or a name; with only a colour or tint the tag is shown as text.
        if (!chosen) return false;
        // Sprites keep their own colours unless tinted.
        r.style.color = color ? *color : tint ? r.style.color : Vector4(1.0f);
        runs_.push_back(std::move(r));
        return true;
    }

    TextStyle base_;
    // Used as stacks: the last entry is the innermost open tag.
    std::vector<Vector4> colors_;
    std::vector<float> sizes_;
    int bold_ = 0, italic_ = 0, underline_ = 0, strike_ = 0;
    std::vector<TextRun> runs_;
};

}  // namespace

const char* ToString(TextRunKind kind) {
    switch (kind) {
        case TextRunKind::Text: return "Text";
        case TextRunKind::Sprite: return "Sprite";
        case TextRunKind::LineBreak: return "LineBreak";
    }
    return "Unknown";
}

// Each call has a fresh Parser, so tags left open do not carry over to the next text.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& baseStyle) {
    return Parser(baseStyle).Run(text);
}

// Sprites add nothing, and tags that were refused appear as written because they are text runs.
std::string PlainText(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& r : runs) {
        if (r.kind == TextRunKind::Text) out += r.text;
        if (r.kind == TextRunKind::LineBreak) out += '\n';
    }
    return out;
}

std::optional<Vector4> ParseColor(std::string_view value) {
    value = Unquote(value);
    if (!value.empty() && value[0] == '#') {
        std::string_view hex = value.substr(1);
        const size_t n = hex.size();
        if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
        // Alpha starts at 1 and keeps that value when only three channels are given.
        float ch[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const size_t per = (n == 3 || n == 4) ? 1 : 2;
        // Reads one channel per step, of one or two digits. "#F80" gives 15, 8 and 0, widened to
        // 255, 136 and 0; "#FF8000" gives 255, 128 and 0.
        for (size_t k = 0; k * per < n; ++k) {
            int v = 0;
            for (size_t j = 0; j < per; ++j) {
                int d = HexDigit(hex[k * per + j]);
                if (d < 0) return std::nullopt;
                v = v * 16 + d;
            }
            if (per == 1) v = v * 17;  // #F00 is #FF0000
            ch[k] = static_cast<float>(v) / 255.0f;
        }
        return Vector4(ch[0], ch[1], ch[2], ch[3]);
    }
    struct Named {
        const char* name;
        Vector4 color;
    };
    static const Named kNames[] = {
        {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
        {"green", {0.0f, 1.0f, 0.0f, 1.0f}},
        {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},
        {"white", {1.0f, 1.0f, 1.0f, 1.0f}},
        {"black", {0.0f, 0.0f, 0.0f, 1.0f}},
        {"yellow", {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}},
        {"orange", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
        {"purple", {160.0f / 255.0f, 32.0f / 255.0f, 240.0f / 255.0f, 1.0f}},
        {"grey", {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f}},
        {"gray", {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f}},
        {"lightblue", {173.0f / 255.0f, 216.0f / 255.0f, 230.0f / 255.0f, 1.0f}},
    };
    // Names match in any letter case, so "Red" is found; an unlisted name gives nullopt, and Tag
    // then shows the colour tag as text.
    for (const Named& n : kNames)
        if (EqualsNoCase(value, n.name)) return n.color;
    return std::nullopt;
}

}  // namespace eng

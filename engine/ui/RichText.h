#pragma once
// Rich-text markup of labels, parsed into styled runs the front end draws.
//
// Tags (names are case-insensitive, values may be quoted):
//   <color=green> <color=#RGB> <color=#RGBA> <color=#RRGGBB> <color=#RRGGBBAA> ... </color>
//   <size=24> <size=24px> <size=120%> <size=1.5em> <size=+4> <size=-4> ... </size>
//     (%, em and +/- are relative to the label's own font size)
//   <b> </b>  <i> </i>  <u> </u>  <s> </s> (strike-through)
//   <sprite=0> <sprite index=0> <sprite name=Coin> with optional color=... or tint=1
//   <br> and a new-line character: line breaks
// Each closing tag ends the latest open tag of its own kind, so kinds may overlap
// ("<size=120%><color=red>a</size></color>"); a closing tag with nothing open is dropped;
// tags never closed last to the end. Anything else between < and > (an unknown tag, a bad
// value) is shown as text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct TextStyle {
    Vector4 color{1.0f};  // RGBA 0..1
    float size = 36.0f;   // font size in canvas units
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool operator==(const TextStyle&) const = default;
};

enum class TextRunKind { Text, Sprite, LineBreak };
const char* ToString(TextRunKind kind);

struct TextRun {
    TextRunKind kind = TextRunKind::Text;
    std::string text;         // Text: never empty, never holds a line break
    TextStyle style;          // Sprite: color is the sprite's tint
    int spriteIndex = -1;     // Sprite chosen by index (-1: by name)
    std::string spriteName;   // Sprite chosen by name
    bool operator==(const TextRun&) const = default;
};

// Neighbouring text of the same style is one run.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& baseStyle);
// The text a reader sees: runs joined, line breaks as "\n", sprites left out.
std::string PlainText(const std::vector<TextRun>& runs);

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a name (red, green, blue, white, black,
// yellow, orange, purple, grey/gray, lightblue); none when not a colour.
std::optional<Vector4> ParseColor(std::string_view value);

}  // namespace eng

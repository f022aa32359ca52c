/*
 * Feeds markup strings to ParseRichText and compares the whole list of runs it returns, so that
 * text, style, sprite and the places where runs split are all checked together. Small builder
 * functions write the expected runs, starting from the same base style the parser is given. The
 * later tests cover what rests on those runs: flattening them to plain text, reading colour
 * values, and a Label whose runs must keep up with its fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Text.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

using namespace eng;

namespace {

// Takes channels from 0 to 255 and divides by 255: the alpha digit 8 in #0F08 doubles to 0x88,
// which is 136 and becomes about 0.533.
Vector4 Rgba(int r, int g, int b, int a = 255) { return Vector4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

const TextStyle kBase{};  // white, 36

// The style comes in by value and goes out changed, so these helpers nest: Struck(Colored(red)) is
// the base style in red with a line through it.
TextStyle Colored(Vector4 c, TextStyle s = kBase) {
    s.color = c;
    return s;
}
TextStyle Sized(float size, TextStyle s = kBase) {
    s.size = size;
    return s;
}
TextStyle Struck(TextStyle s = kBase) {
    s.strikethrough = true;
    return s;
}

// Index -1 and an empty name mark a run that has no sprite.
TextRun T(std::string text, TextStyle s = kBase) { return TextRun{TextRunKind::Text, std::move(text), s, -1, {}}; }
TextRun Br(TextStyle s = kBase) { return TextRun{TextRunKind::LineBreak, {}, s, -1, {}}; }
// The tint overwrites any colour in the style passed in, so a sprite expected in the text colour
// needs that colour as its tint. A sprite looked up by name has index -1.
TextRun Sprite(int index, std::string name, Vector4 tint = Vector4(1.0f), TextStyle s = kBase) {
    s.color = tint;
    return TextRun{TextRunKind::Sprite, {}, s, index, std::move(name)};
}

// Prints each field the builders set, so a failed comparison shows which one differs.
std::string Describe(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& r : runs) {
        out += Cat("[", ToString(r.kind), " '", r.text, "' size=", r.style.size, " rgba=", r.style.color.r, ",",
                   r.style.color.g, ",", r.style.color.b, ",", r.style.color.a, r.style.bold ? " b" : "",
                   r.style.italic ? " i" : "", r.style.underline ? " u" : "", r.style.strikethrough ? " s" : "",
                   " sprite=", r.spriteIndex, "/", r.spriteName, "] ");
    }
    return out;
}

struct Case {
    const char* name;
    std::string text;
    std::vector<TextRun> expected;
};

}  // namespace

TEST(RichText, ParsesEveryTagForm) {
    const Vector4 red = Rgba(255, 0, 0), green = Rgba(0, 255, 0), white = Rgba(255, 255, 255);
    const Vector4 trendPink = Rgba(0xED, 0x00, 0x8A);
    TextStyle bold = kBase, italic = kBase, under = kBase;
    bold.bold = true;
    italic.italic = true;
    under.underline = true;
    // Relative sizes count from the base of 36: 120% gives 43.2, +4 gives 40, -6 gives 30 and
    // 1.5em gives 54. A closer ends the latest open tag of its own kind, so size and colour may
    // overlap, and closing an inner colour brings back the outer one. A rejected tag stays as text
    // in the same run as its neighbours and leaves the style alone. A \r\n pair makes one break,
    // not two.
    const std::vector<Case> cases = {
        {"plain", "Hello", {T("Hello")}},
        {"empty", "", {}},
        {"named colour, never closed", "<color=green>PERFECT!", {T("PERFECT!", Colored(green))}},
        {"8-digit hex", "<color=#ADFF2FFF>GREAT", {T("GREAT", Colored(Rgba(0xAD, 0xFF, 0x2F)))}},
        {"6-digit hex", "<color=#EFBF2C>x", {T("x", Colored(Rgba(0xEF, 0xBF, 0x2C)))}},
        {"lower-case hex", "<color=#808080ff>WEARING</color>", {T("WEARING", Colored(Rgba(128, 128, 128)))}},
        {"3- and 4-digit hex", "<color=#F00>a<color=#0F08>b", {T("a", Colored(red)), T("b", Colored(Rgba(0, 255, 0, 0x88)))}},
        {"colour after text", "Coinz x12<color=red> (+0)", {T("Coinz x12"), T(" (+0)", Colored(red))}},
        {"strike-through",
         "<color=green>FREE</color> <color=red><s>1,500</s>",
         {T("FREE", Colored(green)), T(" "), T("1,500", Struck(Colored(red)))}},
        {"absolute size", "<color=white>First <size=24>3x", {T("First ", Colored(white)), T("3x", Sized(24))}},
        {"percent size and overlapping closers",
         "<size=120%><color=#FF6D64FF>Trends:</size></color><br>",
         {T("Trends:", Sized(36 * 1.2f, Colored(Rgba(0xFF, 0x6D, 0x64)))), Br()}},
        {"relative sizes", "<size=+4>a</size><size=-6>b</size><size=1.5em>c</size><size=24px>d",
         {T("a", Sized(40)), T("b", Sized(30)), T("c", Sized(54)), T("d", Sized(24))}},
        {"sprite by number", "16  <sprite=0>", {T("16  "), Sprite(0, "")}},
        {"sprite by index", "Earned 30  <sprite index=0>", {T("Earned 30  "), Sprite(0, "")}},
        {"sprite by name",
         "BUY <color=#FFDD7A>100</color> <sprite name=Coin>",
         {T("BUY "), T("100", Colored(Rgba(0xFF, 0xDD, 0x7A))), T(" "), Sprite(-1, "Coin")}},
        {"sprite with colour",
         "<sprite=0 color=#ED008AFF><color=#ED008AFF>Glam</color><br>",
         {Sprite(0, "", trendPink), T("Glam", Colored(trendPink)), Br()}},
        {"sprite tinted by the text colour", "<color=red><sprite=2 tint=1>", {Sprite(2, "", red, Colored(red))}},
        {"sprite takes the current size", "<size=10><sprite name=\"Coin\">", {Sprite(-1, "Coin", Vector4(1.0f), Sized(10))}},
        {"line breaks", "a<br>b\nc\r\nd", {T("a"), Br(), T("b"), Br(), T("c"), Br(), T("d")}},
        {"break keeps the style", "Your Best:\n<color=#EFBF2C><size=90>1,234",
         {T("Your Best:"), Br(), T("1,234", Sized(90, Colored(Rgba(0xEF, 0xBF, 0x2C))))}},
        {"same-kind nesting", "<color=red>a<color=blue>b</color>c</color>d",
         {T("a", Colored(red)), T("b", Colored(Rgba(0, 0, 255))), T("c", Colored(red)), T("d")}},
        {"same-kind nesting of sizes", "<size=20>a<size=30>b</size>c</size>d",
         {T("a", Sized(20)), T("b", Sized(30)), T("c", Sized(20)), T("d")}},
        {"bold, italic, underline", "<b>x</b><i>y</i><u>z</u>", {T("x", bold), T("y", italic), T("z", under)}},
        {"names are case-insensitive, values may be quoted", "<COLOR=\"Red\">x</Color>y", {T("x", Colored(red)), T("y")}},
        {"closers with nothing open are dropped", "</color>a</size></s></b>", {T("a")}},
        {"unknown tags are text", "<foo>bar</foo>", {T("<foo>bar</foo>")}},
        {"bad values are text", "<color=nope>x<size=abc>y<size=0>", {T("<color=nope>x<size=abc>y<size=0>")}},
        {"bad sprites are text", "<sprite><sprite=x><sprite=-1><sprite index=1 size=3>",
         {T("<sprite><sprite=x><sprite=-1><sprite index=1 size=3>")}},
        {"tags with stray parts are text", "<color=red x>a< b>", {T("<color=red x>a< b>")}},
        {"lone brackets", "a < b <color=red>c> d", {T("a < b "), T("c> d", Colored(red))}},
        {"unterminated tag", "x <color=red", {T("x <color=red")}},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after one fails; the case name in the
    // message tells which it was.
    for (const Case& c : cases) {
        std::vector<TextRun> got = ParseRichText(c.text, kBase);
        EXPECT_EQ(got, c.expected) << c.name << "\n got: " << Describe(got) << "\nwant: " << Describe(c.expected);
    }
}

// With a base size of 20, size=50% must give 10; a parser measuring from a fixed 36 would give 18.
TEST(RichText, BaseStyleIsTheStartAndTheReferenceForRelativeSizes) {
    TextStyle base;
    base.size = 20;
    base.color = Vector4(0, 0, 0, 1);
    base.bold = true;
    std::vector<TextRun> runs = ParseRichText("a<size=50%>b</b>c", base);
    // Stops the test here on a wrong count, since the lines below index both runs.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].style, base);
    EXPECT_EQ(runs[1].text, "bc");  // a closing </b> cannot undo the label's own bold
    EXPECT_FLOAT_EQ(runs[1].style.size, 10.0f);
    EXPECT_TRUE(runs[1].style.bold);
}

// A break turns into a newline and a sprite adds nothing, so the two spaces before the sprite stay
// at the end.
TEST(RichText, PlainTextDropsMarkup) {
    EXPECT_EQ(PlainText(ParseRichText("Your Best:\n<color=#EFBF2C><size=90>1,234  <sprite=0>", kBase)),
              "Your Best:\n1,234  ");
    // An unknown tag was parsed as text, so it is not dropped as markup.
    EXPECT_EQ(PlainText(ParseRichText("<foo>", kBase)), "<foo>");
}

TEST(RichText, ColorNamesAndHex) {
    EXPECT_EQ(ParseColor("#ADFF2FFF"), Rgba(0xAD, 0xFF, 0x2F));
    // The named yellow is 255, 235, 4, not the pure 255, 255, 0.
    EXPECT_EQ(ParseColor("yellow"), Rgba(255, 235, 4));
    // Five digits match none of the accepted lengths, which are 3, 4, 6 and 8.
    EXPECT_FALSE(ParseColor("#12345").has_value());
    EXPECT_FALSE(ParseColor("#GGGGGG").has_value());
    EXPECT_FALSE(ParseColor("").has_value());
}

TEST(LabelText, RunsFollowTextAndStyleAndPlainModeShowsTags) {
    Scene scene;
    Label* label = scene.CreateObject("label").AddComponent<Label>();
    label->text = "<color=red>Hi";
    label->fontSize = 20;
    ASSERT_EQ(label->runs().size(), 1u);
    EXPECT_FLOAT_EQ(label->runs()[0].style.size, 20.0f);
    label->text = "A<br>B";
    EXPECT_EQ(label->displayText(), "A\nB");
    label->color = Vector4(0, 0, 1, 1);
    // Only the colour changed since the runs were last read, so a label that rebuilt them on text
    // changes alone would fail here.
    EXPECT_EQ(label->runs()[0].style.color, Vector4(0, 0, 1, 1));
    label->richText = false;
    label->text = "<b>x</b>\ny";
    // With rich text off the tags stay as letters, but a newline still splits the runs. The
    // expected style comes from the label, as its size of 20 and blue colour differ from kBase.
    EXPECT_EQ(label->runs(), (std::vector<TextRun>{T("<b>x</b>", label->baseStyle()), Br(label->baseStyle()),
                                                   T("y", label->baseStyle())}));
    // Nothing above sets this, so it checks the default.
    EXPECT_FALSE(label->raycastTarget);
}

#pragma once
// Builders of UI pieces that screens are made of: screens, panels, texts, pictures, buttons,
// tabs, an icon beside a number, text-entry boxes and a readable column. Each makes its object(s)
// under a parent (a live object or a template), each with a RectTransform placed by an anchor
// point of the parent (eng::anchors), a position from it and a size, in canvas units. Looks come
// from a Palette and the text and button roles (UiStyle.h). Labels made here shrink a text that is
// too long for their rectangle (TextOverflow::Shrink), so nothing runs out of its box.
//
//   using namespace eng::ui;
//   eng::Object& root = Screen(scene, canvas, "MainMenu", eng::ModalBackdrop::Opaque, palette);
//   StyledText(scene, root, "Title", eng::anchors::kTop, {0, -200}, {900, 120}, "Catwalk", TextRole::Title, palette);
//   eng::Button& play = StyledButton(scene, root, "PlayButton", eng::anchors::kCenter, {0, 0}, {520, 140}, "PLAY",
//                                    ButtonRole::Primary, palette);
//
// Main thread only; call them while building (or between frames).

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Modal.h"
#include "engine/ui/UiStyle.h"

namespace eng {
class Button;
class Image;
class Label;
class Object;
class Scene;
class TextField;
}  // namespace eng

namespace eng::ui {

// --- screens and panels ---
// A modal screen: a root stretched over its parent (the canvas) carrying a Modal with the
// palette's backdrop (dim for Dim, backdrop for Opaque and Cover). Hidden screens are made with
// SetActive(false) by the caller.
Object& Screen(Scene& scene, Object& parent, const std::string& name, ModalBackdrop backdrop,
               const Palette& palette = Palette::Dark());
// A full-size panel (stretched over its parent), optionally with a plain background of the dark
// palette's panel colour, slightly see-through.
Object& Panel(Scene& scene, Object& parent, const std::string& name, bool background = false);
// A rounded card of a colour.
Image& RoundedPanel(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                    const Vector4& color, float cornerRadius = kPanelCornerRadius);
// A column stretched over the parent's height (inset top and bottom) and at most maxWidth wide,
// centred: a readable column on a wide screen, the whole width on a narrow one.
Object& Column(Scene& scene, Object& parent, const std::string& name, float maxWidth, float insetTop = 0.0f,
               float insetBottom = 0.0f);

// --- texts and pictures ---
// A text label at a point of the parent: centred both ways, white, shrunk to fit.
Label& Text(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
            const std::string& text = {}, float fontSize = 40.0f);
// The same with the size, weight and colour of a role (Button role texts use the palette's text).
Label& StyledText(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                  const std::string& text, TextRole role, const Palette& palette = Palette::Dark());
// A caption colour of a role: titles and bodies in the palette's text, captions muted.
Vector4 TextColor(TextRole role, const Palette& palette);
Image& Picture(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size);

// An icon beside a number: the icon square at the left end of the rectangle (as tall as it), the
// number's label filling the rest, left-aligned.
struct IconNumberParts {
    Object* root = nullptr;
    Image* icon = nullptr;
    Label* number = nullptr;
};
IconNumberParts IconNumber(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position,
                           Vector2 size, const std::string& sprite, const std::string& text = {}, float fontSize = 44.0f,
                           const Vector4& color = Vector4(1.0f));

// --- buttons ---
// A button with a rounded image and a caption child "Text": the primary look of the dark palette.
Button& ButtonWithText(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position,
                       Vector2 size, const std::string& caption);
Button& StyledButton(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                     const std::string& caption, ButtonRole role, const Palette& palette = Palette::Dark());
// Gives a button (made here) the look of a role: its image colour and its caption's colour and
// weight.
void SetButtonLook(Button& button, ButtonRole role, const Palette& palette = Palette::Dark());
// The caption label of a button made here (its child "Text"), or none.
Label* CaptionOf(const Button& button);

// Tabs: buttons of which one is selected at a time, drawn with the selected-tab look.
class TabGroup : public Component {
public:
    CW_CLONEABLE(TabGroup)

    std::vector<Ref<Button>> tabs;
    Palette palette = Palette::Dark();

    int selected() const { return selected_; }
    // Marks tab index selected (any other index: none) and the others not.
    void Select(int index);
    void RemapRefs(const CloneMap& map) override;

private:
    int selected_ = -1;
};

// Tags: the words of a text (split at commas and spaces, empty ones skipped) each on a rounded
// chip, in a row centred in its object's rectangle; chips that do not fit the width are left
// out. The text is source's (without its markup) when there is a source, else text; the row is
// rebuilt when it changes. Chips are "Tag<n>" with their label "Text"; with no tags the row
// shows emptyText instead (a muted "Empty" label), if any.
//   TagRow& trends = TagRowOn(scene, bar, "TrendTags", eng::anchors::kCenter, {0, -35}, {560, 56}, palette);
//   trends.source = Ref<Label>(&trendText);   // trendText itself can be disabled
class TagRow : public Component {
public:
    CW_CLONEABLE(TagRow)

    Ref<Label> source;
    std::string text;
    Palette palette = Palette::Dark();
    float fontSize = 30.0f;
    float gap = 12.0f;
    std::string emptyText;

    const std::vector<std::string>& tags() const { return tags_; }  // as last built
    void Update() override;
    void Rebuild();
    void RemapRefs(const CloneMap& map) override;

private:
    std::string currentText() const;
    std::string built_;
    bool everBuilt_ = false;
    std::vector<std::string> tags_;
};
TagRow& TagRowOn(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                 const Palette& palette = Palette::Dark());

// --- entering text ---
// A text-entry box: a rounded field-coloured image with a TextField and its label "Text".
TextField& TextEntry(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                     const std::string& placeholder, int maxLength, const Palette& palette = Palette::Dark());

}  // namespace eng::ui

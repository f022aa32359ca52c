/*
 * Each builder creates an object under a parent, adds its RectTransform, then hangs graphics on it
 * and returns the piece the caller will go on adjusting. Placed and CenteredLabel carry the common
 * steps, and builders override label settings afterwards where they differ. Buttons are styled by
 * looking their parts up again: SetButtonLook asks LookOf for the colours and finds the caption
 * through the child name "Text", and TabGroup restyles its tabs the same way. TagRow works over
 * time instead: Update compares the current text with the one last built, and Rebuild replaces the
 * chips when they differ.
 */
#include "engine/ui/UiBuild.h"

#include <utility>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextLayout.h"

namespace eng::ui {
namespace {

// The see-through plum of plain panels over the stage.
const Vector4 kPanelBackground(0.12f, 0.08f, 0.16f, 0.92f);

Object& Placed(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    Object& o = scene.CreateObject(name, &parent);
    o.AddComponent<RectTransform>()->Place(anchor, position, size);
    return o;
}

// Gives the defaults that labels here start from; IconNumber and TextEntry change the alignment
// and wrapping on the returned label. Shrinking stops at kMinFontScale, so a 40 unit text goes
// down to 18 at the least. The colour is not set here and stays the Label's own until a caller
// sets it.
Label& CenteredLabel(Object& o, const std::string& text, float fontSize) {
    auto* label = o.AddComponent<Label>();
    label->text = text;
    label->fontSize = fontSize;
    label->horizontalAlignment = HorizontalAlignment::Center;
    label->verticalAlignment = VerticalAlignment::Middle;
    label->overflow = TextOverflow::Shrink;
    label->minFontScale = kMinFontScale;
    return *label;
}

}  // namespace

Object& Screen(Scene& scene, Object& parent, const std::string& name, ModalBackdrop backdrop, const Palette& palette) {
    Object& o = scene.CreateObject(name, &parent);
    o.AddComponent<RectTransform>()->Stretch();
    auto* modal = o.AddComponent<Modal>();
    modal->backdrop = backdrop;
    // Dim is the one backdrop with the see-through colour; every other value takes the palette's
    // solid backdrop.
    modal->backdropColor = backdrop == ModalBackdrop::Dim ? palette.dim : palette.backdrop;
    modal->focusColor = palette.focus;
    return o;
}

Object& Panel(Scene& scene, Object& parent, const std::string& name, bool background) {
    Object& o = scene.CreateObject(name, &parent);
    o.AddComponent<RectTransform>()->Stretch();
    if (background) o.AddComponent<Image>()->color = kPanelBackground;
    return o;
}

Image& RoundedPanel(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                    const Vector4& color, float cornerRadius) {
    Image& image = *Placed(scene, parent, name, anchor, position, size).AddComponent<Image>();
    image.color = color;
    image.cornerRadius = cornerRadius;
    return image;
}

Object& Column(Scene& scene, Object& parent, const std::string& name, float maxWidth, float insetTop, float insetBottom) {
    Object& o = scene.CreateObject(name, &parent);
    auto* rt = o.AddComponent<RectTransform>();
    // Stretch takes the inset of the low corner (left, bottom) first and of the high corner
    // (right, top) second, so the bottom inset goes first although the parameters name the top one
    // first.
    rt->Stretch(Vector2(0.0f, insetBottom), Vector2(0.0f, insetTop));
    // Only the width is capped; the zero leaves the height free to follow the parent.
    rt->maxSize = Vector2(maxWidth, 0.0f);
    return o;
}

Label& Text(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
            const std::string& text, float fontSize) {
    return CenteredLabel(Placed(scene, parent, name, anchor, position, size), text, fontSize);
}

Vector4 TextColor(TextRole role, const Palette& palette) {
    return role == TextRole::Caption ? palette.mutedText : palette.text;
}

Label& StyledText(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                  const std::string& text, TextRole role, const Palette& palette) {
    Label& label = Text(scene, parent, name, anchor, position, size, text, FontSize(role));
    label.bold = IsBold(role);
    label.color = TextColor(role, palette);
    return label;
}

Image& Picture(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    return *Placed(scene, parent, name, anchor, position, size).AddComponent<Image>();
}

IconNumberParts IconNumber(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position,
                           Vector2 size, const std::string& sprite, const std::string& text, float fontSize,
                           const Vector4& color) {
    // With a size of {200, 50} the icon is 50 wide, the gap is 10, and the number gets the 140
    // units from 60 to the right end. The icon's width and the gap are worked out from size once,
    // so changing the root's height later does not move them along.
    IconNumberParts parts;
    Object& root = Placed(scene, parent, name, anchor, position, size);
    parts.root = &root;
    Object& icon = scene.CreateObject("Icon", &root);
    auto* iconRect = icon.AddComponent<RectTransform>();
    // Both anchors sit on the left edge and span the full height, so sizeDelta.x is the icon's
    // whole width while its zero y adds nothing to the parent's height.
    iconRect->anchorMin = Vector2(0.0f, 0.0f);
    iconRect->anchorMax = Vector2(0.0f, 1.0f);
    iconRect->pivot = Vector2(0.0f, 0.5f);
    iconRect->anchoredPosition = Vector2(0.0f);
    iconRect->sizeDelta = Vector2(size.y, 0.0f);
    parts.icon = icon.AddComponent<Image>();
    parts.icon->sprite = sprite;
    parts.icon->preserveAspect = true;
    parts.icon->raycastTarget = false;
    Object& number = scene.CreateObject("Number", &root);
    // The label starts a small gap after the icon.
    const float gap = size.y * 0.2f;
    number.AddComponent<RectTransform>()->Stretch(Vector2(size.y + gap, 0.0f), Vector2(0.0f));
    parts.number = &CenteredLabel(number, text, fontSize);
    parts.number->horizontalAlignment = HorizontalAlignment::Left;
    // A long number shrinks on its one line instead of breaking into two.
    parts.number->wordWrap = false;
    parts.number->color = color;
    return parts;
}

Button& ButtonWithText(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position,
                       Vector2 size, const std::string& caption) {
    return StyledButton(scene, parent, name, anchor, position, size, caption, ButtonRole::Primary, Palette::Dark());
}

Button& StyledButton(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                     const std::string& caption, ButtonRole role, const Palette& palette) {
    Object& o = Placed(scene, parent, name, anchor, position, size);
    o.AddComponent<Image>()->cornerRadius = ButtonCornerRadius(size.y);
    auto* button = o.AddComponent<Button>();
    Object& text = scene.CreateObject("Text", &o);
    // The caption keeps clear of the rounded ends.
    const float inset = ButtonCornerRadius(size.y) * 0.5f + 8.0f;
    text.AddComponent<RectTransform>()->Stretch(Vector2(inset, 4.0f), Vector2(inset, 4.0f));
    CenteredLabel(text, caption, FontSize(TextRole::Button));
    // Comes last because it looks up the image and the caption and skips what it does not find;
    // called earlier, it would leave the caption unstyled.
    SetButtonLook(*button, role, palette);
    return *button;
}

// Restyles a button in place, so it serves new buttons and later changes of role alike. The image
// and the caption are handled apart, and a button lacking one still gets the other. SetDirty
// follows the field writes to report the change to the graphic.
void SetButtonLook(Button& button, ButtonRole role, const Palette& palette) {
    const ButtonLook look = LookOf(role, palette);
    if (Image* image = button.object().GetComponent<Image>()) {
        image->color = look.fill;
        image->SetDirty();
    }
    if (Label* caption = CaptionOf(button)) {
        caption->color = look.text;
        caption->bold = look.bold;
        caption->SetDirty();
    }
}

// Finds the caption by name among the direct children only, so the name must stay the one
// StyledButton gives. Null when there is no such child or it carries no Label.
Label* CaptionOf(const Button& button) {
    Object* text = button.object().FindDirectChild("Text");
    return text ? text->GetComponent<Label>() : nullptr;
}

// An index out of range becomes -1, which equals no tab's index, so every tab gets the plain look:
// with three tabs, Select(2) picks the last and Select(3) picks none. Empty references are skipped
// but keep their index. Colours come from the group's own palette, so set that before selecting.
void TabGroup::Select(int index) {
    selected_ = index >= 0 && static_cast<size_t>(index) < tabs.size() ? index : -1;
    for (size_t i = 0; i < tabs.size(); ++i)
        if (Button* tab = tabs[i].get())
            SetButtonLook(*tab, static_cast<int>(i) == selected_ ? ButtonRole::SelectedTab : ButtonRole::Tab, palette);
}

// Passes each tab reference through the clone map, so that a cloned group can restyle its own
// buttons.
void TabGroup::RemapRefs(const CloneMap& map) {
    for (auto& tab : tabs) map.Remap(tab);
}

TagRow& TagRowOn(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                 const Palette& palette) {
    // The row has no chips yet; they come with the first Update or Rebuild, which leaves the
    // caller time to set source, text and sizes.
    auto* row = Placed(scene, parent, name, anchor, position, size).AddComponent<TagRow>();
    row->palette = palette;
    return *row;
}

// A live source wins even when it shows nothing; text counts only when the reference is empty.
std::string TagRow::currentText() const {
    if (const Label* label = source.get()) return label->displayText();
    return text;
}

void TagRow::Update() {
    // everBuilt_ is needed because built_ starts empty: a row whose text is empty too would
    // otherwise never build and never show emptyText. Only the text is compared, so after changing
    // the palette, font size, gap or emptyText call Rebuild directly.
    if (!everBuilt_ || currentText() != built_) Rebuild();
}

void TagRow::Rebuild() {
    everBuilt_ = true;
    built_ = currentText();
    tags_.clear();
    std::string word;
    // The added comma closes the last word. In "red, big" the comma stores "red", the space finds
    // an empty word and stores nothing, and the added comma stores "big".
    for (const char c : built_ + ",") {
        if (c == ',' || c == ' ') {
            if (!word.empty()) tags_.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // Every child goes, not just the chips, so nothing else should be parented to the row's
    // object.
    for (const auto& child : object().children()) scene().Destroy(child.get());

    // Chip widths in canvas units, measured the same way everywhere (the label shrinks the rest).
    RectTransform* own = object().GetComponent<RectTransform>();
    // Without a RectTransform the size is zero, and any chip with a positive width is left out.
    const Vector2 size = own ? own->rect().size() : Vector2(0.0f);
    const float pad = size.y * 0.45f;
    ApproxTextMeasurer measure;
    std::vector<float> widths;
    float total = 0.0f;
    for (const std::string& tag : tags_) {
        const float w = measure.Width(tag, static_cast<int>(fontSize), true, false) + 2.0f * pad;
        // The gap counts from the second chip on. With a width of 560, a gap of 12 and chips of
        // 200 each, the total goes 200, 412, and the third would make 624, so two stay. The loop
        // ends at the first chip that does not fit, even if a later one is shorter.
        if (total + (widths.empty() ? 0.0f : gap) + w > size.x) break;  // no room: left out
        total += (widths.empty() ? 0.0f : gap) + w;
        widths.push_back(w);
    }
    // Keeps tags_ and widths matched index by index, and makes tags() report only the words that
    // are shown.
    tags_.resize(widths.size());
    // Also reached when there were words but the first was already too wide.
    if (tags_.empty() && !emptyText.empty()) {
        Object& empty = Placed(scene(), object(), "Empty", anchors::kCenter, Vector2(0.0f), size);
        Label& l = CenteredLabel(empty, emptyText, fontSize);
        l.richText = false;
        l.color = palette.mutedText;
    }
    // x is the left edge of the next chip, measured from the row's centre. Widths of 100 and 80
    // with a gap of 12 total 192: x starts at -96, the chip centres land at -46 and 56, and the
    // row ends at 96.
    float x = -total * 0.5f;
    for (size_t i = 0; i < widths.size(); ++i) {
        Object& chip = Placed(scene(), object(), "Tag" + std::to_string(i), anchors::kCenter,
                              Vector2(x + widths[i] * 0.5f, 0.0f), Vector2(widths[i], size.y));
        Image& back = *chip.AddComponent<Image>();
        back.color = palette.selected;
        back.cornerRadius = size.y * 0.5f;
        back.raycastTarget = false;
        Object& label = scene().CreateObject("Text", &chip);
        // The chip was sized with a full pad on each side but the label is inset by half of one,
        // which leaves slack for a text wider than its approximate measure.
        label.AddComponent<RectTransform>()->Stretch(Vector2(pad * 0.5f, 2.0f), Vector2(pad * 0.5f, 2.0f));
        Label& l = CenteredLabel(label, tags_[i], fontSize);
        l.bold = true;
        l.richText = false;
        l.wordWrap = false;
        l.color = palette.selectedText;
        x += widths[i] + gap;
    }
}

void TagRow::RemapRefs(const CloneMap& map) { map.Remap(source); }

TextField& TextEntry(Scene& scene, Object& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                     const std::string& placeholder, int maxLength, const Palette& palette) {
    Object& o = Placed(scene, parent, name, anchor, position, size);
    Image& box = *o.AddComponent<Image>();
    box.color = palette.field;
    box.cornerRadius = kFieldCornerRadius;
    auto* field = o.AddComponent<TextField>();
    field->placeholder = placeholder;
    field->maxLength = maxLength;
    field->textColor = palette.fieldText;
    field->placeholderColor = palette.placeholder;
    Object& text = scene.CreateObject("Text", &o);
    text.AddComponent<RectTransform>()->Stretch(Vector2(24.0f, 4.0f), Vector2(24.0f, 4.0f));
    // The label starts out as the placeholder in the placeholder's colour, matching a field that
    // is still empty.
    Label& label = CenteredLabel(text, placeholder, FontSize(TextRole::Body));
    label.horizontalAlignment = HorizontalAlignment::Left;
    label.wordWrap = false;
    // Typed characters are shown as they are, not read as markup.
    label.richText = false;
    label.color = palette.placeholder;
    field->textLabel = Ref<Label>(&label);
    return *field;
}

}  // namespace eng::ui

/*
 * Shared building blocks for the menu screens. MenuBlock makes a centred block of fixed size and
 * attaches FitInParent, which keeps shrinking it to the parent's current space; IconButton and
 * BackButton add styled buttons, the latter also tying itself to the screen's modal.
 */
#include "ui/MenuWidgets.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuild.h"

// Takes the smaller of the two ratios of space to needed size, and never goes above 1. A block
// 1,380 tall needs 1,440 with a margin of 30 on both sides, so a parent 1,080 tall and wide enough
// gives a scale of 0.75.
void FitInParent::Fit() {
    const eng::Object* parent = object().parent();
    const auto* rect = object().GetComponent<eng::RectTransform>();
    if (!parent || !rect) return;
    const eng::Rect space = eng::ComputeLayout(*parent).rect;
    // sizeDelta is the block's unscaled size, so the scale set below does not feed back into the
    // next fit. This holds for a block of fixed size, not for a stretched one.
    const eng::Vector2 size = rect->sizeDelta + eng::Vector2(2.0f * margin);
    float scale = 1.0f;
    // A parent with no height or width yet is ignored; dividing it by the size would shrink the
    // block to nothing.
    if (space.height() > 0.0f && size.y > space.height()) scale = std::min(scale, space.height() / size.y);
    if (space.width() > 0.0f && size.x > space.width()) scale = std::min(scale, space.width() / size.x);
    // LateUpdate comes here repeatedly, so the scale is written only when it has changed.
    if (object().localScale().x != scale) object().SetLocalScale(eng::Vector3(scale, scale, 1.0f));
}

eng::Object& MenuBlock(eng::Scene& scene, eng::Object& parent, const std::string& name, eng::Vector2 size) {
    eng::Object& block = scene.CreateObject(name, &parent);
    block.AddComponent<eng::RectTransform>()->Place(eng::anchors::kCenter, eng::Vector2(0.0f), size);
    block.AddComponent<FitInParent>();
    return block;
}

IconButtonParts IconButton(eng::Scene& scene, eng::Object& parent, const std::string& name, eng::Vector2 anchor,
                           eng::Vector2 position, eng::Vector2 size, const std::string& sprite, const std::string& caption,
                           eng::ui::ButtonRole role, const eng::ui::Palette& palette) {
    IconButtonParts parts;
    parts.button = &eng::ui::StyledButton(scene, parent, name, anchor, position, size, caption, role, palette);
    eng::Object& button = parts.button->object();
    const float side = size.y * 0.62f;
    // The inset grows with the corner radius, which keeps the icon clear of the rounded end.
    const float inset = eng::ui::ButtonCornerRadius(size.y) * 0.5f + 14.0f;
    parts.icon = &eng::ui::Picture(scene, button, "Icon", eng::anchors::kLeft, eng::Vector2(inset, 0.0f), eng::Vector2(side));
    parts.icon->sprite = sprite;
    parts.icon->color = eng::ui::LookOf(role, palette).text;
    // The icon takes no pointer hits itself, leaving them to the button beneath.
    parts.icon->raycastTarget = false;
    parts.caption = eng::ui::CaptionOf(*parts.button);
    // Starts the caption 16 units after the icon, so that long text does not run under it.
    if (eng::Object* text = button.FindDirectChild("Text"))
        text->GetComponent<eng::RectTransform>()->Stretch(eng::Vector2(inset + side + 16.0f, 4.0f), eng::Vector2(inset, 4.0f));
    return parts;
}

eng::Button& BackButton(eng::Scene& scene, eng::Object& screenRoot, eng::Object& column, const eng::ui::Palette& palette,
                        float bottom, const std::string& caption) {
    eng::Button& back = eng::ui::StyledButton(scene, column, "BackButton", eng::anchors::kBottom, eng::Vector2(0.0f, bottom),
                                              eng::Vector2(460.0f, 120.0f), caption, eng::ui::ButtonRole::Secondary, palette);
    // A screen without a modal still gets the button, but no Escape key for it.
    if (auto* modal = screenRoot.GetComponent<eng::Modal>()) modal->cancelButton = eng::Ref<eng::Button>(&back);
    return back;
}

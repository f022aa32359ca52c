#pragma once
// Pieces the menu screens share, on the UI layer's builders (engine/ui/UiBuild.h): the block a
// screen's contents sit in, a button with an icon before its caption, and the BACK button that
// Escape presses.
//   IconButtonParts sound = IconButton(scene, column, "SoundButton", eng::anchors::kTop, {0, -600}, {800, 130},
//                                      "SoundOn", "Sound On", eng::ui::ButtonRole::Secondary, palette);
//   BackButton(scene, root, column, palette);
// Main thread only; call them while building.

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiStyle.h"

namespace eng {
class Button;
class Image;
class Label;
class Object;
class Scene;
}  // namespace eng

// Keeps a block of fixed size inside its parent: drawn smaller (about its centre) when the parent
// is shorter or narrower than the block and its margin, as a landscape window's canvas is.
class FitInParent : public eng::Component {
public:
    float margin = 30.0f;  // canvas units kept free around the block
    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }
    void Fit();
};

// A screen's contents: a block of that size (canvas units) in the middle of parent, drawn smaller
// where the screen is too short for it. Its children are placed from its top (eng::anchors::kTop).
eng::Object& MenuBlock(eng::Scene& scene, eng::Object& parent, const std::string& name, eng::Vector2 size);

struct IconButtonParts {
    eng::Button* button = nullptr;
    eng::Image* icon = nullptr;     // child "Icon", a square at the left end
    eng::Label* caption = nullptr;  // child "Text", the rest of the button
};

IconButtonParts IconButton(eng::Scene& scene, eng::Object& parent, const std::string& name, eng::Vector2 anchor,
                           eng::Vector2 position, eng::Vector2 size, const std::string& sprite, const std::string& caption,
                           eng::ui::ButtonRole role, const eng::ui::Palette& palette);

// "BackButton" at the bottom of column (a MenuBlock), pressed by Escape on screenRoot's modal.
eng::Button& BackButton(eng::Scene& scene, eng::Object& screenRoot, eng::Object& column, const eng::ui::Palette& palette,
                        float bottom = 0.0f, const std::string& caption = "BACK");

#pragma once
// Pieces the menu screens share, on the UI layer's builders (engine/ui/UiBuild.h): a button with
// an icon before its caption, and the BACK button that Escape presses.
//   IconButtonParts sound = IconButton(scene, column, "SoundButton", eng::anchors::kTop, {0, -600}, {800, 130},
//                                      "SoundOn", "Sound On", eng::ui::ButtonRole::Secondary, palette);
//   BackButton(scene, root, column, palette);
// Main thread only; call them while building.

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/UiStyle.h"

namespace eng {
class Button;
class Image;
class Label;
class Object;
class Scene;
}  // namespace eng

struct IconButtonParts {
    eng::Button* button = nullptr;
    eng::Image* icon = nullptr;     // child "Icon", a square at the left end
    eng::Label* caption = nullptr;  // child "Text", the rest of the button
};

IconButtonParts IconButton(eng::Scene& scene, eng::Object& parent, const std::string& name, eng::Vector2 anchor,
                           eng::Vector2 position, eng::Vector2 size, const std::string& sprite, const std::string& caption,
                           eng::ui::ButtonRole role, const eng::ui::Palette& palette);

// "BackButton" at the bottom of column, pressed by Escape on screenRoot's modal.
eng::Button& BackButton(eng::Scene& scene, eng::Object& screenRoot, eng::Object& column, const eng::ui::Palette& palette,
                        const std::string& caption = "BACK");

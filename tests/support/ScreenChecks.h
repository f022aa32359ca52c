#pragma once
// What a player would see laid out wrongly on the screens on show: a text that runs out of its
// box, a text or button outside the window (a list's rows scroll inside its mask, which is checked
// instead), two buttons on top of each other. One line each; none when the screen reads well.
//
//   for (const std::string& p : LayoutProblems(fx.scene())) ADD_FAILURE() << p;
//
// Measured with eng::UiTextMeasurer(): the front end's fonts while a window is open, else the
// headless approximation.

#include <string>
#include <vector>

namespace eng {
class Object;
class Scene;
}  // namespace eng

std::vector<std::string> LayoutProblems(const eng::Scene& scene);

// "Canvas/LevelSelect/Cities/LocationButton0"
std::string UiPathOf(const eng::Object& obj);

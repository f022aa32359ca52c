#pragma once
// The login screen of a first launch: the game's name and a START button, which calls
// GameController.LoginMenuButtonPressed (on to the character select).

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Object;
class Scene;
}  // namespace eng

class GameController;

class LoginMenuGUI : public eng::Component {
public:
    eng::Ref<GameController> gameCont;  // required: START does nothing without it

    // The screen ("LoginMenu": "Title", "Tagline", "LoginButton"), hidden, under parent.
    static LoginMenuGUI& Build(eng::Scene& scene, eng::Object& parent);
};

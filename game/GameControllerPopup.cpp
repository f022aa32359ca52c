#include "game/GameController.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

void GameController::DoPopup(PopupWindowGUI::PopupWindowMode mode, const std::string& title, const std::string& message, PopupCallback callback) {
    eng::Object* canvas = mainCanvas.get();
    eng::Object* popupTmpl = popupTemplate.get();
    if (!canvas || !popupTmpl) {
        eng::Log::Error("DoPopup: no " + std::string(popupTmpl ? "main canvas" : "popup template") + "; popup \"" + title +
                        "\" not shown");
        return;
    }
    // Last child of the canvas, so it is drawn and hit over everything already there.
    eng::Object& copy = scene().Instantiate(*popupTmpl, canvas, canvas->position(), canvas->rotation());
    PopupWindowGUI* popup = copy.GetComponent<PopupWindowGUI>();
    if (!popup) {
        eng::Log::Error("DoPopup: the popup template has no PopupWindowGUI; popup \"" + title + "\" not shown");
        scene().Destroy(&copy);
        return;
    }
    popup->Initialize(mode, title, message, std::move(callback));
}

void GameController::DoDebugPopup(PopupWindowGUI::PopupWindowMode /*mode*/, const std::string& /*title*/, const std::string& /*message*/, PopupCallback /*callback*/) {
    // Debug reports stay in the log their callers already wrote; players never see them.
}

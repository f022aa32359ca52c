#pragma once
// Held for an iOS build; nothing in this build uses it beyond finding the game controller.

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class GameController;

class iOSController : public eng::Component {
public:
    eng::Ref<GameController> gameCont;  // found at creation on the same object
    bool init = false;
    bool purchasePending = false;
    std::string itemBoughtId;

    // --- Effect components (iOSController.cpp) ---
    void Awake() override;
    void RateUs();
    void IOSRate();
};

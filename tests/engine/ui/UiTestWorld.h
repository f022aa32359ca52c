#pragma once
// A 1000 x 1000 screen with one canvas at scale 1, an EventSystem and fixed 1/60 s frames, for
// the UI layer's tests: rectangles are given in pixels from the bottom-left corner.

#include <string>

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

struct UiWorld {
    eng::Scene scene;
    eng::Input input{scene};
    eng::EventSystem events{scene, input};
    eng::Object* canvas = nullptr;

    UiWorld() {
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        input.SetScreenSize(1000, 1000);
        canvas = AddCanvas("Canvas", 0);
    }
    eng::Object* AddCanvas(const char* name, int order) {
        eng::Object& c = scene.CreateObject(name);
        c.AddComponent<eng::Canvas>()->sortingOrder = order;
        c.AddComponent<eng::CanvasScaler>()->uiScaleMode = eng::ScaleMode::ConstantPixelSize;
        return &c;
    }
    eng::Object& Box(const std::string& name, eng::Object* parent, float x, float y, float w, float h) {
        eng::Object& o = scene.CreateObject(name, parent ? parent : canvas);
        o.AddComponent<eng::RectTransform>()->Place({0, 0}, {x, y}, {w, h});
        return o;
    }
    // A button with an image: counts its clicks in *clicks when given.
    eng::Button& AddButton(const std::string& name, eng::Object* parent, float x, float y, float w = 100, float h = 100,
                           int* clicks = nullptr) {
        eng::Object& o = Box(name, parent, x, y, w, h);
        o.AddComponent<eng::Image>();
        eng::Button& b = *o.AddComponent<eng::Button>();
        if (clicks) b.onClick += [clicks] { ++*clicks; };
        return b;
    }
    // A screen stretched over the canvas (or parent) with a Modal of that backdrop.
    eng::Modal& AddModal(const std::string& name, eng::ModalBackdrop backdrop, eng::Object* parent = nullptr) {
        eng::Object& o = scene.CreateObject(name, parent ? parent : canvas);
        o.AddComponent<eng::RectTransform>()->Stretch();
        eng::Modal& m = *o.AddComponent<eng::Modal>();
        m.backdrop = backdrop;
        return m;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) scene.Step();
    }
    // A finger goes down and up at one point, as a player taps.
    void Tap(eng::Vector2 at) {
        input.InjectTouch(0, eng::TouchPhase::Began, at);
        Step();
        input.InjectTouch(0, eng::TouchPhase::Ended, at);
        Step();
    }
    void TapOn(const eng::Object& o) { Tap(eng::ScreenRectOf(o).center()); }
    void Key(eng::Key k) {
        input.InjectKey(k, true);
        Step();
        input.InjectKey(k, false);
        Step();
    }
    void Type(const std::string& text) {
        input.InjectText(text);
        Step();
    }
};

}  // namespace uitest

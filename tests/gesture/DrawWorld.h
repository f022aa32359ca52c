#pragma once
// A pose screen's drawing area in a running scene: a 1000 x 1000 screen, a canvas at scale 1,
// the area at (100, 100) .. (900, 900) with the stroke renderer stretched inside it, the
// DrawDetector on the area, a real EventSystem and injected touches.

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "gesture/DrawDetector.h"
#include "gesture/Recognizer.h"

struct DrawWorld {
    eng::Scene scene;
    eng::Input input{scene};
    eng::EventSystem events{scene, input};
    eng::Object* area = nullptr;
    eng::UILineRenderer* line = nullptr;
    DrawDetector* detector = nullptr;
    std::shared_ptr<Recognizer> recognizer = std::make_shared<Recognizer>();
    std::vector<RecognitionResultPtr> results;
    std::vector<std::thread::id> resultThreads;

    static constexpr float kAreaMin = 100.0f, kAreaSize = 800.0f;

    // configure runs before the detector's start-up (the scene's settings).
    template <typename Configure>
    explicit DrawWorld(Configure configure) {
        Build();
        configure(*detector);
        scene.Step();
    }
    DrawWorld() : DrawWorld([](DrawDetector&) {}) {}

    void Build() {
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        input.SetScreenSize(1000, 1000);
        eng::Object& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<eng::Canvas>();
        canvas.AddComponent<eng::CanvasScaler>()->uiScaleMode = eng::ScaleMode::ConstantPixelSize;
        area = &scene.CreateObject("DrawArea", &canvas);
        area->AddComponent<eng::RectTransform>()->Place({0, 0}, {kAreaMin, kAreaMin}, {kAreaSize, kAreaSize});
        eng::Object& lineObject = scene.CreateObject("Line", area);
        lineObject.AddComponent<eng::RectTransform>()->Stretch();
        line = lineObject.AddComponent<eng::UILineRenderer>();
        detector = area->AddComponent<DrawDetector>();
        detector->line = eng::Ref<eng::UILineRenderer>(line);
        detector->recognizer = recognizer;
        detector->OnRecognize += [this](const RecognitionResultPtr& r) {
            results.push_back(r);
            resultThreads.push_back(std::this_thread::get_id());
        };
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step();
    }
    void Touch(eng::TouchPhase phase, eng::Vector2 p) {
        input.InjectTouch(0, phase, p);
        Step();
    }
    // Finger down on the first point, one move per frame through the rest, up on the last.
    void Press(const std::vector<eng::Vector2>& stroke) {
        Touch(eng::TouchPhase::Began, stroke.front());
        for (size_t i = 1; i < stroke.size(); ++i) Touch(eng::TouchPhase::Moved, stroke[i]);
    }
    void Release(eng::Vector2 p) { Touch(eng::TouchPhase::Ended, p); }
    void Draw(const std::vector<eng::Vector2>& stroke) {
        Press(stroke);
        Release(stroke.back());
    }
    // Steps frames (with a little real time for the workers) until no recognition is running.
    void Settle() {
        for (int i = 0; i < 20000 && scene.routines().Count() > 0; ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    void DrawAndSettle(const std::vector<eng::Vector2>& stroke) {
        Draw(stroke);
        Settle();
    }
    // The renderers' points, one list per renderer.
    std::vector<std::vector<eng::Vector2>> Shown() const {
        std::vector<std::vector<eng::Vector2>> out;
        for (const auto& r : detector->lines) out.push_back(r ? r->points : std::vector<eng::Vector2>{});
        return out;
    }
};

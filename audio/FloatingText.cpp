#include "audio/FloatingText.h"

#include <algorithm>

#include "audio/Autodestruct.h"
#include "engine/core/Time.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {
void SetAlpha(eng::Object& o, float alpha) {
    if (auto* group = o.GetComponent<eng::CanvasGroup>()) group->alpha = alpha;
}
}  // namespace

void FloatingText::Awake() {
    // Its first frame would draw it wherever the template's rect sits.
    SetAlpha(object(), 0.0f);
}

void FloatingText::LateUpdate() {
    const float dt = time().deltaTime;
    age_ += dt;
    eng::Object& self = object();
    self.Translate(eng::Vector3(0.0f, riseSpeed * dt, 0.0f));

    const eng::Camera* cam = camera.get();
    if (!cam || !cam->isActiveAndEnabled()) cam = scene().FindFirstOfType<eng::Camera>();
    auto* rect = self.GetComponent<eng::RectTransform>();
    if (!cam || !rect) return;
    const eng::Vector2 screen = eng::Canvas::ScreenSizeOf(&scene());
    const eng::Vector3 p = cam->WorldToScreenPoint(self.position(), screen.x, screen.y);
    if (p.z <= 0.0f) {  // behind the camera
        SetAlpha(self, 0.0f);
        return;
    }
    rect->SetPivotScreenPosition(eng::Vector2(p.x, p.y));
    const float left = lifetime - age_;
    SetAlpha(self, fadeTime > 0.0f ? std::clamp(left / fadeTime, 0.0f, 1.0f) : 1.0f);
}

eng::Object& FloatingText::BuildTemplate(eng::Scene& scene, eng::Camera* camera, float lifetime) {
    eng::Object& root = scene.CreateTemplate("FeedbackText");
    root.AddComponent<eng::RectTransform>()->Place(eng::Vector2(0.5f), eng::Vector2(0.0f),
                                                   eng::Vector2(640.0f, 120.0f));
    root.AddComponent<eng::CanvasGroup>()->blocksRaycasts = false;
    auto* floating = root.AddComponent<FloatingText>();
    floating->camera = eng::Ref<eng::Camera>(camera);
    floating->lifetime = lifetime;
    root.AddComponent<Autodestruct>()->destructTime = lifetime;

    eng::Object& text = scene.CreateTemplateChild("Text", root);
    text.AddComponent<eng::RectTransform>()->Stretch();
    auto* label = text.AddComponent<eng::Label>();
    label->fontSize = 64.0f;
    label->bold = true;
    label->horizontalAlignment = eng::HorizontalAlignment::Center;
    label->verticalAlignment = eng::VerticalAlignment::Middle;
    label->wordWrap = false;
    return root;
}

#include "audio/FloatingText.h"

#include <algorithm>
#include <vector>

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

const eng::Camera* FloatingText::Camera() const {
    const eng::Camera* cam = camera.get();
    if (!cam || !cam->isActiveAndEnabled()) cam = scene().FindFirstOfType<eng::Camera>();
    return cam;
}

void FloatingText::LateUpdate() {
    const float dt = time().deltaTime;
    age_ += dt;
    object().Translate(eng::Vector3(0.0f, riseSpeed * dt, 0.0f));
    if (laidOutFrame_ != time().frameCount) LayOutStack();
    const float left = lifetime - age_;
    if (shown_.width() > 0.0f) SetAlpha(object(), fadeTime > 0.0f ? std::clamp(left / fadeTime, 0.0f, 1.0f) : 1.0f);
}

void FloatingText::Stack(std::vector<Slot>& slots, eng::Vector2 screen, float top, float gap) {
    float floor = -1e30f;  // the top of the text below (the newer one)
    for (Slot& s : slots) {
        const eng::Vector2 half = s.size * 0.5f;
        eng::Vector2 c = s.wanted;
        // Inside the screen from side to side; a text wider than the screen is centred.
        c.x = half.x * 2.0f >= screen.x ? screen.x * 0.5f : std::clamp(c.x, half.x, screen.x - half.x);
        c.y = std::max(c.y, half.y);
        c.y = std::max(c.y, floor + gap + half.y);
        s.fits = c.y + half.y <= top;
        if (!s.fits) c.y = std::max(half.y, top - half.y);
        s.centre = c;
        floor = c.y + half.y;
    }
}

void FloatingText::LayOutStack() {
    eng::Object* parent = object().parent();
    std::vector<FloatingText*> texts;
    if (parent) {
        for (const auto& child : parent->children())
            if (!child->IsDestroyed() && child->activeInHierarchy())
                if (auto* t = child->GetComponent<FloatingText>()) texts.push_back(t);
    } else {
        texts.push_back(this);
    }
    std::reverse(texts.begin(), texts.end());  // newest first: copies join as the last child
    const eng::Vector2 screen = eng::Canvas::ScreenSizeOf(&scene());
    // The parent's layout once for the whole stack; each text's is one step down from it.
    const eng::UiLayout parentLayout = parent ? eng::ComputeLayout(*parent) : eng::UiLayout();
    struct Placed {
        FloatingText* text;
        eng::RectTransform* rect;
        eng::Vector2 origin;  // where the text's pivot is now
        eng::Vector2 pivot;   // where it stands over its point
        eng::Rect shown;     // its rectangle there
    };
    std::vector<Slot> slots;
    std::vector<Placed> placed;
    for (FloatingText* t : texts) {
        t->laidOutFrame_ = time().frameCount;
        t->shown_ = eng::Rect();
        const eng::Camera* cam = t->Camera();
        auto* rect = t->object().GetComponent<eng::RectTransform>();
        if (!cam || !rect) continue;
        const eng::Vector3 p = cam->WorldToScreenPoint(t->object().position(), screen.x, screen.y);
        if (p.z <= 0.0f) {  // behind the camera
            SetAlpha(t->object(), 0.0f);
            continue;
        }
        const eng::UiLayout layout = parent ? eng::ChildLayout(parentLayout, t->object()) : rect->layout();
        const eng::Vector2 pivot(p.x, p.y);
        const eng::Vector2 move = pivot - layout.origin;
        eng::Rect r = layout.screenRect();
        r.min += move;
        r.max += move;
        Slot s;
        s.wanted = r.center();
        s.size = r.size();
        slots.push_back(s);
        placed.push_back({t, rect, layout.origin, pivot, r});
    }
    Stack(slots, screen, screen.y * (1.0f - std::clamp(topMargin, 0.0f, 0.9f)), gap);
    for (size_t i = 0; i < placed.size(); ++i) {
        Placed& t = placed[i];
        const eng::Vector2 shift = slots[i].centre - slots[i].wanted;
        const eng::Vector2 to = t.pivot + shift;
        if (parent)  // the same as SetPivotScreenPosition, without working out the parent again
            t.rect->anchoredPosition += parentLayout.ToLocal(to) - parentLayout.ToLocal(t.origin);
        else
            t.rect->SetPivotScreenPosition(to);
        t.text->shown_ = eng::Rect{t.shown.min + shift, t.shown.max + shift};
        // Pushed out at the top: the newer texts take its place.
        FloatingText& f = *t.text;
        if (!slots[i].fits && f.age_ < f.lifetime - f.fadeTime * 0.3f) f.age_ = f.lifetime - f.fadeTime * 0.3f;
    }
}

eng::Object& FloatingText::BuildTemplate(eng::Scene& scene, eng::Camera* camera, float lifetime) {
    eng::Object& root = scene.CreateTemplate("FeedbackText");
    auto* rect = root.AddComponent<eng::RectTransform>();
    rect->Place(eng::Vector2(0.5f), eng::Vector2(0.0f), eng::Vector2(640.0f, 120.0f));
    rect->pivot = eng::Vector2(0.5f, 0.15f);  // the words stand on the point: over her head, not across her face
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

/*
 * Turns the screen size into canvas units and answers what the groups above an object allow. A
 * canvas takes its pixels from the scene's Input, or the fallback size, asks an enabled
 * CanvasScaler beside it for a factor and divides by that to get its root layout. The three group
 * queries share one walk up the parents and differ only in how they combine what they meet.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace eng {

Vector2 Canvas::ScreenSizeOf(const Scene* scene) {
    if (scene)
        if (const Input* input = Input::For(*scene)) return input->screenSize();
    return Vector2(kFallbackWidth, kFallbackHeight);
}

Vector2 Canvas::screenSize() const { return ScreenSizeOf(&scene()); }

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = object().GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.0f;
    return scaler->ComputeScaleFactor(screenSize());
}

UiLayout Canvas::rootLayout() const {
    const float s = scaleFactor();
    UiLayout l;
    l.scale = Vector2(s);
    l.rect.max = screenSize() / s;
    return l;
}

std::vector<Canvas*> Canvas::Sorted(const Scene& scene) {
    std::vector<Canvas*> out = scene.FindAllOfType<Canvas>();
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

const char* ToString(ScaleMode mode) {
    switch (mode) {
        case ScaleMode::ConstantPixelSize: return "ConstantPixelSize";
        case ScaleMode::ScaleWithScreenSize: return "ScaleWithScreenSize";
    }
    return "Unknown";
}

const char* ToString(ScreenMatchMode mode) {
    switch (mode) {
        case ScreenMatchMode::MatchWidthOrHeight: return "MatchWidthOrHeight";
        case ScreenMatchMode::Expand: return "Expand";
        case ScreenMatchMode::Shrink: return "Shrink";
    }
    return "Unknown";
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    // Written as a negation so that a NaN size also gives 1; the divisions and logarithms below
    // need positive sizes.
    if (!(screen.x > 0 && screen.y > 0 && referenceResolution.x > 0 && referenceResolution.y > 0)) return 1.0f;
    float factor = 1.0f;
    if (screenMatchMode == ScreenMatchMode::Expand) {
        factor = std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    } else if (screenMatchMode == ScreenMatchMode::Shrink) {
        factor = std::max(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    } else {
        const float match = Clamp01(matchWidthOrHeight);
        // With a reference of 800 x 600 and a screen of 1600 x 600 the logs are 1 and 0: a match
        // of 0.5 gives 2^0.5, about 1.41, where Expand takes 1 and Shrink 2.
        const float logWidth = std::log2(screen.x / referenceResolution.x);
        const float logHeight = std::log2(screen.y / referenceResolution.y);
        factor = std::exp2(logWidth + (logHeight - logWidth) * match);
    }
    // The canvas measures screen / factor, so capping the factor at screen / minimum keeps it
    // large enough: 1080 pixels and a minimum of 1920 cap it at 0.5625.
    if (minCanvasSize.x > 0.0f) factor = std::min(factor, screen.x / minCanvasSize.x);
    if (minCanvasSize.y > 0.0f) factor = std::min(factor, screen.y / minCanvasSize.y);
    return factor;
}

namespace {

// Calls fn for the enabled groups from obj upward. A group that ignores its parents ends the walk
// only after the other groups on its own object had their turn; a disabled one cannot end it.
template <typename Fn>
void ForGroups(const Object& obj, Fn fn) {
    for (const Object* o = &obj; o; o = o->parent()) {
        bool stop = false;
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            fn(*g);
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

float EffectiveAlpha(const Object& obj) {
    float a = 1.0f;
    ForGroups(obj, [&](const CanvasGroup& g) { a *= Clamp01(g.alpha); });
    return a;
}

bool GroupsAllowInteraction(const Object& obj) {
    bool ok = true;
    ForGroups(obj, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool GroupsBlockRaycasts(const Object& obj) {
    bool ok = true;
    ForGroups(obj, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace eng

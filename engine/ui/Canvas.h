#pragma once
// Canvases, their scaling to the screen, and groups that fade and lock whole subtrees.
//
// A Canvas is a screen-space overlay: its rectangle is the whole screen, in canvas units of
// (screen pixels / scale factor). Canvases are drawn, and take pointer events, in order of
// sortingOrder (higher on top; equal ones in creation order). A canvas below another canvas
// still covers the screen and is ordered by its own sortingOrder.

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Scene;

class Canvas : public Component {
public:
    CW_CLONEABLE(Canvas)
    CW_SCENE_LISTED(Canvas)
    Canvas() { JoinSceneList(SceneListId()); }
    // Screen size used when the scene has no Input.
    static constexpr float kFallbackWidth = 1080.0f, kFallbackHeight = 1920.0f;

    int sortingOrder = 0;

    // The scene's Input screen size (or the fallback).
    Vector2 screenSize() const;
    // From a CanvasScaler on the same object, else 1.
    float scaleFactor() const;
    UiLayout rootLayout() const;

    static Vector2 ScreenSizeOf(const Scene* scene);
    // Active canvases of the scene, bottom first.
    static std::vector<Canvas*> Sorted(const Scene& scene);
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
const char* ToString(ScaleMode mode);
// How ScaleWithScreenSize meets a screen of another shape than the reference: by the match
// factor, or by Expand (the whole reference fits: the canvas grows on the longer axis) or Shrink
// (the reference covers the screen: the canvas is cut on the shorter axis).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
const char* ToString(ScreenMatchMode mode);

class CanvasScaler : public Component {
public:
    CW_CLONEABLE(CanvasScaler)

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.0f;                   // ConstantPixelSize
    Vector2 referenceResolution{800.0f, 600.0f};  // ScaleWithScreenSize
    float matchWidthOrHeight = 0.0f;            // 0 width, 1 height; clamped to [0, 1] when used
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // ScaleWithScreenSize: above 0 on an axis, the canvas is at least that many units there; the
    // factor goes down to make room. A landscape window so keeps a phone column's height (with
    // the reference 1080 x 1920 and a match of 0.5 it would be 1080 units tall) without shrinking
    // everything to the whole reference as Expand does.
    Vector2 minCanvasSize{0.0f};

    // ScaleWithScreenSize: 2 ^ lerp(log2(w / refW), log2(h / refH), match), so a match of
    // 0.5 keeps the geometric mean of the two ratios; Expand the smaller of the two ratios,
    // Shrink the larger; then lowered to keep minCanvasSize. Bad sizes give 1.
    float ComputeScaleFactor(Vector2 screenSize) const;
};

class CanvasGroup : public Component {
public:
    CW_CLONEABLE(CanvasGroup)

    float alpha = 1.0f;           // clamped to [0, 1] when used
    bool interactable = true;     // false: buttons below cannot be used
    bool blocksRaycasts = true;   // false: everything below lets pointers through
    bool ignoreParentGroups = false;
};

// Over the object and its ancestors (enabled groups only, stopping after a group that
// ignores its parents): the product of the alphas; whether every group allows interaction;
// whether every group blocks raycasts.
float EffectiveAlpha(const Object& obj);
bool GroupsAllowInteraction(const Object& obj);
bool GroupsBlockRaycasts(const Object& obj);

}  // namespace eng

/*
 * Walks the hierarchy depth first from the component's own object, which is drawn without the bone
 * test, and appends lines to the caller's list.
 */
#include "audio/BoneDebug.h"

#include "engine/scene/Object.h"

namespace {

bool IsBone(const eng::Object& o) { return !o.GetComponent<eng::MeshRenderer>(); }

void DrawBone(const eng::Object& bone, const BoneDebug& d, std::vector<eng::DebugLine>& lines) {
    const eng::Vector3 at = bone.position();
    lines.push_back({at, at + bone.right() * d.length, eng::Vector4(1.0f, 0.0f, 0.0f, 1.0f)});
    lines.push_back({at, at + bone.up() * d.length, eng::Vector4(0.0f, 1.0f, 0.0f, 1.0f)});
    lines.push_back({at, at + bone.forward() * d.length, eng::Vector4(0.0f, 0.0f, 1.0f, 1.0f)});
    for (const auto& child : bone.children()) {
        // Skipping a child skips everything below it, so a bone under an object with a mesh is not
        // drawn.
        if (!child->activeInHierarchy() || !IsBone(*child)) continue;
        lines.push_back({at, child->position(), d.color});
        DrawBone(*child, d, lines);
    }
}

}  // namespace

void BoneDebug::DrawDebugOverlay(std::vector<eng::DebugLine>& lines) const {
    if (!gameObject()) return;
    DrawBone(object(), *this, lines);
}

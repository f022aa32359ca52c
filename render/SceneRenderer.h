#pragma once
// Draws the 3D scene: every active camera in depth order (viewport rect, clear flags,
// culling mask by object layer), every drawable of the scene's lists it sees (mesh
// renderers, mesh batches, particle bursts), lit by the first active directional light (its
// intensity drives the photographers' flashes), up to four point lights, and a sky and ground
// ambient tinted by the camera's background colour. Shadows fall on the floors (drawables that
// take shadows, lying flat): each caster is flattened along the light onto the highest floor
// below it and darkens the floor's pixels there once.
//
// Built for software rasterisers: light is worked out per vertex (the low-poly shapes are
// shaded by face anyway), so most pixels cost one interpolation, and shadows need neither a
// second render target nor a lookup per pixel. Copies of one mesh are drawn with one instanced
// call, and whatever lies outside a camera's view is left out before anything is sent.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Renderable.h"
#include "render/GlShader.h"
#include "render/MeshCache.h"
#include "render/RenderTarget.h"
#include "render/SkyRule.h"

namespace eng {
class Camera;
class Scene;
}  // namespace eng

namespace render {

struct SceneRenderOptions {
    bool shadows = true;
    float shadowDistance = 30.0f;  // casters farther than this from the camera cast none
    float ambient = 0.42f;         // sky light strength
    // Triangles sent between flushes (0: none but the frame's own). A software rasteriser's threads
    // then draw the first of a frame while the rest is sent, instead of idling until its end.
    int flushTriangles = 10000;
};

struct SceneRenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int instances = 0;  // copies drawn (counted per camera, shadows included)
    int culled = 0;     // copies left out by a camera's view (counted per camera)
};

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(const SceneRenderOptions& options);
    // Draws into the framebuffer bound now, of the given size. Without an active camera the
    // frame is cleared to a dark grey. Lines (world space) are drawn over the first camera's
    // picture, unhidden.
    void Render(const eng::Scene& scene, int width, int height, const std::vector<eng::DebugLine>* lines = nullptr);
    const SceneRenderStats& stats() const { return stats_; }
    // Checked in order each frame; the first that holds for a camera draws its backdrop.
    void SetSkies(std::vector<SkyRule> rules) { skies_ = std::move(rules); }
    const std::vector<SkyRule>& skies() const { return skies_; }
    MeshCache& meshes() { return meshes_; }

private:
    enum class Blend : uint8_t { Opaque, Alpha, Additive };
    struct Item {
        const GpuMesh* mesh = nullptr;
        eng::Matrix4 model{1.0f};
        eng::Vector4 color{1.0f};
        float shininess = 0.0f;
        bool unlit = false;
        bool castShadows = true;
        bool receiveShadows = true;
        bool mirrored = false;
        bool flat = false;  // a plane: it can only shade itself, so it casts no shadow
        Blend blend = Blend::Opaque;
        uint32_t layerBit = 1;
        eng::Vector3 centre{0.0f};
        float radius = 0.0f;
        // A floor takes shadows and lies flat: its top's height and its reach across (x, z).
        bool floor = false;
        float top = 0.0f;
        eng::Vector2 reach{0.0f};
        eng::Vector2 middle{0.0f};
        mutable float sortKey = 0.0f;  // per camera
        mutable const GpuMesh* shown = nullptr;  // per camera: the mesh or its far copy
    };
    struct Lights {
        const eng::Light* sun = nullptr;
        eng::Vector3 sunDirection{0.3f, -1.0f, 0.4f};
        eng::Vector3 sunColor{1.0f};
        int points = 0;
        eng::Vector3 pointPos[4];
        eng::Vector3 pointColor[4];
        float pointRange[4] = {};
    };
    // One instanced draw: a run of the instance buffer.
    struct Draw {
        const GpuMesh* mesh = nullptr;
        size_t first = 0;
        size_t count = 0;
        bool mirrored = false;
    };

    void Collect(const eng::Scene& scene, const eng::Quaternion& facing, const eng::Vector3& eye);
    void AddItem(Item it);
    void CollectBursts(const eng::Scene& scene, const eng::Quaternion& facing);
    void DrawCamera(const eng::Camera& camera, int width, int height, GLint targetFbo, const SkyRule* sky);
    void DrawSky(const SkyRule& sky, const eng::Matrix4& viewProj, const eng::Vector3& cameraPos);
    // The casters' flattened copies for this camera (appended to the instance data) and their draws.
    void PrepareShadows(const eng::Camera& camera, const eng::Matrix4& viewProj);
    void DrawShadows(const eng::Matrix4& viewProj);
    void DrawLines(const std::vector<eng::DebugLine>& lines, const eng::Matrix4& viewProj);
    // Appends runs of the items (already in draw order) to the instance data and draws list.
    void Batch(const std::vector<const Item*>& items, std::vector<Draw>& draws, bool split);
    void Upload();
    void Issue(const Draw& d);

    SceneRenderOptions options_;
    GlShader lit_;         // vertex-lit
    GlShader flatShadow_;  // casters flattened onto a floor
    GlShader sky_;
    GlShader lines_;
    GLuint skyVao_ = 0;
    GLuint instanceVbo_ = 0;
    GLuint linesVao_ = 0, linesVbo_ = 0;
    std::vector<SkyRule> skies_;
    std::vector<const SkyRule*> activeSkies_;  // this frame's rules that hold
    MeshCache meshes_;
    std::vector<Item> items_;
    std::vector<const Item*> opaque_, receivers_, transparent_, additive_, casters_;
    std::vector<Draw> shadowDraws_;
    std::vector<float> shadowFloors_;   // the floor height of each shadow draw
    std::vector<float> instanceData_;  // per copy: model matrix, colour, parameters
    Lights lights_;
    SceneRenderStats stats_;
    double now_ = 0.0;  // scene time of the frame being drawn
    int64_t unflushed_ = 0;  // triangles sent since the last flush
    bool warnedLights_ = false;
};

}  // namespace render

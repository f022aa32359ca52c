/*
 * Draws a scene with OpenGL, camera by camera in order of depth. Render first calls Collect, which
 * turns mesh renderers, batches and particle bursts into one list of items shared by the cameras,
 * along with the lights. DrawCamera then sorts the visible items into opaque, floor, alpha and
 * additive lists, and Batch packs them into instanceData_, which goes to the GPU in one Upload
 * before Issue draws from it. The order matters: opaque things, floors marked in the stencil,
 * shadows on those marks, sky, then blended items. Init must succeed before Render is called.
 */
#include "render/SceneRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "render/Particles.h"

namespace render {

using eng::Matrix4;
using eng::Vector3;
using eng::Vector4;

namespace {

// Per copy: the model matrix (4 columns), the colour, then shininess, unlit (0 or 1) and how
// much the distance haze takes it.
constexpr size_t kInstanceFloats = 24;
// 24 floats of 4 bytes: copies lie 96 bytes apart. Batch writes this layout and Issue describes it
// to OpenGL, so the three change together.
constexpr GLsizei kInstanceStride = GLsizei(kInstanceFloats * sizeof(float));
constexpr GLuint kInstanceAttribute = 3;  // 3..6 model, 7 colour, 8 parameters

// Lighting is worked out per vertex and only interpolated across triangles. The soft clip leaves
// values up to the knee alone and bends the rest towards 1: 1.0 becomes 0.78 + 0.22 * (1 - 1/e),
// about 0.92. Haze grows linearly from its start: start 20 and end 100 arrive as (20, 0.0125), so
// a vertex 60 away gets 0.5. Unlit copies skip the lights and take 0.6 of the haze. The
// point-light arrays hold 4 entries, the limit Collect keeps to.
const char* kLitVertexCommon = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform int uPointCount;
uniform vec3 uPointPos[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, 1 / (end - start); 0: no haze
uniform int uSoftClip;
out vec3 vLit;
out float vAlpha;
out float vFog;

// Highlights roll off instead of clipping, so white floors keep their shading (and a flash
// brightens without burning everything out).
vec3 SoftClip(vec3 c) {
    const float knee = 0.78;
    vec3 over = max(c - knee, 0.0);
    return min(c, vec3(knee)) + (1.0 - knee) * (1.0 - exp(-over / (1.0 - knee)));
}

void Light(out vec3 lit, out vec3 sunPart) {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    gl_Position = uViewProj * world;
    vAlpha = iColor.a;
    vec3 base = mix(aColor.rgb, aColor.rgb * iColor.rgb, aColor.a);
    vFog = uFog.y > 0.0 ? clamp((distance(world.xyz, uCameraPos) - uFog.x) * uFog.y, 0.0, 1.0) * iParams.z : 0.0;
    if (iParams.y > 0.5) {
        lit = base;
        sunPart = vec3(0.0);
        vFog *= 0.6;
        return;
    }
    // The inverse transpose of a turn-and-stretch is the same turn over the stretch.
    mat3 m3 = mat3(model);
    vec3 s2 = max(vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2])), vec3(1e-10));
    vec3 n = normalize(m3 * (aNormal / s2));
    vec3 light = mix(uGround, uSky, n.y * 0.5 + 0.5);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i] - world.xyz;
        float dist = length(d);
        float fall = clamp(1.0 - dist / max(uPointRange[i], 0.001), 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, d / max(dist, 0.0001)), 0.0) * fall * fall;
    }
    float sun = max(dot(n, -uSunDir), 0.0);
    float shin = iParams.x;
    vec3 v = normalize(uCameraPos - world.xyz);
    vec3 h = normalize(v - uSunDir);
    vec3 specular = sun > 0.0 ? uSunColor * pow(max(dot(n, h), 0.0), 8.0 + 120.0 * shin) * shin * 0.6 : vec3(0.0);
    lit = base * light;
    sunPart = base * uSunColor * sun + specular;
}
)";

// The soft clip comes before the haze, so a fully hazed vertex has exactly the fog colour, which
// under a sky is its horizon colour.
const char* kLitVertexMain = R"(
void main() {
    vec3 lit, sunPart;
    Light(lit, sunPart);
    vec3 c = lit + sunPart;
    if (uSoftClip != 0) c = SoftClip(c);
    vLit = mix(c, uFogColor, vFog);
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vLit;
in float vAlpha;
out vec4 fragColor;
void main() { fragColor = vec4(vLit, vAlpha); }
)";

// Shadows are the casters flattened onto the floor under them along the sun's direction, drawn
// over the floor's pixels only (the stencil marks them) and darkening them once.
const char* kFlatShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
uniform vec3 uSunDir;
uniform float uFloor;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    // Along the light down (or up, for what dips below) onto the floor's height.
    world.xyz -= uSunDir * ((world.y - uFloor) / uSunDir.y);
    gl_Position = uViewProj * world;
}
)";

const char* kFlatShadowFragment = R"(#version 330 core
uniform float uShade;
out vec4 fragColor;
void main() { fragColor = vec4(uShade, uShade, uShade, 1.0); }
)";

// The backdrop: rows of vertices over the whole viewport, each coloured by its view direction's
// height, behind everything already drawn.
constexpr int kSkyRows = 48, kSkyColumns = 8;
// No vertex buffer: each vertex finds its cell and corner from gl_VertexID. With 8 columns, vertex
// 63 is corner 3 of cell 10, in column 2 of row 1. Corners 0 to 2 and 3 to 5 are the cell's two
// triangles. The depth is exactly the far plane, which passes against the cleared depth with
// GL_LEQUAL but would fail with GL_LESS.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform int uRows;
uniform int uColumns;
out vec3 vColor;
vec2 Corner(int cx, int cy) {
    return vec2(-1.0 + 2.0 * float(cx) / float(uColumns), -1.0 + 2.0 * float(cy) / float(uRows));
}
vec3 Dir(vec2 ndc) {
    vec4 far = uInvViewProj * vec4(ndc, 1.0, 1.0);
    return normalize(far.xyz / far.w - uCameraPos);
}
void main() {
    // Triangles of a grid: two per cell, six vertices per cell.
    int cell = gl_VertexID / 6, corner = gl_VertexID % 6;
    int cx = cell % uColumns, cy = cell / uColumns;
    int dx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
    int dy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
    // A cell well below the horizon is all ground, which the scene's floors cover: left out,
    // so the rasteriser does not test its pixels against them.
    float highest = max(max(Dir(Corner(cx, cy)).y, Dir(Corner(cx + 1, cy)).y),
                        max(Dir(Corner(cx, cy + 1)).y, Dir(Corner(cx + 1, cy + 1)).y));
    if (highest < -0.25) {
        vColor = uGround;
        gl_Position = vec4(0.0, 0.0, 2.0, 1.0);  // beyond the far plane: clipped away
        return;
    }
    vec2 ndc = Corner(cx + dx, cy + dy);
    vec3 dir = Dir(ndc);
    float up = dir.y;
    vec3 sky = mix(uHorizon, uZenith, pow(smoothstep(0.0, 0.65, max(up, 0.0)), 0.7));
    // A light haze where the far ground meets the sky.
    vec3 ground = mix(mix(uHorizon, uGround, 0.55), uGround, smoothstep(0.0, 0.12, -up));
    vColor = up >= 0.0 ? sky : ground;
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

const char* kLinesVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kLinesFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Planes (a, b, c, d) of a view-projection, pointing inward.
struct Frustum {
    Vector4 planes[6];
    // Reads the planes off the rows of the matrix: a point is inside when x, y and z each lie
    // between -w and w, and each of these bounds is a sum or difference of the fourth row and
    // another. The transpose makes the rows reachable as glm columns.
    explicit Frustum(const Matrix4& m) {
        const Matrix4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (Vector4& p : planes) p /= glm::length(Vector3(p));
    }
    // Errs towards drawing: a sphere outside the view near one of its corners can still lie within
    // reach of every plane and counts as seen.
    bool Sees(const Vector3& c, float r) const {
        for (const Vector4& p : planes)
            if (glm::dot(Vector3(p), c) + p.w < -r) return false;
        return true;
    }
};

float MaxAxisScale(const glm::mat3& m) {
    return std::max(glm::length(m[0]), std::max(glm::length(m[1]), glm::length(m[2])));
}

// Things this big (grounds, skylines) go after the rest, whatever their distance.
constexpr float kBigRadius = 40.0f;

}  // namespace

SceneRenderer::~SceneRenderer() {
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (linesVao_) glDeleteVertexArrays(1, &linesVao_);
    if (linesVbo_) glDeleteBuffers(1, &linesVbo_);
}

bool SceneRenderer::Init(const SceneRenderOptions& options) {
    options_ = options;
    const std::string head = std::string("#version 330 core\n") + kLitVertexCommon;
    if (!lit_.Build("lit", (head + kLitVertexMain).c_str(), kLitFragment)) return false;
    if (!flatShadow_.Build("flat shadow", kFlatShadowVertex, kFlatShadowFragment)) return false;
    if (!sky_.Build("sky", kSkyVertex, kSkyFragment)) return false;
    if (!lines_.Build("debug lines", kLinesVertex, kLinesFragment)) return false;
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &linesVao_);
    glGenBuffers(1, &linesVbo_);
    return true;
}

// Fills in what an item's mesh and model matrix imply and drops items that can't be drawn, a null
// mesh included, so CollectBursts doesn't check for one. The item comes by value: callers reuse
// one Item for many copies, and flags set here, such as floor, don't carry over to the next.
void SceneRenderer::AddItem(Item it) {
    if (!it.mesh || it.mesh->indexCount == 0) return;
    const glm::mat3 m3(it.model);
    const float det = glm::determinant(m3);
    if (std::abs(det) < 1e-12f) return;  // flattened to nothing
    // A negative determinant means the transform mirrors the mesh, which reverses its winding;
    // DrawCamera then picks the opposite front face.
    it.mirrored = det < 0.0f;
    it.centre = Vector3(it.model[3]);
    it.radius = it.mesh->radius * MaxAxisScale(m3);
    if (it.receiveShadows && !it.unlit && it.blend == Blend::Opaque) {
        // Its bounds in the world: flat enough (not taller than it is broad) makes it a floor.
        const Vector3 mid = Vector3(it.model * Vector4((it.mesh->lo + it.mesh->hi) * 0.5f, 1.0f));
        const Vector3 half = (it.mesh->hi - it.mesh->lo) * 0.5f;
        Vector3 ext(0.0f);
        // Adds up how far each half axis reaches along the world axes. A unit box turned 45
        // degrees about y reaches 0.707 * 0.5 + 0.707 * 0.5 = 0.707 in x.
        for (int i = 0; i < 3; ++i) ext += glm::abs(Vector3(it.model[i])) * half[i];
        // A 10 x 1 x 10 slab has extents 5, 0.5, 5 and passes, as 0.5 <= 3. A unit cube fails, as
        // 0.5 > 0.3, and stays an ordinary opaque item that takes no shadow.
        if (ext.y <= 0.6f * std::min(ext.x, ext.z)) {
            it.floor = true;
            it.top = mid.y + ext.y;
            it.reach = eng::Vector2(ext.x, ext.z);
            it.middle = eng::Vector2(mid.x, mid.z);
        }
    }
    items_.push_back(it);
}

// Rebuilds the items and lights for the frame. Spins and burst ages come from now_, so Render sets
// it first. facing and eye come from one camera, and the result serves all of them.
void SceneRenderer::Collect(const eng::Scene& scene, const eng::Quaternion& facing, const Vector3& eye) {
    items_.clear();
    for (const eng::MeshRenderer* r : scene.FindAllOfType<eng::MeshRenderer>()) {
        if (r->shape == eng::PrimitiveShape::None || r->material.color.a <= 0.0f) continue;
        const eng::Object& o = r->object();
        const int layer = o.layer();
        // Layers index bits of a 32-bit culling mask; a value outside 0 to 31 has no bit, and
        // shifting by it would be undefined.
        if (layer < 0 || layer > 31) continue;
        Item it;
        Matrix4 meshToObject(1.0f);
        it.mesh = meshes_.Get(*r, meshToObject);
        if (!it.mesh) continue;
        Matrix4 toWorld = o.LocalToWorld();
        // The angle is wrapped in double before it becomes a float, so the spin stays smooth after
        // a long running time. The rotation is applied on the right, which makes it turn about the
        // object's own y axis.
        if (r->spinSpeed != 0.0f)
            toWorld = glm::rotate(toWorld, glm::radians(float(std::fmod(double(r->spinSpeed) * now_, 360.0))),
                                  Vector3(0.0f, 1.0f, 0.0f));
        if (r->faceCamera) {
            // The eye in the object's space, taken at the object's height: the picture stays upright.
            Vector3 to = Vector3(glm::inverse(toWorld) * eng::Vector4(eye, 1.0f));
            to.y = 0.0f;
            // atan2(x, z) is the turn that brings the object's +z towards the eye: an eye at (1,
            // 0, 1) gives 45 degrees. Straight above or below there is no direction to turn to.
            // The spin is already part of toWorld, so this turn cancels it.
            if (to.x * to.x + to.z * to.z > 1e-8f)
                toWorld = glm::rotate(toWorld, std::atan2(to.x, to.z), Vector3(0.0f, 1.0f, 0.0f));
        }
        it.model = toWorld * meshToObject;
        it.color = r->material.color;
        it.shininess = eng::Clamp01(r->material.shininess);
        it.unlit = r->material.unlit;
        it.castShadows = r->castShadows;
        it.receiveShadows = r->receiveShadows;
        it.flat = r->shape == eng::PrimitiveShape::Plane;
        // Additive wins over transparency. An alpha from 0.999 up counts as opaque, so rounding
        // doesn't push solid things into the sorted, blended pass.
        it.blend = r->material.additive ? Blend::Additive : it.color.a < 0.999f ? Blend::Alpha : Blend::Opaque;
        it.layerBit = 1u << static_cast<uint32_t>(layer);
        AddItem(it);
    }
    for (const eng::MeshBatch* b : scene.FindAllOfType<eng::MeshBatch>()) {
        if (b->shape == eng::PrimitiveShape::None || b->instances.empty()) continue;
        const eng::Object& o = b->object();
        const int layer = o.layer();
        if (layer < 0 || layer > 31) continue;
        Matrix4 meshToObject(1.0f);
        const GpuMesh* mesh = meshes_.Get(b->shape, b->meshName, Vector3(1.0f), Vector3(0.0f), meshToObject);
        if (!mesh) continue;
        const Matrix4 toWorld = o.LocalToWorld();
        Item it;
        it.mesh = mesh;
        it.shininess = eng::Clamp01(b->material.shininess);
        it.unlit = b->material.unlit;
        it.castShadows = b->castShadows;
        it.receiveShadows = b->receiveShadows;
        it.flat = b->shape == eng::PrimitiveShape::Plane;
        it.layerBit = 1u << static_cast<uint32_t>(layer);
        for (const eng::BatchInstance& inst : b->instances) {
            it.model = toWorld * inst.transform * meshToObject;
            it.color = b->material.color * inst.color;
            if (it.color.a <= 0.0f) continue;
            it.blend = b->material.additive ? Blend::Additive : it.color.a < 0.999f ? Blend::Alpha : Blend::Opaque;
            AddItem(it);
        }
    }
    CollectBursts(scene, facing);

    // Starts from defaults each frame, so no light of an earlier frame remains. The first
    // directional light becomes the sun, up to four others become point lights, and further ones
    // are ignored.
    lights_ = Lights();
    int directional = 0;
    for (const eng::Light* l : scene.FindAllOfType<eng::Light>()) {
        const Vector3 color = Vector3(l->color) * std::max(0.0f, l->intensity);
        if (l->kind == eng::Light::Kind::Directional) {
            if (++directional == 1) {
                lights_.sun = l;
                lights_.sunDirection = eng::Normalized(l->object().forward());
                lights_.sunColor = color;
            }
        } else if (lights_.points < 4) {
            const int i = lights_.points++;
            lights_.pointPos[i] = l->object().position();
            lights_.pointColor[i] = color;
            lights_.pointRange[i] = l->range;
        }
    }
    if (directional > 1 && !warnedLights_) {
        warnedLights_ = true;
        eng::Log::Warning("SceneRenderer: only the first directional light is drawn");
    }
    // The sun pointer stays null in this case, so PrepareShadows casts no shadows from the default
    // direction.
    if (!lights_.sun) {
        // A scene without lights still shows its shapes.
        lights_.sunDirection = eng::Normalized(Vector3(0.3f, -1.0f, 0.4f));
        lights_.sunColor = Vector3(0.9f);
    }
}

// Adds a burst's living particles as unlit items that neither cast nor take shadows, so they go
// through the same culling, sorting and batching as meshes. The age is the scene time minus the
// burst's start; outside the burst's lifetime EvaluateBurst appends nothing and the burst is
// skipped before its mesh is looked up.
void SceneRenderer::CollectBursts(const eng::Scene& scene, const eng::Quaternion& facing) {
    std::vector<Particle> particles;
    for (const eng::ParticleBurst* b : scene.FindAllOfType<eng::ParticleBurst>()) {
        const eng::Object& o = b->object();
        const int layer = o.layer();
        if (layer < 0 || layer > 31) continue;
        particles.clear();
        EvaluateBurst(*b, float(now_ - b->startTime()), o.position(), o.rotation(), facing, particles);
        if (particles.empty()) continue;
        Matrix4 meshToObject(1.0f);
        const GpuMesh* mesh = meshes_.Get(eng::PrimitiveShape::Mesh, ParticleMeshName(b->look), Vector3(1.0f),
                                          Vector3(0.0f), meshToObject);
        Item it;
        it.mesh = mesh;
        it.unlit = true;
        it.castShadows = false;
        it.receiveShadows = false;
        it.blend = BurstIsAdditive(b->look) ? Blend::Additive : Blend::Alpha;
        it.layerBit = 1u << static_cast<uint32_t>(layer);
        for (const Particle& p : particles) {
            it.model = p.transform;
            it.color = p.color;
            AddItem(it);
        }
    }
}

// Draws into whichever framebuffer the caller has bound: its name is read once and bound again by
// DrawCamera. Without a camera the frame is just the dark clear colour.
void SceneRenderer::Render(const eng::Scene& scene, int width, int height, const std::vector<eng::DebugLine>* lines) {
    stats_ = SceneRenderStats();
    now_ = scene.time().time;
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.12f, 0.12f, 0.14f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    std::vector<const eng::Camera*> cameras;
    for (const eng::Camera* c : scene.FindAllOfType<eng::Camera>()) cameras.push_back(c);
    // Lower depth draws first and ends up underneath; cameras of equal depth keep the order the
    // scene gave them.
    std::stable_sort(cameras.begin(), cameras.end(), [](const eng::Camera* a, const eng::Camera* b) { return a->depth < b->depth; });
    if (cameras.empty()) return;

    // Glows and cut-outs turn to the first camera (the runway's); the others see them at a slant.
    Collect(scene, cameras.front()->object().rotation(), cameras.front()->object().position());
    activeSkies_.clear();
    // Keeps the rules whose named object the scene finds, looked up once per frame. The pointers
    // lead into skies_, which must not change before the cameras are drawn.
    for (const SkyRule& rule : skies_)
        if (!rule.whenActive.empty() && scene.Find(rule.whenActive)) activeSkies_.push_back(&rule);
    for (const eng::Camera* cam : cameras) {
        // The first active rule for this camera wins, and an empty camera name matches any.
        // Cameras that don't clear their colour get no sky: their depth is cleared, so the sky
        // would cover what earlier cameras drew.
        const SkyRule* sky = nullptr;
        if (cam->clearColor)
            for (const SkyRule* rule : activeSkies_)
                if (rule->camera.empty() || rule->camera == cam->object().name()) {
                    sky = rule;
                    break;
                }
        DrawCamera(*cam, width, height, target, sky);
        // stats_.cameras is still 0 only for the first camera, so the lines appear in that view
        // alone.
        if (lines && !lines->empty() && stats_.cameras == 0) {
            const Vector4 r = cam->viewportRect;
            const float w = r.z * float(width), h = r.w * float(height);
            if (w > 0.0f && h > 0.0f) DrawLines(*lines, cam->ProjectionMatrix(w / h) * cam->ViewMatrix());
        }
        ++stats_.cameras;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The scene is drawn while the interface is worked out.
    if (options_.flushTriangles > 0 && unflushed_ > 0) glFlush();
    unflushed_ = 0;
}

// Joins neighbours in the list that share a mesh and a winding into one instanced draw and appends
// their data to instanceData_. Only neighbours join, so the caller's order survives: meshes A A B
// A give three draws. Opaque lists are therefore sorted by mesh first, while blended lists keep
// their far to near order and may need more draws. split also ends a run where the blend mode
// changes.
void SceneRenderer::Batch(const std::vector<const Item*>& items, std::vector<Draw>& draws, bool split) {
    for (size_t i = 0; i < items.size();) {
        const Item& head = *items[i];
        size_t j = i + 1;
        if (!split)
            while (j < items.size() && items[j]->shown == head.shown && items[j]->mirrored == head.mirrored) ++j;
        else
            while (j < items.size() && items[j]->shown == head.shown && items[j]->mirrored == head.mirrored &&
                   items[j]->blend == head.blend)
                ++j;
        Draw d;
        d.mesh = head.shown;
        d.mirrored = head.mirrored;
        d.first = instanceData_.size() / kInstanceFloats;
        d.count = j - i;
        for (size_t k = i; k < j; ++k) {
            const Item& it = *items[k];
            const float* m = &it.model[0][0];
            instanceData_.insert(instanceData_.end(), m, m + 16);
            instanceData_.insert(instanceData_.end(), {it.color.r, it.color.g, it.color.b, it.color.a});
            instanceData_.insert(instanceData_.end(), {it.shininess, it.unlit ? 1.0f : 0.0f, 1.0f, 0.0f});
        }
        draws.push_back(d);
        i = j;
    }
}

void SceneRenderer::Upload() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // A fresh store each time, so the driver never waits for the previous frame's draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData_.size() * sizeof(float)), instanceData_.data(), GL_STREAM_DRAW);
}

// Points the mesh's vertex array at this draw's stretch of the instance buffer. OpenGL 3.3 has no
// base instance for draws, so the offset goes into the attribute pointers instead: first = 10
// starts at byte 960. The shader and the blend, depth and stencil state are the caller's choice,
// which lets the lit and shadow passes share it.
void SceneRenderer::Issue(const Draw& d) {
    glBindVertexArray(d.mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t base = d.first * kInstanceFloats * sizeof(float);
    for (GLuint a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(kInstanceAttribute + a);
        glVertexAttribPointer(kInstanceAttribute + a, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                              reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
        glVertexAttribDivisor(kInstanceAttribute + a, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(d.count));
    ++stats_.drawCalls;
    stats_.instances += int(d.count);
    // What was sent so far goes to the rasteriser now and then, so (on a software one) its threads
    // draw it while this thread works out the rest, rather than all of it after the last draw.
    unflushed_ += int64_t(d.mesh->indexCount / 3) * int64_t(d.count);
    if (options_.flushTriangles > 0 && unflushed_ >= options_.flushTriangles) {
        glFlush();
        unflushed_ = 0;
    }
}

// Picks the casters and the floor each one falls on, and batches them for DrawShadows. It has to
// run after DrawCamera's sorting, because it overwrites sortKey, and before Upload, because it
// appends to instanceData_.
void SceneRenderer::PrepareShadows(const eng::Camera& cam, const Matrix4& viewProj) {
    shadowDraws_.clear();
    shadowFloors_.clear();
    // The projection divides by the sun direction's y, so a sun near the horizon, whose shadows
    // would stretch without end, casts none.
    if (!options_.shadows || !lights_.sun || !lights_.sun->shadows || lights_.sunDirection.y > -0.05f) return;
    if (receivers_.empty()) return;
    const Frustum frustum(viewProj);
    const Vector3 camPos = cam.object().position();
    const uint32_t mask = cam.cullingMask;
    // Each caster onto the highest floor below its middle; none below every floor.
    casters_.clear();
    // Goes through all items, not just the visible lists: a caster outside the view can throw its
    // shadow into it. shown is already set on each, as DrawCamera does that before culling.
    for (const Item& it : items_) {
        if (!it.castShadows || it.flat || !(it.layerBit & mask) || it.blend != Blend::Opaque || it.unlit) continue;
        if (glm::length(it.centre - camPos) > options_.shadowDistance) continue;
        // The margins, 0.05 in height and 0.3 around the edge, let a caster whose middle is
        // slightly below the floor's top or just past its rim keep its shadow.
        float floor = -1e30f;
        for (const Item* r : receivers_)
            if (r->top <= it.centre.y + 0.05f && r->top > floor && std::abs(it.centre.x - r->middle.x) <= r->reach.x + 0.3f &&
                std::abs(it.centre.z - r->middle.y) <= r->reach.y + 0.3f)
                floor = r->top;
        if (floor < -1e29f) continue;
        // Its shadow lies within its own reach of where the light takes its middle.
        const Vector3 at = it.centre - lights_.sunDirection * ((it.centre.y - floor) / lights_.sunDirection.y);
        if (!frustum.Sees(at, it.radius * 2.0f)) continue;
        it.sortKey = floor;
        casters_.push_back(&it);
    }
    if (casters_.empty()) return;
    // Floor height first, because uFloor is one uniform per draw, then mesh to make long runs.
    // Comparing heights exactly works since the keys are copied from a floor's top, not
    // recomputed.
    std::sort(casters_.begin(), casters_.end(), [](const Item* a, const Item* b) {
        if (a->sortKey != b->sortKey) return a->sortKey < b->sortKey;
        return a->shown < b->shown;
    });
    for (size_t i = 0; i < casters_.size();) {
        size_t j = i;
        while (j < casters_.size() && casters_[j]->sortKey == casters_[i]->sortKey) ++j;
        const std::vector<const Item*> run(casters_.begin() + std::ptrdiff_t(i), casters_.begin() + std::ptrdiff_t(j));
        Batch(run, shadowDraws_, false);
        // Only the entries added by this run are filled, so shadowFloors_ stays parallel to
        // shadowDraws_.
        shadowFloors_.resize(shadowDraws_.size(), casters_[i]->sortKey);
        i = j;
    }
}

// Expects the stencil to be 1 on floor pixels and the opaque depth to be complete, which
// DrawCamera's two opaque passes provide. It selects its own shader, so the caller has to select
// the lit one again afterwards.
void SceneRenderer::DrawShadows(const Matrix4& viewProj) {
    if (shadowDraws_.empty()) return;
    flatShadow_.Use();
    flatShadow_.Set("uViewProj", viewProj);
    flatShadow_.Set("uSunDir", lights_.sunDirection);
    flatShadow_.Set("uShade", 0.58f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // Flattening can turn a triangle either way round, so neither side is culled; the stencil sees
    // to it that overlaps count once.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Shadow and floor are all but coplanar: the offset and the lift of 0.002 on uFloor bring the
    // shadow in front, so it passes the depth test.
    glPolygonOffset(-1.0f, -4.0f);
    // Darken the floor's pixels (stencil 1) once each: a darkened pixel becomes 2.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glEnable(GL_BLEND);
    // The result is the floor's colour times 0.58. Without the stencil step two overlapping
    // casters would give 0.58 * 0.58, about 0.34.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    for (size_t k = 0; k < shadowDraws_.size(); ++k) {
        flatShadow_.Set("uFloor", shadowFloors_[k] + 0.002f);
        glFrontFace(GL_CW);
        Issue(shadowDraws_[k]);
    }
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Runs after the opaque passes, so their depth keeps the sky off covered pixels, and before
// blended items, which don't write depth and would be painted over.
void SceneRenderer::DrawSky(const SkyRule& sky, const Matrix4& viewProj, const Vector3& cameraPos) {
    // Only where nothing was drawn: the far plane, behind a depth test.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    sky_.Use();
    sky_.Set("uInvViewProj", glm::inverse(viewProj));
    sky_.Set("uCameraPos", cameraPos);
    sky_.Set("uZenith", sky.zenith);
    sky_.Set("uHorizon", sky.horizon);
    sky_.Set("uGround", sky.ground);
    sky_.Set("uRows", kSkyRows);
    sky_.Set("uColumns", kSkyColumns);
    // The core profile requires a bound vertex array even when the shader reads no attributes;
    // this one stays empty.
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, kSkyRows * kSkyColumns * 6);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
}

// Draws over everything, without a depth test, in the viewport and framebuffer still set from
// DrawCamera. Each line becomes two vertices of 7 floats, position then colour, hence 14 per line.
void SceneRenderer::DrawLines(const std::vector<eng::DebugLine>& lines, const Matrix4& viewProj) {
    std::vector<float> data;
    data.reserve(lines.size() * 14);
    for (const eng::DebugLine& l : lines)
        for (const Vector3& p : {l.from, l.to}) data.insert(data.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    lines_.Use();
    lines_.Set("uViewProj", viewProj);
    glBindVertexArray(linesVao_);
    glBindBuffer(GL_ARRAY_BUFFER, linesVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glDrawArrays(GL_LINES, 0, GLsizei(lines.size() * 2));
    ++stats_.drawCalls;
    glDisable(GL_BLEND);
}

// Draws one camera's view into its part of the target. The item list is shared, but shown and
// sortKey are worked out here for this camera, so they mean nothing across cameras.
void SceneRenderer::DrawCamera(const eng::Camera& cam, int width, int height, GLint targetFbo, const SkyRule* sky) {
    const Vector4 r = cam.viewportRect;
    // Edges are rounded, not the size, so views side by side meet without a gap or overlap: at
    // width 1001, the left half ends and the right half begins at pixel 501.
    const int x0 = std::clamp(static_cast<int>(std::lround(r.x * float(width))), 0, width);
    const int y0 = std::clamp(static_cast<int>(std::lround(r.y * float(height))), 0, height);
    const int x1 = std::clamp(static_cast<int>(std::lround((r.x + r.z) * float(width))), 0, width);
    const int y1 = std::clamp(static_cast<int>(std::lround((r.y + r.w) * float(height))), 0, height);
    if (x1 <= x0 || y1 <= y0) return;
    const uint32_t mask = cam.cullingMask;

    const float aspect = float(x1 - x0) / float(y1 - y0);
    const Matrix4 viewProj = cam.ProjectionMatrix(aspect) * cam.ViewMatrix();
    const Frustum frustum(viewProj);
    const Vector3 camPos = cam.object().position();
    // Pixels across one world unit at a distance of one, for the far copies of small things.
    const float pixelsPerUnit = float(y1 - y0) * 0.5f / std::tan(glm::radians(std::clamp(cam.fieldOfView, 1.0f, 170.0f)) * 0.5f);

    opaque_.clear();
    receivers_.clear();
    transparent_.clear();
    additive_.clear();
    for (const Item& it : items_) {
        it.shown = it.mesh;
        if (it.mesh->far && it.radius * pixelsPerUnit < it.mesh->farPixels * glm::length(it.centre - camPos)) it.shown = it.mesh->far;
        if (!(it.layerBit & mask)) continue;
        if (!frustum.Sees(it.centre, it.radius)) {
            ++stats_.culled;
            continue;
        }
        // Adding the radius puts a large thing behind a small one at the same distance, and 1e6
        // puts those beyond kBigRadius after the rest.
        it.sortKey = glm::length(it.centre - camPos) + (it.radius > kBigRadius ? 1e6f : it.radius);
        switch (it.blend) {
            case Blend::Opaque:
                if (it.floor) {
                    receivers_.push_back(&it);
                } else {
                    opaque_.push_back(&it);
                }
                break;
            case Blend::Alpha: transparent_.push_back(&it); break;
            case Blend::Additive: additive_.push_back(&it); break;
        }
    }
    // Opaque copies by mesh, and the runs near to far by their nearest copy, so the depth test
    // rejects hidden pixels before they are shaded (a software rasteriser spends most of its
    // time shading) and big grounds and backdrops come last.
    auto byMeshThenNear = [](const Item* a, const Item* b) {
        if (a->shown != b->shown) return a->shown < b->shown;
        if (a->mirrored != b->mirrored) return a->mirrored < b->mirrored;
        return a->sortKey < b->sortKey;
    };
    std::sort(opaque_.begin(), opaque_.end(), byMeshThenNear);
    std::sort(receivers_.begin(), receivers_.end(), byMeshThenNear);
    auto farToNear = [](const Item* a, const Item* b) { return a->sortKey > b->sortKey; };
    std::sort(transparent_.begin(), transparent_.end(), farToNear);
    std::sort(additive_.begin(), additive_.end(), farToNear);

    std::vector<Draw> plain, floors, blended, added;
    instanceData_.clear();
    Batch(opaque_, plain, false);
    Batch(receivers_, floors, false);
    Batch(transparent_, blended, true);
    Batch(additive_, added, true);
    // Order the runs by their nearest copy (the first of each run after the sort above).
    auto runKey = [](const std::vector<const Item*>& items, std::vector<Draw>& draws) {
        std::vector<std::pair<float, Draw>> keyed;
        keyed.reserve(draws.size());
        // Draws and items are walked in step: at is where the current run begins in the list, so
        // this relies on both still having the order Batch saw.
        size_t at = 0;
        for (const Draw& d : draws) {
            float best = 1e30f;
            for (size_t k = 0; k < d.count; ++k) best = std::min(best, items[at + k]->sortKey);
            keyed.emplace_back(best, d);
            at += d.count;
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < draws.size(); ++i) draws[i] = keyed[i].second;
    };
    runKey(opaque_, plain);
    runKey(receivers_, floors);
    PrepareShadows(cam, viewProj);
    Upload();

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(targetFbo));
    glViewport(x0, y0, x1 - x0, y1 - y0);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    // The scissor keeps glClear, which ignores the viewport, inside this camera's rectangle.
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearStencil(0);
    // A camera that doesn't clear colour is laid over the earlier ones: their picture stays, but
    // depth starts afresh, so nothing of theirs hides this camera's things.
    if (cam.clearColor) {
        const Vector4 bg = cam.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    // Ambient light leans 35 percent towards the backdrop's colour: a channel of 0.4 gives 0.65 +
    // 0.35 * 0.4 = 0.79 of the ambient strength.
    const Vector3 tint = sky ? (sky->zenith + sky->horizon) * 0.5f : Vector3(cam.backgroundColor);
    const Vector3 ambient = glm::mix(Vector3(1.0f), tint, 0.35f) * (sky ? sky->ambient : options_.ambient);
    const Vector3 sunColor = sky ? lights_.sunColor * sky->sunTint : lights_.sunColor;
    for (GlShader* s : {&lit_}) {
        s->Use();
        s->Set("uViewProj", viewProj);
        s->Set("uCameraPos", camPos);
        s->Set("uSunDir", lights_.sunDirection);
        s->Set("uSunColor", sunColor);
        s->Set("uSky", ambient);
        s->Set("uGround", ambient * 0.55f);
        s->Set("uSoftClip", sky ? 1 : 0);
        s->Set("uFogColor", sky ? sky->horizon : Vector3(cam.backgroundColor));
        // The second number is 0 without a sky or with an empty or reversed haze range, which the
        // shader takes as no haze; this also avoids a division by zero.
        s->Set("uFog", sky && sky->hazeEnd > sky->hazeStart
                           ? eng::Vector2(sky->hazeStart, 1.0f / (sky->hazeEnd - sky->hazeStart))
                           : eng::Vector2(0.0f));
        s->Set("uPointCount", lights_.points);
        for (int i = 0; i < lights_.points; ++i) {
            const std::string idx = "[" + std::to_string(i) + "]";
            s->Set(("uPointPos" + idx).c_str(), lights_.pointPos[i]);
            s->Set(("uPointColor" + idx).c_str(), lights_.pointColor[i]);
            s->Set(("uPointRange" + idx).c_str(), lights_.pointRange[i]);
        }
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    auto drawAll = [&](const std::vector<Draw>& draws) {
        for (const Draw& d : draws) {
            // Meshes wind counter-clockwise in the world's numbers; the view's z flip mirrors them.
            glFrontFace(d.mirrored ? GL_CCW : GL_CW);
            Issue(d);
        }
    };
    lit_.Use();
    // The pixels of floors that take shadows are marked in the stencil (1). The rest are drawn
    // before them, so a floor pixel is never covered afterwards and needs no unmarking: those
    // draw without the stencil, which the rasteriser's quickest depth path leaves out.
    drawAll(plain);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    // Replaces only where the depth test passes, so floor pixels hidden behind opaque things stay
    // 0 and take no shadow.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    drawAll(floors);
    glDisable(GL_STENCIL_TEST);
    DrawShadows(viewProj);
    lit_.Use();
    if (sky) DrawSky(*sky, viewProj, camPos);
    if (!blended.empty() || !added.empty()) {
        lit_.Use();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_BLEND);
        // Blended items test depth but don't write it, so one can't hide another that is drawn
        // later.
        glDepthMask(GL_FALSE);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        drawAll(blended);
        // Glows are flat cards that face the camera either way round.
        glDisable(GL_CULL_FACE);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        drawAll(added);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glFrontFace(GL_CCW);
}

}  // namespace render

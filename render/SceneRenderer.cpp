#include "render/SceneRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"

namespace render {

using eng::Matrix4;
using eng::Vector3;
using eng::Vector4;

namespace {

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLight;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    vLight = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vLight;
uniform vec4 uColor;
uniform float uShininess;
uniform int uUnlit;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform int uShadows;
uniform int uReceiveShadows;
uniform sampler2DShadow uShadowMap;
uniform int uPointCount;
uniform vec3 uPointPos[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
uniform int uSoftClip;
out vec4 fragColor;

// Highlights roll off instead of clipping, so white floors keep their shading (and a flash
// brightens without burning everything out).
vec3 SoftClip(vec3 c) {
    const float knee = 0.78;
    vec3 over = max(c - knee, 0.0);
    return min(c, vec3(knee)) + (1.0 - knee) * (1.0 - exp(-over / (1.0 - knee)));
}

float Shadow(vec3 n) {
    if (uShadows == 0 || uReceiveShadows == 0) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z > 1.0) return 1.0;
    float bias = 0.0015 + 0.002 * (1.0 - max(dot(n, -uSunDir), 0.0));
    // One linear-filtered compare: 2 x 2 percentage-closer filtering for one fetch.
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
}

void main() {
    vec3 base = mix(vColor.rgb, vColor.rgb * uColor.rgb, vColor.a);
    if (uUnlit != 0) {
        fragColor = vec4(base, uColor.a);
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos - vWorld);
    vec3 light = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 specular = vec3(0.0);
    float sun = max(dot(n, -uSunDir), 0.0);
    if (sun > 0.0) {
        float s = Shadow(n);
        light += uSunColor * sun * s;
        vec3 h = normalize(v - uSunDir);
        specular += uSunColor * pow(max(dot(n, h), 0.0), 8.0 + 120.0 * uShininess) * uShininess * 0.6 * s;
    }
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i] - vWorld;
        float dist = length(d);
        float fall = clamp(1.0 - dist / max(uPointRange[i], 0.001), 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, d / max(dist, 0.0001)), 0.0) * fall * fall;
    }
    vec3 lit = base * light + specular;
    fragColor = vec4(uSoftClip != 0 ? SoftClip(lit) : lit, uColor.a);
}
)";

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The backdrop: one triangle over the whole viewport, coloured by the view direction's height.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float up = dir.y;
    vec3 sky = mix(uHorizon, uZenith, pow(smoothstep(0.0, 0.65, up), 0.7));
    // A light haze where the far ground meets the sky.
    vec3 ground = mix(mix(uHorizon, uGround, 0.55), uGround, smoothstep(0.0, 0.12, -up));
    fragColor = vec4(up >= 0.0 ? sky : ground, 1.0);
}
)";

// Planes (a, b, c, d) of a view-projection, pointing inward.
struct Frustum {
    Vector4 planes[6];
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
    bool Sees(const Vector3& c, float r) const {
        for (const Vector4& p : planes)
            if (glm::dot(Vector3(p), c) + p.w < -r) return false;
        return true;
    }
};

float MaxAxisScale(const glm::mat3& m) {
    return std::max(glm::length(m[0]), std::max(glm::length(m[1]), glm::length(m[2])));
}

}  // namespace

SceneRenderer::~SceneRenderer() {
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

bool SceneRenderer::Init(const SceneRenderOptions& options) {
    options_ = options;
    if (!lit_.Build("lit", kLitVertex, kLitFragment)) return false;
    if (!depth_.Build("shadow depth", kDepthVertex, kDepthFragment)) return false;
    if (!sky_.Build("sky", kSkyVertex, kSkyFragment)) return false;
    glGenVertexArrays(1, &skyVao_);
    if (options_.shadows && !shadow_.Create(std::clamp(options_.shadowMapSize, 256, 4096))) options_.shadows = false;
    return true;
}

void SceneRenderer::Collect(const eng::Scene& scene) {
    items_.clear();
    for (const eng::MeshRenderer* r : scene.FindAllOfType<eng::MeshRenderer>()) {
        if (r->shape == eng::PrimitiveShape::None || r->material.color.a <= 0.0f) continue;
        const eng::Object& o = r->object();
        const int layer = o.layer();
        if (layer < 0 || layer > 31) continue;
        Item it;
        Matrix4 meshToObject(1.0f);
        it.mesh = meshes_.Get(*r, meshToObject);
        if (!it.mesh || it.mesh->indexCount == 0) continue;
        it.model = o.LocalToWorld() * meshToObject;
        const glm::mat3 m3(it.model);
        const float det = glm::determinant(m3);
        if (std::abs(det) < 1e-12f) continue;  // flattened to nothing
        it.normal = glm::transpose(glm::inverse(m3));
        it.mirrored = det < 0.0f;
        it.color = r->material.color;
        it.shininess = eng::Clamp01(r->material.shininess);
        it.unlit = r->material.unlit;
        it.castShadows = r->castShadows;
        it.receiveShadows = r->receiveShadows;
        it.flat = r->shape == eng::PrimitiveShape::Plane;
        it.layerBit = 1u << static_cast<uint32_t>(layer);
        it.centre = Vector3(it.model[3]);
        it.radius = it.mesh->radius * MaxAxisScale(m3);
        items_.push_back(it);
    }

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
    if (!lights_.sun) {
        // A scene without lights still shows its shapes.
        lights_.sunDirection = eng::Normalized(Vector3(0.3f, -1.0f, 0.4f));
        lights_.sunColor = Vector3(0.9f);
    }
}

void SceneRenderer::Render(const eng::Scene& scene, int width, int height) {
    stats_ = SceneRenderStats();
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.12f, 0.12f, 0.14f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    std::vector<const eng::Camera*> cameras;
    for (const eng::Camera* c : scene.FindAllOfType<eng::Camera>()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](const eng::Camera* a, const eng::Camera* b) { return a->depth < b->depth; });
    if (cameras.empty()) return;

    Collect(scene);
    activeSkies_.clear();
    for (const SkyRule& rule : skies_)
        if (!rule.whenActive.empty() && scene.Find(rule.whenActive)) activeSkies_.push_back(&rule);
    for (const eng::Camera* cam : cameras) {
        const SkyRule* sky = nullptr;
        if (cam->clearColor)
            for (const SkyRule* rule : activeSkies_)
                if (rule->camera.empty() || rule->camera == cam->object().name()) {
                    sky = rule;
                    break;
                }
        DrawCamera(*cam, width, height, target, sky);
        ++stats_.cameras;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

bool SceneRenderer::ShadowPass(const eng::Camera& cam, uint32_t mask, Matrix4& lightViewProj) {
    if (!options_.shadows || !shadow_.valid() || !lights_.sun || !lights_.sun->shadows) return false;
    const eng::Object& o = cam.object();
    const float radius = std::max(1.0f, options_.shadowDistance * 0.5f);
    const Vector3 focus = o.position() + eng::Normalized(o.forward()) * std::min(radius, cam.farClip * 0.5f);
    const Vector3 dir = lights_.sunDirection;
    const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const Matrix4 rot = glm::lookAt(Vector3(0.0f), dir, up);
    Vector3 f = Vector3(rot * Vector4(focus, 1.0f));
    // Whole texels only, so shadow edges do not crawl as the camera moves.
    const float texel = 2.0f * radius / float(shadow_.size());
    f.x = std::floor(f.x / texel) * texel;
    f.y = std::floor(f.y / texel) * texel;
    const Matrix4 proj = glm::ortho(f.x - radius, f.x + radius, f.y - radius, f.y + radius, -(f.z + 4.0f * radius),
                                    -(f.z - 4.0f * radius));
    lightViewProj = proj * rot;

    shadow_.Bind();
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    depth_.Use();
    depth_.Set("uLightViewProj", lightViewProj);
    const Frustum lightFrustum(lightViewProj);
    for (const Item& it : items_) {
        if (!it.castShadows || it.flat || !(it.layerBit & mask) || it.color.a < 0.5f) continue;
        if (!lightFrustum.Sees(it.centre, it.radius)) continue;
        depth_.Set("uModel", it.model);
        glBindVertexArray(it.mesh->vao);
        glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

void SceneRenderer::DrawItem(const Item& it) {
    lit_.Set("uModel", it.model);
    lit_.Set("uNormalMatrix", it.normal);
    lit_.Set("uColor", it.color);
    lit_.Set("uShininess", it.shininess);
    lit_.Set("uUnlit", it.unlit ? 1 : 0);
    lit_.Set("uReceiveShadows", it.receiveShadows ? 1 : 0);
    // Meshes wind counter-clockwise in the world's numbers; the view's z flip mirrors them.
    glFrontFace(it.mirrored ? GL_CCW : GL_CW);
    glBindVertexArray(it.mesh->vao);
    glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
}

void SceneRenderer::DrawSky(const SkyRule& sky, const Matrix4& viewProj, const Vector3& cameraPos) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    sky_.Use();
    sky_.Set("uInvViewProj", glm::inverse(viewProj));
    sky_.Set("uCameraPos", cameraPos);
    sky_.Set("uZenith", sky.zenith);
    sky_.Set("uHorizon", sky.horizon);
    sky_.Set("uGround", sky.ground);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
}

void SceneRenderer::DrawCamera(const eng::Camera& cam, int width, int height, GLint targetFbo, const SkyRule* sky) {
    const Vector4 r = cam.viewportRect;
    const int x0 = std::clamp(static_cast<int>(std::lround(r.x * float(width))), 0, width);
    const int y0 = std::clamp(static_cast<int>(std::lround(r.y * float(height))), 0, height);
    const int x1 = std::clamp(static_cast<int>(std::lround((r.x + r.z) * float(width))), 0, width);
    const int y1 = std::clamp(static_cast<int>(std::lround((r.y + r.w) * float(height))), 0, height);
    if (x1 <= x0 || y1 <= y0) return;
    const uint32_t mask = cam.cullingMask;

    Matrix4 lightViewProj(1.0f);
    const bool shadows = ShadowPass(cam, mask, lightViewProj);

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(targetFbo));
    glViewport(x0, y0, x1 - x0, y1 - y0);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (cam.clearColor) {
        const Vector4 bg = cam.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    const float aspect = float(x1 - x0) / float(y1 - y0);
    const Matrix4 viewProj = cam.ProjectionMatrix(aspect) * cam.ViewMatrix();
    const Frustum frustum(viewProj);
    const Vector3 camPos = cam.object().position();
    if (sky) DrawSky(*sky, viewProj, camPos);

    opaque_.clear();
    transparent_.clear();
    for (const Item& it : items_) {
        if (!(it.layerBit & mask)) continue;
        if (!frustum.Sees(it.centre, it.radius)) {
            ++stats_.culled;
            continue;
        }
        (it.color.a < 0.999f ? transparent_ : opaque_).push_back(&it);
    }
    // Near to far by the far side of each bound, so the depth test rejects hidden pixels
    // before they are shaded (a software rasteriser spends most of its time shading) and big
    // grounds and backdrops, behind everything else, come last.
    for (const Item* it : opaque_) it->sortKey = glm::length(it->centre - camPos) + it->radius;
    std::sort(opaque_.begin(), opaque_.end(), [](const Item* a, const Item* b) { return a->sortKey < b->sortKey; });
    std::sort(transparent_.begin(), transparent_.end(), [&](const Item* a, const Item* b) {
        return glm::dot(a->centre - camPos, a->centre - camPos) > glm::dot(b->centre - camPos, b->centre - camPos);
    });

    lit_.Use();
    lit_.Set("uViewProj", viewProj);
    lit_.Set("uLightViewProj", lightViewProj);
    lit_.Set("uCameraPos", camPos);
    lit_.Set("uSunDir", lights_.sunDirection);
    lit_.Set("uSunColor", sky ? lights_.sunColor * sky->sunTint : lights_.sunColor);
    const Vector3 tint = sky ? (sky->zenith + sky->horizon) * 0.5f : Vector3(cam.backgroundColor);
    const Vector3 ambient = glm::mix(Vector3(1.0f), tint, 0.35f) * (sky ? sky->ambient : options_.ambient);
    lit_.Set("uSky", ambient);
    lit_.Set("uGround", ambient * 0.55f);
    lit_.Set("uShadows", shadows ? 1 : 0);
    lit_.Set("uSoftClip", sky ? 1 : 0);
    lit_.Set("uPointCount", lights_.points);
    for (int i = 0; i < lights_.points; ++i) {
        const std::string idx = "[" + std::to_string(i) + "]";
        lit_.Set(("uPointPos" + idx).c_str(), lights_.pointPos[i]);
        lit_.Set(("uPointColor" + idx).c_str(), lights_.pointColor[i]);
        lit_.Set(("uPointRange" + idx).c_str(), lights_.pointRange[i]);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadow_.texture() : 0);
    lit_.Set("uShadowMap", 0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    for (const Item* it : opaque_) DrawItem(*it);
    if (!transparent_.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Item* it : transparent_) DrawItem(*it);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glFrontFace(GL_CCW);
}

}  // namespace render

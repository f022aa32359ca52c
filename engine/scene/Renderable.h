#pragma once
// What the front end draws for an object: a primitive or named low-poly mesh with a material
// colour, batches of one mesh repeated many times (stands, lights, chairs), short particle
// bursts, the scene's lights, and debug overlays. Pure data; the headless game ignores it.
//
// Every drawable kind is scene-listed (see Component.h), so the front end never scans the scene:
//   for (const eng::MeshRenderer* r : scene.FindAllOfType<eng::MeshRenderer>()) ...

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace eng {

enum class PrimitiveShape { None, Box, Sphere, Cylinder, Capsule, Plane, Mesh };

struct Material {
    std::string name;
    Vector4 color{1, 1, 1, 1};
    float shininess = 0.2f;
    bool unlit = false;
    bool additive = false;  // adds its colour to what is behind (glows, glares); drawn after the rest
};

class MeshRenderer : public Component {
public:
    CW_CLONEABLE(MeshRenderer)
    CW_SCENE_LISTED(MeshRenderer)
    MeshRenderer() { JoinSceneList(SceneListId()); }

    PrimitiveShape shape = PrimitiveShape::Box;
    std::string meshName;   // for PrimitiveShape::Mesh: a named low-poly shape of the front end
    Vector3 size{1, 1, 1};  // primitive extents, before the object's scale
    Vector3 offset{0, 0, 0};
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;
    int renderingLayer = 0;
    // Turns the drawn mesh about the object's up axis, degrees per second of scene time (a coin
    // spinning). Only the picture turns; the object does not.
    float spinSpeed = 0.0f;
    // Turns the drawn mesh about the object's up axis so its front (+z) faces the first camera
    // drawn (the crowd's flat cut-outs). Only the picture turns; the object does not, so the
    // headless game pays nothing for it.
    bool faceCamera = false;
};

// One mesh drawn many times at fixed places under its object: the stands' chairs, a runway's
// edge lights, a skyline's windows. Far cheaper than an object per copy.
struct BatchInstance {
    Matrix4 transform{1.0f};  // mesh to the batch's object (place, turn, size)
    Vector4 color{1.0f};
};

class MeshBatch : public Component {
public:
    CW_CLONEABLE(MeshBatch)
    CW_SCENE_LISTED(MeshBatch)
    MeshBatch() { JoinSceneList(SceneListId()); }

    PrimitiveShape shape = PrimitiveShape::Box;
    std::string meshName;  // for PrimitiveShape::Mesh
    Material material;     // its colour multiplies each instance's
    bool castShadows = false;
    bool receiveShadows = false;
    std::vector<BatchInstance> instances;

    // Appends a copy at a position, turned about the vertical axis, of a size.
    void Add(const Vector3& position, const Vector3& size, const Vector4& color, float yawDegrees = 0.0f);

};

// A short burst of particles from its object's position, worked out by the front end from the
// time since the burst was switched on (no simulation runs, headless or not). The object removes
// itself (Autodestruct) when the burst is over.
class ParticleBurst : public Component {
public:
    CW_CLONEABLE(ParticleBurst)
    CW_SCENE_LISTED(ParticleBurst)
    ParticleBurst() { JoinSceneList(SceneListId()); }

    enum class Look { Sparkle, Confetti, Glare, Droplet, Spark };
    Look look = Look::Sparkle;
    int count = 24;
    float speed = 3.0f;           // world units per second at the start
    float spreadDegrees = 60.0f;  // half-angle of the cone around direction
    Vector3 direction{0, 1, 0};   // in the object's space
    float gravity = 6.0f;         // world units per second squared, downward
    float drag = 1.5f;            // slows the particles (per second)
    float lifetime = 0.9f;        // seconds
    float size = 0.08f;           // world units at the start
    std::vector<Vector4> colors{Vector4(1.0f)};  // each particle takes one
    uint32_t seed = 1;            // varies the pattern; the object's position varies it too

    // false: switching it on shows nothing until Restart (a photographer's flash, kept in place).
    bool playOnEnable = true;

    // Scene time it was switched on (playOnEnable) or last restarted; far in the past when it was
    // never started.
    double startTime() const { return restarted_ || playOnEnable ? startTime_ : kNever; }
    // Starts the burst again from the scene's time now. Nothing runs for it: only the picture
    // changes.
    void Restart();

    void OnEnable() override;

private:
    static constexpr double kNever = -1e9;  // an age beyond any lifetime
    double startTime_ = 0.0;
    bool restarted_ = false;
};

class Light : public Component {
public:
    CW_CLONEABLE(Light)
    CW_SCENE_LISTED(Light)
    Light() { JoinSceneList(SceneListId()); }

    enum class Kind { Directional, Point };
    Kind kind = Kind::Directional;
    Vector4 color{1, 1, 1, 1};
    float intensity = 1.0f;
    float range = 10.0f;
    bool shadows = true;

};

// Lines a debug overlay draws over the picture (world space).
struct DebugLine {
    Vector3 from{0.0f};
    Vector3 to{0.0f};
    Vector4 color{1.0f};
};

// A component that can add lines to the front end's debug overlay when it is switched on.
class DebugDrawable {
public:
    virtual ~DebugDrawable() = default;
    virtual void DrawDebugOverlay(std::vector<DebugLine>& lines) const = 0;
};

}  // namespace eng

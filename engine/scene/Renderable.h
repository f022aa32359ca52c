#pragma once
// What the front end draws for an object: a primitive or named low-poly mesh with a
// material colour, and the scene's lights. Pure data; the headless game ignores it.

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace eng {

enum class PrimitiveShape { None, Box, Sphere, Cylinder, Capsule, Plane, Mesh };

struct Material {
    std::string name;
    Vector4 color{1, 1, 1, 1};
    float shininess = 0.2f;
    bool unlit = false;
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

}  // namespace eng

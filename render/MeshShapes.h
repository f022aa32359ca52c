#pragma once
// Triangle meshes of the primitives and of the named low-poly shapes, built on the CPU.
// Every shape fits the unit box (-0.5 .. 0.5 on each axis) so a MeshRenderer's size scales
// it like a primitive. Triangles wind counter-clockwise seen from outside (the normal of
// (b - a) x (c - a) points out).
//
// Vertex colour: rgb is the vertex's own colour and a how much the material colour tints it
// (1: rgb * material, 0: rgb as is), so a flower's petals take the material colour while
// its stem stays green.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace render {

struct MeshVertex {
    eng::Vector3 position;
    eng::Vector3 normal;
    eng::Vector4 color{1.0f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;

    // Appends another mesh moved by a transform (normals follow).
    void Append(const MeshData& other, const eng::Matrix4& transform, const eng::Vector4& color);
    void Append(const MeshData& other, const eng::Matrix4& transform);
};

MeshData MakeBox();
MeshData MakeSphere(int slices = 16, int stacks = 10);
MeshData MakeCylinder(int slices = 16);
// A capsule of diameter 1 and total height max(1, heightOverDiameter), centred.
MeshData MakeCapsule(float heightOverDiameter, int slices = 12, int stacks = 5);
MeshData MakePlane();  // 1 x 1 in x and z, facing +y
MeshData MakeCone(int slices = 20);
MeshData MakeTorus(float tubeRatio = 0.25f, int rings = 24, int sides = 10);

// Named low-poly shapes for MeshRenderer::meshName (see NamedMeshNames). False for a name
// this front end does not know.
bool MakeNamedMesh(std::string_view name, MeshData& out);
// "Arrow", "Cactus", "Coin", "Cone", "Flower", "Gem", "Hurdle", "Puddle", "Pyramid", "Ring",
// "Spectator", "Star", "Wedge".
const std::vector<std::string>& NamedMeshNames();

}  // namespace render

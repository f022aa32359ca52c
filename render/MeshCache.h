#pragma once
// GPU copies of the meshes MeshRenderers ask for, made on first use and kept.

#include <epoxy/gl.h>

#include <array>
#include <map>
#include <unordered_map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Math.h"
#include "render/MeshShapes.h"

#include "engine/scene/Renderable.h"

namespace render {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    float radius = 0.0f;  // farthest vertex from the mesh origin
    eng::Vector3 lo{0.0f}, hi{0.0f};  // bounds of the vertices
    // A copy with fewer triangles for drawing it small (none: this one at every size), used
    // while the mesh's bounding sphere looks smaller than farPixels in radius.
    const GpuMesh* far = nullptr;
    float farPixels = 0.0f;
};

class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The mesh of a renderer and the transform from the mesh to the renderer's object
    // (offset, then size). Unknown mesh names draw as boxes, with one warning per name.
    // None for PrimitiveShape::None.
    const GpuMesh* Get(const eng::MeshRenderer& renderer, eng::Matrix4& meshToObject);
    // The same for a shape, mesh name, size and offset (a batch's mesh is of size 1).
    const GpuMesh* Get(eng::PrimitiveShape shape, const std::string& meshName, const eng::Vector3& size,
                       const eng::Vector3& offset, eng::Matrix4& meshToObject);
    size_t size() const { return meshes_.size(); }

private:
    const GpuMesh* Upload(const std::string& key, const MeshData& data);
    const GpuMesh* Find(const std::string& key) const;

    std::map<std::string, std::unique_ptr<GpuMesh>, std::less<>> meshes_;
    std::unordered_map<std::string, const GpuMesh*> named_;  // named meshes by name
    std::array<const GpuMesh*, 8> primitives_{};             // by PrimitiveShape
    std::set<std::string, std::less<>> warned_;
};

}  // namespace render

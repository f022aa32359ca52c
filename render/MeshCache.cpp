/*
 * Builds a mesh on the CPU when it is first asked for, uploads it and hands out the same GPU copy
 * from then on. Get turns a shape or mesh name into a key, looks it up in meshes_ and, on a miss,
 * makes the data and passes it to Upload, with a coarser far copy where that pays. meshes_ owns
 * the GpuMesh objects; named_ and primitives_ only point into it and save building the key.
 * Uploading and destruction both make GL calls, so the context has to be current for them.
 */
#include "render/MeshCache.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Renderable.h"
#include "render/ShowMeshes.h"

namespace render {

namespace {

// Radii on the screen (pixels) below which a mesh's far copy is drawn.
constexpr float kFarPixels = 45.0f;
// Round shapes change over later: at a radius of 30 pixels a sphere still uses its full mesh,
// while a named mesh with a far copy already uses that.
constexpr float kFarPixelsRound = 18.0f;

}  // namespace

using eng::Matrix4;
using eng::PrimitiveShape;
using eng::Vector3;

MeshCache::~MeshCache() {
    // Far copies have entries of their own in the map, so this loop frees them as well.
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
        glDeleteBuffers(1, &m->ibo);
    }
}

const GpuMesh* MeshCache::Find(const std::string& key) const {
    auto it = meshes_.find(key);
    return it == meshes_.end() ? nullptr : it->second.get();
}

// The key must be new: storing over an entry would destroy a GpuMesh that callers, named_ or
// primitives_ still point to. Get makes sure of it by looking the key up first.
const GpuMesh* MeshCache::Upload(const std::string& key, const MeshData& data) {
    auto m = std::make_unique<GpuMesh>();
    glGenVertexArrays(1, &m->vao);
    glGenBuffers(1, &m->vbo);
    glGenBuffers(1, &m->ibo);
    glBindVertexArray(m->vao);
    glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is recorded in the bound vertex array, so this has to happen
    // between binding and unbinding it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    // Locations 0, 1 and 2 carry position, normal and colour; shaders drawing these meshes have to
    // declare the same numbers.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glBindVertexArray(0);
    m->indexCount = static_cast<GLsizei>(data.indices.size());
    // The bounds start at a real vertex, since starting from the zero default would stretch them
    // to the origin for a mesh that lies beside it.
    if (!data.vertices.empty()) m->lo = m->hi = data.vertices.front().position;
    for (const MeshVertex& v : data.vertices) {
        m->radius = std::max(m->radius, glm::length(v.position));
        m->lo = glm::min(m->lo, v.position);
        m->hi = glm::max(m->hi, v.position);
    }
    // Taken before the move empties m. The object stays at this address however much the map
    // grows.
    const GpuMesh* raw = m.get();
    meshes_[key] = std::move(m);
    return raw;
}

const GpuMesh* MeshCache::Get(const eng::MeshRenderer& r, Matrix4& meshToObject) {
    return Get(r.shape, r.meshName, r.size, r.offset, meshToObject);
}

const GpuMesh* MeshCache::Get(PrimitiveShape shape, const std::string& meshName, const Vector3& size,
                              const Vector3& offset, Matrix4& meshToObject) {
    // The common cases without building a key: plain primitives and named meshes seen before.
    if (shape == PrimitiveShape::Mesh) {
        if (auto it = named_.find(meshName); it != named_.end()) {
            // Size is applied first, then offset: a vertex at x = 0.5 with size 2 and offset 1
            // ends at 0.5 * 2 + 1 = 2.
            meshToObject = glm::scale(glm::translate(Matrix4(1.0f), offset), size);
            return it->second;
        }
    } else if (shape != PrimitiveShape::Capsule && shape != PrimitiveShape::None) {
        // Capsules never enter this table, because their mesh depends on the size asked for.
        if (const GpuMesh* m = primitives_[static_cast<size_t>(shape)]) {
            meshToObject = glm::scale(glm::translate(Matrix4(1.0f), offset), size);
            return m;
        }
    }
    Vector3 scale = size;
    std::string key;
    MeshData data;
    float capsuleHeight = 1.0f;
    switch (shape) {
        // meshToObject is left untouched here.
        case PrimitiveShape::None: return nullptr;
        case PrimitiveShape::Box: key = "Box"; break;
        case PrimitiveShape::Sphere: key = "Sphere"; break;
        case PrimitiveShape::Cylinder: key = "Cylinder"; break;
        case PrimitiveShape::Plane: key = "Plane"; break;
        case PrimitiveShape::Capsule: {
            // The round ends keep their shape: one mesh per (rounded) height to width ratio.
            const float width = std::max(std::abs(size.x), std::abs(size.z));
            // A capsule with next to no width counts as ratio 1, which avoids dividing by zero.
            const float ratio = width > 1e-6f ? std::abs(size.y) / width : 1.0f;
            // The ratio is rounded to tenths and held between 1 and 20. A size of 0.4 by 1 by 0.4
            // has ratio 2.5, so steps is 25 and the mesh 2.5 high; scale.y becomes 1 / 2.5 = 0.4,
            // the same as the width, and the ends stay round.
            const int steps = std::clamp(static_cast<int>(std::lround(ratio * 10.0f)), 10, 200);
            const float meshHeight = float(steps) / 10.0f;
            capsuleHeight = meshHeight;
            key = eng::Cat("Capsule:", steps);
            scale.y = size.y / meshHeight;
            if (!Find(key)) data = MakeCapsule(meshHeight);
            break;
        }
        case PrimitiveShape::Mesh:
            key = "Mesh:" + meshName;
            if (!Find(key) && !MakeNamedMesh(meshName, data)) {
                if (warned_.insert(meshName).second)
                    eng::Log::Warning(eng::Cat("MeshCache: no mesh named \"", meshName, "\"; drawing a box"));
                // From here on the request is treated as a plain box: one uploaded earlier is
                // found by this key, otherwise MakeBox fills the data below.
                key = "Box";
            }
            break;
    }
    meshToObject = glm::scale(glm::translate(Matrix4(1.0f), offset), scale);
    const GpuMesh* m = Find(key);
    if (!m) {
        // Capsules and known named meshes already have their data; what is still empty is a plain
        // primitive or the fallback box.
        if (data.vertices.empty()) {
            if (key == "Box") data = MakeBox();
            else if (key == "Sphere") data = MakeSphere();
            else if (key == "Cylinder") data = MakeCylinder();
            else if (key == "Plane") data = MakePlane();
        }
        m = Upload(key, data);
        // A far copy when it saves a good share of the triangles: the show's figures and
        // buildings while they look small, the round primitives (the model's parts, the
        // wardrobe's) only while they look tiny, as smooth curves show most.
        MeshData far;
        float farPixels = kFarPixels;
        if (shape == PrimitiveShape::Mesh && key != "Box") {
            if (!MakeShowMesh(meshName, far, MeshDetail::Far)) far = MeshData();
        } else if (shape == PrimitiveShape::Sphere) {
            far = MakeSphere(8, 5);
            farPixels = kFarPixelsRound;
        } else if (shape == PrimitiveShape::Capsule) {
            far = MakeCapsule(capsuleHeight, 8, 3);
            farPixels = kFarPixelsRound;
        }
        // The far copy is kept below three quarters of the full index count: for 1200 indices it
        // needs fewer than 900.
        if (!far.indices.empty() && far.indices.size() * 4 < data.indices.size() * 3) {
            // The reference outlives the Upload below, which adds another map entry but does not
            // move this mesh.
            GpuMesh& near = *meshes_[key];
            near.far = Upload(key + "@far", far);
            near.farPixels = farPixels;
        }
    }
    if (shape == PrimitiveShape::Mesh) named_[meshName] = m;  // an unknown name keeps its box
    else if (shape != PrimitiveShape::Capsule) primitives_[static_cast<size_t>(shape)] = m;
    return m;
}

}  // namespace render

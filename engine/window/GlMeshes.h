#pragma once
// Meshes drawn many times in one call: a fixed vertex and index buffer and a per-instance buffer
// that is filled afresh for every draw. And the unit shapes the scene renderer draws with.

#include <cstddef>
#include <vector>

#include "engine/window/GlApi.h"

namespace engine {

struct VertexAttribute {
    GLuint location = 0;
    GLint components = 0;
    std::size_t offset = 0;  // bytes
};

struct MeshData {
    std::vector<float> vertices;
    int floatsPerVertex = 0;
    std::vector<VertexAttribute> attributes;
    std::vector<GLuint> indices;
};

class InstancedMesh {
public:
    InstancedMesh() = default;
    ~InstancedMesh();
    InstancedMesh(const InstancedMesh&) = delete;
    InstancedMesh& operator=(const InstancedMesh&) = delete;

    // instanceStride: bytes per instance; instance attributes are float vectors.
    void create(const MeshData& mesh, std::size_t instanceStride,
                const std::vector<VertexAttribute>& instanceAttributes);
    // Uploads count instances and draws them in one call.
    void draw(const void* instances, std::size_t count);
    std::size_t indexCount() const { return indexCount_; }

private:
    GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, instanceBuffer_ = 0;
    std::size_t indexCount_ = 0;
    std::size_t stride_ = 0;
    std::size_t capacity_ = 0;  // bytes of the instance buffer
};

// A unit cube (-0.5 to 0.5) with face normals: position at location 0, normal at 1.
MeshData cubeMesh();
// A square from -1 to 1 in x and y: corner at location 0.
MeshData cardMesh();
// Low-poly solids in the cube's unit space (y from -0.5 to 0.5, radius 0.5), faceted (one normal
// a face), in the cube's vertex layout: an upright prism of `sides`, a cone of `sides` with its
// tip at the top, and a lumpy ball (a jittered icosahedron) for rocks, bushes and crowns.
MeshData prismMesh(int sides);
MeshData coneMesh(int sides);
MeshData rockMesh();

}  // namespace engine

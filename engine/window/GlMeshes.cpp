#include "engine/window/GlMeshes.h"

namespace engine {

namespace {

void* offsetPointer(std::size_t bytes) { return reinterpret_cast<void*>(bytes); }

}  // namespace

InstancedMesh::~InstancedMesh() {
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void InstancedMesh::create(const MeshData& mesh, std::size_t instanceStride,
                           const std::vector<VertexAttribute>& instanceAttributes) {
    stride_ = instanceStride;
    indexCount_ = mesh.indices.size();
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(float)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    const auto vertexStride = static_cast<GLsizei>(static_cast<std::size_t>(mesh.floatsPerVertex) * sizeof(float));
    for (const VertexAttribute& a : mesh.attributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, vertexStride, offsetPointer(a.offset));
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(GLuint)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &instanceBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (const VertexAttribute& a : instanceAttributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride_),
                              offsetPointer(a.offset));
        glVertexAttribDivisor(a.location, 1);
    }
    glBindVertexArray(0);
}

void InstancedMesh::draw(const void* instances, std::size_t count) {
    if (count == 0 || !vao_) return;
    const std::size_t bytes = count * stride_;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (bytes > capacity_) {
        capacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount_), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    glBindVertexArray(0);
}

MeshData cubeMesh() {
    MeshData mesh;
    mesh.floatsPerVertex = 6;
    mesh.attributes = {{0, 3, 0}, {1, 3, 3 * sizeof(float)}};
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int face = 0; face < 6; ++face) {
        const float nx = n[face][0], ny = n[face][1], nz = n[face][2];
        // Two axes across the face, u x v = n, so the corners below wind counter-clockwise seen
        // from outside.
        const float u[3] = {ny != 0.0f ? 1.0f : 0.0f, ny != 0.0f ? 0.0f : 1.0f, 0.0f};
        const float v[3] = {ny * u[2] - nz * u[1], nz * u[0] - nx * u[2], nx * u[1] - ny * u[0]};
        const auto base = static_cast<GLuint>(mesh.vertices.size() / 6);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            mesh.vertices.insert(mesh.vertices.end(),
                                 {0.5f * (nx + c[0] * u[0] + c[1] * v[0]), 0.5f * (ny + c[0] * u[1] + c[1] * v[1]),
                                  0.5f * (nz + c[0] * u[2] + c[1] * v[2]), nx, ny, nz});
        }
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return mesh;
}

MeshData cardMesh() {
    MeshData mesh;
    mesh.floatsPerVertex = 2;
    mesh.attributes = {{0, 2, 0}};
    mesh.vertices = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

}  // namespace engine

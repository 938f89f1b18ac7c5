/*
 * Builds shapes as plain CPU data and uploads them to GL for instanced drawing. The shape
 * functions fill a MeshData with interleaved floats, the attribute layout that describes them and
 * triangle indices, without touching GL. create() copies one into GL buffers and records the
 * layout in a vertex array object; draw() then refills the instance buffer and issues the call.
 * create() has to come first, and creating, drawing and destroying need a current GL context. The
 * faceted solids go through addFacet(), which gives each triangle its own three vertices.
 */
#include "engine/window/GlMeshes.h"

#include <array>
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

namespace {

void* offsetPointer(std::size_t bytes) { return reinterpret_cast<void*>(bytes); }

constexpr float kTau = 6.2831853f;

// The layout addFacet() writes: position at byte 0, normal at byte 12, 24 bytes a vertex.
MeshData facetedMesh() {
    MeshData mesh;
    mesh.floatsPerVertex = 6;
    mesh.attributes = {{0, 3, 0}, {1, 3, 3 * sizeof(float)}};
    return mesh;
}

// One flat triangle of a convex solid round the origin, its normal facing outwards.
void addFacet(MeshData& mesh, const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    // A triangle without area has no direction to normalise, so it is dropped before the division.
    if (length < 1e-8f) return;
    n /= length;
    // a + b + c is three times the triangle's centre, which points outwards on such a solid, so a
    // negative dot product means the normal points inwards. Only the normal is turned: the indices
    // keep the caller's order, so corners have to come counter-clockwise seen from outside for the
    // winding to agree.
    if (glm::dot(n, a + b + c) < 0.0f) n = -n;
    // With 36 floats already stored, the next vertex has index 6.
    const auto base = static_cast<GLuint>(mesh.vertices.size() / 6);
    for (const Vec3& p : {a, b, c}) mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
}

// Point i on a circle of radius 0.5 at height y. The minus on z makes rising i run
// counter-clockwise seen from above: with 4 sides, point 0 is (0.5, y, 0) and point 1 is (0, y,
// -0.5).
Vec3 rim(int i, int sides, float y) {
    const float angle = kTau * static_cast<float>(i) / static_cast<float>(sides);
    return Vec3(0.5f * std::cos(angle), y, -0.5f * std::sin(angle));
}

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
    // The index buffer binding belongs to the vertex array object, so it is made while vao_ is
    // bound; draw() relies on it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(GLuint)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &instanceBuffer_);
    // An attribute pointer remembers the buffer bound to GL_ARRAY_BUFFER when it is set, so this
    // comes before the instance attributes. The buffer has no storage until the first draw().
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (const VertexAttribute& a : instanceAttributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride_),
                              offsetPointer(a.offset));
        // Advances once per instance instead of once per vertex.
        glVertexAttribDivisor(a.location, 1);
    }
    glBindVertexArray(0);
}

void InstancedMesh::draw(const void* instances, std::size_t count) {
    if (count == 0 || !vao_) return;
    const std::size_t bytes = count * stride_;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Storage grows to twice the need and never shrinks: 100 instances of 64 bytes allocate 12800
    // bytes, so up to 200 fit before it grows again. The buffer keeps its name, so the attribute
    // pointers from create() stay valid.
    if (bytes > capacity_) {
        capacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount_), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    glBindVertexArray(0);
}

// Four vertices a face, because the faces meeting at a corner need different normals: 24 vertices
// and 36 indices in all.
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

// Four facets a side, two for the wall and one for each end: 6 sides give 24 facets and 72
// vertices.
MeshData prismMesh(int sides) {
    MeshData mesh = facetedMesh();
    const Vec3 top(0.0f, 0.5f, 0.0f), bottom(0.0f, -0.5f, 0.0f);
    for (int i = 0; i < sides; ++i) {
        const Vec3 a = rim(i, sides, -0.5f), b = rim(i + 1, sides, -0.5f);
        const Vec3 c = rim(i + 1, sides, 0.5f), d = rim(i, sides, 0.5f);
        addFacet(mesh, a, b, c);
        addFacet(mesh, a, c, d);
        addFacet(mesh, top, d, c);
        addFacet(mesh, bottom, b, a);
    }
    return mesh;
}

MeshData coneMesh(int sides) {
    MeshData mesh = facetedMesh();
    const Vec3 tip(0.0f, 0.5f, 0.0f), bottom(0.0f, -0.5f, 0.0f);
    for (int i = 0; i < sides; ++i) {
        const Vec3 a = rim(i, sides, -0.5f), b = rim(i + 1, sides, -0.5f);
        addFacet(mesh, a, b, tip);
        addFacet(mesh, bottom, b, a);
    }
    return mesh;
}

MeshData rockMesh() {
    MeshData mesh = facetedMesh();
    const float t = 1.618034f;
    std::array<Vec3, 12> v = {Vec3(-1, t, 0), Vec3(1, t, 0), Vec3(-1, -t, 0), Vec3(1, -t, 0),
                              Vec3(0, -1, t), Vec3(0, 1, t), Vec3(0, -1, -t), Vec3(0, 1, -t),
                              Vec3(t, 0, -1), Vec3(t, 0, 1), Vec3(-t, 0, -1), Vec3(-t, 0, 1)};
    // A fixed jitter per corner, so every rock is the same lump and instances vary by their scale.
    const float jitter[12] = {0.92f, 1.05f, 0.88f, 1.0f, 1.08f, 0.95f, 0.9f, 1.1f, 0.97f, 1.02f, 1.06f, 0.86f};
    // Normalising first puts the corners on a sphere, so after the jitter their distance from the
    // centre runs from 0.43 (0.5 * 0.86) to 0.55 (0.5 * 1.1).
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = glm::normalize(v[i]) * 0.5f * jitter[i];
    const int faces[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                              {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                              {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (const auto& f : faces)
        addFacet(mesh, v[static_cast<std::size_t>(f[0])], v[static_cast<std::size_t>(f[1])],
                 v[static_cast<std::size_t>(f[2])]);
    return mesh;
}

}  // namespace engine

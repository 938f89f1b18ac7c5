#pragma once
// A linked GL shader program made from vertex and fragment source, with uniforms by name.

#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/window/GlApi.h"

namespace engine {

// A triangle that covers the screen, made from gl_VertexID alone (three vertices, no buffers),
// with vUv running from 0 to 1 across it. The far one lies on the far plane: under the depth test
// only the pixels nothing else covers are shaded.
extern const char* const kFullScreenVertex;
extern const char* const kFarFullScreenVertex;

class GlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GlProgram {
public:
    GlProgram() = default;
    // Throws GlError with the compiler's log when a stage does not compile or link.
    GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }

    void set(const char* name, float value);
    void set(const char* name, int value);
    void set(const char* name, const Vec2& value);
    void set(const char* name, const Vec3& value);
    void set(const char* name, const Color& value);
    void set(const char* name, const Mat4& value);
    // A uniform array of vec4.
    void set(const char* name, const glm::vec4* values, int count);

private:
    GLint location(const char* name);

    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine

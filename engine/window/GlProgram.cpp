/*
 * Compiles and links pairs of shaders into a program, and sets its uniforms through a cache of
 * locations by name. The constructor runs both stages through compile(), links them, and either
 * holds a linked program or throws. The set() overloads write to whichever program is in use, so
 * use() has to come first. The C++ type of the value picks the GL call, so it must match the
 * uniform's type in the shader.
 */
#include "engine/window/GlProgram.h"

#include <glm/gtc/type_ptr.hpp>
#include <utility>

namespace engine {

// The two differ only in the depth they give the triangle.
// clang-format off
#define STICK_LEGION_FULL_SCREEN_VERTEX(depth)                                    \
    "#version 330 core\n"                                                         \
    "out vec2 vUv;\n"                                                             \
    "void main() {\n"                                                             \
    "  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"   \
    "  vUv = p;\n"                                                                \
    "  gl_Position = vec4(p * 2.0 - 1.0, " depth ", 1.0);\n"                      \
    "}\n"
// clang-format on

const char* const kFullScreenVertex = STICK_LEGION_FULL_SCREEN_VERTEX("0.0");
// Vertices 0, 1 and 2 give p = (0,0), (2,0) and (0,2), so positions (-1,-1), (3,-1) and (-1,3):
// one triangle larger than the screen, with no diagonal seam. Depth 1.0 equals the usual clear
// depth, so the depth test has to let equal values pass (GL_LEQUAL); GL_LESS would reject it.
const char* const kFarFullScreenVertex = STICK_LEGION_FULL_SCREEN_VERTEX("1.0");

#undef STICK_LEGION_FULL_SCREEN_VERTEX

namespace {

GLuint compile(const std::string& name, GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw GlError("shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                      " does not compile: " + log);
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = compile(name, GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    id_ = glCreateProgram();
    glAttachShader(id_, vertex);
    glAttachShader(id_, fragment);
    glLinkProgram(id_);
    // A shader still attached is only marked here; GL frees it when the program is deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        // The destructor does not run for a constructor that throws, so the program is deleted
        // here.
        glDeleteProgram(id_);
        id_ = 0;
        throw GlError("shader " + name + " does not link: " + log);
    }
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept
    : id_(std::exchange(other.id_, 0)), locations_(std::move(other.locations_)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    // Without this check, assigning to itself would delete the program it should keep.
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
        locations_ = std::move(other.locations_);
    }
    return *this;
}

GLint GlProgram::location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    // A name that is no active uniform gives -1, which is cached as well; GL silently ignores
    // writes to location -1.
    const GLint found = glGetUniformLocation(id_, name);
    locations_.emplace(name, found);
    return found;
}

void GlProgram::set(const char* name, float value) { glUniform1f(location(name), value); }
void GlProgram::set(const char* name, int value) { glUniform1i(location(name), value); }
void GlProgram::set(const char* name, const Vec2& value) { glUniform2f(location(name), value.x, value.y); }
void GlProgram::set(const char* name, const Vec3& value) { glUniform3f(location(name), value.x, value.y, value.z); }
void GlProgram::set(const char* name, const Color& value) {
    glUniform4f(location(name), value.r, value.g, value.b, value.a);
}
void GlProgram::set(const char* name, const glm::vec4* values, int count) {
    // An empty array leaves the uniform as it was, and values is not read.
    if (count > 0) glUniform4fv(location(name), count, &values[0].x);
}

void GlProgram::set(const char* name, const Mat4& value) {
    // glm stores matrices by column, as GL expects, so nothing is transposed.
    glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace engine

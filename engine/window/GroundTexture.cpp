/*
 * Paints the ground's colours with a full-screen shader pass into a near and a far texture, and
 * binds them for later drawing. prepare() compares the requested setup with the last one painted
 * and runs paint() for both textures only when they differ. The shader turns vUv into ground
 * coordinates with uHalfSize, so the noise and the paths fall on the same places in both textures.
 */
#include "engine/window/GroundTexture.h"

#include <algorithm>
#include <cstddef>

namespace engine {

namespace {

constexpr int kNearTexels = 2048;  // 6 cm a texel: the fine grain (43 cm) stays sharp
// Spread over the whole ground: an extent of 256 makes 512 / 1024 = 0.5 units a texel.
constexpr int kFarTexels = 1024;

// Value noise between the grass and the dry tone, bare patches, and worn paths (a noisy distance
// to each path's centre line), with a fine grain over all.
const char* kPaintFragment = R"(#version 330 core
in vec2 vUv;
uniform float uHalfSize;
uniform vec3 uGrass;
uniform vec3 uDry;
uniform vec3 uBare;
uniform vec4 uPaths[8];   // a.xy, b.xy
uniform float uPathWidth[8];
uniform int uPathCount;
out vec4 outColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
void main() {
  vec2 p = (vUv * 2.0 - 1.0) * uHalfSize;
  float large = noise(p * 0.07);
  float middle = noise(p * 0.31 + 17.0);
  float fine = noise(p * 2.3 + 5.0);
  vec3 c = mix(uGrass, uDry, smoothstep(0.35, 0.8, large * 0.7 + middle * 0.3));
  float bare = smoothstep(0.7, 0.85, middle * 0.5 + noise(p * 0.9 + 3.0) * 0.3 + noise(p * 0.05) * 0.2);
  float worn = 0.0;
  for (int i = 0; i < uPathCount; ++i) {
    vec2 a = uPaths[i].xy;
    vec2 ba = uPaths[i].zw - a;
    float t = clamp(dot(p - a, ba) / max(dot(ba, ba), 1e-4), 0.0, 1.0);
    float d = length(p - a - ba * t) + (middle - 0.5) * uPathWidth[i] * 0.9;
    worn = max(worn, 1.0 - smoothstep(uPathWidth[i] * 0.55, uPathWidth[i], d));
  }
  c = mix(c, uBare, max(bare * 0.6, worn * 0.8));
  c *= 0.9 + 0.2 * fine;
  outColor = vec4(c, 1.0);
}
)";

// Compares exactly, with the paths in order. Alpha is left out because painting uses only red,
// green and blue. Whatever else paint() comes to use has to be compared here too, or a change to
// it would leave the old textures in place.
bool sameGround(const GroundSetup& a, const GroundSetup& b) {
    auto same = [](const Color& x, const Color& y) { return x.r == y.r && x.g == y.g && x.b == y.b; };
    if (a.extent != b.extent || !same(a.grass, b.grass) || !same(a.dry, b.dry) || !same(a.bare, b.bare) ||
        a.paths.size() != b.paths.size())
        return false;
    for (std::size_t i = 0; i < a.paths.size(); ++i) {
        if (a.paths[i].a != b.paths[i].a || a.paths[i].b != b.paths[i].b ||
            a.paths[i].halfWidth != b.paths[i].halfWidth)
            return false;
    }
    return true;
}

}  // namespace

GroundTexture::GroundTexture() : paintProgram_("ground painting", kFullScreenVertex, kPaintFragment) {
    // A core profile needs a vertex array object bound to draw, even when the shader reads no
    // attributes.
    glGenVertexArrays(1, &emptyVao_);
}

GroundTexture::~GroundTexture() {
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

void GroundTexture::prepare(const GroundSetup& ground) {
    // valid_ keeps the first call from matching the default-constructed painted_.
    if (valid_ && sameGround(ground, painted_)) return;
    if (!near_) near_ = std::make_unique<RenderTarget>(kNearTexels, kNearTexels, false, true);
    if (!far_) far_ = std::make_unique<RenderTarget>(kFarTexels, kFarTexels, false, true);
    paint(*near_, kNearHalfSize, ground);
    // The far texture never covers less than the near one: an extent of 40 is painted as 64.
    paint(*far_, std::max(ground.extent, kNearHalfSize), ground);
    painted_ = ground;
    valid_ = true;
    ++paintings_;
}

void GroundTexture::paint(RenderTarget& target, float halfSize, const GroundSetup& ground) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    // These states are not restored afterwards, so whatever draws next has to set its own.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    paintProgram_.use();
    paintProgram_.set("uHalfSize", halfSize);
    paintProgram_.set("uGrass", Vec3(ground.grass));
    paintProgram_.set("uDry", Vec3(ground.dry));
    paintProgram_.set("uBare", Vec3(ground.bare));
    glm::vec4 paths[GroundSetup::kMaxPaths];
    float widths[GroundSetup::kMaxPaths] = {};
    // Paths past kMaxPaths are not painted. The shader's arrays hold 8, so kMaxPaths must not
    // exceed that.
    const int count = static_cast<int>(std::min<std::size_t>(ground.paths.size(), GroundSetup::kMaxPaths));
    for (int i = 0; i < count; ++i) {
        const GroundPath& path = ground.paths[static_cast<std::size_t>(i)];
        paths[i] = glm::vec4(path.a, path.b);
        widths[i] = path.halfWidth;
    }
    paintProgram_.set("uPaths", paths, count);
    // GlProgram has no setter for float arrays, so this goes to GL directly and needs the program
    // already in use.
    if (count > 0) glUniform1fv(glGetUniformLocation(paintProgram_.id(), "uPathWidth"), count, widths);
    paintProgram_.set("uPathCount", count);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target.updateMipmaps();
}

void GroundTexture::bind(int nearUnit) const {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + nearUnit));
    // Until the first prepare() there is no texture, and 0 leaves the unit unbound.
    glBindTexture(GL_TEXTURE_2D, near_ ? near_->texture : 0);
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + nearUnit + 1));
    glBindTexture(GL_TEXTURE_2D, far_ ? far_->texture : 0);
    // Leaves unit 0 active for code that binds a texture without choosing a unit.
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine

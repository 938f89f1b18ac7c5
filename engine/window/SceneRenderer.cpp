#include "engine/window/SceneRenderer.h"

namespace engine {

namespace {

// Lighting shared by the lit shaders: a sky/ground ambient and one directional light, with a
// little distance haze towards the sky colour.
#define LIGHTING_GLSL                                                                             \
    "uniform vec3 uToLight; uniform vec3 uLightColor; uniform vec3 uSky; uniform vec3 uGround;\n" \
    "uniform vec3 uEye; uniform vec3 uHaze;\n"                                                    \
    "vec3 shade(vec3 base, vec3 n, vec3 world) {\n"                                               \
    "  float d = max(dot(n, uToLight), 0.0);\n"                                                   \
    "  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);\n"                                     \
    "  vec3 v = normalize(uEye - world);\n"                                                       \
    "  float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.25;\n"                                 \
    "  vec3 c = base * (ambient + uLightColor * d * 0.75) + rim * uSky;\n"                        \
    "  float haze = clamp((length(uEye - world) - 25.0) / 120.0, 0.0, 0.6);\n"                    \
    "  return mix(c, uHaze, haze);\n"                                                             \
    "}\n"

const char* kBoxVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = normalize(transpose(inverse(mat3(m))) * aNormal);
  vColor = iColor;
  gl_Position = uViewProj * w;
}
)";

const char* kBoxFragment = "#version 330 core\n" LIGHTING_GLSL R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
out vec4 outColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
void main() {
  // A faint tile pattern so that large surfaces read as ground and walls.
  vec2 cell = floor(vWorld.xz * 0.5 + vWorld.y * 0.37);
  float grain = 0.96 + 0.04 * hash(cell);
  outColor = vec4(shade(vColor.rgb * grain, normalize(vNormal), vWorld), vColor.a);
}
)";

// Capsules are drawn as impostors: one card per capsule that covers its outline on screen, and a
// ray cast per pixel against the true capsule, which writes the depth of the hit. Four vertices a
// capsule instead of a mesh keeps a software renderer's vertex work small.
const char* kCapsuleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 2) in vec4 iA;
layout(location = 3) in vec4 iB;
layout(location = 4) in vec4 iColor;
uniform mat4 uView;
uniform mat4 uProjection;
uniform float uNear;
out vec3 vViewPos;
flat out vec3 vA;
flat out vec3 vB;
flat out float vRadius;
flat out vec4 vColor;
flat out float vGlow;
// Where a sphere's outline falls on the plane z = plane (view space, looking down -z).
vec3 onPlane(vec3 c, float r, float plane) {
  float distance2 = max(dot(c, c) - r * r, 1e-6);
  return vec3(c.xy * (plane / c.z), abs(plane) * r / sqrt(distance2) * 1.15);
}
void main() {
  vec3 a = (uView * vec4(iA.xyz, 1.0)).xyz;
  vec3 b = (uView * vec4(iB.xyz, 1.0)).xyz;
  float r = iA.w;
  vA = a;
  vB = b;
  vRadius = r;
  vColor = iColor;
  vGlow = iB.w;
  float plane = min(max(a.z, b.z) + r, -uNear * 1.01);
  if (min(a.z, b.z) - r > -uNear) {  // wholly behind the camera
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
    vViewPos = vec3(0.0);
    return;
  }
  vec3 pa = a.z < -uNear ? onPlane(a, r, plane) : vec3(a.xy, r * 4.0);
  vec3 pb = b.z < -uNear ? onPlane(b, r, plane) : vec3(b.xy, r * 4.0);
  vec2 d = pb.xy - pa.xy;
  float len = length(d);
  vec2 along = len > 1e-6 ? d / len : vec2(1.0, 0.0);
  vec2 across = vec2(-along.y, along.x);
  float width = max(pa.z, pb.z);
  vec2 p = aCorner.x < 0.0 ? pa.xy - along * pa.z : pb.xy + along * pb.z;
  p += across * width * aCorner.y;
  vViewPos = vec3(p, plane);
  gl_Position = uProjection * vec4(vViewPos, 1.0);
}
)";

const char* kCapsuleFragment = "#version 330 core\n" LIGHTING_GLSL R"(
uniform mat4 uProjection;
uniform mat4 uViewToWorld;
in vec3 vViewPos;
flat in vec3 vA;
flat in vec3 vB;
flat in float vRadius;
flat in vec4 vColor;
flat in float vGlow;
out vec4 outColor;
// Distance along the ray to the capsule a-b of radius r, or -1 when it is missed.
float hit(vec3 rd, vec3 a, vec3 b, float r) {
  vec3 ba = b - a;
  vec3 oa = -a;
  float baba = dot(ba, ba);
  if (baba < 1e-10) {
    float bq = dot(rd, oa);
    float h = bq * bq - (dot(oa, oa) - r * r);
    return h < 0.0 ? -1.0 : -bq - sqrt(h);
  }
  float bard = dot(ba, rd);
  float baoa = dot(ba, oa);
  float rdoa = dot(rd, oa);
  float qa = baba - bard * bard;
  float qb = baba * rdoa - baoa * bard;
  float qc = baba * dot(oa, oa) - baoa * baoa - r * r * baba;
  float h = qb * qb - qa * qc;
  if (h >= 0.0) {
    float t = (-qb - sqrt(h)) / qa;
    float y = baoa + t * bard;
    if (y > 0.0 && y < baba) return t;
    vec3 oc = y <= 0.0 ? oa : -b;
    float cb = dot(rd, oc);
    float ch = cb * cb - (dot(oc, oc) - r * r);
    if (ch > 0.0) return -cb - sqrt(ch);
  }
  return -1.0;
}
void main() {
  vec3 rd = normalize(vViewPos);
  float t = hit(rd, vA, vB, vRadius);
  if (t <= 0.0) discard;
  vec3 p = rd * t;
  vec3 ba = vB - vA;
  float k = dot(ba, ba) > 1e-10 ? clamp(dot(p - vA, ba) / dot(ba, ba), 0.0, 1.0) : 0.0;
  vec3 n = normalize(p - (vA + ba * k));
  vec4 clip = uProjection * vec4(p, 1.0);
  gl_FragDepth = clip.z / clip.w * 0.5 + 0.5;
  vec3 world = (uViewToWorld * vec4(p, 1.0)).xyz;
  vec3 worldNormal = normalize(mat3(uViewToWorld) * n);
  vec3 lit = shade(vColor.rgb, worldNormal, world);
  outColor = vec4(mix(lit, vColor.rgb * 1.3, vGlow), vColor.a);
}
)";

const char* kCardVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 2) in vec4 iCentre;
layout(location = 3) in vec4 iRight;
layout(location = 4) in vec4 iUp;
layout(location = 5) in vec4 iColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
flat out int vStyle;
void main() {
  vec3 w = iCentre.xyz + iRight.xyz * aCorner.x + iUp.xyz * aCorner.y;
  vUv = aCorner;
  vColor = iColor;
  vStyle = int(iCentre.w + 0.5);
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

const char* kCardFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in int vStyle;
out vec4 outColor;
void main() {
  float a = 1.0;
  float r = length(vUv);
  if (vStyle == 1) {
    a = clamp(1.0 - r, 0.0, 1.0);
    a = a * a * (3.0 - 2.0 * a);
  } else if (vStyle == 2) {
    float core = clamp(1.0 - r * 1.6, 0.0, 1.0);
    float rays = clamp(1.0 - abs(vUv.x * vUv.y) * 14.0, 0.0, 1.0) * clamp(1.0 - r, 0.0, 1.0);
    a = clamp(core + rays * 0.8, 0.0, 1.0);
  }
  if (a <= 0.003) discard;
  outColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// A triangle that covers the screen, from gl_VertexID alone.
const char* kFullScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kBackdropFragment = R"(#version 330 core
in vec2 vUv;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 outColor;
void main() {
  float v = smoothstep(0.0, 1.0, vUv.y);
  vec3 c = mix(uBottom.rgb, uTop.rgb, v);
  float vignette = 1.0 - 0.25 * length(vUv - 0.5);
  outColor = vec4(c * vignette, 1.0);
}
)";

const char* kGradingFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uImage;
uniform float uSaturation;
uniform float uContrast;
uniform float uBrightness;
uniform vec4 uTint;
out vec4 outColor;
void main() {
  vec3 c = texture(uImage, vUv).rgb * uBrightness;
  c = (c - 0.5) * uContrast + 0.5;
  float l = dot(c, vec3(0.299, 0.587, 0.114));
  c = mix(vec3(l), c, uSaturation) * uTint.rgb;
  outColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

const char* kGlitchFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uImage;
uniform float uTime;
uniform float uIntensity;
uniform float uSplit;
out vec4 outColor;
float rand(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
void main() {
  vec2 uv = vUv;
  float tick = floor(uTime * 14.0);
  float band = floor(uv.y * 22.0);
  float pick = rand(vec2(band, tick));
  // Whole bands of scan lines jump sideways now and then; single lines jitter.
  float shift = pick > 1.0 - 0.4 * uIntensity ? (rand(vec2(band, tick + 3.1)) - 0.5) * 0.18 * uIntensity : 0.0;
  float jitter = (rand(vec2(floor(uv.y * 480.0), tick)) - 0.5) * 0.006 * uIntensity;
  uv.x += shift + jitter;
  float split = uSplit * uIntensity * (0.6 + pick);
  vec3 c = vec3(texture(uImage, uv + vec2(split, 0.0)).r, texture(uImage, uv).g, texture(uImage, uv - vec2(split, 0.0)).b);
  vec2 block = floor(vUv * vec2(18.0, 10.0));
  if (rand(block + tick * 0.37) > 1.0 - 0.015 * uIntensity) c = mix(c, vec3(rand(block + tick)), 0.35);
  c *= 0.9 + 0.1 * sin(vUv.y * 1400.0);
  outColor = vec4(c, 1.0);
}
)";

void setLighting(GlProgram& program, const SceneDrawList& list, const Mat4& viewProj) {
    program.use();
    program.set("uViewProj", viewProj);
    program.set("uToLight", list.light.toLight);
    program.set("uLightColor", Vec3(list.light.color));
    program.set("uSky", Vec3(list.light.sky));
    program.set("uGround", Vec3(list.light.ground));
    program.set("uEye", list.view.eye);
    program.set("uHaze", Vec3(list.view.clear));
}

}  // namespace

struct SceneRenderer::Target {
    GLuint framebuffer = 0, texture = 0, depth = 0;
    int width = 0, height = 0;

    Target(int w, int h, bool withDepth) : width(w), height(h) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~Target() {
        if (depth) glDeleteRenderbuffers(1, &depth);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
};

SceneRenderer::SceneRenderer()
    : boxProgram_("box", kBoxVertex, kBoxFragment),
      capsuleProgram_("capsule", kCapsuleVertex, kCapsuleFragment),
      cardProgram_("card", kCardVertex, kCardFragment),
      backdropProgram_("backdrop", kFullScreenVertex, kBackdropFragment),
      gradingProgram_("colour grading", kFullScreenVertex, kGradingFragment),
      glitchProgram_("glitch", kFullScreenVertex, kGlitchFragment) {
    cube_.create(cubeMesh(), sizeof(BoxInstance),
                 {{2, 4, 0}, {3, 4, 16}, {4, 4, 32}, {5, 4, 48}, {6, 4, offsetof(BoxInstance, color)}});
    capsule_.create(cardMesh(), sizeof(CapsuleInstance),
                    {{2, 4, offsetof(CapsuleInstance, a)},
                     {3, 4, offsetof(CapsuleInstance, b)},
                     {4, 4, offsetof(CapsuleInstance, color)}});
    card_.create(cardMesh(), sizeof(CardInstance),
                 {{2, 4, offsetof(CardInstance, centre)},
                  {3, 4, offsetof(CardInstance, right)},
                  {4, 4, offsetof(CardInstance, up)},
                  {5, 4, offsetof(CardInstance, color)}});
    glGenVertexArrays(1, &emptyVao_);
}

SceneRenderer::~SceneRenderer() {
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

void SceneRenderer::ensureTargets(int width, int height) {
    for (int i = 0; i < 2; ++i) {
        auto& target = targets_[i];
        if (!target || target->width != width || target->height != height)
            target = std::make_unique<Target>(width, height, i == 0);
    }
}

void SceneRenderer::draw(const SceneDrawList& list, int width, int height, float seconds, const Color& backdropTop,
                         const Color& backdropBottom) {
    drawCalls_ = 0;
    const bool post = list.view.hasCamera && !list.view.passes.empty();
    if (post) {
        ensureTargets(width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, targets_[0]->framebuffer);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The sky (or, without a camera, the screens' backdrop).
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    backdropProgram_.use();
    if (list.view.hasCamera) {
        const Color sky = list.view.clear;
        backdropProgram_.set("uTop", glm::mix(sky, Color(1.0f), 0.25f));
        backdropProgram_.set("uBottom", glm::mix(sky, Color(0.0f, 0.0f, 0.0f, 1.0f), 0.1f));
    } else {
        backdropProgram_.set("uTop", backdropTop);
        backdropProgram_.set("uBottom", backdropBottom);
    }
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);

    if (list.view.hasCamera) drawScene(list);
    if (post) drawPasses(list, width, height, seconds);
}

void SceneRenderer::drawOffscreen(const SceneDrawList& list, GLuint framebuffer, int width, int height,
                                  const Color& clear) {
    const int windowDrawCalls = drawCalls_;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (list.view.hasCamera) drawScene(list);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    drawCalls_ = windowDrawCalls;
}

void SceneRenderer::drawScene(const SceneDrawList& list) {
    const Mat4 viewProj = list.view.projection * list.view.view;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    setLighting(boxProgram_, list, viewProj);
    cube_.draw(list.boxes.data(), list.boxes.size());
    drawCalls_ += list.boxes.empty() ? 0 : 1;

    // Ground shadows before the figures, so the figures cover them.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    cardProgram_.use();
    cardProgram_.set("uViewProj", viewProj);
    card_.draw(list.shadows.data(), list.shadows.size());
    drawCalls_ += list.shadows.empty() ? 0 : 1;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    setLighting(capsuleProgram_, list, viewProj);
    capsuleProgram_.set("uView", list.view.view);
    capsuleProgram_.set("uProjection", list.view.projection);
    capsuleProgram_.set("uViewToWorld", glm::inverse(list.view.view));
    capsuleProgram_.set("uNear", list.view.nearClip);
    capsule_.draw(list.capsules.data(), list.capsules.size());
    drawCalls_ += list.capsules.empty() ? 0 : 1;
    for (const auto& batch : list.batches) {
        capsule_.draw(batch.data(), batch.size());
        ++drawCalls_;
    }

    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    cardProgram_.use();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    card_.draw(list.cards.data(), list.cards.size());
    drawCalls_ += list.cards.empty() ? 0 : 1;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    card_.draw(list.glows.data(), list.glows.size());
    drawCalls_ += list.glows.empty() ? 0 : 1;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::drawPasses(const SceneDrawList& list, int width, int height, float seconds) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao_);
    int source = 0;
    const auto& passes = list.view.passes;
    for (std::size_t i = 0; i < passes.size(); ++i) {
        const bool last = i + 1 == passes.size();
        const int destination = 1 - source;
        glBindFramebuffer(GL_FRAMEBUFFER, last ? 0 : targets_[destination]->framebuffer);
        glViewport(0, 0, width, height);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, targets_[source]->texture);
        const ImagePass& pass = passes[i];
        GlProgram& program = pass.kind == ImagePass::Kind::Glitch ? glitchProgram_ : gradingProgram_;
        program.use();
        program.set("uImage", 0);
        if (pass.kind == ImagePass::Kind::Glitch) {
            program.set("uTime", seconds);
            program.set("uIntensity", pass.a);
            program.set("uSplit", pass.b);
        } else {
            program.set("uSaturation", pass.a);
            program.set("uContrast", pass.b);
            program.set("uBrightness", pass.c);
            program.set("uTint", pass.tint);
        }
        glDrawArrays(GL_TRIANGLES, 0, 3);
        source = destination;
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine

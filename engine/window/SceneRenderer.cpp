/*
 * Draws a SceneDrawList with OpenGL: the shader sources come first, then the SceneRenderer methods
 * that feed them. For a window frame draw() paints the ground texture, renders the sun's depth
 * map, draws the scene and then runs the camera's image effects, or fills the picture with a
 * gradient when there is no camera. drawOffscreen() sends a list through the same drawScene() into
 * a framebuffer of the caller's, without sky, shadow map or effects. The stages share
 * shadowsDrawn_ and lightViewProj_, which tell the lit shaders whether this picture has a shadow
 * map and how to look into it, so the map has to be drawn before the scene. A GL context must be
 * current for all of it, construction and destruction included.
 */
#include "engine/window/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

// Lighting shared by the lit shaders: a sky/ground ambient and the sun, whose light the shadow map
// holds back (four filtered taps), and the distance haze towards the horizon's colour.
#define LIGHTING_GLSL                                                                                        \
    "uniform vec3 uToLight; uniform vec3 uLightColor; uniform vec3 uSky; uniform vec3 uGround;\n"            \
    "uniform vec3 uEye; uniform vec3 uHaze; uniform vec3 uHazeRange;\n"                                      \
    "uniform sampler2DShadow uShadowMap; uniform mat4 uLightViewProj; uniform float uShadowOn;\n"            \
    "uniform float uShadowTexel;\n"                                                                          \
    "float sunLight(vec3 world, vec3 n) {\n"                                                                 \
    "  if (uShadowOn < 0.5) return 1.0;\n"                                                                   \
    "  vec4 p = uLightViewProj * vec4(world + n * 0.05, 1.0);\n"                                             \
    "  vec3 s = p.xyz * 0.5 + 0.5;\n"                                                                        \
    "  if (s.x < 0.0 || s.y < 0.0 || s.x > 1.0 || s.y > 1.0 || s.z > 1.0) return 1.0;\n"                     \
    "  s.z -= 0.0006;\n"                                                                                     \
    "  float o = uShadowTexel * 0.75;\n"                                                                     \
    "  float lit = texture(uShadowMap, s + vec3(-o, -o, 0.0)) + texture(uShadowMap, s + vec3(o, -o, 0.0))\n" \
    "            + texture(uShadowMap, s + vec3(-o, o, 0.0)) + texture(uShadowMap, s + vec3(o, o, 0.0));\n"  \
    "  return lit * 0.25;\n"                                                                                 \
    "}\n"                                                                                                    \
    "vec3 haze(vec3 c, vec3 world) {\n"                                                                      \
    "  float h = clamp((length(uEye - world) - uHazeRange.x) / uHazeRange.y, 0.0, uHazeRange.z);\n"          \
    "  return mix(c, uHaze, h);\n"                                                                           \
    "}\n"                                                                                                    \
    "vec3 shade(vec3 base, vec3 n, vec3 world) {\n"                                                          \
    "  float d = max(dot(n, uToLight), 0.0) * sunLight(world, n);\n"                                         \
    "  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);\n"                                                \
    "  vec3 v = normalize(uEye - world);\n"                                                                  \
    "  float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.2;\n"                                             \
    "  vec3 c = base * (ambient + uLightColor * d * 0.8) + rim * uSky;\n"                                    \
    "  return haze(c, world);\n"                                                                             \
    "}\n"

// Places one instance of a unit solid; the four matrix columns arrive as separate vec4 attributes
// at locations 2 to 5, as the constructor lays them out. Normals go through the inverse transpose,
// because a box stretched unevenly would otherwise tilt them off its faces. That needs an
// invertible model matrix, so no axis may be scaled to zero.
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

// The grain comes from the world position, not from the mesh, so it stays put on still things
// whatever their scale. Cells are 2 units wide: at x = 3, z = 5, y = 0 the cell is floor(1.5, 2.5)
// = (1, 2), and its hash gives one brightness between 0.96 and 1.0 for the whole cell.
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

// Works in view space, where the eye is the origin, so the ray is just the direction to the card's
// pixel. hit() solves the quadratic for the cylinder's side, keeps that root if it falls between
// the two ends, and otherwise tries the sphere at the nearer end. With a = (0,-1,-5), b =
// (0,1,-5), r = 0.5 and the ray straight ahead, qa = 4, qb = -20, qc = 99, so h = 4 and t = (20 -
// 2) / 4 = 4.5, the front of the capsule. Glow mixes towards the bare colour times 1.3, past both
// light and haze.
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

// The corner scales the two half-extent axes and doubles as the shape coordinate for the fragment
// shader, with (0, 0) at the card's centre. The style travels as a float in iCentre.w, so 0.5 is
// added before the cut to int to keep a slightly low value from becoming the style below.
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

// The style numbers must match CardInstance::Style; 0 takes no branch and stays solid. A disc
// fades smoothly from centre to rim: at r = 0.75, a = 0.25 becomes 0.0625 * 2.5 = 0.16. A flare is
// a small core plus rays along the two axes, where x * y is near zero. A ring peaks at r = 0.8 and
// is gone a sixth to either side, at about 0.63 and 0.97. Nearly clear pixels are dropped before
// blending.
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
  } else if (vStyle == 3) {
    a = clamp(1.0 - abs(r - 0.8) * 6.0, 0.0, 1.0);
  }
  if (a <= 0.003) discard;
  outColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// The ground: one large plane, its colours taken from the painted ground (GroundTexture), the
// detailed texture in the middle fading into the coarse one further out.
const char* kGroundVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProj;
uniform float uExtent;
uniform float uHeight;
out vec3 vWorld;
void main() {
  vWorld = vec3(aCorner.x * uExtent, uHeight, aCorner.y * uExtent);
  gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

// The distance is the larger of |x| and |z|, so the blend follows the square outline of the near
// texture. It runs from 0.75 to 0.97 of the near half size, half and half at 0.86, and is complete
// before the near texture's edge could show. Both lookups map the world origin to the texture's
// middle (0.5) and plus or minus the half size to 1 and 0. The normal is straight up, as the plane
// is flat.
const char* kGroundFragment = "#version 330 core\n" LIGHTING_GLSL R"(
in vec3 vWorld;
uniform sampler2D uNearGround;
uniform sampler2D uFarGround;
uniform float uNearHalfSize;
uniform float uFarHalfSize;
out vec4 outColor;
void main() {
  vec2 p = vWorld.xz;
  float outer = smoothstep(0.75, 0.97, max(abs(p.x), abs(p.y)) / uNearHalfSize);
  vec3 c = vec3(0.0);
  if (outer < 1.0) c = texture(uNearGround, p / (2.0 * uNearHalfSize) + 0.5).rgb;
  if (outer > 0.0) c = mix(c, texture(uFarGround, p / (2.0 * uFarHalfSize) + 0.5).rgb, outer);
  outColor = vec4(shade(c, vec3(0.0, 1.0, 0.0), vWorld), 1.0);
}
)";

// The sky seen through each pixel: the horizon's haze, the zenith above it, a glow round the sun.
// Drawn after the solids and the ground at the far plane, so only the pixels nothing covers pay.
const char* kSkyFragment = R"(#version 330 core
in vec2 vUv;
uniform mat4 uInverseViewProj;
uniform vec3 uEye;
uniform vec3 uToLight;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;
uniform vec3 uSunGlow;
out vec4 outColor;
void main() {
  vec4 far = uInverseViewProj * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
  vec3 d = normalize(far.xyz / far.w - uEye);
  float up = d.y;
  vec3 c = up > 0.0 ? mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.6)) : mix(uHorizon, uBelow, clamp(-up * 4.0, 0.0, 1.0));
  float sun = max(dot(d, uToLight), 0.0);
  c += uSunGlow * (pow(sun, 8.0) * 0.25 + pow(sun, 256.0) * 0.8);
  outColor = vec4(c, 1.0);
}
)";

// The sun's depth: solids by their matrices, capsules as the ribbon they cover seen along the
// sun's (parallel) rays, each pixel at the depth of the capsule's near side.
const char* kShadowSolidVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";

// Expands each capsule in light space into a rectangle one radius longer than the segment at both
// ends. Parallel rays need no widening for perspective, unlike in the capsule shader for the
// camera. A capsule pointing along the rays has no direction across them, so the fallback axis
// gives a square of side 2r round its end.
const char* kShadowCapsuleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 2) in vec4 iA;
layout(location = 3) in vec4 iB;
uniform mat4 uLightView;
uniform mat4 uLightProjection;
out vec2 vPos;
flat out vec3 vA;
flat out vec3 vB;
flat out float vRadius;
void main() {
  vec3 a = (uLightView * vec4(iA.xyz, 1.0)).xyz;
  vec3 b = (uLightView * vec4(iB.xyz, 1.0)).xyz;
  float r = iA.w;
  vA = a;
  vB = b;
  vRadius = r;
  vec2 d = b.xy - a.xy;
  float len = length(d);
  vec2 along = len > 1e-6 ? d / len : vec2(1.0, 0.0);
  vec2 across = vec2(-along.y, along.x);
  vec2 p = (aCorner.x < 0.0 ? a.xy - along * r : b.xy + along * r) + across * r * aCorner.y;
  vPos = p;
  gl_Position = uLightProjection * vec4(p, max(a.z, b.z) + r, 1.0);
}
)";

// Finds the nearest point of the segment across the rays, drops pixels further away than the
// radius, and lifts the depth towards the sun by the height of a sphere there: with r = 0.5 and d
// = 0.3, by sqrt(0.25 - 0.09) = 0.4. The floor of 1e-8 keeps the division defined for a capsule
// seen end on.
const char* kShadowCapsuleFragment = R"(#version 330 core
uniform mat4 uLightProjection;
in vec2 vPos;
flat in vec3 vA;
flat in vec3 vB;
flat in float vRadius;
void main() {
  vec2 ba = vB.xy - vA.xy;
  float t = clamp(dot(vPos - vA.xy, ba) / max(dot(ba, ba), 1e-8), 0.0, 1.0);
  float d = length(vPos - vA.xy - ba * t);
  if (d > vRadius) discard;
  float z = mix(vA.z, vB.z, t) + sqrt(vRadius * vRadius - d * d);
  vec4 clip = uLightProjection * vec4(vPos, z, 1.0);
  gl_FragDepth = clip.z / clip.w * 0.5 + 0.5;
}
)";

// Has no output, because the shadow framebuffer has no colour attachment; the rasteriser writes
// the solids' depth by itself.
const char* kDepthOnlyFragment = R"(#version 330 core
void main() {}
)";

// The gradient eases at both ends, and the corners are darkened the most: 0.5 off centre each way
// is a length of 0.71, so the factor there is 1 - 0.25 * 0.71 = 0.82.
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

// The order matters: brightness first, then contrast about mid grey, then saturation against the
// luma, then the tint. Contrast 1.5 moves 0.6 to 0.65 and 0.4 to 0.35. With the default ImagePass
// values (all 1, white tint) the picture passes through unchanged.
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

// The random picks change 14 times a second, because time is cut to whole ticks. At intensity 1
// about 40% of the 22 bands jump, by up to 0.09 of the width either way, and about 1.5% of the 18
// by 10 blocks get grey noise mixed in. At intensity 0 the shifts, the split and the blocks
// vanish, but the scan line darkening of up to 20% stays.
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

// 6 cm a texel over the shadowed square; the four filtered taps keep the edges soft.
constexpr int kShadowMapSize = 1024;

}  // namespace

// Makes the program current and sets what the shared lighting code reads. drawScene() calls it
// once per lit program and sets the program's own uniforms after it, so those land on the program
// now in use.
void SceneRenderer::setLighting(GlProgram& program, const SceneDrawList& list, const Mat4& viewProj) {
    program.use();
    program.set("uViewProj", viewProj);
    program.set("uToLight", list.light.toLight);
    program.set("uLightColor", Vec3(list.light.color));
    program.set("uSky", Vec3(list.light.sky));
    program.set("uGround", Vec3(list.light.ground));
    program.set("uEye", list.view.eye);
    program.set("uHaze", Vec3(list.sky.horizon));
    // The depth is kept at 1 or more because the shader divides by it. With the defaults (30, 160,
    // 0.85) a point 110 m from the eye is hazed by (110 - 30) / 160 = 0.5, and the cap of 0.85 is
    // reached at 166 m.
    program.set("uHazeRange", Vec3(list.sky.hazeStart, std::max(list.sky.hazeDepth, 1.0f), list.sky.hazeMax));
    // When off, sunLight() returns full light before it uses the map or lightViewProj_, which may
    // still hold the matrix of an earlier frame.
    program.set("uShadowOn", shadowsDrawn_ ? 1.0f : 0.0f);
    // This is the texture unit on which drawScene() binds the shadow map's depth; change the two
    // together.
    program.set("uShadowMap", 1);
    program.set("uLightViewProj", lightViewProj_);
    program.set("uShadowTexel", 1.0f / static_cast<float>(kShadowMapSize));
}

// Owns the depth texture and the framebuffer that renders into it, both sized by kShadowMapSize.
// Copying is deleted because two owners would delete the same GL names twice.
struct SceneRenderer::ShadowMap {
    GLuint framebuffer = 0, depth = 0;

    ShadowMap() {
        glGenTextures(1, &depth);
        glBindTexture(GL_TEXTURE_2D, depth);
        // No pixels are uploaded; drawShadowMap() clears the depth before each use.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Linear filtering on a comparing depth texture blends the results of neighbouring
        // comparisons rather than the depths, which gives each of the shader's four taps a soft
        // edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A sampler2DShadow needs the compare mode; without it the lookup's result is undefined.
        // With LEQUAL a lookup gives 1 (lit) where the point is no further from the sun than the
        // stored depth.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        // With no colour attachment the colour buffers must be switched off, or the framebuffer
        // can count as incomplete and draw nothing.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~ShadowMap() {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &depth);
    }
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
};

SceneRenderer::SceneRenderer()
    : boxProgram_("solid", kBoxVertex, kBoxFragment),
      groundProgram_("ground", kGroundVertex, kGroundFragment),
      capsuleProgram_("capsule", kCapsuleVertex, kCapsuleFragment),
      cardProgram_("card", kCardVertex, kCardFragment),
      skyProgram_("sky", kFarFullScreenVertex, kSkyFragment),
      backdropProgram_("backdrop", kFullScreenVertex, kBackdropFragment),
      gradingProgram_("colour grading", kFullScreenVertex, kGradingFragment),
      glitchProgram_("glitch", kFullScreenVertex, kGlitchFragment),
      shadowSolidProgram_("solid shadow", kShadowSolidVertex, kDepthOnlyFragment),
      shadowCapsuleProgram_("capsule shadow", kShadowCapsuleVertex, kShadowCapsuleFragment),
      groundTexture_(std::make_unique<GroundTexture>()) {
    // Each entry is shader location, number of floats and byte offset in the instance. The matrix
    // takes four vec4 columns at 0, 16, 32 and 48, which holds only while model is the first
    // member of BoxInstance. Locations 0 and 1 are left to the mesh's own position and normal.
    const std::vector<VertexAttribute> solidInstance = {
        {2, 4, 0}, {3, 4, 16}, {4, 4, 32}, {5, 4, 48}, {6, 4, offsetof(BoxInstance, color)}};
    cube_.create(cubeMesh(), sizeof(BoxInstance), solidInstance);
    prism_.create(prismMesh(8), sizeof(BoxInstance), solidInstance);
    cone_.create(coneMesh(8), sizeof(BoxInstance), solidInstance);
    rock_.create(rockMesh(), sizeof(BoxInstance), solidInstance);
    // The same mesh is drawn with the camera's capsule program and with the shadow one, so
    // locations 2 and 3 must mean the same in both shaders; the shadow shader leaves the colour at
    // 4 unread.
    capsule_.create(cardMesh(), sizeof(CapsuleInstance),
                    {{2, 4, offsetof(CapsuleInstance, a)},
                     {3, 4, offsetof(CapsuleInstance, b)},
                     {4, 4, offsetof(CapsuleInstance, color)}});
    card_.create(cardMesh(), sizeof(CardInstance),
                 {{2, 4, offsetof(CardInstance, centre)},
                  {3, 4, offsetof(CardInstance, right)},
                  {4, 4, offsetof(CardInstance, up)},
                  {5, 4, offsetof(CardInstance, color)}});
    // No instance attributes: the ground's size and height come from uniforms.
    ground_.create(cardMesh(), sizeof(CardInstance), {});
    // The full-screen triangles make their corners without vertex data, but a core profile still
    // refuses to draw unless some vertex array is bound.
    glGenVertexArrays(1, &emptyVao_);
}

SceneRenderer::~SceneRenderer() {
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

// Recreates the two effect targets only when the size differs, so it is cheap to call each frame.
// The last argument is true just for target 0, the one the depth-tested scene is drawn into;
// target 1 only receives full-screen passes.
void SceneRenderer::ensureTargets(int width, int height) {
    for (int i = 0; i < 2; ++i) {
        auto& target = targets_[i];
        if (!target || target->width != width || target->height != height)
            target = std::make_unique<RenderTarget>(width, height, i == 0);
    }
}

void SceneRenderer::draw(const SceneDrawList& list, int width, int height, float seconds, const Color& backdropTop,
                         const Color& backdropBottom) {
    // Counts the instanced draws, those into the shadow map included; the sky, the backdrop and
    // the image effects are not added.
    drawCalls_ = 0;
    shadowsDrawn_ = false;
    if (list.view.hasCamera && list.ground.shown) groundTexture_->prepare(list.ground);
    // Goes before the target is bound below, because it changes both the framebuffer and the
    // viewport and leaves the window's framebuffer bound.
    if (list.view.hasCamera && list.light.shadows) drawShadowMap(list);

    // Without effects the scene goes straight to the window and the targets are not touched.
    const bool post = list.view.hasCamera && !list.view.passes.empty();
    if (post) {
        ensureTargets(width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, targets_[0]->framebuffer);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width, height);
    // glClear obeys the scissor box and the depth mask, so both are reset first; otherwise a
    // leftover scissor or mask would leave old colour or depth behind.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (list.view.hasCamera) {
        drawScene(list, true);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(emptyVao_);
        backdropProgram_.use();
        backdropProgram_.set("uTop", backdropTop);
        backdropProgram_.set("uBottom", backdropBottom);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }
    if (post) drawPasses(list, width, height, seconds);
}

// The framebuffer stays the caller's and needs a depth attachment for things to cover each other.
// Where nothing is drawn the clear colour remains, as the sky is left out, and the list's image
// effects are ignored. The draw count is put back at the end, so it keeps describing the window's
// frame. The window's framebuffer is bound on return, but the viewport keeps this picture's size.
void SceneRenderer::drawOffscreen(const SceneDrawList& list, GLuint framebuffer, int width, int height,
                                  const Color& clear) {
    const int windowDrawCalls = drawCalls_;
    shadowsDrawn_ = false;  // a picture of its own: no sun's shadow map of the window's scene
    if (list.view.hasCamera && list.ground.shown) groundTexture_->prepare(list.ground);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (list.view.hasCamera) drawScene(list, false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    drawCalls_ = windowDrawCalls;
}

// Draws with whatever program the caller has made current, which lets the shadow pass and the lit
// pass share it. Both programs read the matrix at the same locations.
void SceneRenderer::drawSolids(const SceneDrawList& list) {
    const std::pair<InstancedMesh*, const std::vector<BoxInstance>*> solids[] = {
        {&cube_, &list.boxes}, {&prism_, &list.prisms}, {&cone_, &list.cones}, {&rock_, &list.rocks}};
    for (const auto& [mesh, instances] : solids) {
        mesh->draw(instances->data(), instances->size());
        drawCalls_ += instances->empty() ? 0 : 1;
    }
}

// Renders the list's solids and capsules as seen from the sun, creating the map on first use.
// Cards and the ground cast no shadow. It sets shadowsDrawn_ only at the end, and setLighting()
// and drawScene() rely on that.
void SceneRenderer::drawShadowMap(const SceneDrawList& list) {
    if (!shadowMap_) shadowMap_ = std::make_unique<ShadowMap>();
    const float radius = std::max(list.light.shadowRadius, 1.0f);
    const Vec3 toLight = glm::normalize(list.light.toLight);
    // Puts the sun's eye far enough back to take in casters well above the square. For a radius of
    // 32 it stands 104 m from the focus and sees from 1 to 208 m, so the focus lies about midway
    // in the depth range.
    const float distance = 2.0f * radius + 40.0f;
    // lookAt breaks down when the up vector runs along the view direction, so a sun within about
    // 18 degrees of straight overhead takes the z axis instead.
    const Vec3 up = std::abs(toLight.y) > 0.95f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
    const Mat4 view = glm::lookAt(list.light.shadowFocus + toLight * distance, list.light.shadowFocus, up);
    const Mat4 projection = glm::ortho(-radius, radius, -radius, radius, 1.0f, 2.0f * distance);
    lightViewProj_ = projection * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_->framebuffer);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    shadowSolidProgram_.use();
    shadowSolidProgram_.set("uLightViewProj", lightViewProj_);
    drawSolids(list);
    shadowCapsuleProgram_.use();
    // Capsules need the view and the projection apart, because their ribbon is widened in light
    // space between the two.
    shadowCapsuleProgram_.set("uLightView", view);
    shadowCapsuleProgram_.set("uLightProjection", projection);
    capsule_.draw(list.capsules.data(), list.capsules.size());
    drawCalls_ += list.capsules.empty() ? 0 : 1;
    for (const auto& batch : list.batches) {
        capsule_.draw(batch.data(), batch.size());
        ++drawCalls_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowsDrawn_ = true;
}

// Expects the target to be bound and cleared and the viewport set by the caller. It leaves depth
// test and blending off, depth writes on and texture unit 0 active.
void SceneRenderer::drawScene(const SceneDrawList& list, bool withSky) {
    const Mat4 viewProj = list.view.projection * list.view.view;
    glActiveTexture(GL_TEXTURE1);
    // Unbinds the unit when this picture has no map; shadowMap_ may not exist yet in that case.
    glBindTexture(GL_TEXTURE_2D, shadowsDrawn_ ? shadowMap_->depth : 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    // LEQUAL rather than LESS, because the sky lies at the far plane, equal to the cleared depth,
    // and would otherwise fail the test everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);

    // Opaque things nearest first, so that the depth test spares the shading of whatever they
    // cover: the figures, the solids, then the ground and the sky behind everything.
    setLighting(capsuleProgram_, list, viewProj);
    capsuleProgram_.set("uView", list.view.view);
    capsuleProgram_.set("uProjection", list.view.projection);
    // The ray cast finds its hits in view space, while light, haze and shadow map work in world
    // space, so the shader needs the way back.
    capsuleProgram_.set("uViewToWorld", glm::inverse(list.view.view));
    capsuleProgram_.set("uNear", list.view.nearClip);
    capsule_.draw(list.capsules.data(), list.capsules.size());
    drawCalls_ += list.capsules.empty() ? 0 : 1;
    for (const auto& batch : list.batches) {
        capsule_.draw(batch.data(), batch.size());
        ++drawCalls_;
    }

    setLighting(boxProgram_, list, viewProj);
    drawSolids(list);

    if (list.ground.shown) {
        setLighting(groundProgram_, list, viewProj);
        groundProgram_.set("uExtent", list.ground.extent);
        groundProgram_.set("uHeight", list.ground.y);
        // Units 2 and 3 hold the ground's textures, beside the shadow map on 1; bind(2) below gets
        // the first of the two, and the loop at the end releases all three.
        groundProgram_.set("uNearGround", 2);
        groundProgram_.set("uFarGround", 3);
        groundProgram_.set("uNearHalfSize", GroundTexture::kNearHalfSize);
        // Keeps the coarse texture's square from being smaller than the detailed one that fades
        // into it.
        groundProgram_.set("uFarHalfSize", std::max(list.ground.extent, GroundTexture::kNearHalfSize));
        groundTexture_->bind(2);
        // The mesh is drawn by instances, so one is passed to get one plane; its contents are
        // never read.
        const CardInstance one{};
        ground_.draw(&one, 1);
        ++drawCalls_;
    }

    if (withSky) {
        // The sky must not write depth, and it has to come before the blended cards so that they
        // mix with it rather than with the clear colour.
        glDepthMask(GL_FALSE);
        glBindVertexArray(emptyVao_);
        skyProgram_.use();
        skyProgram_.set("uInverseViewProj", glm::inverse(viewProj));
        skyProgram_.set("uEye", list.view.eye);
        skyProgram_.set("uToLight", list.light.toLight);
        skyProgram_.set("uZenith", Vec3(list.sky.zenith));
        skyProgram_.set("uHorizon", Vec3(list.sky.horizon));
        skyProgram_.set("uBelow", Vec3(list.sky.below));
        skyProgram_.set("uSunGlow", Vec3(list.sky.sunGlow));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }

    // Blended, without writing depth: shadows on the ground (nearer figures hide them by depth),
    // then cards and glows.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    cardProgram_.use();
    cardProgram_.set("uViewProj", viewProj);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    card_.draw(list.shadows.data(), list.shadows.size());
    drawCalls_ += list.shadows.empty() ? 0 : 1;
    // Nothing is sorted here: cards that overlap are blended in the order of the list.
    card_.draw(list.cards.data(), list.cards.size());
    drawCalls_ += list.cards.empty() ? 0 : 1;
    // Glows add their light to what is there, so their order among themselves does not matter, and
    // coming last they also brighten the smoke behind them.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    card_.draw(list.glows.data(), list.glows.size());
    drawCalls_ += list.glows.empty() ? 0 : 1;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // Releases the shadow map too, so that its texture is not still bound for reading when the
    // next frame renders into it.
    for (int unit = 3; unit >= 1; --unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
}

// Runs the effects in list order, bouncing between the two targets, the last one into the window.
// With three passes: target 0 to 1, 1 to 0, then 0 to the window. draw() calls it only when there
// is at least one pass; with none, the scene would stay in target 0 and never be shown.
void SceneRenderer::drawPasses(const SceneDrawList& list, int width, int height, float seconds) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao_);
    int source = 0;
    const auto& passes = list.view.passes;
    for (std::size_t i = 0; i < passes.size(); ++i) {
        const bool last = i + 1 == passes.size();
        // The pass writes to the target it does not read, since sampling a texture while drawing
        // into it is undefined.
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

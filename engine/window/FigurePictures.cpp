/*
 * Renders single posed figures into offscreen targets. Both public calls end in draw, which poses
 * the figure, measures it along the camera's axes, sets the camera back until it fits and hands a
 * one-figure draw list to the renderer. texture keeps each finished target under its name and
 * draws it once, while still reuses one scratch target and reads the pixels back. Tight framing
 * measures the pose itself; RoomToMove measures the standing figure.
 */
#include "engine/window/FigurePictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/window/SceneDrawList.h"
#include "engine/window/SceneRenderer.h"

namespace engine {

namespace {

// The whole angle from top to bottom; the distance in draw uses half of it.
constexpr float kFieldOfView = 22.0f;
// Pictures are drawn bolder than the battle's figures, so that a small one still reads.
constexpr float kPictureBoldness = 1.3f;
// The camera looks at the figure from in front and a little above.
const Vec3 kTowardsCamera = glm::normalize(Vec3(0.0f, 0.32f, 1.0f));

// Starts inside out so that the first point added sets both corners. With no points it stays that
// way, so a figure needs at least one segment to be framed.
struct Bounds {
    Vec3 low{1e9f};
    Vec3 high{-1e9f};
    void add(const Vec3& p, float radius) {
        low = glm::min(low, p - Vec3(radius));
        high = glm::max(high, p + Vec3(radius));
    }
};

// The segments' extent along the camera's right, up and forward axes.
Bounds viewBounds(const std::vector<FigureSegment>& segments, const Vec3& right, const Vec3& up, const Vec3& forward) {
    // The dot products turn each end into camera axes. A radius is the same in every direction, so
    // it can be added after the turn.
    Bounds b;
    for (const FigureSegment& s : segments) {
        for (const Vec3& p : {s.a, s.b})
            b.add(Vec3(glm::dot(p, right), glm::dot(p, up), glm::dot(p, forward)), s.radius);
    }
    return b;
}

// Replaces what the list held, which lets draw pose twice into the same one. The grey shows only
// where the shape sets no body colour of its own.
void pose(const FigureShape& shape, const MotionState& motion, float yawDegrees, std::vector<FigureSegment>& out) {
    out.clear();
    poseFigure(shape, motion, Color(0.6f, 0.6f, 0.6f, 1.0f), out);
    const Quat turn = glm::angleAxis(glm::radians(yawDegrees), Vec3(0.0f, 1.0f, 0.0f));
    for (FigureSegment& s : out) {
        s.a = turn * s.a;
        s.b = turn * s.b;
    }
}

}  // namespace

FigurePictures::FigurePictures(const Looks& looks, SceneRenderer& renderer, int size)
    : looks_(looks), renderer_(renderer), size_(size) {}

FigurePictures::~FigurePictures() = default;

GLuint FigurePictures::texture(const std::string& name) {
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second->texture;
    const FigurePicture* picture = Looks::lookup(looks_.pictures, name);
    // A name the looks do not know gives 0 and is not remembered, so it is looked up again next
    // time.
    if (!picture) return 0;
    auto target = std::make_unique<RenderTarget>(size_, size_, true, true);
    MotionState motion;
    motion.motion = picture->motion;
    motion.phase = picture->phase;
    draw(looks_.figure(picture->figure), motion, picture->yawDegrees, Framing::Tight, *target,
         Color(0.0f, 0.0f, 0.0f, 0.0f));
    // Must follow the drawing, since the smaller levels are made from the finished picture.
    target->updateMipmaps();
    // Read before the move below, which leaves target empty.
    const GLuint texture = target->texture;
    pictures_.emplace(name, std::move(target));
    return texture;
}

Picture FigurePictures::still(const FigureShape& shape, const MotionState& motion, float yawDegrees, int size,
                              const Color& background) {
    // Kept between calls and made anew only when the size changes.
    if (!scratch_ || scratch_->width != size) scratch_ = std::make_unique<RenderTarget>(size, size, true);
    draw(shape, motion, yawDegrees, Framing::RoomToMove, *scratch_, background);
    glBindFramebuffer(GL_FRAMEBUFFER, scratch_->framebuffer);
    Picture picture = readFramebuffer(size, size);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return picture;
}

void FigurePictures::draw(const FigureShape& shape, const MotionState& motion, float yawDegrees, Framing framing,
                          RenderTarget& target, const Color& background) {
    std::vector<FigureSegment> segments;
    const Vec3 forward = -kTowardsCamera;  // from the camera towards the figure
    const Vec3 right = glm::normalize(glm::cross(forward, Vec3(0.0f, 1.0f, 0.0f)));
    const Vec3 up = glm::cross(right, forward);

    // The scale of the figure as it stands (room to move) or as posed (tight); centred on the pose.
    MotionState standing;
    pose(shape, framing == Framing::Tight ? motion : standing, yawDegrees, segments);
    Bounds b = viewBounds(segments, right, up, forward);
    // Half the larger side plus 6 percent, because the picture is square.
    float half = 0.5f * std::max(b.high.x - b.low.x, b.high.y - b.low.y) * 1.06f;
    // The scale comes from the standing figure, widened by 1.3, so it does not change with the
    // motion. Only the centre is then taken from the actual pose.
    if (framing == Framing::RoomToMove) {
        half *= 1.3f;
        pose(shape, motion, yawDegrees, segments);
        b = viewBounds(segments, right, up, forward);
    }
    const Vec3 middle = 0.5f * (b.low + b.high);
    const Vec3 centre = right * middle.x + up * middle.y + forward * middle.z;
    // A half-size of 1 needs about 5.14 to fill 22 degrees. Half the depth is added so that the
    // figure's near side fits too, not just its middle.
    const float distance = half / std::tan(glm::radians(0.5f * kFieldOfView)) + 0.5f * (b.high.z - b.low.z);
    SceneDrawList list;
    list.view.hasCamera = true;
    list.view.eye = centre - forward * distance;
    list.view.view = glm::lookAt(list.view.eye, centre, up);
    list.view.nearClip = 0.1f;
    list.view.projection = glm::perspective(glm::radians(kFieldOfView), 1.0f, list.view.nearClip, distance * 3.0f);
    list.view.right = right;
    list.view.up = up;
    list.view.clear = background;
    list.light.toLight = glm::normalize(Vec3(-0.45f, 0.85f, 0.6f));
    list.light.color = Color(1.05f, 1.0f, 0.95f, 1.0f);
    list.light.sky = Color(0.78f, 0.8f, 0.86f, 1.0f);
    const float boldness = framing == Framing::Tight ? kPictureBoldness : 1.0f;
    for (const FigureSegment& s : segments) {
        // The fourth numbers carry extra data: the radius with the first end, the glow flag with
        // the second.
        list.capsules.push_back(
            CapsuleInstance{glm::vec4(s.a, s.radius * boldness), glm::vec4(s.b, s.glow ? 1.0f : 0.0f), s.color});
    }
    const float shadow = 0.3f * std::max(shape.height, 0.8f) * (shape.plan == BodyPlan::Quadruped ? 1.6f : 1.0f);
    list.shadows.push_back(CardInstance{glm::vec4(0.0f, 0.005f, 0.0f, static_cast<float>(CardInstance::Disc)),
                                        glm::vec4(shadow, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, 0.0f, shadow, 0.0f),
                                        Color(0.0f, 0.0f, 0.0f, 0.35f)});
    renderer_.drawOffscreen(list, target.framebuffer, target.width, target.height, background);
}

}  // namespace engine

/*
 * Turns the engine's live objects into the flat lists of one frame: view, light, sky, capsules,
 * boxes, cards and image passes. collect sorts the components by kind, sets the view from a camera
 * or a backdrop, then adds scenery, figures, meshes, particles and cue effects. The view comes
 * first because cards are built from its right and up vectors, and meshes come before particles
 * because they record the gauges and the ground that effects read. Trails, corpses, cue effects
 * and camera framing carry over between frames, matched by a frame counter or a clock.
 */
#include "engine/window/SceneCollector.h"

#include "engine/window/EffectDrawing.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectLayout.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectCues.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/Light.h"
#include "engine/render/MeshCombiner.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shake.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

namespace {

// How fast a bar's chunk falls.
constexpr float kChunkGravity = -7.0f;
// The longest streak behind a tracer, in world units; a longer step between two frames is cut to
// its last part.
constexpr float kTracerLength = 0.7f;
// A corpse lies still this long after its fall begins (the longest death clip is 1.5 s), then sinks
// by this share of its height over the next seconds, deep enough to be gone before the body is
// taken away 3 s after the death.
constexpr float kCorpseRestSeconds = 1.5f;
// Rest and sinking together end 1.5 + 1.3 = 2.8 s after the fall is first drawn, just ahead of the
// 3 s at which the body goes.
constexpr float kCorpseSinkSeconds = 1.3f;
// A share of the figure's height: one 1.8 tall goes down by 0.72.
constexpr float kCorpseSinkDepth = 0.4f;

// Eases from 0 to 1 with no slope at either end, so the sinking starts and stops without a jerk;
// 0.25 gives 0.0625 * 2.5 = 0.156. Input outside 0 to 1 is clamped.
float smoothstep01(float x) {
    const float t = std::clamp(x, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The longest of the matrix's three axes. A capsule's radius has room for a single factor, so
// under uneven scaling the largest one is used.
float maxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

// Multiplies the local scales up the parent chain. Unlike maxScale it keeps the axes apart, which
// the cards need for width and height, and it leaves rotation out.
Vec3 worldScale(const Transform& t) {
    Vec3 s = t.localScale();
    for (const Transform* p = t.parent(); p; p = p->parent()) s *= p->localScale();
    return s;
}

// The visual offsets of the shakes on the object and its parents.
Vec3 shakeOffset(const GameObject& object) {
    Vec3 offset(0.0f);
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (const auto* shake = t->gameObject().getComponent<Shake>()) offset += shake->offset();
    }
    return offset;
}

// The nearest Animator on the object or one of its parents, or null. Figures take both their
// motion and their side's layer from it.
const Animator* animatorAbove(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (const auto* animator = t->gameObject().getComponent<Animator>()) return animator;
    }
    return nullptr;
}

}  // namespace

// Finds the kind by casts once per concrete class and remembers it by type, so later frames cost
// one map lookup per component. collect's static_casts rely on the answer. Skinned is tried before
// Mesh, so a class that passes both casts counts as skinned.
SceneCollector::Kind SceneCollector::kindOf(const Component& component) {
    const std::type_index type(typeid(component));
    auto it = kinds_.find(type);
    if (it != kinds_.end()) return it->second;
    Kind kind = Kind::Other;
    if (dynamic_cast<const SkinnedMeshRenderer*>(&component)) {
        kind = Kind::Skinned;
    } else if (dynamic_cast<const MeshRenderer*>(&component)) {
        kind = Kind::Mesh;
    } else if (dynamic_cast<const ParticleSystem*>(&component)) {
        kind = Kind::Particles;
    } else if (dynamic_cast<const Camera*>(&component)) {
        kind = Kind::Camera;
    } else if (dynamic_cast<const Light*>(&component)) {
        kind = Kind::Light;
    } else if (dynamic_cast<const MeshCombiner*>(&component)) {
        kind = Kind::Combiner;
    }
    kinds_.emplace(type, kind);
    return kind;
}

// Translates the animator's current state into the motion, phase and beats that poseFigure works
// from. Without an animator or a current clip the result is a default MotionState.
MotionState SceneCollector::motionOf(const Animator* animator) {
    MotionState state;
    if (!animator) return state;
    const AnimationClip* clip = animator->currentClip();
    if (!clip) return state;
    const std::string& name = animator->currentStateName();
    auto it = motionNames_.find(name);
    if (it == motionNames_.end()) {
        // The callback is asked once per state name and its answer kept; with no callback set, a
        // default MotionName is kept instead.
        MotionName resolved = looks_.motionOfState ? looks_.motionOfState(name) : MotionName{};
        it = motionNames_.emplace(name, resolved).first;
    }
    state.motion = it->second.motion;
    state.variant = it->second.variant;
    state.phase = std::clamp(animator->normalizedTime(), 0.0f, 1.0f);
    // Kept above zero because the beats below are divided by it.
    state.clipSeconds = std::max(clip->length(), 0.01f);
    for (const AnimationEvent& event : clip->events()) {
        // Beats are shares of the clip: in a 1.2 s clip an event at 0.6 s becomes 0.5. An event at
        // the very end is left out.
        if (event.time < clip->length() - 1e-4f) state.addBeat(event.time / state.clipSeconds);
    }
    return state;
}

// Rebuilds out from nothing for one frame. The frame counter goes up before any drawing, so that
// trails, corpses and framing can tell whether they were touched in the frame just before.
void SceneCollector::collect(Engine& engine, float aspect, SceneDrawList& out) {
    out.clear();
    ++frame_;
    gauges_.clear();

    std::vector<const Camera*> cameras;
    const Light* light = nullptr;
    std::vector<const MeshRenderer*> meshes;
    std::vector<const SkinnedMeshRenderer*> skinned;
    std::vector<const ParticleSystem*> particles;
    std::vector<const MeshCombiner*> combiners;
    for (const auto& object : engine.objects()) {
        if (object->isDestroyed() || !object->activeInHierarchy()) continue;
        for (const auto& component : object->components()) {
            const Kind kind = kindOf(*component);
            // Disabled components drop out here. Combined figures with a disabled renderer come
            // back further down, through their combiner's member list.
            if (kind == Kind::Other || !component->enabled()) continue;
            switch (kind) {
                case Kind::Mesh: meshes.push_back(static_cast<const MeshRenderer*>(component.get())); break;
                case Kind::Skinned: skinned.push_back(static_cast<const SkinnedMeshRenderer*>(component.get())); break;
                case Kind::Particles:
                    // Effects on the UI canvas are drawn with the views.
                    if (!RectLayout::isLaidOut(*object))
                        particles.push_back(static_cast<const ParticleSystem*>(component.get()));
                    break;
                case Kind::Camera: cameras.push_back(static_cast<const Camera*>(component.get())); break;
                case Kind::Light:
                    // The first enabled light found wins, whereas among the cameras the last one
                    // is used.
                    if (!light) light = static_cast<const Light*>(component.get());
                    break;
                case Kind::Combiner: combiners.push_back(static_cast<const MeshCombiner*>(component.get())); break;
                case Kind::Other: break;
            }
        }
    }

    if (!cameras.empty()) {
        // Real time, so the framing goes on moving while the game clock is slowed or stopped.
        const double now = engine.time().unscaledTime();
        const auto seconds = static_cast<float>(now - lastCollect_);
        lastCollect_ = now;
        // The figures a framed camera keeps in view: every figure drawn, combined ones too.
        std::vector<const SkinnedMeshRenderer*> figures;
        for (const SkinnedMeshRenderer* renderer : skinned) {
            // This mesh name marks a combiner's result, which stands for many figures and has no
            // single pose to frame.
            if (renderer->mesh != "Combined") figures.push_back(renderer);
        }
        for (const MeshCombiner* combiner : combiners) {
            const SkinnedMeshRenderer* result = combiner->resultRenderer();
            if (!result || !result->isVisible()) continue;
            for (GameObject* member : combiner->members()) {
                const auto* renderer =
                    member->activeInHierarchy() ? member->getComponent<SkinnedMeshRenderer>() : nullptr;
                // Members whose renderer is still enabled are in the list from the first loop;
                // adding just the disabled ones keeps a figure from counting twice.
                if (renderer && !renderer->enabled()) figures.push_back(renderer);
            }
        }
        setCamera(*cameras.back(), aspect, figures, seconds, out);
    } else {
        // Makes the next framed camera start afresh rather than go on from an old position.
        framingActive_ = false;
        if (looks_.backdropScene) {
            if (auto backdrop = looks_.backdropScene(engine)) addBackdropScene(*backdrop, engine, aspect, out);
        }
    }
    // Comes after the camera or backdrop, so a light in the scene replaces the direction that a
    // backdrop has set.
    if (light) setLight(*light, out);
    // Asked for after the view is set, since scenery without a camera is of no use. Its sky
    // replaces the one setCamera made from the clear colour, while its ground waits until addMesh
    // meets a ground mesh.
    scenery_ = looks_.scenery && out.view.hasCamera ? looks_.scenery(engine) : nullptr;
    if (scenery_) {
        out.sky = scenery_->sky;
        out.boxes.insert(out.boxes.end(), scenery_->boxes.begin(), scenery_->boxes.end());
        out.prisms.insert(out.prisms.end(), scenery_->prisms.begin(), scenery_->prisms.end());
        out.cones.insert(out.cones.end(), scenery_->cones.begin(), scenery_->cones.end());
        out.rocks.insert(out.rocks.end(), scenery_->rocks.begin(), scenery_->rocks.end());
        out.glows.insert(out.glows.end(), scenery_->glows.begin(), scenery_->glows.end());
    }

    // Combined batches first: their members are not drawn again on their own.
    std::vector<const GameObject*> batched;
    for (const MeshCombiner* combiner : combiners) {
        const SkinnedMeshRenderer* result = combiner->resultRenderer();
        // Without a visible result the members are not marked as batched, so those with enabled
        // renderers are drawn singly below.
        if (!result || !result->isVisible()) continue;
        std::vector<CapsuleInstance> batch;
        for (GameObject* member : combiner->members()) {
            batched.push_back(member);
            if (!member->activeInHierarchy()) continue;
            // The renderer's enabled flag is not asked here: a combined member is drawn from its
            // own pose even with its renderer off.
            if (const auto* renderer = member->getComponent<SkinnedMeshRenderer>()) {
                addFigure(*renderer, batch, out);
                ++out.batchFigures;
            }
        }
        if (!batch.empty()) out.batches.push_back(std::move(batch));
    }
    // Sorted by address for the binary search below, which saves a walk through all members for
    // each skinned renderer.
    std::sort(batched.begin(), batched.end());
    for (const SkinnedMeshRenderer* renderer : skinned) {
        if (renderer->mesh == "Combined") continue;  // a batch's own renderer: drawn above
        if (std::binary_search(batched.begin(), batched.end(), &renderer->gameObject())) continue;
        addFigure(*renderer, out.capsules, out);
    }
    for (const MeshRenderer* renderer : meshes) addMesh(*renderer, out);
    for (const ParticleSystem* system : particles) addParticles(*system, out);

    addCueEffects(engine, out);

    // A blast shakes the picture for a moment (the view only: the framing never sees it).
    if (shake_ > 0.0f && out.view.hasCamera) {
        // About 7.5 swings a second on the game clock. The vertical sine runs 1.37 times as fast
        // with its own offset, so the picture does not just slide along one diagonal.
        const float t = static_cast<float>(engine.time().time()) * 47.0f;
        out.view.shake = Vec3(std::sin(t) * shake_, std::sin(t * 1.37f + 1.0f) * shake_, 0.0f);
        // Multiplied from the left, the offset acts in view space, sideways and up on the screen.
        // Eye, right and up stay as they were, and the figures' frame reports have already been
        // made without it.
        out.view.view = glm::translate(Mat4(1.0f), out.view.shake) * out.view.view;
    }
    // Effects raise this by maximum while they are drawn, so it has to start from zero each frame
    // or one blast would shake for good.
    shake_ = 0.0f;

    // Forget the trails of objects that were not drawn this frame.
    for (auto it = trails_.begin(); it != trails_.end();) {
        // The keys are object addresses. Dropping unused entries keeps a later object at the same
        // address from inheriting an old trail.
        it = it->second.frame == frame_ ? std::next(it) : trails_.erase(it);
    }
    for (auto it = corpses_.begin(); it != corpses_.end();) {
        // A figure that stops dying no longer refreshes its entry and loses it here, so a second
        // death is timed from its own start.
        it = it->second.frame == frame_ ? std::next(it) : corpses_.erase(it);
    }
}

// Sets a magnification of 1 to 4 and the point, in screen coordinates from -1 to 1, that moves to
// the centre. The point is held where the enlarged part stays inside the normal picture: at zoom 2
// within 0.5 of the middle, at zoom 1 exactly in it.
void SceneCollector::setViewZoom(float zoom, Vec2 focus) {
    zoom_ = std::clamp(zoom, 1.0f, 4.0f);
    const float room = 1.0f - 1.0f / zoom_;
    focus_ = glm::clamp(focus, Vec2(-room), Vec2(room));
}

// Stands in for a scene without a camera: it sets view, light and ground itself and poses its
// figures straight from the clock, with no game objects involved.
void SceneCollector::addBackdropScene(const BackdropScene& scene, Engine& engine, float aspect, SceneDrawList& out) {
    const auto seconds = static_cast<float>(engine.time().unscaledTime());
    // Back and forth round the point, at the drift speed through the middle of the swing.
    const float range = std::max(scene.driftRangeDegrees, 1.0f);
    // The sine's top speed is 2 pi * range / period, so this period makes it equal the drift
    // speed. A range of 10 degrees at 2 degrees a second gives about 31.4 s. The lower limits keep
    // both divisions off zero.
    const float period = 6.2831853f * range / std::max(scene.driftDegreesPerSecond, 0.01f);
    const float yaw = glm::radians(range * std::sin(6.2831853f * seconds / period));
    // At yaw 0 the eye stands on the -z side of the point and looks towards +z.
    const Vec3 back(std::sin(yaw) * scene.distance, scene.heightAbove, -std::cos(yaw) * scene.distance);
    const Vec3 eye = scene.lookAt + back;
    const Vec3 forward = glm::normalize(scene.lookAt - eye);
    // Yaw about the vertical first, then pitch about the sideways axis, so the horizon stays
    // level. A downward view has a negative forward.y and therefore a positive pitch.
    const Quat rotation = glm::angleAxis(std::atan2(forward.x, forward.z), Vec3(0.0f, 1.0f, 0.0f)) *
                          glm::angleAxis(std::asin(-forward.y), Vec3(1.0f, 0.0f, 0.0f));
    const Mat4 world = glm::translate(Mat4(1.0f), eye) * glm::mat4_cast(rotation);
    out.view.view = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
    out.view.projection = glm::perspective(glm::radians(scene.fieldOfView), std::max(aspect, 0.01f), 0.3f, 300.0f);
    out.view.eye = eye;
    out.view.nearClip = 0.3f;
    out.view.right = rotation * Vec3(1.0f, 0.0f, 0.0f);
    out.view.up = rotation * Vec3(0.0f, 1.0f, 0.0f);
    out.view.hasCamera = true;
    out.light.toLight = glm::normalize(scene.toLight);
    out.light.shadowFocus = Vec3(scene.lookAt.x, 0.0f, scene.lookAt.z);
    out.light.shadowRadius = 24.0f;
    if (scene.scenery) {
        const Scenery& s = *scene.scenery;
        out.sky = s.sky;
        out.ground = s.ground;
        // No ground mesh is needed here: the backdrop's ground lies at height 0. Without scenery
        // this call leaves the ground as it was.
        out.ground.shown = true;
        out.ground.y = 0.0f;
        out.boxes.insert(out.boxes.end(), s.boxes.begin(), s.boxes.end());
        out.prisms.insert(out.prisms.end(), s.prisms.begin(), s.prisms.end());
        out.cones.insert(out.cones.end(), s.cones.begin(), s.cones.end());
        out.rocks.insert(out.rocks.end(), s.rocks.begin(), s.rocks.end());
        out.glows.insert(out.glows.end(), s.glows.begin(), s.glows.end());
    }
    for (const BackdropScene::Figure& figure : scene.figures) {
        const FigureShape& shape = looks_.figure(figure.shape);
        MotionState motion;
        motion.motion = figure.motion;
        motion.clipSeconds = figure.motion == Motion::Dance ? 1.2f : 2.4f;
        // The figure's own phase shifts it in the loop, so figures need not move in step: 0.25 at
        // 3 s into a 2.4 s loop gives 0.25 + 1.25 = 1.5, hence 0.5.
        motion.phase = std::fmod(figure.phase + seconds / motion.clipSeconds, 1.0f);
        // A scratch buffer shared with poseInto; it must be emptied before each figure.
        segments_.clear();
        poseFigure(shape, motion, figure.color, segments_);
        // Turns and moves without scaling, which is why the segment radii can be used unchanged.
        const Mat4 place = glm::translate(Mat4(1.0f), figure.at) * glm::mat4_cast(yawDegrees(figure.yawDegrees));
        for (const FigureSegment& s : segments_) {
            addCapsule(out.capsules, Vec3(place * glm::vec4(s.a, 1.0f)), Vec3(place * glm::vec4(s.b, 1.0f)), s.radius,
                       s.color, s.glow);
        }
        const float radius = (shape.plan == BodyPlan::Quadruped ? 0.7f : 0.35f) * std::max(shape.height, 0.8f) / 1.8f;
        // Lies slightly above height 0, so the disc does not compete with the ground for the same
        // depth.
        addCard(out.shadows, Vec3(figure.at.x, 0.012f, figure.at.z), Vec3(radius, 0.0f, 0.0f), Vec3(0.0f, 0.0f, radius),
                Color(0.0f, 0.0f, 0.0f, 0.35f), CardInstance::Disc);
    }
}

// Fills framed_ with position, world height and layer of the figures the camera should keep in
// view. The dying and the blown away are passed over, so the camera lets go of them; a figure
// without an animator gets layer -1.
void SceneCollector::gatherFramed(const std::vector<const SkinnedMeshRenderer*>& skinned) {
    framed_.clear();
    for (const SkinnedMeshRenderer* renderer : skinned) {
        const GameObject& object = renderer->gameObject();
        const Animator* animator = animatorAbove(object);
        const Motion motion = motionOf(animator).motion;
        if (motion == Motion::Death || motion == Motion::BlownAway) continue;
        const FigureShape* byObject = Looks::lookup(looks_.figuresByObject, object.name());
        const FigureShape& shape = byObject ? *byObject : looks_.figure(renderer->mesh);
        const Mat4 world = object.transform().localToWorld();
        framed_.push_back(FramedFigure{Vec3(world[3]), shape.height * maxScale(world),
                                       animator ? animator->gameObject().layer() : -1});
    }
}

// Fills the view, a plain sky, the shadow area and the image passes from one camera. When looks_
// has framing for the camera's object name, eye and rotation come from framing_ and the camera's
// own transform serves as the starting rotation.
void SceneCollector::setCamera(const Camera& camera, float aspect,
                               const std::vector<const SkinnedMeshRenderer*>& skinned, float seconds,
                               SceneDrawList& out) {
    const Transform& t = camera.transform();
    Vec3 eye = t.position();
    Quat rotation = t.rotation();
    const FramingLook* framing = Looks::lookup(looks_.framing, camera.gameObject().name());
    if (framing) {
        gatherFramed(skinned);
        // True when there is no position from the frame just before to go on from: framing was
        // off, another camera had it, or a frame was skipped.
        const bool fresh = !framingActive_ || framedCamera_ != &camera || framedFrame_ != frame_ - 1;
        framing_.update(*framing, rotation, camera.fieldOfView, aspect, framed_, seconds, fresh);
        eye = framing_.eye();
        rotation = framing_.rotation();
        framedCamera_ = &camera;
        framedFrame_ = frame_;
    }
    framingActive_ = framing != nullptr;
    Mat4 world = glm::translate(Mat4(1.0f), eye) * glm::mat4_cast(rotation);
    // The camera looks along its +z; GL looks along -z.
    out.view.view = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
    out.view.projection =
        glm::perspective(glm::radians(camera.fieldOfView), std::max(aspect, 0.01f), camera.nearClip, camera.farClip);
    // Maps a screen position p to zoom * (p - focus), since the last column is multiplied by w and
    // survives the perspective division. With zoom 2 and focus 0.5, the position 0.5 goes to 0 and
    // 1 stays at 1. Depth is unchanged.
    if (zoom_ > 1.0f) {
        Mat4 zoom(1.0f);
        zoom[0][0] = zoom_;
        zoom[1][1] = zoom_;
        zoom[3][0] = -zoom_ * focus_.x;
        zoom[3][1] = -zoom_ * focus_.y;
        out.view.projection = zoom * out.view.projection;
    }
    out.view.eye = eye;
    out.view.nearClip = camera.nearClip;
    out.view.right = rotation * Vec3(1.0f, 0.0f, 0.0f);
    out.view.up = rotation * Vec3(0.0f, 1.0f, 0.0f);
    out.view.clear = camera.clearColor;
    out.view.hasCamera = true;
    // Without scenery the sky is the camera's clear colour, darkening a little upwards.
    out.sky = SkySetup{};
    out.sky.horizon = camera.clearColor;
    out.sky.below = camera.clearColor;
    out.sky.zenith = glm::mix(camera.clearColor, Color(0.0f, 0.0f, 0.0f, 1.0f), 0.15f);
    out.sky.sunGlow = Color(0.0f);
    out.sky.hazeStart = 25.0f;
    out.sky.hazeDepth = 120.0f;
    out.sky.hazeMax = 0.6f;
    // The sun's shadows cover the ground round the point the camera looks at.
    const Vec3 forward = rotation * Vec3(0.0f, 0.0f, 1.0f);
    // Follows the view ray down to height 0: an eye at height 10 with forward.y of -0.5 reaches it
    // after 20 units. Near-level or upward views have no useful hit and take 30, and the cap of
    // 120 holds back shallow ones.
    const float reach = forward.y < -0.05f ? std::min(-eye.y / forward.y, 120.0f) : 30.0f;
    out.light.shadowFocus = eye + forward * reach;
    out.light.shadowFocus.y = 0.0f;
    // Grows with the distance, 20 giving 22, but stays between 16 and 45: a wider area spreads the
    // shadows over more ground.
    out.light.shadowRadius = std::clamp(reach * 1.1f, 16.0f, 45.0f);
    // Passes keep the order of the camera's effects. Disabled effects and types other than the two
    // below add nothing.
    for (const ImageEffect* effect : camera.imageEffects()) {
        if (!effect->enabled()) continue;
        if (const auto* grading = dynamic_cast<const ColorGrading*>(effect)) {
            out.view.passes.push_back(ImagePass{ImagePass::Kind::ColorGrading, grading->saturation, grading->contrast,
                                                grading->brightness, grading->tint});
        } else if (const auto* glitch = dynamic_cast<const GlitchEffect*>(effect)) {
            out.view.passes.push_back(
                ImagePass{ImagePass::Kind::Glitch, glitch->intensity, glitch->colorSplit, 0.0f, kWhite});
        }
    }
}

// toLight points from the scene to the light, so a directional light's own direction is negated;
// one of almost no length keeps the direction already set. A point light is treated as a sun from
// a fixed, nearly overhead direction, and its position is not used.
void SceneCollector::setLight(const Light& light, SceneDrawList& out) {
    if (light.kind == Light::Kind::Directional && glm::length(light.direction) > 1e-5f) {
        out.light.toLight = -glm::normalize(light.direction);
    } else if (light.kind == Light::Kind::Point) {
        out.light.toLight = glm::normalize(Vec3(0.3f, 1.0f, 0.2f));
    }
    out.light.color = light.color * light.intensity;
}

// Picks the shape, by object name first and by mesh otherwise, and lets poseInto add the capsules
// to into, which is either a batch or the common list.
void SceneCollector::addFigure(const SkinnedMeshRenderer& renderer, std::vector<CapsuleInstance>& into,
                               SceneDrawList& out) {
    const GameObject& object = renderer.gameObject();
    const FigureShape* byObject = Looks::lookup(looks_.figuresByObject, object.name());
    poseInto(renderer, byObject ? *byObject : looks_.figure(renderer.mesh), renderer.mesh, into, out);
}

// Poses one figure and adds what belongs to it: capsules, dust, a report of its place on the
// screen and a ground shadow. addMesh uses it as well, for plain meshes that looks_ shows as
// figures.
void SceneCollector::poseInto(const Renderer& renderer, const FigureShape& shape, const std::string& kind,
                              std::vector<CapsuleInstance>& into, SceneDrawList& out) {
    const GameObject& object = renderer.gameObject();
    const Animator* animator = animatorAbove(object);
    MotionState motion = motionOf(animator);
    if (!animator) {
        // A figure without an animator idles on the real clock.
        motion.motion = Motion::Idle;
        const double loop = 2.4;
        // The remainder is taken in double and narrowed afterwards, so the motion stays smooth
        // however long the program has run.
        motion.phase = static_cast<float>(std::fmod(object.engine().time().unscaledTime(), loop) / loop);
        motion.clipSeconds = static_cast<float>(loop);
    }
    segments_.clear();
    poseFigure(shape, motion, renderer.materialSlot.color(), segments_);
    Mat4 world = object.transform().localToWorld();
    const float scale = maxScale(world);
    // The fallen lie still, then sink into the ground before the body is taken away (3 s of real
    // time after the death), so that no corpse vanishes from the picture.
    float buried = 0.0f;
    if (motion.motion == Motion::Death || motion.motion == Motion::BlownAway) {
        const double now = object.engine().time().unscaledTime();
        // Leaves an existing entry alone, so the time stays that of the first frame in which the
        // figure was drawn dying.
        Corpse& corpse = corpses_.try_emplace(&object, Corpse{now, frame_}).first->second;
        corpse.frame = frame_;
        // Still 0 during the rest. At 2.15 s the share is 0.65 / 1.3 = 0.5, which smoothstep01
        // leaves at 0.5, and a figure 1.8 tall at scale 1 is then 0.5 * 0.4 * 1.8 = 0.36 down.
        buried = smoothstep01(static_cast<float>(now - corpse.since - kCorpseRestSeconds) / kCorpseSinkSeconds);
        // Moving the matrix itself carries everything derived from it below along: segments, feet
        // and head.
        world[3].y -= buried * kCorpseSinkDepth * shape.height * scale;
    }
    for (const FigureSegment& s : segments_) {
        // The matrix scales the end points but not the radius, which therefore needs the factor
        // separately.
        addCapsule(into, Vec3(world * glm::vec4(s.a, 1.0f)), Vec3(world * glm::vec4(s.b, 1.0f)), s.radius * scale,
                   s.color, s.glow);
    }
    ++out.figures;
    const Vec3 foot(world[3]);
    // The size is 1 for a figure 1.8 tall. A dust colour with zero alpha turns the dust off.
    if (looks_.dustColor.a > 0.0f && out.view.hasCamera) addDust(motion, foot, scale * shape.height / 1.8f, out);
    reportFigure(kind, animator, motion.motion, foot, foot + Vec3(0.0f, shape.height * scale, 0.0f), out);
    // A soft shadow under the figure.
    const float radius =
        (shape.plan == BodyPlan::Quadruped ? 0.7f : 0.35f) * scale * std::max(shape.height, 0.8f) / 1.8f;
    // The shadow fades as the body sinks and is gone once it is fully down.
    addCard(out.shadows, Vec3(foot.x, 0.012f, foot.z), Vec3(radius, 0.0f, 0.0f), Vec3(0.0f, 0.0f, radius),
            Color(0.0f, 0.0f, 0.0f, 0.35f * (1.0f - buried)), CardInstance::Disc);
}

// Works without any stored puffs: the age of the dust is computed from the motion's phase in each
// frame, so it follows the animation when that slows or stops. A motion with no case here keeps
// the age of -1 and raises none.
void SceneCollector::addDust(const MotionState& motion, const Vec3& feet, float size, SceneDrawList& out) {
    // Where the dust of this moment of the motion rises: each footfall of a run, the landing of a
    // leap, the body meeting the ground in a fall. The age of the puff comes from the clip time.
    float age = -1.0f, spread = 1.0f;
    switch (motion.motion) {
        case Motion::Run: {
            // Two footfalls per cycle, at phases 0 and 0.5. At phase 0.3 of a 0.8 s clip the step
            // is 0.6 through, which makes the puff 0.6 * 0.8 * 0.5 = 0.24 s old.
            const float step = std::fmod(motion.phase * 2.0f, 1.0f);
            age = step * motion.clipSeconds * 0.5f;
            break;
        }
        case Motion::Leap:
            // The landing is taken at three quarters of the clip; before it the age is negative
            // and nothing is drawn.
            age = (motion.phase - 0.75f) * motion.clipSeconds;
            spread = 1.8f;
            break;
        case Motion::Death:
        case Motion::BlownAway:
            // The body is taken to meet the ground at 0.45 of the clip, with the widest dust of
            // the three cases.
            age = (motion.phase - 0.45f) * motion.clipSeconds;
            spread = 2.4f;
            break;
        default: break;
    }
    const float life = 0.45f;
    if (age < 0.0f || age > life) return;
    const float k = age / life;
    const float radius = size * spread * (0.12f + 0.3f * k);
    Color c = looks_.dustColor;
    // The square makes the puff thin out quickly at first while its radius goes on growing: at
    // half its life a quarter of the alpha is left.
    c.a *= (1.0f - k) * (1.0f - k);
    addCard(out.cards, feet + Vec3(0.0f, radius * 0.6f, 0.0f), out.view.right * radius, out.view.up * radius * 0.7f, c,
            CardInstance::Disc);
}

// Records how a drawn figure appears on the screen, with its kind, side and whether it is living.
// It uses the view with zoom but before any shake, and does nothing without a camera.
void SceneCollector::reportFigure(const std::string& kind, const Animator* animator, Motion motion, const Vec3& feet,
                                  const Vec3& head, SceneDrawList& out) {
    if (!out.view.hasCamera) return;
    DrawnFigure drawn;
    drawn.kind = kind;
    if (animator) {
        if (const std::string* side = Looks::lookup(looks_.sides, animator->gameObject().layer())) drawn.side = *side;
    }
    drawn.living = motion != Motion::Death && motion != Motion::BlownAway;
    const Mat4 viewProj = out.view.projection * out.view.view;
    const glm::vec4 a = viewProj * glm::vec4(feet, 1.0f);
    const glm::vec4 b = viewProj * glm::vec4(head, 1.0f);
    // Dividing by w makes sense just for points in front of the eye. If feet or head fail this,
    // inFrame and height keep their defaults.
    if (a.w > 1e-4f && b.w > 1e-4f) {
        const Vec2 low = Vec2(a) / a.w, high = Vec2(b) / b.w;
        auto inside = [](Vec2 p) { return std::abs(p.x) <= 1.0f && std::abs(p.y) <= 1.0f; };
        drawn.inFrame = inside(low) && inside(high);
        // Screen coordinates span 2 from bottom to top, so half the difference is the share of the
        // picture's height: feet at -0.4 and head at 0.2 give 0.3.
        drawn.height = 0.5f * std::abs(high.y - low.y);
    }
    out.drawnFigures.push_back(std::move(drawn));
}

// Decides how a plain mesh is shown, and the first match wins: quad, figure, ground, custom
// drawing, sphere, and a box for the rest. Only the figure test and the look depend on the
// object's name, so the quad test by mesh comes ahead of both.
void SceneCollector::addMesh(const MeshRenderer& renderer, SceneDrawList& out) {
    const GameObject& object = renderer.gameObject();
    const MeshLook* look = Looks::lookup(looks_.meshes, object.name());
    if (auto chooser = looks_.meshLookOf.find(object.name()); chooser != looks_.meshLookOf.end()) {
        // A chooser can swap the look according to the object's state. A null answer or a name
        // without a look keeps the one found by object name.
        if (const char* chosen = chooser->second(object)) {
            if (const MeshLook* variant = Looks::lookup(looks_.meshes, std::string(chosen))) look = variant;
        }
    }
    const float lookScale = look ? look->scale : 1.0f;
    const Color color = renderer.materialSlot.color();
    if (renderer.mesh == "Quad") {
        addQuad(renderer, object, out);
        return;
    }
    if (const FigureShape* figure = looks_.meshFigure(object.name(), renderer.mesh)) {
        poseInto(renderer, *figure, renderer.mesh, out.capsules, out);
        return;
    }
    const Mat4 world = object.transform().localToWorld();
    // The mesh itself is not drawn. It switches the ground on and gives its height, and the
    // colours come from the scenery or are mixed from the material.
    if (look && look->ground) {
        if (scenery_) {
            out.ground = scenery_->ground;
        } else {
            out.ground.grass = color;
            out.ground.dry = glm::mix(color, Color(0.6f, 0.55f, 0.35f, 1.0f), 0.3f);
            out.ground.bare = glm::mix(color, Color(0.45f, 0.37f, 0.28f, 1.0f), 0.6f);
        }
        out.ground.shown = true;
        // The upper face of a unit cube: with a vertical scale of 1 and its centre at -0.5, the
        // ground lies at 0.
        out.ground.y = (world * glm::vec4(0.0f, 0.5f, 0.0f, 1.0f)).y;
        return;
    }
    if (look && look->draw) {
        look->draw(world * glm::scale(Mat4(1.0f), Vec3(lookScale)), color, out);
        return;
    }
    if (renderer.mesh == "Sphere") {
        const Vec3 at(world[3]);
        // The sphere mesh has a diameter of 1, hence the half.
        const float radius = 0.5f * maxScale(world) * lookScale;
        if (look && look->rocket) {
            addRocket(object, at, lookScale, out);
            return;
        }
        const bool glow = look && look->glow;
        // A capsule whose two ends coincide is a ball.
        addCapsule(out.capsules, at, at, radius, color, glow);
        if (look && look->tracer) {
            Trail& trail = trails_[&object];
            // A missing previous frame or a jump of more than 3 units counts as a new shot, so no
            // streak is drawn across the gap when an object is used again elsewhere.
            const bool fresh = trail.frame != frame_ - 1 || glm::length(at - trail.last) > 3.0f;
            // An object that has not moved gives no direction to draw along.
            if (!fresh && glm::length(at - trail.last) > 1e-4f) {
                Vec3 from = trail.last;
                // A step of 2 units, for example, leaves a streak that starts 0.7 behind the ball.
                if (glm::length(at - from) > kTracerLength) from = at + glm::normalize(from - at) * kTracerLength;
                addCapsule(out.capsules, from, at, radius * 0.6f, Color(1.0f, 0.95f, 0.7f, 1.0f), true);
            }
            trail.last = at;
            trail.frame = frame_;
        }
        return;
    }
    // "Cube" and anything unknown: a box of the object's size.
    out.boxes.push_back(BoxInstance{world * glm::scale(Mat4(1.0f), Vec3(lookScale)), color});
}

// Draws a rocket as body, flame, glow and smoke, all laid along its heading. The heading and the
// launch point are kept in trails_, under the same rule for a fresh start as the tracers.
void SceneCollector::addRocket(const GameObject& object, const Vec3& at, float scale, SceneDrawList& out) {
    Trail& trail = trails_[&object];
    const bool fresh = trail.frame != frame_ - 1 || glm::length(at - trail.last) > 3.0f;
    if (fresh) {
        trail.start = at;
        const Vec3 forward = object.transform().forward();
        const Vec3 flat(forward.x, 0.0f, forward.z);
        // On the first frame there is no movement to measure, so the level part of the facing
        // serves, or +z when the object points straight up or down.
        trail.heading = glm::length(flat) > 1e-4f ? glm::normalize(flat) : Vec3(0.0f, 0.0f, 1.0f);
    } else if (glm::length(at - trail.last) > 1e-4f) {
        trail.heading = glm::normalize(at - trail.last);  // the round spins: its flight, not its facing
    }
    trail.last = at;
    trail.frame = frame_;
    const Vec3 back = -trail.heading;
    const float s = scale;
    const Vec3 tail = at + back * (0.3f * s);
    addCapsule(out.capsules, at + trail.heading * (0.12f * s), tail, 0.06f * s, Color(0.26f, 0.3f, 0.2f, 1.0f), false);
    addCapsule(out.capsules, tail, tail + back * (0.18f * s), 0.045f * s, Color(1.0f, 0.75f, 0.35f, 1.0f), true);
    addCard(out.glows, tail, out.view.right * (0.2f * s), out.view.up * (0.2f * s), Color(1.0f, 0.6f, 0.2f, 0.8f),
            CardInstance::Disc);
    // Smoke from the tail back along the way it came, thinning out.
    const float flown = glm::length(tail - trail.start);
    // The smoke grows with the distance from the launch point and stops growing at 2.2 units times
    // the scale. It is laid straight along the current heading, whatever curve was flown.
    const float length = std::min(flown, 2.2f * s);
    constexpr int kPuffs = 14;
    for (int i = 0; i < kPuffs; ++i) {
        // The middle of each of the 14 slices, from 0.036 to 0.964, so alpha falls from about 0.53
        // to 0.02 while the radius grows.
        const float k = (static_cast<float>(i) + 0.5f) / static_cast<float>(kPuffs);
        const float along = k * length;
        if (along <= 0.0f) continue;
        const float radius = (0.08f + 0.2f * k) * s;
        addCard(out.cards, tail + back * along + Vec3(0.0f, 0.1f * k * s, 0.0f), out.view.right * radius,
                out.view.up * radius, Color(0.78f, 0.76f, 0.72f, 0.55f * (1.0f - k)), CardInstance::Disc);
    }
}

// Draws a quad as a card facing the camera, either as a gauge with frame and fill or as a plain
// one in the object's size. The object's own rotation has no effect on it.
void SceneCollector::addQuad(const MeshRenderer& renderer, const GameObject& object, SceneDrawList& out) {
    // A quad under a particle system is that system's particle, drawn while it plays.
    if (const Transform* parent = object.transform().parent()) {
        if (parent->gameObject().getComponent<ParticleSystem>()) return;
    }
    const QuadLook* look = Looks::lookup(looks_.quads, object.name());
    const Color color = renderer.materialSlot.color();
    if (!out.view.hasCamera) return;
    const Vec3 right = out.view.right;
    const Vec3 up = out.view.up;
    if (look && look->style == QuadLook::Style::Gauge) {
        const Transform* frame = &object.transform();
        float fill = 1.0f;
        // Climbs from the fill object to the frame and multiplies the horizontal scales on the
        // way: with two levels scaled 0.5 and 1 the gauge is half full. The walk ends early when
        // the parents run out.
        for (int i = 0; i < look->frameLevels && frame->parent(); ++i) {
            fill *= frame->localScale().x;
            frame = frame->parent();
        }
        const Vec3 frameScale = worldScale(*frame);
        const float width = look->size.x * frameScale.x;
        const float height = look->size.y * frameScale.y;
        const Vec3 centre = frame->position() + shakeOffset(frame->gameObject());
        const float margin = look->frameMargin;
        // A full gauge can be shown fainter through fullAlpha; the threshold just below 1 allows
        // for rounding.
        const float opacity = fill >= 0.999f ? look->fullAlpha : 1.0f;
        Color frameColor = look->frameColor;
        frameColor.a *= opacity;
        Color fillColor = color;
        fillColor.a *= opacity;
        addCard(out.cards, centre, right * (0.5f * width + margin), up * (0.5f * height + margin), frameColor,
                CardInstance::Solid);
        const float shown = std::clamp(fill, 0.0f, 1.0f) * width;
        // Lifts the fill slightly off the frame towards the eye; in the same plane the two would
        // compete for depth.
        const Vec3 towardsEye = glm::normalize(out.view.eye - centre) * 0.01f;
        const Vec3 left = centre - right * (0.5f * width);
        if (shown > 0.0f) {
            // Anchored at the left end: with a width of 1 and a quarter filled, the card is
            // centred 0.125 from the left edge.
            addCard(out.cards, left + right * (0.5f * shown) + towardsEye, right * (0.5f * shown), up * (0.5f * height),
                    fillColor, CardInstance::Solid);
        }
        // Kept for addChunk, under the frame object, so that pieces can break off exactly where
        // the fill ends in this frame.
        gauges_[&frame->gameObject()] = Gauge{left + right * shown + towardsEye, right, height, look->size.x};
        return;
    }
    const Mat4 world = object.transform().localToWorld();
    const Vec3 scale = worldScale(object.transform());
    const Vec3 centre = Vec3(world[3]) + shakeOffset(object);
    const Vec2 size = look ? look->size : Vec2(1.0f);
    addCard(out.cards, centre, right * (0.5f * size.x * scale.x), up * (0.5f * size.y * scale.y), color,
            CardInstance::Solid);
}

// Describes a playing system as an EffectPlay and hands it to drawEffect, or to addChunk for
// pieces of a gauge. Systems that are not playing add nothing.
void SceneCollector::addParticles(const ParticleSystem& system, SceneDrawList& out) {
    if (!system.isPlaying()) return;
    const GameObject& object = system.gameObject();
    const ParticleStyle* styled = Looks::lookup(looks_.particles, object.name());
    EffectPlay play;
    play.style = styled ? *styled : looks_.defaultParticle;
    play.at = object.transform().position();
    play.rotation = object.transform().rotation();
    play.size = std::max(system.startSize.x, 0.01f);
    play.color = system.startColor;
    play.age = system.elapsed();
    // Kept above zero because addChunk divides the age by it.
    play.duration = std::max(system.duration, 0.01f);
    // Address and play count stay the same during one play, so its random look holds from frame to
    // frame, while the next play gets a different value.
    play.seed =
        effectSeed(reinterpret_cast<std::uintptr_t>(&system) ^ (static_cast<std::uint64_t>(system.playCount()) << 32));
    if (play.style == ParticleStyle::Chunk) {
        addChunk(play, object, out);
        return;
    }
    // The strongest shake wins; several blasts at once do not add up.
    shake_ = std::max(shake_, drawEffect(play, looks_, groundY(out), out));
}

// Needs the gauge that addQuad stored for the parent object earlier in this frame; without one
// nothing is drawn.
void SceneCollector::addChunk(const EffectPlay& play, const GameObject& object, SceneDrawList& out) {
    // A piece of the neighbouring gauge's fill, thrown off its end.
    const Transform* parent = object.transform().parent();
    auto gauge = parent ? gauges_.find(&parent->gameObject()) : gauges_.end();
    if (gauge == gauges_.end()) return;
    const Gauge& g = gauge->second;
    Color c = play.color;
    const auto& children = object.transform().children();
    if (!children.empty()) {
        // The visible piece is a child of the system, so its material colour is preferred to the
        // system's start colour.
        if (const auto* look = children.front()->gameObject().getComponent<Renderer>()) c = look->materialSlot.color();
    }
    const float age = play.age;
    c.a = 1.0f - std::clamp(age / play.duration, 0.0f, 1.0f);
    // The size is a share of the bar, turned into world units by the width of the gauge's look.
    const float width = play.size * g.unitWidth;
    const Vec3 up = out.view.up;
    // Drifts right at 0.6 a second and is thrown up at 1.2 before gravity takes over: at 0.2 s it
    // has risen 0.24 - 0.14 = 0.10, close to its peak.
    const Vec3 centre =
        g.fillEnd + g.right * (0.5f * width + 0.6f * age) + up * (1.2f * age + 0.5f * kChunkGravity * age * age);
    const float tilt = age * 6.0f;
    // Both half axes turn by the same angle, 6 radians a second, so the piece tumbles in the
    // picture plane and keeps its shape.
    const Vec3 r = (g.right * std::cos(tilt) + up * std::sin(tilt)) * (0.5f * width);
    const Vec3 u = (up * std::cos(tilt) - g.right * std::sin(tilt)) * (0.5f * g.height);
    addCard(out.cards, centre, r, u, c, CardInstance::Solid);
}

// Turns newly posted cues into effects that live for their look's number of seconds, and draws the
// ones still running. Ages are measured on the game clock, so they stand still when it does.
void SceneCollector::addCueEffects(Engine& engine, SceneDrawList& out) {
    // The window is what takes the cues: the system is made here, on the first frame drawn.
    EffectCues& cues = engine.system<EffectCues>();
    // A scene has been loaded since the last frame, so effects left from the one before must not
    // play on in it.
    if (cues.sceneLoads() != cueSceneLoads_) {
        cueSceneLoads_ = cues.sceneLoads();
        cueEffects_.clear();
    }
    for (EffectCues::Cue& cue : cues.take()) {
        const CueLook* look = Looks::lookup(looks_.cues, cue.name);
        // Cues without a look are dropped.
        if (!look) continue;
        // The running count gives each cue its own seed, stored with it so that its look holds
        // over its whole life.
        cueEffects_.push_back(CueEffect{*look, cue.at, cue.time, effectSeed(++cuesTaken_)});
    }
    const double now = engine.time().time();
    // Done ahead of the camera check, so effects also expire in frames that draw none of them.
    std::erase_if(cueEffects_, [now](const CueEffect& e) { return now - e.postedAt >= e.look.seconds; });
    if (!out.view.hasCamera) return;
    for (const CueEffect& effect : cueEffects_) {
        EffectPlay play;
        play.style = effect.look.style;
        play.at = effect.at;
        play.size = effect.look.size;
        play.color = effect.look.color;
        play.age = static_cast<float>(now - effect.postedAt);
        play.duration = std::max(effect.look.seconds, 0.01f);
        play.seed = effect.seed;
        shake_ = std::max(shake_, drawEffect(play, looks_, groundY(out), out));
    }
}

// The height effects use as their floor, 0 when no ground is shown. addMesh or the backdrop sets
// it, so it is valid for the frame once the meshes are done.
float SceneCollector::groundY(const SceneDrawList& out) { return out.ground.shown ? out.ground.y : 0.0f; }

}  // namespace engine

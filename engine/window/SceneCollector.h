#pragma once
// Turns the scene's components into a SceneDrawList: the active camera (the last enabled camera
// on an active object) with its image effects, the first light, mesh renderers as boxes, balls
// and cards, skinned renderers as posed stick figures, each mesh combiner's members as one batch,
// playing particle systems, the effects of the cues posted to EffectCues, and shake offsets. It
// reads the scene and never changes it (it only takes the cues posted for it).

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/window/EffectDrawing.h"
#include "engine/window/Looks.h"
#include "engine/window/SceneDrawList.h"

namespace engine {

class Animator;
class Camera;
class Component;
class Engine;
class GameObject;
class Light;
class MeshCombiner;
class MeshRenderer;
class ParticleSystem;
class Renderer;
class SkinnedMeshRenderer;

class SceneCollector {
public:
    explicit SceneCollector(const Looks& looks) : looks_(looks) {}

    // aspect: width / height of the picture.
    void collect(Engine& engine, float aspect, SceneDrawList& out);

    // A view-only zoom of the camera's picture (1 to 4) towards a point of it (-1 to 1 each way);
    // the scene's cameras are left as they are.
    void setViewZoom(float zoom, Vec2 focus);
    float viewZoom() const { return zoom_; }
    Vec2 viewFocus() const { return focus_; }

    // The framing of the camera drawn last, while that camera is framed (see Looks::framing).
    bool framingActive() const { return framingActive_; }
    CameraFraming& framing() { return framing_; }

    // The motion an animator shows now (its state, clip time and event moments).
    MotionState motionOf(const Animator* animator);

private:
    enum class Kind { Other, Mesh, Skinned, Particles, Camera, Light, Combiner };
    struct Gauge {
        Vec3 fillEnd{0.0f};
        Vec3 right{1.0f, 0.0f, 0.0f};
        float height = 0.1f;
        float unitWidth = 1.0f;
    };
    struct Trail {
        Vec3 last{0.0f};
        std::int64_t frame = 0;
        Vec3 start{0.0f};    // where this flight began
        Vec3 heading{0.0f};  // its way of late (zero until it has moved)
    };

    Kind kindOf(const Component& component);
    void addFigure(const SkinnedMeshRenderer& renderer, std::vector<CapsuleInstance>& into, SceneDrawList& out);
    void poseInto(const Renderer& renderer, const FigureShape& shape, const std::string& kind,
                  std::vector<CapsuleInstance>& into, SceneDrawList& out);
    void addDust(const MotionState& motion, const Vec3& feet, float size, SceneDrawList& out);
    void reportFigure(const std::string& kind, const Animator* animator, Motion motion, const Vec3& feet,
                      const Vec3& head, SceneDrawList& out);
    void addMesh(const MeshRenderer& renderer, SceneDrawList& out);
    void addQuad(const MeshRenderer& renderer, const GameObject& object, SceneDrawList& out);
    void addRocket(const GameObject& object, const Vec3& at, float scale, SceneDrawList& out);
    void addParticles(const ParticleSystem& particles, SceneDrawList& out);
    void addChunk(const EffectPlay& play, const GameObject& object, SceneDrawList& out);
    void addCueEffects(Engine& engine, SceneDrawList& out);
    static float groundY(const SceneDrawList& out);
    void addBackdropScene(const BackdropScene& scene, Engine& engine, float aspect, SceneDrawList& out);
    void gatherFramed(const std::vector<const SkinnedMeshRenderer*>& skinned);
    void setCamera(const Camera& camera, float aspect, const std::vector<const SkinnedMeshRenderer*>& skinned,
                   float seconds, SceneDrawList& out);
    void setLight(const Light& light, SceneDrawList& out);

    const Looks& looks_;
    std::unordered_map<std::type_index, Kind> kinds_;
    std::unordered_map<std::string, MotionName> motionNames_;
    std::unordered_map<const GameObject*, Gauge> gauges_;
    std::unordered_map<const GameObject*, Trail> trails_;
    // When each figure now lying dead was first seen fallen (real time), to sink it in the end.
    struct Corpse {
        double since = 0.0;
        std::int64_t frame = 0;
    };
    std::unordered_map<const GameObject*, Corpse> corpses_;
    std::vector<FigureSegment> segments_;
    std::shared_ptr<const Scenery> scenery_;  // of the frame being collected
    std::int64_t frame_ = 0;
    CameraFraming framing_;
    std::vector<FramedFigure> framed_;
    const Camera* framedCamera_ = nullptr;
    std::int64_t framedFrame_ = -1;
    bool framingActive_ = false;
    double lastCollect_ = 0.0;
    float shake_ = 0.0f;  // the strongest blast's shake this frame, metres
    // Effects of taken cues, while they play (game clock).
    struct CueEffect {
        CueLook look;
        Vec3 at{0.0f};
        double postedAt = 0.0;
        std::uint64_t seed = 0;
    };
    std::vector<CueEffect> cueEffects_;
    std::uint64_t cueSceneLoads_ = 0;
    std::uint64_t cuesTaken_ = 0;
    float zoom_ = 1.0f;
    Vec2 focus_{0.0f};
};

}  // namespace engine

#pragma once
// The physics system (engine.system<Physics>()): a zero-gravity Box2D world in the ground plane
// (world x, z), the layer table, trigger notifications and overlap queries.
//
// Each frame, in the Physics phase: bodies that follow their transforms are moved to them and
// layer changes are applied (also while the time scale is 0, so queries see objects placed then);
// then, if the frame's scaled time is above 0, pending forces and torques act, the world steps (in
// equal sub-steps when the frame is long or a body fast), dynamic bodies write their poses back,
// and every new overlap of a trigger volume with another collider is reported through
// OnTriggerEnter. A time scale of 0 freezes bodies and reports alike.
//
// Trigger rules: a pair is reported once when it starts to overlap and again only after it has
// stopped (or one side was switched off and on). Pairs on layers that ignore each other, pairs of
// one object and pairs within one Rigidbody's hierarchy are never reported; any other pair is,
// whatever kinds of body carry the two volumes. The trigger's object is told first; when the other
// collider is a trigger too, its object is told as well. Reports of a step come in the order the
// contacts began (sweeps of fast bodies give a time within the step, overlaps found at the end of
// the step come last), ties by collider id. A report is skipped when either side was switched off
// or destroyed by an earlier report of the same step. Fast bodies (Rigidbody bullets and dynamic
// bodies with trigger volumes) are swept along their path, so they report the volumes they crossed
// even when they end up beyond them.
//
// Box2D resolves solid contacts: it holds the bodies with solid volumes and moves the dynamic ones
// among them. A dynamic body without a solid volume touches nothing there, and this system moves it
// itself, float for float as Box2D's step would (PlaneBody). Trigger volumes are tracked by
// this system itself (Box2D sensors neither sweep nor meet static bodies), on a list of every live
// volume that also serves the queries. Box2D stays behind this system: no public header of the
// physics names its types.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/BoundsSweep.h"
#include "engine/physics/PairSet.h"
#include "engine/physics/PhysicsLayers.h"

namespace engine {

class Engine;
class GameObject;
class Collider;
class Rigidbody;
struct BodyLink;
struct ColliderVolume;
struct PlaneBody;

class Physics {
public:
    // Longest sub-step; longer frames are split into equal sub-steps.
    static constexpr float kMaxSubStep = 1.0f / 60.0f;

    explicit Physics(Engine& engine);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // --- layers ---
    PhysicsLayers& layers() { return layers_; }
    const PhysicsLayers& layers() const { return layers_; }
    int nameToLayer(std::string_view name) const { return layers_.nameToLayer(name); }
    std::string layerToName(int layer) const { return layers_.layerToName(layer); }
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const { return layers_.ignored(a, b); }

    // --- stepping ---
    // One frame of physics (the Physics frame phase calls it with the frame's scaled time).
    void simulate(float deltaTime);
    // Moves every body that follows its transform to it now (done at the start of each frame).
    void syncTransforms();

    // --- queries: on the poses of the frame's physics sync (or of a volume's switching on);
    // active objects only ---
    // Objects with a collider overlapping the circle around center (x, z) on the mask's layers,
    // each once, in collider id order.
    std::vector<GameObject*> overlapCircle(const Vec3& center, float radius,
                                           LayerMask layerMask = PhysicsLayers::kAll) const;
    // The same as colliders (an object with two overlapping colliders appears twice).
    void overlapCircleColliders(const Vec3& center, float radius, LayerMask layerMask,
                                std::vector<Collider*>& out) const;

    // Trigger pairs overlapping after the last step.
    std::size_t overlappingPairCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    class LayerFilter;
    struct World;
    struct Touch;

    // Component hooks.
    void attachCollider(Collider& collider);
    void detachCollider(Collider& collider);
    void updateCollider(Collider& collider);  // makes it live or not, as its state wants
    void rebuildCollider(Collider& collider);
    void createVolume(Collider& collider);
    void destroyVolume(Collider& collider);
    void attachRigidbody(Rigidbody& body);
    void detachRigidbody(Rigidbody& body);
    void rigidbodyEnabled(Rigidbody& body);
    void rigidbodyChanged(Rigidbody& body);
    void forcesAdded(BodyLink& link);

    BodyLink& linkFor(GameObject& object);
    void ensureBody(BodyLink& link);  // creates the Box2D body on first use
    void moveIntoBox2D(BodyLink& link);
    void leaveBox2D(BodyLink& link);
    void release(BodyLink& link);
    void refreshBody(BodyLink& link, bool reapply);
    void applyMass(BodyLink& link);
    void syncPose(BodyLink& link, bool force);
    // syncPose's move to the transform's plane position (x, z) and heading.
    void placeLink(BodyLink& link, float x, float z, float yaw, bool force);
    void takeBodyPose(BodyLink& link);
    void updateBounds(BodyLink& link);
    void placeVolume(ColliderVolume& volume, const BodyLink& link);  // at the link's pose
    void findSoleVolume(BodyLink& link);                             // after its live volumes changed
    void sortVolumes();
    void takeVolumeLayers() const;                 // the volumes' copies of their layers, when stale
    void takeLayer(ColliderVolume& volume) const;  // the object's layer and what it ignores
    // Index of the first sorted volume that may reach rightwards to x; in the second form, index
    // into `sorted` (indices of sorted volumes, in their order).
    std::size_t firstReaching(float x) const;
    std::size_t firstReaching(const std::vector<std::uint32_t>& sorted, float x) const;
    const std::vector<std::uint32_t>& boxesOnLayer(int layer) const;
    void syncLink(BodyLink& link);
    // Calls visit for each link that may have something to do this frame, in creation order: those
    // marked in visitNext_, or every link after a change no one announces.
    template <class Visit>
    void visitLinks(Visit visit);
    void visitNext(const BodyLink& link);
    // Gives the links from `from` on their places and their transforms their flags in visitNext_.
    void pointChangeFlags(std::size_t from);
    void updateColliders(BodyLink& link);
    void refilter(BodyLink& link);  // after a layer change
    static bool wantsDynamic(const BodyLink& link);
    void applyPendingForces(BodyLink& link, float deltaTime);
    void writeBack(BodyLink& link, float deltaTime);
    bool pairAllowed(const Collider& a, const Collider& b) const;
    // The same on the volumes' copies (their layers as of takeVolumeLayers).
    bool pairAllowed(const ColliderVolume& a, const ColliderVolume& b) const;
    int subStepCount(float deltaTime) const;
    bool bothInLastStep(const ColliderVolume& a, const ColliderVolume& b) const;

    // Contacts (PhysicsContacts.cpp).
    static Touch makeTouch(Collider& a, Collider& b, float time, bool atEnd);
    // A contact of this step: kept for the reports when its pair did not overlap after the last step.
    void touched(Collider& a, Collider& b, float time, bool atEnd);
    void findOverlaps();
    void sweep(const BodyLink& link, int subSteps);
    void reportNewPairs();
    void notify(Collider& trigger, Collider& other);

    Engine& engine_;
    PhysicsLayers layers_;
    std::unique_ptr<LayerFilter> filter_;
    std::unique_ptr<World> world_;
    std::unordered_map<const GameObject*, std::unique_ptr<BodyLink>> linkByObject_;  // lookup only
    std::vector<BodyLink*> links_;                                                   // creation order
    // For each link: 1 when the next frame must look at it (its transform changed, or the link, or
    // it moves every frame).
    std::vector<std::uint8_t> visitNext_;
    std::uint64_t layerChangesSeen_ = 0;  // the engine's counts as of the last frame's links
    std::uint64_t destroyRequestsSeen_ = 0;
    // Every live volume, in the order of broadPhase_, which holds their current bounds and trigger
    // flags (ColliderVolume::slot is the index in both).
    std::vector<std::unique_ptr<ColliderVolume>> volumes_;
    BoundsSweep broadPhase_;
    mutable std::uint64_t volumeLayersAt_ = 0;      // the layer-change count when the volumes took their layers
    mutable std::uint32_t volumeLayerTableAt_ = 0;  // the layer table's revision then
    // Made when a query by layer mask first needs them: the indices of the volumes on each layer,
    // in their order.
    mutable std::array<std::vector<std::uint32_t>, PhysicsLayers::kCount> boxesByLayer_;
    mutable LayerMask layersListed_ = 0;  // the layers of boxesByLayer_ made since the last change
    PairSet pairs_;                       // overlapping trigger pairs, of this step and the one before
    // pairs_ still holds for the volumes as they are: since it was found no volume moved, appeared,
    // went or changed layer, and the layer table (at pairsLayerRevision_) did not change.
    bool pairsCurrent_ = false;
    std::uint32_t pairsLayerRevision_ = 0;
    std::vector<std::uint32_t> reached_;  // sorted volumes a sweep reaches (scratch)
    // The contacts of this step with pairs that did not overlap before (every contact of a pair, in
    // the order found; sorted into report order at the end; scratch).
    std::vector<Touch> events_;
    std::vector<BodyLink*> sweptLinks_;
    std::vector<BodyLink*> dynamicLinks_;  // of this step, in creation order (scratch)
    std::vector<PlaneBody*> planeBodies_;  // their motions that Box2D does not hold (scratch)
    std::uint32_t nextColliderId_ = 1;
};

}  // namespace engine

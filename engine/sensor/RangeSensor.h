#pragma once
// A range sensor: finds the objects whose colliders lie within `sensorRange` of the sensor's
// object (a circle in the ground plane) on the layers of `detectsOnLayers`, through the physics
// world's overlap query. It scans ("pulses") every frame, every `pulseInterval` seconds of game
// time (the first scan one interval after the sensor is switched on; a time scale of 0 holds it),
// or only when pulse() is called.
//
// The detected list keeps the order of the query (collider creation order) and leaves out objects
// that are inactive, destroyed or no longer on a detected layer. `onDetected` is called once for
// each object that joins the list at a scan, in list order; an object that stays detected is not
// reported again, one that left and comes back is.
//
// The sensor never detects its own hierarchy (the root object it belongs to and all of that
// root's children), so a sensor on a unit's child ignores the unit. A sensor that is switched off
// (its object deactivated) detects nothing and reports nothing; switched on again it starts empty.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsLayers.h"

namespace engine {

class Collider;
class GameObject;
class Physics;
class Time;

class RangeSensor : public Component {
public:
    enum class PulseMode { EachFrame, FixedInterval, Manual };
    // Colliders: each collider's own object; RigidBodies: the object of the Rigidbody carrying the
    // collider (colliders without one are not detected).
    enum class DetectionMode { Colliders, RigidBodies };
    using DetectionCallback = std::function<void(GameObject* detected, RangeSensor* sensor)>;

    float sensorRange = 10.0f;
    LayerMask detectsOnLayers = PhysicsLayers::kAll;
    DetectionMode detectionMode = DetectionMode::Colliders;
    DetectionCallback onDetected;

    PulseMode pulseMode() const { return pulseMode_; }
    void setPulseMode(PulseMode mode);
    float pulseInterval() const { return pulseInterval_; }
    void setPulseInterval(float seconds);

    // Scans now (nothing happens while the sensor is switched off).
    void pulse();
    std::vector<GameObject*> getDetected() const;
    std::vector<GameObject*> detectedObjects() const { return getDetected(); }
    bool isDetected(const GameObject* object) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Seen {
        GameObject* object;     // compared by identity only
        Ref<GameObject> alive;  // empty once the object is gone
    };
    bool stillDetected(const GameObject& object) const;
    std::size_t find(const GameObject* object, std::size_t& from) const;
    // The objects of this scan (now_) are those detected, in the same order, and still detected:
    // the scan changes nothing.
    bool foundAsDetected() const;
    void reportNewcomers(const std::vector<Ref<GameObject>>& newcomers);
    bool pulseDue(float sinceLastPulse) const { return sinceLastPulse + kIntervalSlack >= pulseInterval_; }
    void restartInterval();

    // Slack for game time summed frame by frame (15 frames of 1/60 s make 0.25 s).
    static constexpr float kIntervalSlack = 1e-5f;

    // Game time since the last interval's scan, as of the last Update call (the frames of an
    // interval that cannot end the interval are left out, see Component::skipUpdatesUntilDue).
    float sinceLastPulse_ = 0.0f;
    PulseMode pulseMode_ = PulseMode::FixedInterval;
    float pulseInterval_ = 1.0f;
    Physics* physics_ = nullptr;
    const Time* time_ = nullptr;
    std::vector<Seen> detected_;
    std::vector<Seen> next_;                  // scratch of one scan
    std::vector<Collider*> found_;            // scratch of one scan
    std::vector<GameObject*> now_;            // scratch of one scan
    std::vector<Ref<GameObject>> newcomers_;  // scratch of one scan
};

}  // namespace engine

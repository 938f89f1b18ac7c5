#pragma once
// The routine scheduler. Four segments, each run at its own point of the frame:
//   Update          per frame, on the game clock (scaled time)
//   LateUpdate      per frame after animation, on the game clock
//   SlowUpdate      once every slow-update period of game time (settable; a global setting)
//   RealtimeUpdate  per frame on the unscaled clock, so it runs on while the time scale is 0
// A routine may be bound to a scene object: it ends when that object is deactivated or destroyed.
// Within a segment, routines resume in the order they were started.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"

namespace engine {

class GameObject;
class Time;

class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts the routine and runs it at once up to its first wait. A routine bound to an object
    // that is already inactive or destroyed does not start.
    RoutineHandle run(Routine routine, Segment segment = Segment::Update, GameObject* boundTo = nullptr);
    // Ends the routine (its locals are destroyed); a handle that no longer runs is ignored.
    void kill(RoutineHandle handle);
    // Ends every routine bound to this object.
    void killBoundTo(const GameObject* object);
    void killAll();
    bool isRunning(std::uint64_t id) const;
    std::size_t runningCount() const { return byId_.size(); }

    float slowUpdatePeriod() const { return slowUpdatePeriod_; }
    void setSlowUpdatePeriod(float seconds);

    // Called by the engine's frame loop.
    void runSegment(Segment segment);
    // Runs the slow-update segment when the game clock has reached the next tick.
    void runSlowUpdateIfDue();

    std::int64_t currentFrame() const;
    double segmentClock(Segment segment) const;

private:
    struct Entry {
        std::uint64_t id = 0;
        Routine::Handle coroutine;
        Segment segment = Segment::Update;
        bool bound = false;
        Ref<GameObject> boundObject;
        const GameObject* boundRaw = nullptr;
        bool running = false;
        bool finished = false;
    };

    static int index(Segment segment) { return static_cast<int>(segment); }
    bool ready(Entry& entry);
    void resume(Entry& entry);
    void finish(Entry& entry);
    void compact(Segment segment);

    const Time& time_;
    std::vector<std::unique_ptr<Entry>> entries_[4];
    std::unordered_map<std::uint64_t, Entry*> byId_;
    // Unfinished routines per object they are bound to: most objects switched off or destroyed
    // have none, and killBoundTo need not look through every routine for them.
    std::unordered_map<const GameObject*, int> boundCounts_;
    std::uint64_t nextId_ = 1;
    float slowUpdatePeriod_ = 1.0f / 7.0f;
    double lastSlowTick_ = 0.0;
    double slowClock_ = 0.0;
};

}  // namespace engine

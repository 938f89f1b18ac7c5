/*
 * Drives coroutines from the frame loop. run() moves a routine into an Entry and steps it to its
 * first wait; runSegment() then resumes it whenever ready() finds that wait over. The segment's
 * list owns the Entry, while byId_ holds a plain pointer that serves as the record of what is
 * running. Ending takes two stages: finish() destroys the coroutine and its byId_ record, and
 * compact() frees the Entry at the end of a segment pass, so Entry pointers stay good until then.
 */
#include "engine/routines/Scheduler.h"

#include <algorithm>
#include <iostream>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

bool RoutineHandle::isRunning() const { return isValid() && scheduler->isRunning(id); }

namespace detail {
std::int64_t currentFrame(const Scheduler& scheduler) { return scheduler.currentFrame(); }
double segmentClock(const Scheduler& scheduler, Segment segment) { return scheduler.segmentClock(segment); }
bool isRunning(const Scheduler& scheduler, std::uint64_t id) { return scheduler.isRunning(id); }
}  // namespace detail

Scheduler::~Scheduler() { killAll(); }

std::int64_t Scheduler::currentFrame() const { return time_.frameCount(); }

double Scheduler::segmentClock(Segment segment) const {
    switch (segment) {
        case Segment::RealtimeUpdate: return time_.unscaledTime();
        // Stands still between ticks, so a wait ends on a tick: 0.2 seconds begun at 1.00 lasts
        // past a tick at 1.15 and ends at one at 1.30.
        case Segment::SlowUpdate: return slowClock_;
        default: return time_.time();
    }
}

bool Scheduler::isRunning(std::uint64_t id) const { return byId_.count(id) != 0; }

RoutineHandle Scheduler::run(Routine routine, Segment segment, GameObject* boundTo) {
    if (!routine) return {};
    // The parameter still owns the coroutine here and destroys it on return, before any of its
    // body has run.
    if (boundTo && (boundTo->destroyRequested() || !boundTo->activeInHierarchy())) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->coroutine = routine.release();
    entry->segment = segment;
    entry->coroutine.promise().scheduler = this;
    entry->coroutine.promise().segment = segment;
    if (boundTo) {
        entry->bound = true;
        entry->boundObject = Ref<GameObject>(boundTo);
        // Used only as a key and for comparison, never dereferenced, so the count can be found
        // even when boundObject yields null.
        entry->boundRaw = boundTo;
        ++boundCounts_[boundTo];
    }
    Entry& e = *entry;
    // Registered before the first step so the routine already counts as running during it. If it
    // ends in that step, the returned handle reports not running.
    byId_[e.id] = &e;
    entries_[index(segment)].push_back(std::move(entry));
    RoutineHandle handle{this, e.id};
    resume(e);
    return handle;
}

void Scheduler::resume(Entry& entry) {
    // While this is set, finish() only marks the entry, because a coroutine must not be destroyed
    // while it executes. The check after the step completes the job.
    entry.running = true;
    entry.coroutine.resume();
    entry.running = false;
    auto& promise = entry.coroutine.promise();
    if (promise.failure) {
        // An exception ends only the routine that threw it; the rest of the pass goes on.
        try {
            std::rethrow_exception(promise.failure);
        } catch (const std::exception& error) {
            std::cerr << "routine ended by an error: " << error.what() << '\n';
        } catch (...) {
            std::cerr << "routine ended by an unknown error\n";
        }
        finish(entry);
    } else if (entry.finished || entry.coroutine.done()) {
        finish(entry);
    }
}

void Scheduler::finish(Entry& entry) {
    // A routine that kills itself comes through here twice, during its step and after it; the
    // finished check keeps its object's count from dropping twice.
    if (!entry.finished && entry.bound) {
        const auto count = boundCounts_.find(entry.boundRaw);
        if (--count->second == 0) boundCounts_.erase(count);
    }
    entry.finished = true;
    if (entry.running) return;  // destroyed once its current step returns
    if (entry.coroutine) {
        entry.coroutine.destroy();
        entry.coroutine = {};
    }
    byId_.erase(entry.id);
}

void Scheduler::kill(RoutineHandle handle) {
    if (handle.scheduler != this) return;
    auto it = byId_.find(handle.id);
    if (it != byId_.end()) finish(*it->second);
}

void Scheduler::killBoundTo(const GameObject* object) {
    if (boundCounts_.count(object) == 0) return;
    // Collected first because finish() erases from byId_, which would invalidate the iterator of a
    // loop over it.
    std::vector<Entry*> doomed;
    for (auto& [id, entry] : byId_) {
        if (entry->bound && entry->boundRaw == object) doomed.push_back(entry);
    }
    for (Entry* entry : doomed) finish(*entry);
}

void Scheduler::killAll() {
    std::vector<Entry*> doomed;
    for (auto& [id, entry] : byId_) doomed.push_back(entry);
    for (Entry* entry : doomed) finish(*entry);
}

bool Scheduler::ready(Entry& entry) {
    const WaitState& wait = entry.coroutine.promise().wait;
    // Tested before the kind, so a condition is not called again in the frame its wait began. A
    // wait of 0 seconds begun in frame 10 has minFrame 11 and resumes no earlier.
    if (currentFrame() < wait.minFrame) return false;
    switch (wait.kind) {
        case WaitState::Kind::None:
        case WaitState::Kind::Frame: return true;
        case WaitState::Kind::Seconds: return segmentClock(entry.segment) >= wait.until;
        case WaitState::Kind::Until: return wait.condition();
        case WaitState::Kind::Done: return !wait.other.isRunning();
    }
    return true;
}

void Scheduler::runSegment(Segment segment) {
    auto& list = entries_[index(segment)];
    const std::size_t count = list.size();  // routines started during the pass wait for the next one
    for (std::size_t i = 0; i < count; ++i) {
        // Refers to the Entry rather than the list slot, since a resumed routine may start others
        // in this segment and make the vector reallocate.
        Entry& entry = *list[i];
        // An earlier routine in this pass may have killed this one.
        if (entry.finished) continue;
        if (entry.bound) {
            GameObject* object = entry.boundObject.get();
            if (!object || object->destroyRequested() || !object->activeInHierarchy()) {
                finish(entry);
                continue;
            }
        }
        if (ready(entry)) resume(entry);
    }
    compact(segment);
}

void Scheduler::compact(Segment segment) {
    auto& list = entries_[index(segment)];
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const std::unique_ptr<Entry>& e) { return e->finished && !e->running; }),
               list.end());
}

void Scheduler::setSlowUpdatePeriod(float seconds) {
    // Zero and negative periods are ignored and the previous one stays.
    if (seconds > 0.0f) slowUpdatePeriod_ = seconds;
}

void Scheduler::runSlowUpdateIfDue() {
    const double now = time_.time();
    // With a period of 0.5 and a last tick at 1.0, a frame at 1.4 returns and one at 1.6 runs. The
    // next tick is due at 2.1, counted from the actual one, and a long frame gives one pass with
    // no catching up.
    if (now < lastSlowTick_ + static_cast<double>(slowUpdatePeriod_)) return;
    lastSlowTick_ = now;
    slowClock_ = now;
    runSegment(Segment::SlowUpdate);
}

}  // namespace engine

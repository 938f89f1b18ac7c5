#pragma once
// Routines: resumable functions on C++20 coroutines, run by the Scheduler on one of its segments.
//
//   engine::Routine countdown() {
//       co_await engine::waitForSeconds(3.0f);   // on the routine's segment clock
//       co_await engine::waitForOneFrame();
//       co_await engine::waitUntilTrue([&] { return ready; });
//   }
//
// A routine does nothing until it is given to Scheduler::run, which runs it at once up to its first
// wait. Every wait but an already-true condition or an already-finished routine lasts at least
// until the next frame.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class Scheduler;

enum class Segment { Update, LateUpdate, SlowUpdate, RealtimeUpdate };

// Names a routine started on a Scheduler; stays valid (and reports not running) after it ends.
struct RoutineHandle {
    Scheduler* scheduler = nullptr;
    std::uint64_t id = 0;

    bool isValid() const { return scheduler != nullptr && id != 0; }
    bool isRunning() const;
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

struct WaitState {
    enum class Kind { None, Frame, Seconds, Until, Done };
    Kind kind = Kind::None;
    std::int64_t minFrame = 0;  // the wait lasts at least until this frame
    double until = 0.0;         // Seconds: segment clock to reach
    std::function<bool()> condition;
    RoutineHandle other;
};

class Routine {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        Segment segment = Segment::Update;
        WaitState wait;
        std::exception_ptr failure;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// --- Waits -----------------------------------------------------------------------------------

namespace detail {
std::int64_t currentFrame(const Scheduler& scheduler);
double segmentClock(const Scheduler& scheduler, Segment segment);
bool isRunning(const Scheduler& scheduler, std::uint64_t id);
}  // namespace detail

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        auto& p = h.promise();
        p.wait = {};
        p.wait.kind = WaitState::Kind::Seconds;
        p.wait.minFrame = detail::currentFrame(*p.scheduler) + 1;
        p.wait.until = detail::segmentClock(*p.scheduler, p.segment) + static_cast<double>(seconds);
    }
    void await_resume() const noexcept {}
};

struct WaitForOneFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        auto& p = h.promise();
        p.wait = {};
        p.wait.kind = WaitState::Kind::Frame;
        p.wait.minFrame = detail::currentFrame(*p.scheduler) + 1;
    }
    void await_resume() const noexcept {}
};

struct WaitUntilTrue {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) {
        auto& p = h.promise();
        p.wait = {};
        p.wait.kind = WaitState::Kind::Until;
        p.wait.minFrame = detail::currentFrame(*p.scheduler) + 1;
        p.wait.condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

struct WaitUntilDone {
    RoutineHandle other;
    bool await_ready() const { return !other.isRunning(); }
    void await_suspend(Routine::Handle h) const {
        auto& p = h.promise();
        p.wait = {};
        p.wait.kind = WaitState::Kind::Done;
        p.wait.minFrame = detail::currentFrame(*p.scheduler) + 1;
        p.wait.other = other;
    }
    void await_resume() const noexcept {}
};

inline WaitForSeconds waitForSeconds(float seconds) { return {seconds}; }
inline WaitForOneFrame waitForOneFrame() { return {}; }
// GCC 12 destroys a temporary written inside a co_await expression twice. A lambda whose captures
// have destructors (shared_ptr, Ref, std::string, ...) must therefore be named before the co_await:
//     auto ready = [loader] { return loader->isDone(); };
//     co_await engine::waitUntilTrue(ready);
// The check below turns the mistake into a compile error instead of a double free.
template <class Condition>
WaitUntilTrue waitUntilTrue(Condition&& condition) {
    static_assert(
        std::is_lvalue_reference_v<Condition> || std::is_trivially_destructible_v<std::remove_cvref_t<Condition>>,
        "name a condition whose captures have destructors before co_await (GCC 12 destroys "
        "temporaries of a co_await expression twice)");
    return {std::function<bool()>(std::forward<Condition>(condition))};
}
inline WaitUntilDone waitUntilDone(RoutineHandle other) { return {other}; }

}  // namespace engine

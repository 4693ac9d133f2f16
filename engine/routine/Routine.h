#pragma once
// Routines: C++20 coroutines stepped by the frame loop, each waiting for time, a frame, a condition,
// another routine or any operation that answers IsDone().
//
// A routine ends as succeeded, failed (it threw) or stopped (its owner stopped it or it was dropped unfinished).
// A routine that awaits a failed one fails at that co_await with the same exception, unless it catches it;
// only a failure that no routine catches is logged, once, through the engine's log.
//
// g++ 12 destroys a lambda temporary twice when it sits inside a co_await expression and captures by value
// something with a destructor (a string, a shared_ptr, a task). Name such a lambda first:
//     auto ready = [task] { return task.IsDone(); };
//     co_await WaitUntil(ready);
// Lambdas capturing only `this`, pointers or references are safe inline.

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

/// Waits this many seconds of scaled time (frozen while the time scale is 0).
struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
};
/// Waits this many seconds of unscaled time.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
};
struct NextFrameWait {};
struct EndOfFrameWait {};
/// Resumes on the next frame.
inline NextFrameWait NextFrame() {
    return {};
}
/// Resumes at the end of the current frame, after every update and tween.
inline EndOfFrameWait EndOfFrame() {
    return {};
}
/// Resumes on the first frame on which the condition holds.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
};
/// Resumes on the first frame on which the condition no longer holds.
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
};

/// Anything with a done flag can be awaited: scene loads, tasks, web requests.
template <class T>
concept Awaiter = requires(T a) {
    a.await_ready();
};

template <class T>
concept DoneQuery = !Awaiter<T> && requires(const T& t) {
    { t.IsDone() } -> std::convertible_to<bool>;
};

enum class RoutineStage { Update, EndOfFrame };

enum class RoutineOutcome { Running, Succeeded, Failed, Stopped };

class Routine {
public:
    struct promise_type;
    using handle_type = std::coroutine_handle<promise_type>;

    struct Wait {
        enum class Kind { None, Scaled, Realtime, NextFrame, EndOfFrame, Predicate, Child };
        Kind kind = Kind::None;
        double until = 0;
        std::int64_t frame = 0;
        RoutineStage stage = RoutineStage::Update;
        std::function<bool()> pred;
    };

    struct promise_type {
        Wait wait;
        std::unique_ptr<Routine> child;
        RoutineOutcome outcome = RoutineOutcome::Running;
        std::exception_ptr error;       // what made it fail
        std::exception_ptr childError;  // what the awaited routine failed with, thrown at the co_await
        bool awaited = false;           // a parent routine awaits it and takes its failure over
        Routine get_return_object() { return Routine(handle_type::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() { outcome = RoutineOutcome::Succeeded; }
        void unhandled_exception();

        struct WaitAwaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(handle_type) const noexcept {}
            void await_resume() const noexcept {}
        };
        WaitAwaiter await_transform(WaitForSeconds w);
        WaitAwaiter await_transform(WaitForSecondsRealtime w);
        WaitAwaiter await_transform(NextFrameWait);
        WaitAwaiter await_transform(EndOfFrameWait);
        WaitAwaiter await_transform(WaitUntil w);
        WaitAwaiter await_transform(WaitWhile w);

        struct ChildAwaiter {
            promise_type* self;
            bool await_ready() const noexcept { return false; }
            bool await_suspend(handle_type) const;
            void await_resume() const;
        };
        ChildAwaiter await_transform(Routine&& child);

        template <DoneQuery Op>
        WaitAwaiter await_transform(Op op) {
            if (op.IsDone()) return SetPredicate({});
            return SetPredicate([op = std::move(op)] { return static_cast<bool>(op.IsDone()); });
        }
        template <DoneQuery Op>
        WaitAwaiter await_transform(std::shared_ptr<Op> op) {
            return SetPredicate([op = std::move(op)] { return !op || static_cast<bool>(op->IsDone()); });
        }
        /// Awaitables of their own kind (tasks with a result) pass through untouched.
        template <Awaiter A>
        A&& await_transform(A&& a) {
            return std::forward<A>(a);
        }

    private:
        WaitAwaiter SetPredicate(std::function<bool()> pred);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept
        : handle_(std::exchange(other.handle_, {})), stopped_(std::exchange(other.stopped_, false)) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done() || stopped_; }
    /// Running until it ends; an empty routine reads as succeeded.
    RoutineOutcome Outcome() const;
    /// The exception it failed with, or null.
    std::exception_ptr Error() const { return handle_ ? handle_.promise().error : nullptr; }
    /// Ends it where it waits: it is not stepped again and reads as stopped.
    void Stop();

    /// Steps the routine if what it waits for has come; returns true once it has finished.
    bool Step(RoutineStage stage);
    /// Runs the routine up to its first wait.
    void Begin();
    /// Seconds until its wait can end: 0 for a frame wait, the time left of a timed wait (scaled by the time
    /// scale), infinity for a condition, which only something else happening can change.
    double SecondsToWake() const;

    /// The stage of the frame the scheduler is stepping (end-of-frame waits made there wait a frame).
    static RoutineStage currentStage;

private:
    explicit Routine(handle_type h) : handle_(h) {}
    bool Ready(RoutineStage stage);
    /// Drops the awaited routine, keeping its failure for the parent's co_await.
    static void TakeChild(promise_type& p);
    handle_type handle_;
    bool stopped_ = false;
};

/// Waits `seconds` of scaled time, then runs `action` once: the one delayed step that the named delay members
/// of game classes forward to. It stops with the behaviour that started it.
Routine WaitThenCall(double seconds, std::function<void()> action);

}  // namespace engine

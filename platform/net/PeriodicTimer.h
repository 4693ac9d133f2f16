#pragma once
// A timer whose callback runs on the worker pool after a due time and then every period.
// Calls never overlap: the next one is due a period after the last was due, or at once when it ran late.
// Timers made while a ManualTimerSource is installed run on that source's time instead, when a test advances it.

#include <chrono>
#include <functional>
#include <memory>

#include "engine/routine/WorkerPool.h"

namespace platform {

class PeriodicTimer {
public:
    using Callback = std::function<void()>;
    /// As a due time: not started. As a period: called once.
    static constexpr std::chrono::milliseconds kInfinite{-1};

    PeriodicTimer(Callback callback, std::chrono::milliseconds dueTime, std::chrono::milliseconds period,
                  engine::WorkerPool& pool = engine::WorkerPool::Shared());
    ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    /// Restarts the timer: first call after `dueTime` (kInfinite stops it), then every `period` (kInfinite or
    /// zero: once). A call already running finishes; a call already due but not started is dropped.
    void Change(std::chrono::milliseconds dueTime, std::chrono::milliseconds period);

    /// Stops the timer for good. When it returns no call runs or will start, except when called from the
    /// timer's own callback, which then finishes normally.
    void Dispose();

    struct State;

private:
    std::shared_ptr<State> state_;
};

/// A timer source for tests: while one is installed, new timers are scheduled on its own time, which moves only
/// when Advance is called; the due calls then run on the calling thread, in due order. No call sleeps.
class ManualTimerSource {
public:
    /// Installs itself; timers made before keep their source.
    ManualTimerSource();
    /// Uninstalls itself; its timers no longer run.
    ~ManualTimerSource();
    ManualTimerSource(const ManualTimerSource&) = delete;
    ManualTimerSource& operator=(const ManualTimerSource&) = delete;

    /// Moves the source's time on by `by`, running every call that comes due meanwhile; returns how many ran.
    int Advance(std::chrono::milliseconds by);
    std::chrono::milliseconds Now() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform

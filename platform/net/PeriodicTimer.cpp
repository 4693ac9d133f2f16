/*
 * Runs callbacks from a schedule ordered by due time, either in TimerThread, which hands due calls
 * to a worker pool, or in an installed ManualTimerSource, whose Advance runs them on the caller's
 * thread. A schedule entry refers weakly to the timer's State and carries the generation it was
 * made under; Change and Dispose bump that number, so stale entries are ignored when they come
 * due. A periodic timer gets its next entry only after the callback ends. Where locks nest, the
 * state's comes first and the schedule's second.
 */
#include "platform/net/PeriodicTimer.h"

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "engine/storage/Log.h"

namespace platform {

using Clock = std::chrono::steady_clock;

// running counts calls handed out but not finished, including those still queued in the pool; idle
// is signalled when it reaches zero, and Dispose waits for that. runner is the thread inside the
// callback, so Dispose can recognise a call made from there.
struct PeriodicTimer::State {
    std::mutex mutex;
    std::shared_ptr<ManualTimerSource::Impl> source;  // null: the timer thread
    std::condition_variable idle;
    Callback callback;
    engine::WorkerPool* pool = nullptr;
    std::chrono::milliseconds period{0};
    std::uint64_t generation = 0;  // bumped by every Change and Dispose: older schedules are dropped
    bool disposed = false;
    int running = 0;
    std::thread::id runner;
};

struct ManualTimerSource::Impl {
    struct Entry {
        std::weak_ptr<PeriodicTimer::State> state;
        std::uint64_t generation;
    };
    std::mutex mutex;
    std::chrono::milliseconds now{0};
    std::multimap<std::chrono::milliseconds, Entry> due;
    bool installed = true;

    // Timers keep this Impl alive through their source after it is uninstalled, so their later
    // requests are dropped here instead of piling up.
    void Schedule(std::shared_ptr<PeriodicTimer::State> state, std::chrono::milliseconds at, std::uint64_t generation) {
        std::lock_guard lock(mutex);
        if (installed) due.emplace(at, Entry{std::move(state), generation});
    }
};

namespace {

std::mutex installedMutex;
std::shared_ptr<ManualTimerSource::Impl> installedSource;

// One thread that waits for the next due timer and hands its call to the pool.
class TimerThread {
public:
    // Never destroyed: timers owned by other statics may still be disposed, or finish a call, during exit.
    // The thread itself stops at exit, before the worker pool it feeds is torn down.
    static TimerThread& Instance() {
        static TimerThread* instance = [] {
            engine::WorkerPool::Shared();  // made first, so this stops before the pool goes
            auto* made = new TimerThread();
            std::atexit([] { Instance().Stop(); });
            return made;
        }();
        return *instance;
    }

    void Schedule(std::shared_ptr<PeriodicTimer::State> state, Clock::time_point at, std::uint64_t generation) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            due_.emplace(at, Entry{std::move(state), generation});
        }
        wake_.notify_one();
    }

private:
    struct Entry {
        std::weak_ptr<PeriodicTimer::State> state;
        std::uint64_t generation;
    };

    TimerThread() : thread_([this] { Run(); }) {}

    // A callback may still be running in the pool when this returns; its attempt to schedule the
    // next call is then dropped because stopping_ is set.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            stopping_ = true;
            due_.clear();
        }
        wake_.notify_one();
        thread_.join();
    }

    void Run() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (due_.empty()) {
                wake_.wait(lock);
                continue;
            }
            auto first = due_.begin();
            if (first->first > Clock::now()) {
                const Clock::time_point next = first->first;  // the entry may be gone when the wait ends
                wake_.wait_until(lock, next);
                continue;
            }
            const Clock::time_point at = first->first;
            Entry entry = std::move(first->second);
            due_.erase(first);
            // Unlocked because Fire takes the state's lock, while a finishing callback holds that
            // lock and calls Schedule, which takes mutex_; holding both here could deadlock.
            lock.unlock();
            Fire(entry, at);
            lock.lock();
        }
    }

    void Fire(const Entry& entry, Clock::time_point at) {
        auto state = entry.state.lock();
        if (!state) return;
        engine::WorkerPool* pool;
        {
            std::lock_guard lock(state->mutex);
            if (state->disposed || state->generation != entry.generation) return;
            // Counted before Submit, so a Dispose that arrives while the call is still queued
            // waits for it; the queued call then sees the changed state and only calls Finished.
            ++state->running;
            pool = state->pool;
        }
        const std::uint64_t generation = entry.generation;
        pool->Submit([state, generation, at] {
            PeriodicTimer::Callback callback;
            {
                std::lock_guard lock(state->mutex);
                if (state->disposed || state->generation != generation) {
                    Finished(*state);
                    return;
                }
                state->runner = std::this_thread::get_id();
                // The callback is copied and then called without the lock, as it may call Change
                // or Dispose on its own timer, and both take this mutex.
                callback = state->callback;
            }
            try {
                callback();
            } catch (const std::exception& e) {
                engine::Debug::LogError(std::string("timer callback failed: ") + e.what());
            } catch (...) {
                engine::Debug::LogError("timer callback failed");
            }
            std::lock_guard lock(state->mutex);
            state->runner = {};
            if (!state->disposed && state->generation == generation && state->period.count() > 0) {
                // Counting from the due time, not the finish, prevents drift. Due at 1000 ms with
                // a period of 100, a call that ends at 1050 is followed at 1100; one that ends at
                // 1250 is followed at once, and the missed 1100 and 1200 are not made up.
                const auto next = std::max(at + state->period, Clock::now());
                Instance().Schedule(state, next, generation);
            }
            Finished(*state);
        });
    }

    static void Finished(PeriodicTimer::State& state) {  // called with the state's lock held
        if (--state.running == 0) state.idle.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, Entry> due_;
    bool stopping_ = false;
    // Declared last because Run starts in the constructor and uses the members above, which must
    // be built first.
    std::thread thread_;
};

}  // namespace

PeriodicTimer::PeriodicTimer(Callback callback, std::chrono::milliseconds dueTime, std::chrono::milliseconds period,
                             engine::WorkerPool& pool)
    : state_(std::make_shared<State>()) {
    state_->callback = std::move(callback);
    state_->pool = &pool;
    {
        std::lock_guard lock(installedMutex);
        state_->source = installedSource;
    }
    Change(dueTime, period);
}

PeriodicTimer::~PeriodicTimer() {
    Dispose();
}

// The lock is released before scheduling; if another Change slips in between, this entry carries
// an older generation and is dropped. A negative dueTime returns after the bump, which alone
// cancels the earlier schedule.
void PeriodicTimer::Change(std::chrono::milliseconds dueTime, std::chrono::milliseconds period) {
    std::uint64_t generation;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->disposed) return;
        generation = ++state_->generation;
        state_->period = period.count() > 0 ? period : std::chrono::milliseconds(0);
    }
    if (dueTime.count() < 0) return;
    if (state_->source) {
        std::chrono::milliseconds now;
        {
            std::lock_guard lock(state_->source->mutex);
            now = state_->source->now;
        }
        state_->source->Schedule(state_, now + dueTime, generation);
    } else {
        TimerThread::Instance().Schedule(state_, Clock::now() + dueTime, generation);
    }
}

void PeriodicTimer::Dispose() {
    std::unique_lock lock(state_->mutex);
    state_->disposed = true;
    ++state_->generation;
    // Waiting here would deadlock, as running cannot reach zero until this very callback returns.
    if (state_->runner == std::this_thread::get_id()) return;
    state_->idle.wait(lock, [this] { return state_->running == 0; });
}

ManualTimerSource::ManualTimerSource() : impl_(std::make_shared<Impl>()) {
    std::lock_guard lock(installedMutex);
    installedSource = impl_;
}

ManualTimerSource::~ManualTimerSource() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->installed = false;
        impl_->due.clear();
    }
    std::lock_guard lock(installedMutex);
    if (installedSource == impl_) installedSource.reset();
}

std::chrono::milliseconds ManualTimerSource::Now() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->now;
}

// Steps from one due time to the next, so Now shows the due time inside a callback, and calls
// scheduled meanwhile also run if due by the target. With a timer due at 100 ms and a period of
// 100, Advance(250) from 0 runs it at 100 and 200, leaves the entry for 300 and returns 2. Entries
// of destroyed, disposed or changed timers are dropped without being counted.
int ManualTimerSource::Advance(std::chrono::milliseconds by) {
    std::chrono::milliseconds target;
    {
        std::lock_guard lock(impl_->mutex);
        target = impl_->now + by;
    }
    int ran = 0;
    for (;;) {
        Impl::Entry entry;
        std::chrono::milliseconds at;
        {
            std::lock_guard lock(impl_->mutex);
            auto first = impl_->due.begin();
            if (first == impl_->due.end() || first->first > target) {
                impl_->now = target;
                return ran;
            }
            at = first->first;
            impl_->now = at;
            entry = std::move(first->second);
            impl_->due.erase(first);
        }
        auto state = entry.state.lock();
        if (!state) continue;
        PeriodicTimer::Callback callback;
        {
            std::lock_guard lock(state->mutex);
            if (state->disposed || state->generation != entry.generation) continue;
            ++state->running;
            state->runner = std::this_thread::get_id();
            callback = state->callback;
        }
        try {
            callback();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("timer callback failed: ") + e.what());
        }
        ++ran;
        std::lock_guard lock(state->mutex);
        state->runner = {};
        if (!state->disposed && state->generation == entry.generation && state->period.count() > 0)
            impl_->Schedule(state, at + state->period, entry.generation);
        if (--state->running == 0) state->idle.notify_all();
    }
}

}  // namespace platform

/*
 * Supplies the two clocks: one on wall time and a manual one whose time moves through Advance.
 * Both sleep on a condition variable under a mutex, and a sleeper rechecks its cancellation flag
 * at each wake-up, so a canceller must set the flag before it calls Wake.
 */
#include "gameserver/client/GaurdClock.h"

#include <chrono>

namespace mg::sdk {

namespace {

class SystemClock final : public GaurdClock {
public:
    std::int64_t NowMs() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    bool SleepFor(std::int64_t ms, const std::atomic<bool>& cancelled) override {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return cancelled.load(); });
        return !cancelled;
    }
    // Taking the mutex for a moment means a sleeper is either before its check of the flag or
    // already waiting; without it the notification could fall between the two and be lost.
    void Wake() override {
        { std::lock_guard lock(mutex_); }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace

// Never destroyed: a socket that a static owner or a pending worker task still holds at exit wakes the clock as it
// goes, which may be after the statics of this file were torn down.
GaurdClock& GaurdClock::System() {
    static auto* clock = new SystemClock;
    return *clock;
}

std::int64_t ManualGaurdClock::NowMs() {
    std::lock_guard lock(mutex_);
    return now_;
}

bool ManualGaurdClock::SleepFor(std::int64_t ms, const std::atomic<bool>& cancelled) {
    std::unique_lock lock(mutex_);
    // The deadline is fixed once: at 1000 a sleep of 500 ends at 1500, so Advance(300) wakes the
    // sleeper in vain and a further Advance(200) ends it.
    const std::int64_t until = now_ + ms;
    ++sleeps_;
    ++sleeping_;
    // Wakes the threads in WaitForSleeper and WaitForSleeps, which share this condition variable.
    // The mutex is not released until the wait below, so whoever sees the new count finds the
    // sleeper waiting.
    changed_.notify_all();
    changed_.wait(lock, [&] { return cancelled.load() || now_ >= until; });
    --sleeping_;
    return !cancelled;
}

void ManualGaurdClock::Wake() {
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
}

void ManualGaurdClock::Advance(std::int64_t ms) {
    {
        std::lock_guard lock(mutex_);
        now_ += ms;
    }
    changed_.notify_all();
}

std::uint64_t ManualGaurdClock::Sleeps() {
    std::lock_guard lock(mutex_);
    return sleeps_;
}

bool ManualGaurdClock::WaitForSleeper(std::int64_t limitMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return sleeping_ > 0; });
}

bool ManualGaurdClock::WaitForSleeps(std::uint64_t count, std::int64_t limitMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return sleeps_ >= count; });
}

}  // namespace mg::sdk

#pragma once
// The watchdog's time: its measure of silence and its sleeps between steps. Any thread may read it; tests drive a
// manual one so that the watchdog's steps run without waiting on wall time.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace mg::sdk {

class GaurdClock {
public:
    virtual ~GaurdClock() = default;
    /// Milliseconds since 1970 UTC.
    virtual std::int64_t NowMs() = 0;
    /// Sleeps `ms` milliseconds or until `cancelled` is set and Wake is called; false when cancelled.
    virtual bool SleepFor(std::int64_t ms, const std::atomic<bool>& cancelled) = 0;
    /// Wakes every sleeper so that it looks at its cancellation.
    virtual void Wake() = 0;

    /// The wall clock.
    static GaurdClock& System();
};

/// A clock that moves only when told; sleepers wake once it has moved past their time.
class ManualGaurdClock final : public GaurdClock {
public:
    explicit ManualGaurdClock(std::int64_t startMs = 1'700'000'000'000) : now_(startMs) {}

    std::int64_t NowMs() override;
    bool SleepFor(std::int64_t ms, const std::atomic<bool>& cancelled) override;
    void Wake() override;

    void Advance(std::int64_t ms);
    /// How many sleeps have begun so far.
    std::uint64_t Sleeps();
    /// Until `count` sleeps have begun (and the sleeper is waiting); false when `limitMs` of wall time ran out.
    bool WaitForSleeps(std::uint64_t count, std::int64_t limitMs = 10'000);
    /// Until some thread is asleep on this clock; false when `limitMs` of wall time ran out.
    bool WaitForSleeper(std::int64_t limitMs = 10'000);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t now_;
    std::uint64_t sleeps_ = 0;
    int sleeping_ = 0;
};

}  // namespace mg::sdk

/*
 * Checks timers, cancellation, the main-thread queue and the concurrent containers with real
 * threads, then timers again on time that the test advances by hand. With real threads, a counter,
 * a promise or a join tells the test how far the other side has got before it checks the result.
 * To show that something does not happen, a second timer is counted as a measure of elapsed time.
 * Callbacks use the test's locals by reference, so those are declared before the timer and outlive
 * it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/routine/MainThreadQueue.h"
#include "platform/net/Cancellation.h"
#include "platform/net/ConcurrentEvent.h"
#include "platform/net/ConcurrentMap.h"
#include "platform/net/ConcurrentQueue.h"
#include "platform/net/PeriodicTimer.h"

using namespace std::chrono_literals;
using platform::PeriodicTimer;

namespace {

// A counter that can be waited on.
class Count {
public:
    void Add() {
        {
            std::lock_guard lock(mutex_);
            ++value_;
        }
        cv_.notify_all();
    }
    // The count is tested under the mutex before sleeping, so calls to Add made earlier are not
    // missed. Returns false when the limit passes first.
    bool WaitFor(int atLeast, std::chrono::milliseconds limit = 10s) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, limit, [&] { return value_ >= atLeast; });
    }
    int Value() {
        std::lock_guard lock(mutex_);
        return value_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    // Only grows, so a waiter that wakes late still finds its >= condition true.
    int value_ = 0;
};

}  // namespace

TEST(PeriodicTimer, RepeatsOnWorkersAndOneShotsFireOnce) {
    Count ticks;
    Count once;
    std::atomic<bool> onMainThread{false};
    const auto main = std::this_thread::get_id();
    PeriodicTimer oneShot([&] { once.Add(); }, 0ms, PeriodicTimer::kInfinite);
    PeriodicTimer periodic(
        [&] {
            if (std::this_thread::get_id() == main) onMainThread = true;
            ticks.Add();
        },
        1ms, 2ms);
    ASSERT_TRUE(ticks.WaitFor(10));
    ASSERT_TRUE(once.WaitFor(1));
    EXPECT_EQ(once.Value(), 1);  // ten periods later, still once
    EXPECT_FALSE(onMainThread);
}

TEST(PeriodicTimer, ChangeStopsAndRestartsAndDisposeWaitsForARunningCall) {
    Count ticks;
    Count reference;
    PeriodicTimer timer([&] { ticks.Add(); }, 0ms, 1ms);
    ASSERT_TRUE(ticks.WaitFor(3));
    timer.Change(PeriodicTimer::kInfinite, PeriodicTimer::kInfinite);
    const int stoppedAt = ticks.Value();
    {
        // Twenty ticks of an equal timer give the stopped one time to show itself if it were still
        // running.
        PeriodicTimer clock([&] { reference.Add(); }, 0ms, 1ms);
        ASSERT_TRUE(reference.WaitFor(20));
    }
    EXPECT_LE(ticks.Value(), stoppedAt + 1);  // at most a call that had already started
    timer.Change(0ms, 1ms);
    // A late call may account for one of these three, so at least two come from the restart:
    // stopped at 5, perhaps 6, then wait for 8.
    EXPECT_TRUE(ticks.WaitFor(stoppedAt + 3));

    std::promise<void> entered;
    std::promise<void> leave;
    std::atomic<bool> finished{false};
    auto leaveFuture = leave.get_future().share();
    auto slow = std::make_unique<PeriodicTimer>(
        [&, leaveFuture] {
            static std::once_flag first;
            std::call_once(first, [&] { entered.set_value(); });
            leaveFuture.wait();
            finished = true;
        },
        0ms, PeriodicTimer::kInfinite);
    entered.get_future().wait();
    // This thread is about to block in Dispose, so another one must let the callback go.
    std::thread releaser([&] { leave.set_value(); });
    slow->Dispose();
    EXPECT_TRUE(finished);  // Dispose returned only after the running call ended
    releaser.join();
}

TEST(PeriodicTimer, DisposeFromItsOwnCallbackDoesNotDeadlock) {
    Count ticks;
    std::unique_ptr<PeriodicTimer> timer;
    std::promise<void> made;
    // The first call is due at once and may start before the assignment to timer is done, so it
    // waits for this future.
    auto madeFuture = made.get_future().share();
    timer = std::make_unique<PeriodicTimer>(
        [&, madeFuture] {
            madeFuture.wait();  // the pointer is set
            ticks.Add();
            timer->Dispose();
        },
        0ms, 1ms);
    made.set_value();
    ASSERT_TRUE(ticks.WaitFor(1));
    Count reference;
    PeriodicTimer clock([&] { reference.Add(); }, 0ms, 1ms);
    ASSERT_TRUE(reference.WaitFor(10));
    EXPECT_EQ(ticks.Value(), 1);
}

TEST(Cancellation, WakesASleepingWorkerAndSkipsWorkNotStarted) {
    platform::CancellationSource source;
    std::promise<void> started;
    std::promise<bool> slept;
    platform::RunCancellable(
        [&](const platform::CancellationToken& token) {
            started.set_value();
            slept.set_value(token.SleepFor(60s));
        },
        source.Token());
    // Cancelling earlier could skip the work altogether, and slept would never be set.
    started.get_future().wait();
    source.Cancel();
    auto result = slept.get_future();
    // Ten seconds is far short of the 60 s sleep, so a result in time means Cancel woke it.
    ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(result.get());
    EXPECT_TRUE(source.Token().IsCancellationRequested());

    std::atomic<bool> ran{false};
    platform::RunCancellable([&](const platform::CancellationToken&) { ran = true; }, source.Token());
    // Until the pool is idle, ran being false would prove nothing.
    engine::WorkerPool::Shared().WaitIdle();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(platform::CancellationToken().IsCancellationRequested());
}

TEST(Cancellation, ResultsReturnThroughTheMainThreadQueue) {
    engine::MainThreadQueue queue;
    std::promise<void> posted;
    std::atomic<int> result{0};
    platform::RunCancellable(
        [&](const platform::CancellationToken&) {
            queue.Post([&] { result = 42; });
            posted.set_value();
        },
        {});
    ASSERT_EQ(posted.get_future().wait_for(10s), std::future_status::ready);
    EXPECT_EQ(result, 0);  // nothing runs until the main thread drains
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(result, 42);
}

// A socket's handlers released their reference through one posted action each, so every frame took two places
// in the queue and its limits counted half the messages.
TEST(MainThreadRelease, AReferenceHandedOverEndsAtTheNextDrainOnTheDrainingThreadAndTakesNoPlace) {
    engine::MainThreadQueue queue;
    struct Probe {
        std::thread::id* endedOn = nullptr;
        // Runs on whichever thread drops the last reference; endedOn must be set by then.
        ~Probe() { *endedOn = std::this_thread::get_id(); }
    };
    std::thread::id endedOn;
    std::weak_ptr<Probe> weak;
    std::thread other([&] {
        auto probe = std::make_shared<Probe>();
        probe->endedOn = &endedOn;
        weak = probe;
        // Moved, so the queue holds the only reference once this thread ends.
        queue.ReleaseLater(std::move(probe));
        queue.ReleaseLater(nullptr);
    });
    other.join();
    EXPECT_EQ(queue.Pending(), 0u);
    EXPECT_FALSE(weak.expired());
    queue.Post([] {});
    // Counts the posted action alone; the release is done in the same call but not counted.
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(endedOn, std::this_thread::get_id());
}

TEST(ConcurrentContainers, ProducersOnThreeThreadsLoseNothing) {
    platform::ConcurrentQueue<int> queue;
    platform::ConcurrentMap<int, std::string> table;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i) {
                // Each thread has its own range (0-999, 1000-1999, 2000-2999), so a lost item
                // shows as a set smaller than 3000.
                queue.Push(t * 1000 + i);
                table.Set(t * 1000 + i, "v");
                // Odd keys go again, leaving 500 per thread and 1500 in all; 0 stays and 7 does
                // not, which the checks below use.
                if (i % 2) table.TryRemove(t * 1000 + i);
                (void)table.Keys();
            }
        });
    }
    for (auto& th : threads) th.join();
    auto all = queue.PopAll();
    EXPECT_EQ(std::set<int>(all.begin(), all.end()).size(), 3000u);
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(table.Size(), 1500u);
    EXPECT_FALSE(table.TryAdd(0, "again"));
    EXPECT_EQ(table.GetOrAdd(7, [] { return std::string("made"); }), "made");
    EXPECT_EQ(table.TryGet(0), "v");
}

TEST(ConcurrentEvent, HandlersChangeWhileAnotherThreadRaises) {
    platform::ConcurrentEvent<int> event;
    std::atomic<long> sum{0};
    std::atomic<bool> stop{false};
    auto kept = event.Add([&](int v) { sum += v; });
    std::thread raiser([&] {
        while (!stop) event.Raise(1);
    });
    for (int i = 0; i < 2000; ++i) event.Remove(event.Add([&](int v) { sum += v; }));
    stop = true;
    raiser.join();
    EXPECT_EQ(event.Count(), 1u);
    // Read after the join, when no other thread raises and the difference is exactly 5.
    const long before = sum;
    event.Raise(5);
    EXPECT_EQ(sum, before + 5);
    event.Remove(kept);
    event.Raise(5);
    EXPECT_EQ(sum, before + 5);
}

namespace {

TEST(ManualTimerSource, TicksComeOnlyWhenTheTestAdvancesItsTime) {
    using namespace std::chrono_literals;
    platform::ManualTimerSource source;
    std::vector<std::string> calls;
    PeriodicTimer disk([&] { calls.push_back("disk@" + std::to_string(source.Now().count())); }, 15ms, 15ms);
    PeriodicTimer server([&] { calls.push_back("server@" + std::to_string(source.Now().count())); }, 60ms, 60ms);
    EXPECT_EQ(source.Advance(14ms), 0);
    EXPECT_EQ(source.Advance(46ms), 5);  // 15, 30, 45, 60 and the server's 60, which was scheduled first
    // At 60 both are due: server was scheduled at 0, disk only at 45, so server goes first.
    EXPECT_EQ(calls, (std::vector<std::string>{"disk@15", "disk@30", "disk@45", "server@60", "disk@60"}));

    // Stopped, then started again with a full period from that moment.
    calls.clear();
    disk.Change(PeriodicTimer::kInfinite, PeriodicTimer::kInfinite);
    EXPECT_EQ(source.Advance(10ms), 0);
    // Time is 70 here, so the next call is due at 85, not at the old 75.
    disk.Change(15ms, 15ms);
    source.Advance(14ms);
    EXPECT_TRUE(calls.empty());
    source.Advance(1ms);
    EXPECT_EQ(calls, std::vector<std::string>{"disk@85"});
    disk.Dispose();
    calls.clear();
    // From 85 to 185: server is due at 120 and 180, and the disposed disk adds nothing.
    source.Advance(100ms);
    EXPECT_EQ(calls, (std::vector<std::string>{"server@120", "server@180"}));
}

}  // namespace

// The SDK's main-thread queue: actions enqueued from three threads and drained a frame at a time on this one
// (goal: under 200 ns an action); and one update of the disk cache, which rewrites its file (goal: under 1 ms).

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/routine/MainThreadQueue.h"
#include "engine/storage/Storage.h"
#include "sdk/base/DiskCacheHandler.h"
#include "sdk/core/QZSDK.h"
#include "tests/support/EngineFixture.h"

namespace {

void BM_EnqueueFromThreeThreadsAndDrain(benchmark::State& state) {
    const int perThread = static_cast<int>(state.range(0));
    auto& queue = engine::MainThreadQueue::Main();
    std::atomic<long> ran{0};
    for (auto _ : state) {
        std::vector<std::thread> senders;
        for (int t = 0; t < 3; ++t)
            senders.emplace_back([&] {
                for (int i = 0; i < perThread; ++i) QZ::QZSDK::EnqueueOnMainThread([&ran] { ++ran; });
            });
        for (auto& sender : senders) sender.join();
        while (queue.Pending() > 0) queue.DrainFrame();
    }
    state.SetItemsProcessed(state.iterations() * 3 * perThread);
    benchmark::DoNotOptimize(ran.load());
}
BENCHMARK(BM_EnqueueFromThreeThreadsAndDrain)->Arg(10000)->UseRealTime();

void BM_DiskCacheUpdate(benchmark::State& state) {
    korvel::test::TempDir data, cache;
    engine::Storage::Configure(data.str(), cache.str());
    QZ::DiskCacheHandler::ResetForTests();
    auto& disk = QZ::DiskCacheHandler::getInstance();
    // A cache of the size the app keeps: the login, the security weeks, an update state, the notification cache.
    disk.UpdateData("QZ_Login", "pid", "P-0123456789");
    disk.UpdateData("QZ_Login", "duid", "0f8e7d6c-5b4a-3928-1706-f5e4d3c2b1a0");
    disk.UpdateData("QZSecurity", "week_now_P-0123456789", "2861");
    disk.UpdateData("Notification", "LocalNotifInformation", std::string(2000, 'n'));
    long n = 0;
    for (auto _ : state) disk.UpdateData("QZIAU", "FLEXIBLE", (++n % 2) ? "ustarted" : "rstarted");
    QZ::DiskCacheHandler::ResetForTests();
    engine::Storage::Configure("", "");
}
BENCHMARK(BM_DiskCacheUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// A batching channel: appending one row on the calling thread (goal: under 1 µs).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/storage/Storage.h"
#include "platform/net/PeriodicTimer.h"
#include "telemetry/stats/QZPushToServer.h"
#include "tests/support/EngineFixture.h"

namespace {

class EventRow final : public QZ::IPushToServerEvents {
public:
    std::string serialize() const override { return "match_end~{\"mode\":\"classic\"}"; }
};

std::unique_ptr<QZ::QZPushToServer> FreshChannel() {
    QZ::PTSConfig cfg;
    cfg.featureName = "benchChannel";
    return std::make_unique<QZ::QZPushToServer>(cfg);
}

void BM_AppendToQueue(benchmark::State& state) {
    // Static folders last until the program exits, so they outlive every channel made here and are
    // shared by repeated runs of the function.
    static korvel::test::TempDir data, cache;
    engine::Storage::Configure(data.str(), cache.str());
    platform::ManualTimerSource ticks;  // no tick runs while appending
    auto channel = FreshChannel();
    long appended = 0;
    for (auto _ : state) {
        channel->AppendToQueue(std::make_shared<EventRow>());
        // After 100,000 rows a new channel takes over with the clock stopped. The new one is
        // constructed before the assignment destroys the old one.
        if (++appended % 100'000 == 0) {  // bound the rows held
            state.PauseTiming();
            channel = FreshChannel();
            state.ResumeTiming();
        }
    }
    // Destroys the last channel outside the timed loop, while the manual timer source is still
    // alive.
    channel.reset();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendToQueue)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();

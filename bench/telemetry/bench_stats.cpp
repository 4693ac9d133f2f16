// The stats recorder: one Count on the calling thread (goal: under 1 µs), and serialising and posting a group of
// five 1,000-row batches to the collector on loopback (goal: under 10 ms).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/storage/Storage.h"
#include "platform/net/PeriodicTimer.h"
#include "telemetry/stats/BatchTable.h"
#include "telemetry/stats/CounterRow.h"
#include "telemetry/stats/GlobalVariables.h"
#include "telemetry/stats/StatsController.h"
#include "telemetry/stats/StatsCounter.h"
#include "telemetry/stats/StatsUploads.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeCollector.h"

namespace {

// A data folder for the whole run: the recorder's files and whatever else the SDK writes at exit.
void UseDataFolder() {
    static korvel::test::TempDir data, cache;
    engine::Storage::Configure(data.str(), cache.str());
}

QZ::StatsController* FreshRecorder() {
    UseDataFolder();
    QZ::StatsController::clearInstance();
    QZ::StatsController* stats = QZ::StatsController::GetSharedController("p1", "d1", "", 15, 60);
    stats->SetOs("gplay");
    stats->SetCountry("IN");
    stats->SetClientVersion("2.1");
    return stats;
}

void BM_Count(benchmark::State& state) {
    platform::ManualTimerSource ticks;  // no tick runs while counting
    QZ::StatsController* stats = FreshRecorder();
    long counted = 0;
    for (auto _ : state) {
        stats->Count("button", 1, "table", "play", "offline", "classic", "korvel_game_scene", false);
        if (++counted % 100'000 == 0) {  // bound the rows held
            state.PauseTiming();
            stats = FreshRecorder();
            state.ResumeTiming();
        }
    }
    QZ::StatsController::clearInstance();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Count)->Unit(benchmark::kNanosecond);

// The short form the app calls: the shared recorder reached through WithInstance.
void BM_CountShortForm(benchmark::State& state) {
    platform::ManualTimerSource ticks;
    FreshRecorder();
    long counted = 0;
    for (auto _ : state) {
        QZ::Count({.counter = "button",
                   .kingdom = "table",
                   .phylum = "play",
                   .classs = "offline",
                   .family = "classic",
                   .genus = "korvel_game_scene"});
        if (++counted % 100'000 == 0) {
            state.PauseTiming();
            FreshRecorder();
            state.ResumeTiming();
        }
    }
    QZ::StatsController::clearInstance();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CountShortForm)->Unit(benchmark::kNanosecond);

std::shared_ptr<QZ::StatsCounter> Row(int i) {
    auto row = std::make_shared<QZ::StatsCounter>();
    row->counter = "button";
    row->count = i;
    row->kingdom = "table";
    row->phylum = "play";
    row->classs = "offline";
    row->family = "classic";
    row->genus = "korvel_game_scene";
    row->clientversion = "2.1";
    row->sessionid = "67225600_12345";
    row->country = "IN";
    return row;
}

void BM_PostGroupOfFive(benchmark::State& state) {
    platform::ManualTimerSource ticks;
    FreshRecorder();  // the upload's heartbeat row reads it
    korvel::test::FakeCollector collector;
    QZ::GlobalVariables::STATS_SERVER_URL.Set(collector.url());
    for (auto _ : state) {
        state.PauseTiming();
        QZ::BatchTable table;
        for (int batch = 0; batch < QZ::BatchTable::kGroupSize; ++batch) {
            for (int i = 0; i < 1000; ++i) table.Append(Row(i));
            table.AddNewQueue();
        }
        state.ResumeTiming();
        const QZ::BatchTable::Upload upload = table.CollectFinishedGroups("p1,gplay");
        if (!QZ::HttpCounterStatsUtil::HttpPostCounterStatsAsync(upload.text, "")) {
            state.SkipWithError("the collector did not take the upload");
            return;
        }
    }
    QZ::GlobalVariables::STATS_SERVER_URL.Set("");
    QZ::StatsController::clearInstance();
    state.SetItemsProcessed(state.iterations() * QZ::BatchTable::kGroupSize * 1000);
}
// The collector keeps every post: a fixed number of rounds bounds its memory.
BENCHMARK(BM_PostGroupOfFive)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

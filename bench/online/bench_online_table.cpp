// CPU per frame of the online table scene while players arrive and while the full table waits for the deal
// (headless, and with the software offscreen draw); "redraws" counts frames whose draw list changed.
#include <benchmark/benchmark.h>

#include "bench/online/OnlineSceneRun.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/ui/UISystem.h"

namespace {

using korvel::bench::OnlineSceneRun;

/// Frames while the table fills: a player arrives every 40 frames and, once four sit, the table starts again.
void Filling(benchmark::State& state, bool draw) {
    auto table = std::make_unique<OnlineSceneRun>();
    engine::render::OffscreenRenderer renderer{540, 960};
    auto& ui = engine::Engine::Current().Service<engine::UISystem>();
    int frame = 0;
    int seated = 1;
    for (auto _ : state) {
        if (++frame % 40 == 0) {
            state.PauseTiming();
            if (++seated > 4) {
                table.reset();
                table = std::make_unique<OnlineSceneRun>();
                seated = 1;
            } else {
                table->Seat(seated);
            }
            state.ResumeTiming();
        }
        table->harness.Step();
        if (draw) {
            ui.BuildDrawList();
            renderer.Draw(ui.drawList());
        }
    }
}
BENCHMARK_CAPTURE(Filling, headless, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Filling, offscreen, true)->Unit(benchmark::kMicrosecond);

/// Frames of the full table once the intro has closed and nothing moves.
void Idle(benchmark::State& state, bool draw) {
    OnlineSceneRun table;
    for (int count = 2; count <= 4; ++count) {
        table.Seat(count);
        table.harness.RunFor(0.6);
    }
    table.harness.RunFor(6.0);
    engine::render::OffscreenRenderer renderer{540, 960};
    auto& ui = engine::Engine::Current().Service<engine::UISystem>();
    std::int64_t redraws = 0;
    for (auto _ : state) {
        table.harness.Step();
        ui.BuildDrawList();
        if (ui.dirty()) {
            ++redraws;
            if (draw) renderer.Draw(ui.drawList());
        }
    }
    state.counters["redraws"] = static_cast<double>(redraws);
}
BENCHMARK_CAPTURE(Idle, headless, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Idle, offscreen, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

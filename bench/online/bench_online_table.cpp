// CPU per frame of the online table scene while players arrive and while the full table waits for the deal
// (headless, and with the software offscreen draw of each changed frame); "redraws" counts frames whose draw
// list changed.
#include <benchmark/benchmark.h>

#include "bench/online/OnlineSceneRun.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/ui/UISystem.h"
#include "online/match/KVGameMP.h"

namespace {

using korvel::bench::OnlineSceneRun;

/// Frames while the table fills: a player arrives every 40 frames and, once four sit, the table starts again.
void Filling(benchmark::State& state, bool draw) {
    auto table = std::make_unique<OnlineSceneRun>();
    engine::render::OffscreenRenderer renderer{540, 960};
    int frame = 0;
    int seated = 1;
    std::int64_t redraws = 0;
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
        // The engine is new after each restart of the table.
        auto& ui = engine::Engine::Current().Service<engine::UISystem>();
        const std::uint64_t before = ui.version();
        table->harness.Step();
        ui.BuildDrawList();
        if (ui.version() != before) {
            ++redraws;
            if (draw) renderer.Draw(ui.drawList());
        }
    }
    state.counters["redraws"] = static_cast<double>(redraws);
}
BENCHMARK_CAPTURE(Filling, headless, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Filling, offscreen, true)->Unit(benchmark::kMicrosecond);

/// Frames of the full table once the intro has closed; the animated characters keep breathing (a redraw each
/// frame), so the range 1 seats picture avatars only, where nothing moves.
void Idle(benchmark::State& state, bool draw) {
    OnlineSceneRun table("default", state.range(0) == 1);
    for (int count = 2; count <= 4; ++count) {
        table.Seat(count);
        table.harness.RunFor(0.6);
    }
    table.harness.RunFor(6.0);
    engine::render::OffscreenRenderer renderer{540, 960};
    auto& ui = engine::Engine::Current().Service<engine::UISystem>();
    std::int64_t redraws = 0;
    for (auto _ : state) {
        const std::uint64_t before = ui.version();
        table.harness.Step();
        ui.BuildDrawList();
        if (ui.version() != before) {
            ++redraws;
            if (draw) renderer.Draw(ui.drawList());
        }
    }
    state.counters["redraws"] = static_cast<double>(redraws);
}
BENCHMARK_CAPTURE(Idle, headless, false)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(Idle, offscreen, true)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);

/// Frames of the deal animation: the shuffle at the dealer and the first wave laid out seat by seat; a new deal
/// starts when the wave is done.
void Dealing(benchmark::State& state, bool draw) {
    OnlineSceneRun table("default", true);
    for (int count = 2; count <= 4; ++count) {
        table.Seat(count);
        table.harness.RunFor(0.6);
    }
    table.harness.RunFor(6.0);
    engine::render::OffscreenRenderer renderer{540, 960};
    auto& ui = engine::Engine::Current().Service<engine::UISystem>();
    auto* game = KorvelMP::KVGameMP::instance.get();
    bool dealing = false;
    std::int64_t deals = 0;
    for (auto _ : state) {
        if (!dealing) {
            state.PauseTiming();
            // The deal's end as the table runs it: the seats' views go back to the builder, then lists and views
            // are cleared (clearing alone would leave the dealt views in the hands, one more set each deal).
            game->ResetCard({}, true);
            game->ReSetListAndUI({});
            table.harness.Step();
            dealing = true;
            ++deals;
            KorvelGameRoom::OnCardDistribution.Raise({{"CLUB", 7}, {"HEART", 14}, {"SPADE", 11}, {"DIAMOND", 9}});
            // The wave's end runs the room's resumption; without a room the deal only ends the animation.
            game->StartRoutine(game->DelayedAction(3.5f, [&dealing] { dealing = false; }));
            state.ResumeTiming();
        }
        const std::uint64_t before = ui.version();
        table.harness.Step();
        ui.BuildDrawList();
        if (draw && ui.version() != before) renderer.Draw(ui.drawList());
    }
    state.counters["deals"] = static_cast<double>(deals);
}
BENCHMARK_CAPTURE(Dealing, headless, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Dealing, offscreen, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

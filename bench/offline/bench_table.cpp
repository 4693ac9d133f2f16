// CPU per frame at the offline table: the bidding under way (frame, layout and an offscreen draw of every changed
// frame) and a table left idle (a frame that changes nothing draws nothing).
#include <benchmark/benchmark.h>

#include "engine/core/SceneManager.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/UISystem.h"
#include "scenes/Scenes.h"
#include "tests/support/EngineFixture.h"

namespace {

struct Table {
    korvel::test::TestEngine harness;
    engine::render::OffscreenRenderer renderer{540, 960};

    Table() {
        scenes::RegisterAllScenes();
        engine::SceneManager::LoadScene(scenes::kBootScene);
        engine::SceneManager::LoadScene("korvel_game_scene", engine::LoadMode::Additive);
        harness.RunFor(2.0);
    }
    // One frame; draws only when the draw list changed, as the window does.
    bool Frame() {
        harness.Step();
        auto& ui = engine::Engine::Current().Service<engine::UISystem>();
        if (!ui.dirty()) return false;
        renderer.Draw(ui.drawList());
        return true;
    }
};

void TableFrameDuringBidding(benchmark::State& state) {
    Table table;
    std::int64_t drawn = 0;
    for (auto _ : state) drawn += table.Frame();
    state.counters["drawn"] = benchmark::Counter(double(drawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(TableFrameDuringBidding)->Unit(benchmark::kMicrosecond);

void TableFrameIdle(benchmark::State& state) {
    Table table;
    engine::Time::SetTimeScale(0);  // nothing moves: the player's turn held still
    table.Frame();
    std::int64_t drawn = 0;
    for (auto _ : state) drawn += table.Frame();
    state.counters["drawn"] = benchmark::Counter(double(drawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(TableFrameIdle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

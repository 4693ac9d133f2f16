// CPU per frame at the offline table: the bidding under way, a watched table's tricks and a table left idle (the
// frame with its layout and draw list; "drawn" counts frames whose draw list changed, which the window redraws),
// and the software offscreen draw of one whole table frame.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/UISystem.h"
#include "offline/TV_MatchData.h"
#include "scenes/Scenes.h"
#include "tests/support/EngineFixture.h"

namespace {

struct Table {
    korvel::test::TestEngine harness;
    engine::render::OffscreenRenderer renderer{540, 960};

    /// `watched`: four bots play, so the deal runs its tricks without the player.
    explicit Table(bool watched = false) {
        scenes::RegisterAllScenes();
        engine::SceneManager::LoadScene(scenes::kBootScene);
        if (watched)
            engine::GameObject::Create("LiveMatch")->AddComponent<RIZUVO::TV_MatchData>()->HasLiveMatchData = true;
        engine::SceneManager::LoadScene("korvel_game_scene", engine::LoadMode::Additive);
        harness.RunFor(2.0);
    }
    // One frame; true when its draw list changed, so a window would redraw it.
    bool Frame() {
        harness.Step();
        return engine::Engine::Current().Service<engine::UISystem>().dirty();
    }
};

void TableFrameDuringBidding(benchmark::State& state) {
    Table table;
    std::int64_t drawn = 0;
    for (auto _ : state) drawn += table.Frame();
    state.counters["drawn"] = benchmark::Counter(double(drawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(TableFrameDuringBidding)->Unit(benchmark::kMicrosecond);

void TableFrameDuringTricks(benchmark::State& state) {
    Table table(true);
    table.harness.RunFor(25.0);  // past the bidding, into the tricks
    std::int64_t drawn = 0;
    for (auto _ : state) drawn += table.Frame();
    state.counters["drawn"] = benchmark::Counter(double(drawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(TableFrameDuringTricks)->Unit(benchmark::kMicrosecond);

void TableFrameIdle(benchmark::State& state) {
    Table table;
    engine::Time::SetTimeScale(0);  // nothing moves: the player's turn held still
    table.Frame();
    std::int64_t drawn = 0;
    for (auto _ : state) drawn += table.Frame();
    state.counters["drawn"] = benchmark::Counter(double(drawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(TableFrameIdle)->Unit(benchmark::kMicrosecond);

void TableOffscreenDraw(benchmark::State& state) {
    Table table;
    table.Frame();
    const auto& list = engine::Engine::Current().Service<engine::UISystem>().drawList();
    // The list does not change: each frame is drawn whole, as if the window had been uncovered.
    for (auto _ : state) {
        table.renderer.Invalidate();
        table.renderer.Draw(list);
    }
}
BENCHMARK(TableOffscreenDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The online table's card work: laying out a 13-card fan, building the views of a whole deal, and one frame while
// a trick is gathered to its winner (headless, and with the software offscreen draw).
#include <benchmark/benchmark.h>

#include "bench/online/OnlineTableRun.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UISystem.h"

namespace {

using korvel::bench::OnlineTableRun;
using S = KorvelMP::KVCardType;

void FanLayout13(benchmark::State& state) {
    OnlineTableRun table;
    KorvelMP::KVCardPoolMP* pool = table.pools[2];
    pool->poolStyle = KorvelMP::PoolStyle::ROUNDED;
    pool->m_CardCapacity = 13;
    pool->ResetPool({}, true);
    pool->AddCardsInPool(table.Placeholders(13), pool->pRect, pool->dealingPivot, false);
    pool->RevealAllCardsFromQueue(false);
    std::int64_t laid = 0;
    for (auto _ : state) {
        pool->UpdateRevealedCardPosition(false, {}, true);
        // Now and then, out of the timing, the layouts' tweens go and a frame clears them away.
        if (++laid % 16 == 0) {
            state.PauseTiming();
            engine::tween::KillAll();
            table.harness.Step();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(FanLayout13)->Unit(benchmark::kMicrosecond);

void BuildDealViews(benchmark::State& state) {
    OnlineTableRun table;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto* pool : table.pools) pool->ResetAnimations(std::function<void()>{});
        table.builder->RemoveAllCardsObject();
        table.harness.Step();
        KorvelMP::CardList deal = table.DeviceCards();
        state.ResumeTiming();
        table.deck->Build(deal);
        benchmark::DoNotOptimize(table.builder->AllCards.size());
    }
}
BENCHMARK(BuildDealViews)->Unit(benchmark::kMicrosecond);

/// Frames while a trick is gathered and sent to seat 1; a new trick starts when the last one is done.
void Gathering(benchmark::State& state, bool draw) {
    OnlineTableRun table;
    engine::render::OffscreenRenderer renderer{540, 960};
    auto& ui = engine::Engine::Current().Service<engine::UISystem>();
    int tricks = 0;
    for (auto _ : state) {
        if (table.pools[1]->playedCards.empty()) {
            state.PauseTiming();
            if (table.pools[0]->RevealedCards.empty()) {
                for (auto* pool : table.pools) pool->ResetAnimations(std::function<void()>{});
                table.Deal(table.pools[0], table.device);
                for (int seat = 1; seat < 4; ++seat) table.Deal(table.pools[seat], table.Placeholders(8));
            }
            table.PlayTrick({{{9, S::HEART}, {7, S::SPADE}, {8, S::SPADE}}});
            table.round->TakeAwayPlayedRoundCards(1, {}, true);
            ++tricks;
            state.ResumeTiming();
        }
        table.harness.Step();
        if (draw) renderer.Draw(ui.drawList());
    }
    state.counters["tricks"] = tricks;
}
BENCHMARK_CAPTURE(Gathering, Frame, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Gathering, FrameAndOffscreenDraw, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

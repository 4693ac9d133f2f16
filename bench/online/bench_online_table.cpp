// CPU per frame of the online table scene while players arrive, while the full table waits for the deal, while it
// deals and while a trick is played and taken (headless, and with the software offscreen draw of each changed
// frame); "redraws" counts frames whose draw list changed, "rss_MB" the resident memory at the table. The CPU of a
// whole restore, from the reconnection snapshot's arrival to the rebuilt table, before a turn and during one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>

#include "bench/online/OnlineSceneRun.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/routine/MainThreadQueue.h"
#include "engine/ui/UISystem.h"
#include "online/cards/KVCardBuilderMP.h"
#include "online/cards/KVCardPoolMP.h"
#include "online/match/KVGameMP.h"
#include "online/seats/KVPlayerMP.h"
#include "tests/online/match/MidTrickSnapshot.h"

namespace {

using korvel::bench::OnlineSceneRun;

/// The other three seated one after another, then the table past its intro.
void SeatEveryone(OnlineSceneRun& table) {
    for (int count = 2; count <= 4; ++count) {
        table.Seat(count);
        table.harness.RunFor(0.6);
    }
    table.harness.RunFor(6.0);
}

/// One frame and its draw list, drawn offscreen when asked and changed; true when it changed.
bool Frame(OnlineSceneRun& table, engine::render::OffscreenRenderer& renderer, bool draw) {
    auto& ui = engine::Engine::Current().Service<engine::UISystem>();
    const std::uint64_t before = ui.version();
    table.harness.Step();
    ui.BuildDrawList();
    if (ui.version() == before) return false;
    if (draw) renderer.Draw(ui.drawList());
    return true;
}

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
    SeatEveryone(table);
    engine::render::OffscreenRenderer renderer{540, 960};
    std::int64_t redraws = 0;
    for (auto _ : state)
        if (Frame(table, renderer, draw)) ++redraws;
    state.counters["redraws"] = static_cast<double>(redraws);
}
BENCHMARK_CAPTURE(Idle, headless, false)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(Idle, offscreen, true)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);

/// Frames of the deal animation: the shuffle at the dealer and the first wave laid out seat by seat; a new deal
/// starts when the wave is done.
void Dealing(benchmark::State& state, bool draw) {
    OnlineSceneRun table("default", true);
    SeatEveryone(table);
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

/// The process's resident memory in megabytes.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// Frames of tricks at the full table: each seat holds one card, the four play in turn 0.6 s apart, then the
/// trick goes to its winner and is carried away; the next trick starts 2.5 s later.
void Trick(benchmark::State& state, bool draw) {
    OnlineSceneRun table("default", true);
    SeatEveryone(table);
    engine::render::OffscreenRenderer renderer{540, 960};
    auto* game = KorvelMP::KVGameMP::instance.get();
    auto* builder = game->kvCardBuilderMp.get();
    constexpr int kTrickFrames = 60 * 5;
    int frame = 0;
    std::int64_t redraws = 0, tricks = 0;
    for (auto _ : state) {
        const int at = frame++ % kTrickFrames;
        if (at == 0 || at % 36 == 0 || at == 4 * 36 + 30) {
            state.PauseTiming();
            if (at == 0) {
                // One card in each hand, face up for the device and face down elsewhere.
                for (int seat = 0; seat < 4; ++seat) {
                    KorvelMP::KVPlayerMP* player = game->SeatAt(seat);
                    const auto card = KorvelMP::MakeCard(7 + seat, Korvel::KVCardType::CLUB);
                    player->distributedCards = {seat == 0 ? card : std::make_shared<KorvelMP::KVCardMP>()};
                    builder->SetCardBack(builder->BuildCard(*player->distributedCards[0]));
                    (void)player->cardPool->AddCardInPool(player->distributedCards[0], {}, {}, true, false);
                    player->cardPool->RevealAllCardsFromQueue(false);
                }
            } else if (at <= 4 * 36) {
                mg::common::SSelectedCard played;
                const int seat = at / 36 - 1;
                played.playerPid = game->SeatAt(seat)->myPid;
                played.selectedCard = {"CLUB", 7 + seat};
                KorvelGameRoom::SetPlayerCard.Raise(played);
            } else {
                mg::common::SWinnerDec won;
                won.winnerPid = game->SeatAt(3)->myPid;
                won.northTeamScore = 0;
                won.southTeamScore = static_cast<std::int32_t>(++tricks);
                for (int seat = 0; seat < 4; ++seat) {
                    mg::common::PlayedCard card;
                    card.pid = game->SeatAt(seat)->myPid;
                    card.card = {"CLUB", 7 + seat};
                    won.roundCards.push_back(card);
                }
                KorvelGameRoom::SetWinnerDec.Raise(won);
            }
            state.ResumeTiming();
        }
        if (Frame(table, renderer, draw)) ++redraws;
    }
    state.counters["redraws"] = static_cast<double>(redraws);
    state.counters["tricks"] = static_cast<double>(tricks);
    state.counters["rss_MB"] = ResidentMegabytes();
}
BENCHMARK_CAPTURE(Trick, headless, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Trick, offscreen, true)->Unit(benchmark::kMicrosecond);

/// The snapshot of a deal in its fourth trick, with the players' looks.
std::shared_ptr<mg::common::SKorvelReconnectMg> MidTrickSnapshot() {
    auto snapshot = korvel::test::MidTrickSnapshot();
    static const char* const names[] = {"You", "Asha Rao", "Birk Holm", "Cato Vance"};
    for (int g = 0; g < 4; ++g) {
        mg::common::PlayerInfo info;
        info.pid = g == 0 ? "p1" : "bot-" + std::to_string(g);
        if (g > 0) info.playerDetails = mg::common::PlayerDetailsToShow{names[g], "", 500 + g, g};
        snapshot->playerInfos.push_back(info);
    }
    snapshot->sounthTeamPoints = 12;
    snapshot->northTeamPoints = 9;
    snapshot->challengeType = 2;
    return snapshot;
}

/// One restore each iteration: the cards are taken away as at a drop (untimed, its frames drawn as the game draws
/// them during the outage), then the snapshot arrives and the frames run until the table has laid the device's hand
/// out again. Range 0 restores before the turn, 1 during it; "frames" is the mean count of frames a restore takes.
void Restore(benchmark::State& state, bool draw) {
    OnlineSceneRun table("default", true);
    SeatEveryone(table);
    engine::render::OffscreenRenderer renderer{540, 960};
    auto room = std::make_shared<KorvelGameRoom>();
    const auto snapshot = MidTrickSnapshot();
    auto* device = KorvelMP::KVGameMP::instance->SeatAt(0);
    constexpr int kOutageFrames = 18;  // 0.3 s
    // The table drawn once in full, so the first timed frame repaints only what the restore changed.
    auto& ui = engine::Engine::Current().Service<engine::UISystem>();
    ui.BuildDrawList();
    if (draw) renderer.Draw(ui.drawList());
    std::int64_t frames = 0, restores = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KorvelGameRoom::IsAlreadyPlayerJoined = true;
        KorvelGameRoom::TakeAwayCards();
        engine::MainThreadQueue::Main().Drain();
        for (int f = 0; f < kOutageFrames; ++f) Frame(table, renderer, draw);
        KorvelGameRoom::reconnectionFlag = true;
        KorvelGameRoom::SPlayerTurnOn = state.range(0) == 1;
        state.ResumeTiming();
        room->OnReconnectStateReset(snapshot);
        while (KorvelGameRoom::reconnectionFlag || device->distributedCards.size() != 5) {
            Frame(table, renderer, draw);
            ++frames;
        }
        Frame(table, renderer, draw);
        ++frames;
        ++restores;
    }
    state.counters["frames"] = restores ? static_cast<double>(frames) / static_cast<double>(restores) : 0;
}
BENCHMARK_CAPTURE(Restore, headless, false)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(Restore, offscreen, true)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();

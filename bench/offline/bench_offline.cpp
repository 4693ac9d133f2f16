// Bot decisions, and a whole deal of four bots on the fake clock.

#include <benchmark/benchmark.h>

#include "app/util/GameRandom.h"
#include "cardgame/kit/GameManager.h"
#include "cardgame/rules/KorvelDeck.h"
#include "cardgame/rules/KorvelGameDataController.h"
#include "cardgame/rules/KorvelPlayerPool.h"
#include "cardgame/rules/KorvelRound.h"
#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"
#include "offline/KorvelCallSystem.h"
#include "offline/KorvelGame.h"
#include "offline/KorvelGameController.h"
#include "offline/SilentTableView.h"
#include "tests/offline/bots/ListSeat.h"
#include "tests/support/EngineFixture.h"

namespace {

using offline_test::ListSeat;

// Times the bots at two scales: single decisions of one seat (its call, its answer to a double,
// its card) on hand-written cards, and a complete deal played by four bots through the engine. The
// decision benchmarks call the seat directly, with no engine or scene. The deal benchmark wires
// the table's components by hand and steps the engine until the deal's record appears.
void BM_BotEstimate(benchmark::State& state) {
    // A fixed seed makes the random numbers start from the same point on every run, so results can
    // be compared.
    Korvel::GameRandom::Seed(1);
    ListSeat seat(1, "HJ H9 SJ C10");
    for (auto _ : state) benchmark::DoNotOptimize(seat.CalculateCall({}));
}
BENCHMARK(BM_BotEstimate);

void BM_BotDoubleJudgement(benchmark::State& state) {
    ListSeat seat(1, "HJ H9 SJ C10 D7 D8 DA CK");
    // Sets by hand what the bidding would have left behind: this seat called 17 and the table
    // stands at 20, three above it.
    seat.myInitialCall = 17;
    Korvel::BotTable table;
    table.highestBid = 20;
    for (auto _ : state) benchmark::DoNotOptimize(seat.ShouldChallengeDouble(table));
}
BENCHMARK(BM_BotDoubleJudgement);

void BM_BotCardChoice(benchmark::State& state) {
    Korvel::BotTable table;
    table.trump = Korvel::KVCardType::HEART;
    table.highestBidder = 0;
    // Two finished tricks account for two of a hand's eight cards, which matches the six the seat
    // holds below. Keep the two in step when changing either.
    ZUNDRA_KIT::RoundList previous{std::make_shared<ZUNDRA_KIT::RoundData>(cardcodes::Trick("DJ D9 C10 CA", 0)),
                                   std::make_shared<ZUNDRA_KIT::RoundData>(cardcodes::Trick("SJ S7 S8 SQ", 0))};
    // Diamonds are on the table and the seat's hand has none, but it does hold the trumps H7 and
    // HJ, so the bot cannot simply follow suit.
    const auto trick = cardcodes::Trick("DA D7", 1);
    for (auto _ : state) {
        state.PauseTiming();
        // A new seat for each pass keeps anything one choice leaves behind from reaching the next;
        // building it is not timed.
        ListSeat seat(3, "H7 HJ C8 C9 CK S9");
        state.ResumeTiming();
        benchmark::DoNotOptimize(seat.ChooseCards(table, previous, trick));
    }
}
BENCHMARK(BM_BotCardChoice);

/// One deal of a watched match (four bots, no saves) from the first frame to its record.
void BM_WholeDealOfFourBots(benchmark::State& state) {
    // Keeps log output below error level from adding to the measured time.
    engine::Debug::SetLevel(engine::Debug::Level::Error);
    // Declared outside the loop so that it outlives each pass's engine, whose game and controller
    // hold plain pointers to it.
    Korvel::SilentTableView view;
    std::uint32_t seed = 1;
    Korvel::KorvelPlayerPool::isShowingLiveMatch = [] { return true; };
    for (auto _ : state) {
        state.PauseTiming();
        korvel::test::TestEngine harness;
        Korvel::OfflineSession::CurrentGameMode = Korvel::GameMode::PLUS;
        // Every pass plays a different deal, yet the sequence starts at 1 on each call, so the
        // same number of passes plays the same seeds.
        Korvel::GameRandom::Seed(seed++);
        auto* root = engine::GameObject::Create("Table");
        auto* manager = root->AddComponent<ZUNDRA_KIT::GameManager>();
        auto* gameObject = engine::GameObject::Create("Game", root);
        auto* game = gameObject->AddComponent<Korvel::KorvelGame>();
        auto* round = gameObject->AddComponent<Korvel::KorvelRound>();
        auto* calls = gameObject->AddComponent<Korvel::KorvelCallSystem>();
        // Both fields must point to the same round object; the round in turn gets its game through
        // SetGame.
        game->m_Round = round;
        game->kvRound = round;
        game->m_CallSystemObject = calls;
        game->uiManager = &view;
        round->SetGame(game);
        auto* controller = root->AddComponent<Korvel::KorvelGameController>();
        controller->m_Game = game;
        controller->uiManager = &view;
        controller->gameDataController = root->AddComponent<Korvel::KorvelGameDataController>();
        manager->m_PlayerPool = engine::GameObject::Create("Seats", root)->AddComponent<Korvel::KorvelPlayerPool>();
        manager->m_Deck = root->AddComponent<Korvel::KorvelDeck>();
        manager->m_GameController = controller;
        state.ResumeTiming();
        // The deal counts as finished once the controller's data holds an entry. The pointer is
        // tested first because it may still be null in early frames.
        const bool dealt = harness.RunUntil(
            [&] { return controller->mGameData && !controller->mGameData->AllGameData().empty(); }, 600, 0.05f);
        if (!dealt) {
            state.SkipWithError("no deal finished");
            // Leaves by break, not return, so that the static hook below is still cleared.
            break;
        }
    }
    Korvel::KorvelPlayerPool::isShowingLiveMatch = nullptr;
}
BENCHMARK(BM_WholeDealOfFourBots)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

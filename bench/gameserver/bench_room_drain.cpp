// Draining 1,000 queued deal messages into four recording subscribers per event (goal: under 2 ms).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gameserver/room/KorvelGameRoom.h"

namespace {

using namespace mg::common;
using Room = KorvelGameRoom;

// One deal's worth of turns, bids, played cards and tricks, repeated.
std::vector<std::shared_ptr<ServerRoomMessage>> DealMessages(int count) {
    std::vector<std::shared_ptr<ServerRoomMessage>> messages;
    // Each pass adds four messages, so 1000 takes 250 passes. A count that is no multiple of four
    // overshoots and is cut by the resize below: 10 builds 12 and drops two.
    for (int i = 0; messages.size() < static_cast<std::size_t>(count); ++i) {
        auto turn = std::make_shared<STurnInformation>("korvel", "room-1");
        turn->nextPlayerPid = "pid-" + std::to_string(i % 4);
        // The hand shrinks from 8 cards to 1 and then starts again, while the table cycles through
        // 0 to 3 cards, so payload sizes vary across the queue.
        turn->cardsInHand.resize(8 - i % 8);
        turn->cardsOnTable.resize(i % 4);
        turn->playedCardPIDs = {"pid-1", "pid-2"};
        messages.push_back(turn);
        auto bid = std::make_shared<SBidSelected>("korvel", "room-1");
        bid->playerPid = "pid-" + std::to_string(i % 4);
        bid->bidValue = 16 + i % 12;
        messages.push_back(bid);
        messages.push_back(std::make_shared<SSelectedCard>("korvel", "room-1"));
        messages.push_back(std::make_shared<SWinnerDec>("korvel", "room-1"));
    }
    messages.resize(count);
    return messages;
}

void BM_DrainDealMessages(benchmark::State& state) {
    const auto messages = DealMessages(1000);
    std::size_t calls = 0;
    std::vector<std::function<void()>> unsubscribe;
    auto four = [&](auto& event) {
        for (int i = 0; i < 4; ++i) {
            // The generic parameter pack lets one handler fit events with different argument
            // lists.
            auto s = event.Add([&calls](auto&&...) { ++calls; });
            // Captures the event itself by reference, not the helper's parameter, so the entry
            // stays valid after four returns.
            unsubscribe.push_back([&event, s] { event.Remove(s); });
        }
    };
    four(Room::OnDisableChallengePanel);
    four(Room::SetAvatarLoader);
    four(Room::OnSTurnInformationEvent);
    four(Room::OnSTurnPlayerBidHolderState);
    four(Room::OnSTurnPlayerIndicator);
    four(Room::OnTrumpClick);
    four(Room::OnSTurnPlayerSetPlayingCardSate);
    four(Room::OnHandleMismatchCard);
    four(Room::UnSetAvatarLoaderInBid);
    four(Room::OnBidTimeOut);
    four(Room::SetPlayerBid);
    four(Room::SetPlayerCard);
    four(Room::SetWinnerDec);
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass fills a new room with the same shared messages while the clock is stopped,
        // because Update is what empties the queue.
        Room room;
        for (const auto& m : messages) room.OnRoomMessage(m);
        state.ResumeTiming();
        room.Update();
        benchmark::DoNotOptimize(calls);
    }
    // The events belong to the class, not to a room, and the handlers write to the local calls.
    // Left subscribed, they would outlive that counter and pile up each time the benchmark
    // function is run again.
    for (auto& u : unsubscribe) u();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_DrainDealMessages)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

/*
 * Drives one trick as a chain of callbacks. Init sets the state, StartRound asks the first seat,
 * and OnHandComplete keeps asking the next seat until the hand count reaches the number of seats.
 * The winner is then stored, and the played cards are dimmed, gathered and taken away before the
 * round callback gets the trick. All steps share `currentRoundData` and `currentPlayerIndex`, so
 * Init must come before StartRound.
 */
#include "cardgame/kit/Round.h"

#include <string>
#include <utility>

#include "engine/core/Bind.h"
#include "engine/storage/Log.h"

namespace ZUNDRA_KIT {

void Round::Init(const RoundList& previousRounds, RoundRef currentRound, const PlayerList& seats, int starter,
                 int count, HandCallback handCallback, RoundCallback roundCallback) {
    previousRoundsData = previousRounds;
    // A given trick is kept as the same shared object, so a half-played one continues with its
    // cards; null starts an empty one.
    currentRoundData = currentRound ? std::move(currentRound) : NewRoundData();
    players = seats;
    currentPlayerIndex = starter;
    // Counts the cards already in a resumed trick: with four seats and a count of 2, two more
    // plays end it.
    handCount = count;
    handFinishCallback = std::move(handCallback);
    roundCompleteCallback = std::move(roundCallback);
    OnRoundInitialized();
}

// Installs a new trick object instead of emptying the old one, so other holders of the finished
// trick keep its cards.
void Round::ResetRound() {
    currentRoundData = NewRoundData();
    roundCompleteCallback = nullptr;
    previousRoundsData.clear();
    handCount = 0;
}

void Round::StartRound() {
    NextHand(currentPlayerIndex, engine::Bind(this, &Round::OnHandComplete));
}

void Round::NextHand(int seat, std::function<void()> continuation) {
    // With no such seat the continuation is not run, and the trick stops here.
    if (seat < 0 || seat >= static_cast<int>(players.size()) || !players[seat]) {
        engine::Debug::LogError("Trick asks seat " + std::to_string(seat) + ", which is not at the table");
        return;
    }
    players[seat]->PlayCards(
        previousRoundsData, currentRoundData,
        engine::Bind(this, [continuation = std::move(continuation)](Round* round, const CardList& cards) {
            round->SavePlayedCards(cards);
            if (continuation) continuation();
        }));
}

void Round::SavePlayedCards(const CardList& cards) {
    // Cards are stored under `currentPlayerIndex`, so it must match the seat given to NextHand. A
    // seat's first entry stands; a second is ignored.
    if (!currentRoundData->playedCards.contains(currentPlayerIndex))
        currentRoundData->playedCards.Set(currentPlayerIndex, cards);
}

void Round::OnHandComplete() {
    ++handCount;
    // The last card goes straight to the end of the trick, without the `handFinishCallback` call
    // that follows each earlier card.
    if (handCount >= static_cast<int>(players.size())) {
        onAllHandCompleted();
        return;
    }
    // Wraps past the last seat: with four seats and starter 2 the order is 2, 3, 0, 1.
    currentPlayerIndex = (currentPlayerIndex + 1) % static_cast<int>(players.size());
    if (handFinishCallback) {
        auto callback = handFinishCallback;  // the save may start a new trick that replaces it
        callback(&previousRoundsData, currentRoundData);
    }
    NextHand(currentPlayerIndex, engine::Bind(this, &Round::OnHandComplete));
}

void Round::onAllHandCompleted() {
    // Must be stored first, because the dimming and moving steps read the winner from the trick.
    currentRoundData->winnerPlayerIndex = GetWinnerPlayerIndex();
    TakeAwayPlayedCards();
}

CardPoolBase* Round::PoolOf(int seat) const {
    if (seat < 0 || seat >= static_cast<int>(players.size()) || !players[seat]) return nullptr;
    return players[seat]->cardPool.get();
}

void Round::TakeAwayPlayedCards() {
    const int winner = currentRoundData->winnerPlayerIndex;
    for (int seat = 0; seat < static_cast<int>(players.size()); ++seat)
        if (seat != winner)
            if (auto* pool = PoolOf(seat)) pool->DisabledPlayedCard();
    // The NONE test matters because `trumpCardType` starts as NONE, which a pool of suit NONE
    // would otherwise match.
    if (auto* pool = PoolOf(winner);
        pool && isRevealTrump && pool->cardType == trumpCardType && pool->cardType != CardType::NONE) {
        const auto at = pool->getPlayedCardPos();
        PlayTrampCardParticle.Raise({at.x, at.y});
    }
    Invoke("MoveCards", 1.0f, engine::Bind(this, &Round::MoveCards));
}

void Round::MoveCards() {
    const int winner = currentRoundData->winnerPlayerIndex;
    CardPoolBase* winnerPool = PoolOf(winner);
    // `takeAway` is handed to the winner's pool as a callback, so it holds a handle and checks
    // that the round still exists.
    engine::Handle<Round> self(this);
    auto takeAway = [self, winner] {
        if (!self) return;
        CardPoolBase* pool = self->PoolOf(winner);
        const engine::Vector3 target = pool ? pool->getTargetPosition() : engine::Vector3{};
        const int count = static_cast<int>(self->players.size());
        std::function<void()> report = [self] {
            if (!self || !self->roundCompleteCallback) return;
            auto callback = self->roundCompleteCallback;  // the next trick replaces it while it runs
            callback(self->currentRoundData);
        };
        // Finds the last seat that has a pool; only that pool gets `report`. If seats 0, 1 and 3
        // have pools, it goes to seat 3.
        int last = -1;
        for (int seat = 0; seat < count; ++seat)
            if (self->PoolOf(seat)) last = seat;
        for (int seat = 0; seat < count; ++seat)
            if (auto* seatPool = self->PoolOf(seat))
                seatPool->TakeAwayPlayedCards(target, seat == last ? report : std::function<void()>{});
        // With no pool at all there is nothing to carry the callback, so the trick is reported
        // directly.
        if (last < 0) report();
        if (self && pool && !PlayCardTailParticle.Empty()) {
            const auto tail = pool->GetTargetTailPosition();
            PlayCardTailParticle.Raise({tail.x, tail.y});
        }
    };
    for (int seat = 0; seat < static_cast<int>(players.size()); ++seat)
        if (auto* pool = PoolOf(seat)) pool->MovePlayedCards({0, 0, 0}, 0.3f);
    if (winnerPool)
        winnerPool->PopPlayedCard(takeAway, 0.4f, 0.1f);
    else
        takeAway();
}

}  // namespace ZUNDRA_KIT

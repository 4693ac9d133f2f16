/*
 * Plays the end of a trick in stages. TakeAwayPlayedRoundCards shows the immediate effects, then
 * starts the Gather routine, which waits, pulses the winning card and draws the played cards to
 * the centre. Gather gives SendToWinner to the winner's pool as a callback, and that last stage
 * sends the cards off. Every stage looks the winner up again by index, so no seat pointer is kept
 * across the waits.
 */
#include "online/cards/KVRoundMP.h"

#include "app/chat/KorvelParticalController.h"
#include "engine/core/Bind.h"
#include "engine/storage/Log.h"
#include "online/cards/KVCardPoolMP.h"

namespace KorvelMP {

// Matches on the index each seat reports, not on its place in the vector. Null entries are
// skipped, and an index no seat has gives null, which callers must check.
IKVTrickSeat* KVRoundMP::SeatAt(int index) const {
    for (const auto& seat : players)
        if (seat && seat->indexInPlayerPool() == index) return seat.get();
    return nullptr;
}

void KVRoundMP::TakeAwayPlayedRoundCards(int winnerPlayerIndex, std::function<void()> callback, bool anim) {
    IKVTrickSeat* winner = SeatAt(winnerPlayerIndex);
    if (!winner || !winner->cardPool()) {
        engine::Debug::LogError("No seat " + std::to_string(winnerPlayerIndex) + " with a card pool to take the trick");
        return;
    }
    engine::Debug::Log("__winner " + winner->username() + " won! taking away cards!");
    Korvel::KorvelParticalController* particles = Korvel::KorvelParticalController::instance.get();
    if (particles) particles->StopTimeBurstMP();
    for (const auto& seat : players)
        if (seat && seat->indexInPlayerPool() != winnerPlayerIndex && seat->cardPool())
            seat->cardPool()->DisabledPlayedCard();
    const IKVTrumpState* trump = IKVTrumpState::Get();
    const CardRef played = winner->playedCard();
    // The test for NONE matters because an unset trump would otherwise equal the type of a played
    // card that has no suit.
    if (particles && trump && trump->trumpRevealed() && trump->trumpCardType() != KVCardType::NONE && played &&
        played->CardType == trump->trumpCardType()) {
        const engine::Vector3 at = winner->cardPool()->getPlayedCardPos();
        particles->PlayTrumCardParticleOnTable({at.x, at.y});
    }
    StartRoutine(Gather(winnerPlayerIndex, std::move(callback), anim));
}

engine::Routine KVRoundMP::Gather(int winnerPlayerIndex, std::function<void()> callback, bool anim) {
    if (anim) co_await engine::WaitForSeconds(kGatherDelay);
    co_await engine::WaitForSeconds(0);
    IKVTrickSeat* winner = SeatAt(winnerPlayerIndex);
    if (!winner || !winner->cardPool()) co_return;
    // The pool receives SendToWinner as a callback, so this routine does not wait for it: once the
    // centring moves are started, it goes straight on to the caller's callback.
    winner->cardPool()->PopPlayedCard(engine::Bind(this, &KVRoundMP::SendToWinner, winnerPlayerIndex, anim), anim,
                                      kPulseSeconds, kPulseDelay);
    for (const auto& seat : players)
        if (seat && seat->cardPool()) seat->cardPool()->MovePlayedCards({0, 0, 0}, anim ? kToCentreSeconds : 0.0f);
    if (callback) callback();
}

void KVRoundMP::SendToWinner(int winnerPlayerIndex, bool anim) {
    IKVTrickSeat* winner = SeatAt(winnerPlayerIndex);
    if (!winner || !winner->cardPool()) return;
    const engine::Vector3 to = winner->cardPool()->getTargetPosition();
    for (const auto& seat : players)
        if (seat && seat->cardPool()) seat->cardPool()->TakeAwayPlayedCards({to.x, to.y, 0}, {}, anim);
    if (!anim) return;
    if (Korvel::KorvelParticalController* particles = Korvel::KorvelParticalController::instance.get()) {
        const engine::Vector3 tail = winner->cardPool()->GetTargetTailPosition();
        particles->PlayTailParticle({tail.x, tail.y});
    }
}

}  // namespace KorvelMP

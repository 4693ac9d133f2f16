/*
 * Runs a seat's turn as a chain of callbacks, from the derived seat's choice through showing the
 * play to the caller.
 */
#include "cardgame/kit/Player.h"

#include <utility>

#include "engine/core/Bind.h"

namespace ZUNDRA_KIT {

void Player::SetCards(SharedCardList cards) {
    // A null list becomes a new empty one, so the seat still has a hand object to read.
    distributedCards = cards ? std::move(cards) : NewCardList();
    OnCardsSet();
}

void Player::PlayCards(const RoundList& previousRounds, const RoundRef& currentRound, CardsCallback done) {
    GetPlayingCards(previousRounds, currentRound,
                    engine::Bind(this, [done = std::move(done)](Player* player, const CardList& chosen) {
                        // The cards are captured by value because `finish` may run after the
                        // `chosen` reference has ended.
                        player->OnCardsPlayed(chosen, [chosen, done] {
                            if (done) done(chosen);
                        });
                    }));
}

void Player::OnCardsPlayed(const CardList&, std::function<void()> finish) {
    if (finish) finish();
}

}  // namespace ZUNDRA_KIT

#include "cardgame/kit/Player.h"

#include <utility>

namespace ZUNDRA_KIT {

void Player::SetCards(SharedCardList cards) {
    distributedCards = cards ? std::move(cards) : NewCardList();
    OnCardsSet();
}

void Player::PlayCards(const RoundList& previousRounds, const RoundRef& currentRound, CardsCallback done) {
    engine::Handle<Player> self(this);
    GetPlayingCards(previousRounds, currentRound, [self, done = std::move(done)](const CardList& chosen) {
        if (!self) return;
        self->OnCardsPlayed(chosen, [chosen, done] {
            if (done) done(chosen);
        });
    });
}

void Player::OnCardsPlayed(const CardList&, std::function<void()> finish) {
    if (finish) finish();
}

}  // namespace ZUNDRA_KIT

#pragma once
// A seat at the table: its index, its kind, its hand (a list object kept, not copied) and its hand on screen.
// A derived seat decides which cards to play; the base runs the turn through the callbacks.

#include <functional>

#include "cardgame/kit/CardPoolBase.h"
#include "cardgame/kit/ICard.h"
#include "cardgame/kit/RoundData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace ZUNDRA_KIT {

class Player : public engine::Behaviour {
public:
    using CardsCallback = std::function<void(const CardList& cards)>;

    /// Keeps `cards` as the seat's hand, then OnCardsSet.
    void SetCards(SharedCardList cards);
    const SharedCardList& GetCards() const { return distributedCards; }

    /// The seat's turn: it chooses (GetPlayingCards), shows the play (OnCardsPlayed), then `done` gets the cards.
    void PlayCards(const RoundList& previousRounds, const RoundRef& currentRound, CardsCallback done);

    /// Base: calls `finish` at once.
    virtual void OnCardsPlayed(const CardList& cards, std::function<void()> finish);
    virtual void OnCardsSet() = 0;
    virtual void GetPlayingCards(const RoundList& previousRounds, const RoundRef& currentRound,
                                 CardsCallback chosen) = 0;

    int indexInPlayerPool = 0;
    PlayerType playerType = PlayerType::AI;
    engine::Handle<CardPoolBase> cardPool;
    SharedCardList distributedCards = NewCardList();

protected:
    Player() = default;
    Player(const Player&) = default;
};

using PlayerList = std::vector<engine::Handle<Player>>;

}  // namespace ZUNDRA_KIT

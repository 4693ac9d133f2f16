#pragma once
// The table's deck: one card list, position 0 the top, from which the deal takes its cards.

#include "cardgame/kit/ICard.h"
#include "engine/core/Behaviour.h"

namespace ZUNDRA_KIT {

class Deck : public engine::Behaviour {
public:
    /// Replaces the list with a freshly built one.
    void Init();
    /// The current list itself: the match, the deal and the saved match all work on this object.
    const SharedCardList& Cards() const { return cards; }
    /// Exchanges two positions; a position outside the list throws std::out_of_range.
    void Swap(int i1, int i2);

    /// Makes and returns a new card list.
    virtual SharedCardList Build() = 0;
    /// Every card changes place with a strictly earlier one (a single cycle).
    virtual void ShuffleCards();

    SharedCardList cards = NewCardList();

protected:
    Deck() = default;
    Deck(const Deck&) = default;
};

}  // namespace ZUNDRA_KIT

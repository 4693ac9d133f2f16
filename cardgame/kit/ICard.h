#pragma once
// The card as the kit holds it: a suit and a value. Hands, tricks, the deck and the saved match share card
// objects, so a card is always held by shared pointer and a list of cards can itself be shared.

#include <memory>
#include <vector>

#include "cardgame/kit/CardType.h"

namespace ZUNDRA_KIT {

class ICard {
public:
    virtual ~ICard() = default;
    virtual CardType GetCardType() const = 0;
    virtual void SetCardType(CardType type) = 0;
    virtual int GetValue() const = 0;
    virtual void SetValue(int value) = 0;
};

using CardRef = std::shared_ptr<ICard>;
using CardList = std::vector<CardRef>;
/// A list object several holders keep (the deck's list, a seat's hand), changed in place.
using SharedCardList = std::shared_ptr<CardList>;

inline SharedCardList NewCardList(CardList cards = {}) {
    return std::make_shared<CardList>(std::move(cards));
}

}  // namespace ZUNDRA_KIT

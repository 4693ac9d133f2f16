#pragma once
// A card of the offline game: suit, value 7..14 (11 jack .. 14 ace), its points and whether it was played as a
// trump. A card of suit NONE with value 0 is the placeholder of a seat that sits a trick out.

#include <memory>

#include "cardgame/kit/ICard.h"

namespace Korvel {

class KorvelCard final : public ZUNDRA_KIT::ICard {
public:
    /// All fields zero, not played as trump.
    KorvelCard() = default;
    KorvelCard(ZUNDRA_KIT::CardType cardType, int value, int cardPoint)
        : CardType(cardType), Value(value), CardPoint(cardPoint) {}

    ZUNDRA_KIT::CardType GetCardType() const override { return CardType; }
    void SetCardType(ZUNDRA_KIT::CardType type) override { CardType = type; }
    int GetValue() const override { return Value; }
    void SetValue(int value) override { Value = value; }

    ZUNDRA_KIT::CardType CardType = ZUNDRA_KIT::CardType::CLUB;
    int Value = 0;
    int CardPoint = 0;
    bool playedAsTrump = false;
};

using KorvelCardRef = std::shared_ptr<KorvelCard>;

/// The card's points when it is a KorvelCard, else 0.
inline int PointsOf(const ZUNDRA_KIT::ICard& card) {
    auto* korvel = dynamic_cast<const KorvelCard*>(&card);
    return korvel ? korvel->CardPoint : 0;
}

}  // namespace Korvel

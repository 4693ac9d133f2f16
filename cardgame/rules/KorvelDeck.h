#pragma once
// The offline game's deck of 32 cards. The first deal of an installation comes in one of three fixed orders;
// once "isPlayedSpecialMatch" exists the deck is built sorted and shuffled by strip cuts before each deal.
//
// The card views are made by the scene's card builder (`CardBuilder::instance`) while one lives, or by
// `buildCardViews` when that is set (tests). Without either the deck is built as data only.

#include <array>
#include <functional>

#include "cardgame/kit/Deck.h"
#include "cardgame/rules/KorvelCard.h"

namespace Korvel {

class KorvelDeck final : public ZUNDRA_KIT::Deck {
public:
    using CardViewBuilder = std::function<void(const ZUNDRA_KIT::CardList& cards, std::function<void()> done)>;
    static inline CardViewBuilder buildCardViews;

    /// Points by value minus 7: seven .. ace.
    static constexpr std::array<int, 8> points{0, 0, 2, 1, 3, 0, 0, 1};
    static int PointsOfValue(int value) { return value >= 7 && value <= 14 ? points[value - 7] : 0; }

    enum class FixedOrder { CustomSetofCardsOne = 0, CustomSetofCardsTwo = 1, CustomSetofCardsThree = 2 };
    /// 32 new cards in one of the orders of the very first deal, top first.
    static ZUNDRA_KIT::SharedCardList MakeFixedOrder(FixedOrder order);
    /// 32 new cards: clubs, diamonds, hearts, spades, each 7 to ace.
    static ZUNDRA_KIT::SharedCardList MakeSortedDeck();

    ZUNDRA_KIT::SharedCardList Build() override;
    /// Five strip cuts of nine cards to the top.
    void ShuffleCards() override;
};

}  // namespace Korvel

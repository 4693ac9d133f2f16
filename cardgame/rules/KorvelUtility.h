#pragma once
// The offline card rules: card strength, the trick winner and its points, hand summaries, the cuts of the deal,
// the hand sorts and suit grouping of the seats, card code strings and random texts.

#include <string>

#include "cardgame/kit/ICard.h"
#include "cardgame/kit/RoundData.h"
#include "cardgame/rules/KVCardType.h"
#include "cardgame/rules/KVData.h"

namespace Korvel {

class KorvelUtility {
public:
    /// True when `a` beats `b` within a suit: more points, or equal points and a higher value.
    static bool IsStronger(const ZUNDRA_KIT::ICard& a, const ZUNDRA_KIT::ICard& b);

    /// The trick's winning seat. A leading placeholder (suit NONE) is removed from the trick and the next entry
    /// leads. A trump-suit card counts as a trump only when it was played as one. An empty trick gives -1.
    static int GetMaxCardHolderIndexWRtoTrump(ZUNDRA_KIT::RoundData& trick, KVCardType trump);
    /// Sum of the points of each entry's first card.
    static int GetTotalPoints(const ZUNDRA_KIT::RoundData& trick);
    /// Index of the strongest card not of `leaveOut` (NONE considers every card); the earlier card wins a tie;
    /// 0 when there is none.
    static int GetMaxCardIndex(const ZUNDRA_KIT::CardList& cards, ZUNDRA_KIT::CardType leaveOut);
    static bool HasTrumpWithPoint(const ZUNDRA_KIT::CardList& hand, KVCardType suit);
    /// Points and jacks of the hand (cards that are not KorvelCards count for nothing).
    static KVData CalculateData(const ZUNDRA_KIT::CardList& hand);

    /// `stripCount` strip cuts in place: a strip of `stripSize` cards (n / 2 - 1 when there are fewer cards than
    /// that) from a random start moves to the top.
    static void ShuffleCards(ZUNDRA_KIT::CardList& cards, int stripCount, int stripSize);
    /// The bottom half (n / 2 cards) moves, in order, to the top.
    static void CutDeckInHalf(ZUNDRA_KIT::CardList& cards);
    /// Descending by "VALUE" or "POINT", equal keys keeping their order; another key gives only the first card.
    static ZUNDRA_KIT::CardList QuickSort(const ZUNDRA_KIT::CardList& cards, const std::string& key);
    /// Appends each card to the list of its suit (placeholders go nowhere), then AddCardList.
    static ZUNDRA_KIT::CardList ArrangeCards(const ZUNDRA_KIT::CardList& hand, ZUNDRA_KIT::CardList& clubs,
                                             ZUNDRA_KIT::CardList& diamonds, ZUNDRA_KIT::CardList& hearts,
                                             ZUNDRA_KIT::CardList& spades);
    /// Spades, diamonds, clubs, hearts.
    static ZUNDRA_KIT::CardList AddCardList(const ZUNDRA_KIT::CardList& clubs, const ZUNDRA_KIT::CardList& diamonds,
                                            const ZUNDRA_KIT::CardList& hearts, const ZUNDRA_KIT::CardList& spades);
    /// Suit letter and rank code per card, run together: "Sj", "H10", "Ca".
    static std::string GenerateCardString(const ZUNDRA_KIT::CardList& cards);
    /// `length` characters drawn from A..Z and 0..9.
    static std::string GenerateRandomChar(int length);

    static float Norm(float value, float min, float max) { return (value - min) / (max - min); }
    static float Lerp(float norm, float min, float max) { return min + (max - min) * norm; }
    static float Map(float value, int sourceMin, float sourceMax, float destMin, float destMax) {
        return destMin + (value - sourceMin) / (sourceMax - sourceMin) * (destMax - destMin);
    }
    /// True when every card is a placeholder (and for an empty list).
    static bool AreAllFourCardsTrump(const ZUNDRA_KIT::CardList& cards);
    static ZUNDRA_KIT::CardType GetNotSafeCardType(const ZUNDRA_KIT::CardList&) { return ZUNDRA_KIT::CardType::NONE; }
};

}  // namespace Korvel

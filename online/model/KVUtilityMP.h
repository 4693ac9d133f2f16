#pragma once
// Hand order of the online table: a stable sort by value or points, and the grouping by suit.

#include <string>

#include "online/model/KVCardMP.h"

namespace KorvelMP {

class KVUtilityMP {
public:
    static int GetPointForCard(int val) { return KVCardMP::GetPointForCard(val); }
    /// A new list sorted by "VALUE" or "POINT", highest first; cards of equal keys keep their order.
    static CardList QuickSort(const CardList& cards, const std::string& sortBy);
    /// Appends each card to its suit's list (other suits are left out) and returns AddCardList of the four.
    static CardList ArrangeCards(const CardList& cards, CardList& clubList, CardList& diamondList, CardList& heartList,
                                 CardList& spadeList);
    /// Spades, diamonds, clubs, hearts, each in its list's order.
    static CardList AddCardList(const CardList& clubList, const CardList& diamondList, const CardList& heartList,
                                const CardList& spadeList);
    /// The display order of a hand: by value, then by points, then grouped by suit.
    static CardList HandOrder(const CardList& cards);
    static bool HasInternetConnection();
};

}  // namespace KorvelMP

/*
 * Puts a hand into display order and groups it by suit. HandOrder sorts by value, then by points,
 * and hands the result to ArrangeCards, whose suit lists AddCardList joins. Each step keeps the
 * order the one before it made, so the order of the two sorts matters: the later key ranks first
 * and the earlier one only breaks ties.
 */
#include "online/model/KVUtilityMP.h"

#include "platform/device/Device.h"

namespace KorvelMP {

namespace {

int KeyOf(const KVCardMP& card, bool byPoint) {
    return byPoint ? card.CardPoint : card.Value;
}

// The pivot is the first card; strictly greater keys go before it, every other card after it, each side keeping
// the walking order, which makes the sort stable. Absent cards sort as keys of 0.
void SortInto(const CardList& cards, bool byPoint, CardList& out) {
    // Each call takes the pivot out, so both sides are shorter than the input and the recursion
    // ends here.
    if (cards.empty()) return;
    const CardRef& pivot = cards.front();
    const int key = pivot ? KeyOf(*pivot, byPoint) : 0;
    CardList higher, lower;
    for (std::size_t i = 1; i < cards.size(); ++i) {
        const int other = cards[i] ? KeyOf(*cards[i], byPoint) : 0;
        (other > key ? higher : lower).push_back(cards[i]);
    }
    SortInto(higher, byPoint, out);
    out.push_back(pivot);
    SortInto(lower, byPoint, out);
}

}  // namespace

CardList KVUtilityMP::QuickSort(const CardList& cards, const std::string& sortBy) {
    CardList sorted;
    sorted.reserve(cards.size());
    // Any text other than "POINT" sorts by value; there is no error for an unknown key.
    SortInto(cards, sortBy == "POINT", sorted);
    return sorted;
}

CardList KVUtilityMP::ArrangeCards(const CardList& cards, CardList& clubList, CardList& diamondList,
                                   CardList& heartList, CardList& spadeList) {
    for (const auto& card : cards) {
        // The sort keeps absent cards but they are dropped here, so the result can be shorter than
        // the input.
        if (!card) continue;
        switch (card->CardType) {
            case KVCardType::CLUB:
                clubList.push_back(card);
                break;
            case KVCardType::DIAMOND:
                diamondList.push_back(card);
                break;
            case KVCardType::HEART:
                heartList.push_back(card);
                break;
            case KVCardType::SPADE:
                spadeList.push_back(card);
                break;
            default:
                break;
        }
    }
    // The four lists are not cleared first: cards already in them come back in the result too.
    return AddCardList(clubList, diamondList, heartList, spadeList);
}

CardList KVUtilityMP::AddCardList(const CardList& clubList, const CardList& diamondList, const CardList& heartList,
                                  const CardList& spadeList) {
    CardList all;
    all.reserve(clubList.size() + diamondList.size() + heartList.size() + spadeList.size());
    // This order alternates black and red suits.
    for (const CardList* list : {&spadeList, &diamondList, &clubList, &heartList})
        all.insert(all.end(), list->begin(), list->end());
    return all;
}

CardList KVUtilityMP::HandOrder(const CardList& cards) {
    CardList clubs, diamonds, hearts, spades;
    // Values 7, 12, 9 with points 0, 0, 2 become 12, 9, 7 by value and then 9, 12, 7 by points.
    return ArrangeCards(QuickSort(QuickSort(cards, "VALUE"), "POINT"), clubs, diamonds, hearts, spades);
}

bool KVUtilityMP::HasInternetConnection() {
    return platform::Device::IsNetworkAvailable();
}

}  // namespace KorvelMP

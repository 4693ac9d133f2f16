/*
 * Holds the card rules as stateless functions on cards, lists and tricks. IsStronger is the one
 * ordering by strength: the trick winner and the strongest-card search both rest on it, and it
 * compares points before value. Sorting uses its own single key instead. Some functions change
 * what they are given: the winner search can remove a placeholder from the trick, the cuts reorder
 * the deck in place, and the suit grouping appends to the caller's lists.
 */
#include "cardgame/rules/KorvelUtility.h"

#include <algorithm>
#include <iterator>

#include "app/util/GameRandom.h"
#include "cardgame/rules/KorvelCard.h"

namespace Korvel {

using ZUNDRA_KIT::CardList;
using ZUNDRA_KIT::CardType;
using ZUNDRA_KIT::ICard;

// The order is strict, so neither of two cards with equal points and value beats the other. A card
// of 3 points and value 11 beats one of 1 point and value 14, because value counts only between
// equal points.
bool KorvelUtility::IsStronger(const ICard& a, const ICard& b) {
    const int pa = PointsOf(a), pb = PointsOf(b);
    return pa > pb || (pa == pb && a.GetValue() > b.GetValue());
}

// Walks the entries in play order and keeps the best card so far. Cards of another suit than that
// card are passed over, unless one takes the lead as the first trump.
int KorvelUtility::GetMaxCardHolderIndexWRtoTrump(ZUNDRA_KIT::RoundData& trick, KVCardType trump) {
    auto& entries = trick.playedCards;
    auto firstCard = [](const CardList& cards) -> const ICard* {
        return cards.empty() || !cards.front() ? nullptr : cards.front().get();
    };
    auto lead = entries.begin();
    while (lead != entries.end() && !firstCard(lead->second)) ++lead;
    if (lead == entries.end()) return -1;
    if (firstCard(lead->second)->GetCardType() == CardType::NONE) {
        // A seat sitting the trick out put a placeholder first: the next seat leads.
        entries.erase(lead);
        // The erase may invalidate iterators, so the search for the leading card starts over.
        lead = entries.begin();
        while (lead != entries.end() && !firstCard(lead->second)) ++lead;
        if (lead == entries.end()) return -1;
    }
    const ICard* best = firstCard(lead->second);
    const int leadSuit = static_cast<int>(best->GetCardType());
    int winner = lead->first;
    bool trumpPlayed = false;
    for (const auto& [seat, cards] : entries) {
        const ICard* card = firstCard(cards);
        if (!card) continue;
        const int suit = static_cast<int>(card->GetCardType());
        const auto* korvel = dynamic_cast<const KorvelCard*>(card);
        // The first trump takes the lead whatever its strength, provided it was played as one;
        // from then on `best` has the trump suit and later trumps must beat it by strength. With
        // hearts led and spades trump, a spade 7 played as trump beats any heart, and a following
        // spade 9 is compared with that 7. When trump itself was led, the plain comparison is
        // enough.
        if (trump != KVCardType::NONE && suit != leadSuit && suit == static_cast<int>(trump) && !trumpPlayed &&
            korvel && korvel->playedAsTrump) {
            best = card;
            winner = seat;
            trumpPlayed = true;
            continue;
        }
        if (card->GetCardType() != best->GetCardType()) continue;
        if (IsStronger(*card, *best)) {
            best = card;
            winner = seat;
        }
    }
    return winner;
}

int KorvelUtility::GetTotalPoints(const ZUNDRA_KIT::RoundData& trick) {
    int total = 0;
    for (const auto& [seat, cards] : trick.playedCards)
        if (!cards.empty() && cards.front()) total += PointsOf(*cards.front());
    return total;
}

int KorvelUtility::GetMaxCardIndex(const CardList& cards, CardType leaveOut) {
    int chosen = -1;
    for (int i = 0; i < static_cast<int>(cards.size()); ++i) {
        if (!cards[i]) continue;
        if (leaveOut != CardType::NONE && cards[i]->GetCardType() == leaveOut) continue;
        // Only a strictly stronger card replaces the choice, which is what lets the earlier one
        // win a tie.
        if (chosen < 0 || IsStronger(*cards[i], *cards[chosen])) chosen = i;
    }
    // 0 is also the answer for an empty list, so check that the list has cards before using the
    // result as an index.
    return chosen < 0 ? 0 : chosen;
}

bool KorvelUtility::HasTrumpWithPoint(const CardList& hand, KVCardType suit) {
    return std::any_of(hand.begin(), hand.end(), [suit](const ZUNDRA_KIT::CardRef& card) {
        // The two enums are compared by number, so their suits must stay numbered alike.
        return card && static_cast<int>(card->GetCardType()) == static_cast<int>(suit) && PointsOf(*card) > 0;
    });
}

KVData KorvelUtility::CalculateData(const CardList& hand) {
    KVData data;
    for (const auto& card : hand) {
        // The cast of a null card gives null too, so this one test skips both empty entries and
        // other card classes.
        auto* korvel = dynamic_cast<const KorvelCard*>(card.get());
        if (!korvel) continue;
        data.totalPoints += korvel->CardPoint;
        if (korvel->Value == 11) ++data.jackCount;
    }
    return data;
}

void KorvelUtility::ShuffleCards(CardList& cards, int stripCount, int stripSize) {
    const int n = static_cast<int>(cards.size());
    // With 8 cards and a strip size of 10 the strip is 8 / 2 - 1 = 3 cards. With 3 cards it would
    // be 0, and a deck of exactly `stripSize` cards would move as a whole, so both are left
    // unchanged.
    const int size = n < stripSize ? n / 2 - 1 : stripSize;
    if (size <= 0 || size >= n) return;
    for (int k = 0; k < stripCount; ++k) {
        const int start = GameRandom::Range(0, n - size);
        // Copied out first because the erase destroys these places. For 8 cards numbered 0 to 7, a
        // strip of 3 from start 4 gives 4 5 6 0 1 2 3 7.
        CardList strip(cards.begin() + start, cards.begin() + start + size);
        cards.erase(cards.begin() + start, cards.begin() + start + size);
        cards.insert(cards.begin(), strip.begin(), strip.end());
    }
}

void KorvelUtility::CutDeckInHalf(CardList& cards) {
    const std::size_t half = cards.size() / 2;
    // An odd card stays with the lower part: A B C D E has a half of 2 and becomes D E A B C.
    std::rotate(cards.begin(), cards.end() - static_cast<std::ptrdiff_t>(half), cards.end());
}

// The first card is the pivot and must not be null when other cards follow; later nulls are
// dropped. Equal keys go to `rest`, behind the pivot, which keeps their order: values 9, 11, 9, 14
// split into 11, 14 and 9, and join as 14, 11, 9, 9. Each call sets its pivot aside, so the lists
// shrink until they are empty.
CardList KorvelUtility::QuickSort(const CardList& cards, const std::string& key) {
    if (cards.empty()) return cards;
    const bool byValue = key == "VALUE", byPoint = key == "POINT";
    auto keyOf = [byValue](const ICard& card) { return byValue ? card.GetValue() : PointsOf(card); };
    const auto& pivot = cards.front();
    CardList higher, rest;
    if (byValue || byPoint) {
        for (std::size_t i = 1; i < cards.size(); ++i) {
            if (!cards[i]) continue;
            (keyOf(*cards[i]) > keyOf(*pivot) ? higher : rest).push_back(cards[i]);
        }
    }
    CardList sorted = QuickSort(higher, key);
    sorted.push_back(pivot);
    CardList tail = QuickSort(rest, key);
    sorted.insert(sorted.end(), tail.begin(), tail.end());
    return sorted;
}

// The four lists are not cleared first, so cards already in them also turn up in the result.
CardList KorvelUtility::ArrangeCards(const CardList& hand, CardList& clubs, CardList& diamonds, CardList& hearts,
                                     CardList& spades) {
    for (const auto& card : hand) {
        if (!card) continue;
        switch (card->GetCardType()) {
            case CardType::CLUB:
                clubs.push_back(card);
                break;
            case CardType::DIAMOND:
                diamonds.push_back(card);
                break;
            case CardType::HEART:
                hearts.push_back(card);
                break;
            case CardType::SPADE:
                spades.push_back(card);
                break;
            case CardType::NONE:
                break;
        }
    }
    return AddCardList(clubs, diamonds, hearts, spades);
}

CardList KorvelUtility::AddCardList(const CardList& clubs, const CardList& diamonds, const CardList& hearts,
                                    const CardList& spades) {
    CardList all;
    all.reserve(clubs.size() + diamonds.size() + hearts.size() + spades.size());
    // This order alternates black and red suits, and differs from the order of the parameters.
    for (const CardList* part : {&spades, &diamonds, &clubs, &hearts})
        all.insert(all.end(), part->begin(), part->end());
    return all;
}

std::string KorvelUtility::GenerateCardString(const CardList& cards) {
    std::string text;
    for (const auto& card : cards) {
        if (!card) continue;
        switch (card->GetCardType()) {
            case CardType::CLUB:
                text += 'C';
                break;
            case CardType::DIAMOND:
                text += 'D';
                break;
            case CardType::HEART:
                text += 'H';
                break;
            case CardType::SPADE:
                text += 'S';
                break;
            case CardType::NONE:
                break;
        }
        // A value outside 7 to 14 adds no rank code, so a placeholder with value 0 leaves no trace
        // in the text.
        switch (card->GetValue()) {
            case 14:
                text += 'a';
                break;
            case 13:
                text += 'k';
                break;
            case 12:
                text += 'q';
                break;
            case 11:
                text += 'j';
                break;
            case 10:
                text += "10";
                break;
            case 9:
                text += '9';
                break;
            case 8:
                text += '8';
                break;
            case 7:
                text += '7';
                break;
            default:
                break;
        }
    }
    return text;
}

std::string KorvelUtility::GenerateRandomChar(int length) {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string text;
    // sizeof counts the closing zero of the literal, so one is taken off to leave the 36 usable
    // characters.
    for (int i = 0; i < length; ++i) text += kChars[GameRandom::Range(0, static_cast<int>(sizeof(kChars) - 1))];
    return text;
}

// Tests for the suit NONE, not for a trump suit, and a null entry passes as well. The list may
// have any length.
bool KorvelUtility::AreAllFourCardsTrump(const CardList& cards) {
    return std::all_of(cards.begin(), cards.end(),
                       [](const ZUNDRA_KIT::CardRef& c) { return !c || c->GetCardType() == CardType::NONE; });
}

}  // namespace Korvel

#pragma once
// The online table's card: suit, value and points. Shared by reference; a placeholder is suit NONE, value 0.

#include <memory>
#include <vector>

#include "cardgame/rules/KVCardType.h"

namespace KorvelMP {

using Korvel::KVCardType;

class KVCardMP {
public:
    /// Every field zero: suit value 0 (CLUB), value 0, no points.
    KVCardMP() = default;
    KVCardMP(int value, KVCardType suit) : CardType(suit), Value(value), CardPoint(GetPointForCard(value)) {}

    /// 9 gives 2, 10 gives 1, jack 3, ace 1; every other value 0.
    static int GetPointForCard(int val);

    KVCardType CardType = static_cast<KVCardType>(0);
    /// 7..14 (jack 11 .. ace 14); 0 for a placeholder.
    int Value = 0;
    int CardPoint = 0;
    bool playedAsTrump = false;
};

using CardRef = std::shared_ptr<KVCardMP>;
using CardList = std::vector<CardRef>;

inline CardRef MakeCard(int value, KVCardType suit) {
    return std::make_shared<KVCardMP>(value, suit);
}

}  // namespace KorvelMP

#pragma once
// The rules' suits: the kit's suits plus SEVENTH, a trump taken from the bidder's seventh card.

namespace Korvel {

enum class KVCardType { NONE = -1, CLUB = 0, DIAMOND = 1, HEART = 2, SPADE = 3, SEVENTH = 4 };

/// "CLUB" .. "SPADE", "SEVENTH" or "NONE".
const char* KVCardTypeName(KVCardType type);

}  // namespace Korvel

#pragma once
// The kit's suits, seat kinds and hand shapes.

namespace ZUNDRA_KIT {

enum class CardType { NONE = -1, CLUB = 0, DIAMOND = 1, HEART = 2, SPADE = 3 };

enum class PlayerType { AI = 0, CLIENT = 1 };

enum class PoolStyle { STRAIGHT = 0, ROUNDED = 1 };

/// "CLUB", "DIAMOND", "HEART", "SPADE" or "NONE".
const char* CardTypeName(CardType type);

}  // namespace ZUNDRA_KIT

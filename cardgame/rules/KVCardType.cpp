/*
 * Names a rules suit; SEVENTH is handled here, and the cast for the others relies on equal enum
 * numbers.
 */
#include "cardgame/rules/KVCardType.h"

#include "cardgame/kit/CardType.h"

namespace Korvel {

const char* KVCardTypeName(KVCardType type) {
    if (type == KVCardType::SEVENTH) return "SEVENTH";
    return ZUNDRA_KIT::CardTypeName(static_cast<ZUNDRA_KIT::CardType>(type));
}

}  // namespace Korvel

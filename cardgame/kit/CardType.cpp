/*
 * Maps a suit to its constant name; NONE and values outside the enum both reach the final return
 * and give "NONE".
 */
#include "cardgame/kit/CardType.h"

namespace ZUNDRA_KIT {

const char* CardTypeName(CardType type) {
    switch (type) {
        case CardType::CLUB:
            return "CLUB";
        case CardType::DIAMOND:
            return "DIAMOND";
        case CardType::HEART:
            return "HEART";
        case CardType::SPADE:
            return "SPADE";
        case CardType::NONE:
            break;
    }
    return "NONE";
}

}  // namespace ZUNDRA_KIT

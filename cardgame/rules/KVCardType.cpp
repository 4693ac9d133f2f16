#include "cardgame/rules/KVCardType.h"

namespace Korvel {

const char* KVCardTypeName(KVCardType type) {
    switch (type) {
        case KVCardType::CLUB: return "CLUB";
        case KVCardType::DIAMOND: return "DIAMOND";
        case KVCardType::HEART: return "HEART";
        case KVCardType::SPADE: return "SPADE";
        case KVCardType::SEVENTH: return "SEVENTH";
        case KVCardType::NONE: break;
    }
    return "NONE";
}

}  // namespace Korvel

/*
 * Scores a card by value alone, whatever its suit, so the values 7 to 14 total 7.
 */
#include "online/model/KVCardMP.h"

namespace KorvelMP {

int KVCardMP::GetPointForCard(int val) {
    switch (val) {
        case 9:
            return 2;
        case 10:
        case 14:
            return 1;
        case 11:
            return 3;
        default:
            return 0;
    }
}

}  // namespace KorvelMP

#pragma once
// The lucky round's arranged deal: the client (seat 0) bids and is dealt a hand that can make the bid.
// A pure function of the deck's order and the random source, so a seed gives the same deal every time.

#include <random>

#include "cardgame/kit/ICard.h"
#include "cardgame/rules/KVCardType.h"

namespace Korvel {

struct LuckyRoundDeal {
    ZUNDRA_KIT::CardList client, partner, right, left;
    int bid = 0;
    KVCardType trump = KVCardType::NONE;
    int clientTeamPoints = 5;  // the opponents always start at 5
    bool doubled = false;
    bool singleHand = false;
};

/// Deals the 32 cards of `deck` (in its current order) into the four hands of the lucky round.
LuckyRoundDeal ArrangeLuckyRound(const ZUNDRA_KIT::CardList& deck, std::mt19937& random);

}  // namespace Korvel

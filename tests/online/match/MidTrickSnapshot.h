#pragma once
// A reconnection snapshot of a deal in its fourth trick at the table of the scripted seats ("p1" at global seat 0,
// "bot-1" to "bot-3" after it): the device holds five cards and is to play, the two seats before it in the trick
// have played clubs, hearts are trump and revealed, "bot-1" won the bid at 20 and its partner "bot-3" holds the pair.

#include <memory>
#include <string>

#include "gameserver/messages/ReconnectSnapshot.h"

namespace korvel::test {

inline std::shared_ptr<mg::common::SKorvelReconnectMg> MidTrickSnapshot() {
    auto snapshot = std::make_shared<mg::common::SKorvelReconnectMg>("korvel", "room-1");
    snapshot->winnerBidPid = "bot-1";
    snapshot->winnerBidAmt = "20";
    snapshot->dealerPID = "bot-3";
    snapshot->playerCardDeck = {{"HEART", 7}, {"SPADE", 11}, {"HEART", 14}, {"CLUB", 9}, {"DIAMOND", 10}};
    snapshot->cardsOnTable = {{"CLUB", 8}, {"CLUB", 13}};
    snapshot->playedCardPIDs = {"bot-2", "bot-3"};
    snapshot->cardCountInHand = {5, 5, 4, 4};
    snapshot->playerTurnPid = "p1";
    snapshot->trumpCardType = "HEART";
    snapshot->isTrumpRevealed = true;
    snapshot->northTeamScore = 2;
    snapshot->southTeamScore = -1;
    snapshot->marriageCarrierPID = "bot-3";
    return snapshot;
}

}  // namespace korvel::test

/*
 * Extends the general reconnect message with the state of a hand in progress: bids, cards, turn,
 * trump, scores and players. The constructors hand this class's own ClassInfo to the parent, and
 * Visit names the members for both writing and reading. A member added to the class but not to
 * Visit would not travel.
 */
#pragma once
// The table snapshot the server sends after a reconnection. `winnerBidAmt` travels as decimal text and
// `sounthTeamPoints` is spelled as the server spells it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gameserver/messages/Records.h"
#include "gameserver/messages/ServerMessages.h"

namespace mg::common {

class SKorvelReconnectMg : public SReconnectMg {
public:
    // The set registers the class under this name, so it must equal the `type` text of the frame.
    static constexpr const char* kType = "SKorvelReconnectMg";
    using Parent = SReconnectMg;

    SKorvelReconnectMg() : SReconnectMg(ClassOf<SKorvelReconnectMg>(), std::nullopt, "") {}
    SKorvelReconnectMg(std::optional<std::string> game, std::string room)
        : SReconnectMg(ClassOf<SKorvelReconnectMg>(), std::move(game), std::move(room)) {}
    // Needed so that ToTree sees this class; an inherited ToJson would work on a parent type and
    // leave the snapshot out.
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string winnerBidPid;
    std::string winnerBidAmt;
    std::vector<ICard> cardsOnTable;
    std::string dealerPID;
    std::string winnerPID;
    std::vector<std::string> playedCardPIDs;
    std::vector<std::int32_t> cardCountInHand;
    std::vector<ICard> playerCardDeck;
    std::string playerTurnPid;
    std::string trumpCardType;
    bool isTrumpRevealed = false;
    std::int32_t sounthTeamPoints = 0;
    std::int32_t northTeamPoints = 0;
    std::int32_t northTeamScore = 0;
    std::int32_t southTeamScore = 0;
    std::int32_t challengeType = 0;
    std::string marriageCarrierPID;
    std::vector<PlayerInfo> playerInfos;
    bool isSeventhCardTrump = false;
    // Having no value is different from a card with an empty cardType and value 0.
    std::optional<ICard> seventhCard;

    template <class V>
    void Visit(V& v) {
        // The parent is visited in two halves so that the snapshot sits between its fields and its
        // properties. The calls below set the wire order, so moving one changes the JSON written.
        SReconnectMg::VisitFields(v);
        v("winnerBidPid", winnerBidPid);
        v("winnerBidAmt", winnerBidAmt);
        v("cardsOnTable", cardsOnTable);
        v("dealerPID", dealerPID);
        v("winnerPID", winnerPID);
        v("playedCardPIDs", playedCardPIDs);
        v("cardCountInHand", cardCountInHand);
        v("playerCardDeck", playerCardDeck);
        v("playerTurnPid", playerTurnPid);
        v("trumpCardType", trumpCardType);
        v("isTrumpRevealed", isTrumpRevealed);
        v("sounthTeamPoints", sounthTeamPoints);
        v("northTeamPoints", northTeamPoints);
        v("northTeamScore", northTeamScore);
        v("southTeamScore", southTeamScore);
        v("challengeType", challengeType);
        v("marriageCarrierPID", marriageCarrierPID);
        v("playerInfos", playerInfos);
        v("isSeventhCardTrump", isSeventhCardTrump);
        v("seventhCard", seventhCard);
        SReconnectMg::VisitProperties(v);
    }
};

}  // namespace mg::common

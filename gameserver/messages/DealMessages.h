/*
 * Holds what the server reports while cards are dealt, bid for, played and scored, one class for
 * each kind of event. The constructors set only the class identity, game and room; the payload
 * stays at its initialisers until a visitor or a caller writes to the public members. Visit ties
 * each member to its wire key and, where a secondKey is given, to another name the value may
 * arrive under. Several classes use the same key with different roles, so a key has meaning only
 * together with its message type. Nothing here checks values or compares fields with one another,
 * so handlers have to do that.
 */
#pragma once
// Server messages of a running deal. Each is read by the members' own names and the second keys that the
// server's constructor parameter names give.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gameserver/messages/Message.h"
#include "gameserver/messages/Records.h"

namespace mg::common {

// Names the dealer twice, by player id and by index.
class SStartMatch : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SStartMatch";
    using Parent = ServerRoomMessage;

    // The room starts as an empty string and not as an absent value, because the server base takes
    // a plain string for it; only the game can be absent.
    SStartMatch() : ServerRoomMessage(ClassOf<SStartMatch>(), std::nullopt, "") {}
    // Takes no payload arguments, so an object built this way still has an empty dealerPid and
    // index 0. That 0 cannot be told from a real index 0, so set both before relying on them.
    SStartMatch(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SStartMatch>(), std::move(game), std::move(room)) {}
    // Has to be repeated in each class: ToTree sees the static type of *this, and a version
    // inherited from a parent would leave out the dealer fields.
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string dealerPid;
    std::int32_t dealerGlobalIndex = 0;

    template <class V>
    void Visit(V& v) {
        // The base fields are visited before the payload. Leaving this call out would still
        // compile but would drop whatever the base contributes.
        ServerRoomMessage::VisitFields(v);
        v("dealerPid", dealerPid);
        // The index can arrive under either name: {"dealerIndex": 2} gives dealerGlobalIndex 2,
        // just as {"dealerGlobalIndex": 2} does.
        v("dealerGlobalIndex", dealerGlobalIndex, {.secondKey = "dealerIndex"});
    }
};

/// One wave of this client's cards.
class SCardDistribution : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SCardDistribution";
    using Parent = ServerRoomMessage;

    SCardDistribution() : ServerRoomMessage(ClassOf<SCardDistribution>(), std::nullopt, "") {}
    SCardDistribution(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SCardDistribution>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string pid;
    // Holds this wave only, so its size is not the size of the hand. A receiver that replaced the
    // hand with it would lose the cards of earlier waves.
    std::vector<ICard> cards;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("pid", pid);
        v("cards", cards);
    }
};

// Invites a bid: it says who is to act next and the least amount that will do.
class SBidWar : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SBidWar";
    using Parent = ServerRoomMessage;

    SBidWar() : ServerRoomMessage(ClassOf<SBidWar>(), std::nullopt, "") {}
    SBidWar(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SBidWar>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string pid;
    std::string nextPlayerPid;
    // A single string despite the plural name, unlike the player lists in STurnInformation, so it
    // cannot be iterated as a list of ids.
    std::string challengerPids;
    // Starts at 0, which is below the lowest bid of 16 that CBidWar describes, so 0 is best read
    // as not filled in.
    std::int32_t minimumBidValue = 0;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("pid", pid);
        v("nextPlayerPid", nextPlayerPid);
        v("challengerPids", challengerPids);
        v("minimumBidValue", minimumBidValue);
    }
};

// Reports one player's bid during the bidding. SBidWinnerAck, by contrast, reports the outcome.
class SBidSelected : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SBidSelected";
    using Parent = ServerRoomMessage;

    SBidSelected() : ServerRoomMessage(ClassOf<SBidSelected>(), std::nullopt, "") {}
    SBidSelected(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SBidSelected>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string playerPid;
    std::int32_t bidValue = 0;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("playerPid", playerPid);
        // Here bidValue is the member's own key, while in SBidWinnerAck the same word is a second
        // key for winnerBidValue.
        v("bidValue", bidValue);
    }
};

// Closes the bidding with the winner and the winning amount. Both values have an alternative key,
// so both naming styles fill the same two members.
class SBidWinnerAck : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SBidWinnerAck";
    using Parent = ServerRoomMessage;

    SBidWinnerAck() : ServerRoomMessage(ClassOf<SBidWinnerAck>(), std::nullopt, "") {}
    SBidWinnerAck(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SBidWinnerAck>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string winnerPid;
    std::int32_t winnerBidValue = 0;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("winnerPid", winnerPid, {.secondKey = "winnerPlayerPid"});
        // For example, {"winnerPlayerPid": "p3", "bidValue": 18} gives winnerPid "p3" and
        // winnerBidValue 18.
        v("winnerBidValue", winnerBidValue, {.secondKey = "bidValue"});
    }
};

// Carries two player ids, the one addressed and the winner of the bidding. They are separate
// members, so do not assume they are equal.
class SSelectTrump : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SSelectTrump";
    using Parent = ServerRoomMessage;

    SSelectTrump() : ServerRoomMessage(ClassOf<SSelectTrump>(), std::nullopt, "") {}
    SSelectTrump(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SSelectTrump>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string pid;
    std::string bidWinnerPID;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("pid", pid);
        // The key ends in capital PID, while STurnInformation spells its key bidWinnerPid. The
        // strings are part of the protocol, so making the spelling uniform would change what is
        // read.
        v("bidWinnerPID", bidWinnerPID);
    }
};

// Confirms the trump choice. The sender of the choice and the bid winner share one member here,
// since playerPid also accepts the bid winner's key.
class STrumpAck : public ServerRoomMessage {
public:
    static constexpr const char* kType = "STrumpAck";
    using Parent = ServerRoomMessage;

    STrumpAck() : ServerRoomMessage(ClassOf<STrumpAck>(), std::nullopt, "") {}
    STrumpAck(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<STrumpAck>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string trumpSelected;
    std::string playerPid;
    // This key differs from isSeventhCardTrump in STurnInformation, although both flags concern
    // the seventh card as trump; neither class accepts the other's spelling.
    bool isSeventhTrump = false;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        // For example, {"trumpCardType": "H", "bidWinnerPID": "p1"} gives trumpSelected "H" and
        // playerPid "p1".
        v("trumpSelected", trumpSelected, {.secondKey = "trumpCardType"});
        v("playerPid", playerPid, {.secondKey = "bidWinnerPID"});
        v("isSeventhTrump", isSeventhTrump);
    }
};

// Announces the trump to the table. trumpCardType is the primary key here, but only the second key
// in STrumpAck, so the type of the message decides which member receives it.
class STrumpRevealed : public ServerRoomMessage {
public:
    static constexpr const char* kType = "STrumpRevealed";
    using Parent = ServerRoomMessage;

    STrumpRevealed() : ServerRoomMessage(ClassOf<STrumpRevealed>(), std::nullopt, "") {}
    STrumpRevealed(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<STrumpRevealed>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string trumpPid;
    std::string trumpCardType;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("trumpPid", trumpPid);
        v("trumpCardType", trumpCardType);
    }
};

// Combines the marriage flag with the bid that results from it and the player who holds the
// highest bid.
class SMarriageInfo : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SMarriageInfo";
    using Parent = ServerRoomMessage;

    SMarriageInfo() : ServerRoomMessage(ClassOf<SMarriageInfo>(), std::nullopt, "") {}
    SMarriageInfo(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SMarriageInfo>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string marriagePid;
    bool hasMarriage = false;
    // An amount of 0 is also the starting value, so look at hasMarriage first and not at this
    // number alone to learn whether a marriage was declared.
    std::int32_t newBidAmt = 0;
    std::string highestBidderPid;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("marriagePid", marriagePid);
        v("hasMarriage", hasMarriage);
        v("newBidAmt", newBidAmt);
        v("highestBidderPid", highestBidderPid);
    }
};

// Has the same two members as SDeclareChallenge. Only the class identity and the accepted keys
// separate the two, so a handler has to dispatch on the type and not on the content.
class SChallengeType : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SChallengeType";
    using Parent = ServerRoomMessage;

    SChallengeType() : ServerRoomMessage(ClassOf<SChallengeType>(), std::nullopt, "") {}
    SChallengeType(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SChallengeType>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::int32_t scoring = 0;
    std::string pid;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("scoring", scoring);
        // Accepts the player only as pid; the alternative name challengePid works for
        // SDeclareChallenge alone.
        v("pid", pid);
    }
};

// Announces a challenge, with the player who made it and a scoring number.
class SDeclareChallenge : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SDeclareChallenge";
    using Parent = ServerRoomMessage;

    SDeclareChallenge() : ServerRoomMessage(ClassOf<SDeclareChallenge>(), std::nullopt, "") {}
    SDeclareChallenge(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SDeclareChallenge>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::int32_t scoring = 0;
    std::string pid;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("scoring", scoring);
        // {"scoring": 1, "challengePid": "p2"} gives pid "p2", as {"scoring": 1, "pid": "p2"}
        // does.
        v("pid", pid, {.secondKey = "challengePid"});
    }
};

// Carries just a text about the lost hand; it holds no score and no player id.
class SSingleHandLost : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SSingleHandLost";
    using Parent = ServerRoomMessage;

    SSingleHandLost() : ServerRoomMessage(ClassOf<SSingleHandLost>(), std::nullopt, "") {}
    SSingleHandLost(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SSingleHandLost>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string dismissalMsg;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        // The text may come as dismissalMsg or as the shorter msg, the same pair of keys
        // SGameDismiss uses.
        v("dismissalMsg", dismissalMsg, {.secondKey = "msg"});
    }
};

// A snapshot of the table at a turn: who plays next, what that player may do, the bid, the cards
// lying and held, and the trump state. It repeats facts that earlier messages also carry, so a
// receiver can refresh its state from this one message.
class STurnInformation : public ServerRoomMessage {
public:
    static constexpr const char* kType = "STurnInformation";
    using Parent = ServerRoomMessage;

    STurnInformation() : ServerRoomMessage(ClassOf<STurnInformation>(), std::nullopt, "") {}
    STurnInformation(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<STurnInformation>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    // Both permissions start as false, so a default-built message grants neither revealing the
    // trump nor skipping.
    bool canRevealTrump = false;
    bool canSkip = false;
    std::string nextPlayerPid;
    std::int32_t highestBid = 0;
    std::string bidWinnerPid;
    std::vector<ICard> cardsOnTable;
    // Kept apart from cardsOnTable, with no check that the two lists have equal length. Compare
    // the sizes before using one index for both.
    std::vector<std::string> playedCardPIDs;
    // Holds numbers only, without player ids, so the meaning of a position has to come from
    // elsewhere. The cards themselves are in cardsInHand.
    std::vector<std::int32_t> cardCountInHand;
    std::vector<ICard> cardsInHand;
    bool isTrumpRevealed = false;
    bool isSeventhCardTrump = false;
    // Stays without a value when there is no such card to report, so test it before use even if
    // isSeventhCardTrump is set.
    std::optional<ICard> seventhCard;

    template <class V>
    void Visit(V& v) {
        // These two flags are visited before the base fields, unlike the payload of the other
        // classes here. Keep the position if the order of keys matters to a visitor.
        v("canRevealTrump", canRevealTrump);
        v("canSkip", canSkip);
        ServerRoomMessage::VisitFields(v);
        v("nextPlayerPid", nextPlayerPid);
        v("highestBid", highestBid);
        v("bidWinnerPid", bidWinnerPid);
        v("cardsOnTable", cardsOnTable);
        v("playedCardPIDs", playedCardPIDs);
        v("cardCountInHand", cardCountInHand);
        v("cardsInHand", cardsInHand);
        v("isTrumpRevealed", isTrumpRevealed);
        v("isSeventhCardTrump", isSeventhCardTrump);
        v("seventhCard", seventhCard);
    }
};

// Tells the client whose timer to show or hide, and for how long.
class STimerMsg : public ServerRoomMessage {
public:
    static constexpr const char* kType = "STimerMsg";
    using Parent = ServerRoomMessage;

    STimerMsg() : ServerRoomMessage(ClassOf<STimerMsg>(), std::nullopt, "") {}
    STimerMsg(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<STimerMsg>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string pid;
    // Milliseconds, so 15000 stands for 15 seconds; convert before using it with an interface that
    // counts seconds.
    std::int32_t timeInMS = 0;
    // Separate from the duration: false asks for no timer even when timeInMS is above 0.
    bool showTimer = false;
    std::string challengeType;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("pid", pid);
        v("timeInMS", timeInMS);
        v("showTimer", showTimer);
        v("challengeType", challengeType);
    }
};

// Reports a card a player has put down, the server's counterpart of CTurnInformation.
class SSelectedCard : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SSelectedCard";
    using Parent = ServerRoomMessage;

    SSelectedCard() : ServerRoomMessage(ClassOf<SSelectedCard>(), std::nullopt, "") {}
    SSelectedCard(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SSelectedCard>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string playerPid;
    // Optional, so a message can arrive with a player and no card; dereferencing it unchecked
    // would be undefined behaviour.
    std::optional<ICard> selectedCard;
    bool trumpEffect = false;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("playerPid", playerPid);
        v("selectedCard", selectedCard);
        v("trumpEffect", trumpEffect);
    }
};

/// A trick's result.
class SWinnerDec : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SWinnerDec";
    using Parent = ServerRoomMessage;

    SWinnerDec() : ServerRoomMessage(ClassOf<SWinnerDec>(), std::nullopt, "") {}
    SWinnerDec(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SWinnerDec>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::optional<ICard> winningCard;
    std::string winnerPid;
    // Both scores start at 0, which is also a possible real score, so the number does not show
    // whether the server sent one.
    std::int32_t northTeamScore = 0;
    std::int32_t southTeamScore = 0;
    bool isWinnerBot = false;
    std::vector<PlayedCard> roundCards;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        // The card is accepted as winningCard or winnerCard, while the player below has only the
        // one key winnerPid.
        v("winningCard", winningCard, {.secondKey = "winnerCard"});
        v("winnerPid", winnerPid);
        // Primary and second key are the reverse of those in SGameScores: {"northTeamPoints": 7}
        // gives northTeamScore 7 here and northTeamPoints 7 there.
        v("northTeamScore", northTeamScore, {.secondKey = "northTeamPoints"});
        v("southTeamScore", southTeamScore, {.secondKey = "southTeamPoints"});
        v("isWinnerBot", isWinnerBot);
        // Pairs cards with their players through PlayedCard, so no parallel list is needed as in
        // STurnInformation.
        v("roundCards", roundCards);
    }
};

/// A deal's result: each team's game score.
class SGameScores : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SGameScores";
    using Parent = ServerRoomMessage;

    SGameScores() : ServerRoomMessage(ClassOf<SGameScores>(), std::nullopt, "") {}
    SGameScores(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SGameScores>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::int32_t northTeamPoints = 0;
    std::int32_t southTeamPoints = 0;
    std::string matchWinnerPid;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        // Either spelling fills the member: {"northTeamScore": 2, "southTeamScore": 1} gives
        // northTeamPoints 2 and southTeamPoints 1.
        v("northTeamPoints", northTeamPoints, {.secondKey = "northTeamScore"});
        v("southTeamPoints", southTeamPoints, {.secondKey = "southTeamScore"});
        v("matchWinnerPid", matchWinnerPid);
    }
};

/// The game's end: north's score in topDown, south's in leftRight.
class SFinalScore : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SFinalScore";
    using Parent = ServerRoomMessage;

    SFinalScore() : ServerRoomMessage(ClassOf<SFinalScore>(), std::nullopt, "") {}
    SFinalScore(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SFinalScore>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::int32_t topDownTeamPoints = 0;
    std::int32_t leftRightTeamPoints = 0;
    std::string winnerPid;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        // The second keys do the mapping from north and south: {"northTeamScore": 6,
        // "southTeamScore": 4} gives topDownTeamPoints 6 and leftRightTeamPoints 4. Exchanging the
        // two strings would credit each team with the other's score.
        v("topDownTeamPoints", topDownTeamPoints, {.secondKey = "northTeamScore"});
        v("leftRightTeamPoints", leftRightTeamPoints, {.secondKey = "southTeamScore"});
        v("winnerPid", winnerPid);
    }
};

// Has the same shape and keys as SSingleHandLost, so only the class identity shows that the game
// is dismissed and not just a hand lost.
class SGameDismiss : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SGameDismiss";
    using Parent = ServerRoomMessage;

    SGameDismiss() : ServerRoomMessage(ClassOf<SGameDismiss>(), std::nullopt, "") {}
    SGameDismiss(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SGameDismiss>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string dismissalMsg;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("dismissalMsg", dismissalMsg, {.secondKey = "msg"});
    }
};

// Relays a player's emote to the room; the text and sender match the payload of CEmoteMsg.
class SEmoteMsg : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SEmoteMsg";
    using Parent = ServerRoomMessage;

    SEmoteMsg() : ServerRoomMessage(ClassOf<SEmoteMsg>(), std::nullopt, "") {}
    SEmoteMsg(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SEmoteMsg>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string emoteSelected;
    // An ordinary payload field here. The server base is given no player id, so the sender is
    // known only from this member.
    std::string srcPid;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("emoteSelected", emoteSelected);
        v("srcPid", srcPid);
    }
};

// Passes on a player's avatar and frame, the same two numbers CAvatarInfo sends.
class SAvatarInfo : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SAvatarInfo";
    using Parent = ServerRoomMessage;

    SAvatarInfo() : ServerRoomMessage(ClassOf<SAvatarInfo>(), std::nullopt, "") {}
    SAvatarInfo(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SAvatarInfo>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    // The player is part of the payload here, under playerPid, whereas CAvatarInfo hands the id to
    // its base. The two messages therefore cannot be read with the same keys.
    std::string playerPid;
    // Index 0 is also the starting value, so it does not show whether a choice was received. Check
    // the range before using it to look up a picture.
    std::int32_t avatarIndex = 0;
    std::int32_t frameIndex = 0;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("playerPid", playerPid);
        v("avatarIndex", avatarIndex);
        v("frameIndex", frameIndex);
    }
};

}  // namespace mg::common

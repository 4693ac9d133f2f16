/*
 * Fills the tables that map a type name to a message class and finds them by namespace. The common
 * set is filled on the first call to CommonSet and lasts as long as the process, while the game
 * set stays empty. RegisterAllMessages fills a set owned by the caller with the same common list
 * and five more classes.
 */
#include "gameserver/messages/MessageSets.h"

#include "gameserver/messages/ClientMessages.h"
#include "gameserver/messages/DealMessages.h"
#include "gameserver/messages/ReconnectSnapshot.h"
#include "gameserver/messages/ServerMessages.h"

namespace mg::common {

namespace {

// Registers each listed class under its own kType, from left to right.
template <class... T>
void Add(MessageSet& set) {
    (set.Register<T>(T::kType), ...);
}

// A class left out of these lists is unknown to CommonSet(), and SerDe then throws for its frames.
void RegisterCommon(MessageSet& set) {
    Add<Message, ServerMessage, ServerRoomMessage, ClientMessage, ClientRoomMessage, UDPMessage>(set);
    Add<SAuthSuccess, SAuthFail, SUnSupportedClient, SPongMg, SGenericMessageReq, SKickPlayerMg, SBetAccept, SBetReject,
        SJoinRoomAckMg, SGameStartMg, SGameEndMg, SRoomLeaveMg, SPlayerInfo, SPlayerConnectionIssue, SPlayerReconnected,
        SBGFGEvent, SReconnectMg, SRematchRequestMg, SRejectRematch>(set);
    Add<SStartMatch, SCardDistribution, SBidWar, SBidSelected, SBidWinnerAck, SSelectTrump, STrumpAck, STrumpRevealed,
        SMarriageInfo, SChallengeType, SDeclareChallenge, SSingleHandLost, STurnInformation, STimerMsg, SSelectedCard,
        SWinnerDec, SGameScores, SFinalScore, SGameDismiss, SEmoteMsg, SAvatarInfo>(set);
    Add<SKorvelReconnectMg>(set);
    Add<CJoinRoomMg, CRejectRematch, CPingMg, CLeaveRoomMg, CGetReconnectMg, CAvatarInfo, CBidWar, CTrumpSelected,
        CTurnInformation, CTrumpReveal, CGameAck, CBGFGEvent>(set);
}

}  // namespace

const MessageSet& CommonSet() {
    // The lambda runs once, even if several threads make the first call together, so no caller
    // sees a half-filled set.
    static const MessageSet* const set = [] {
        static MessageSet s;
        RegisterCommon(s);
        return &s;
    }();
    return *set;
}

const MessageSet& GameSet() {
    static const MessageSet set;
    return set;
}

const MessageSet* SetOf(std::string_view ns) {
    if (ns == kCommonNamespace) return &CommonSet();
    if (ns == kGameNamespace) return &GameSet();
    return nullptr;
}

void RegisterAllMessages(MessageSet& set) {
    RegisterCommon(set);
    Add<SGiftMsg, CChallengeType, CEmoteMsg, CGameSkip, CGiftMsg>(set);
}

}  // namespace mg::common

/*
 * Builds the messages a client sends, each as an object that can turn itself into a JSON tree. A
 * constructor passes the class identity, game id and player id, plus the room id for room
 * messages, up to the base and keeps only the payload itself. ToJson then hands the object to
 * ToTree, and Visit pairs wire keys with members, usually bracketing them with the base's
 * VisitFields and VisitProperties. Absent text is held as an optional without a value, which is
 * distinct from an empty string. Argument order differs between classes, and since most arguments
 * share one type the compiler does not catch a swap.
 */
#pragma once
// Client messages: what the client says to the game server. Each constructor takes its arguments in the
// protocol's order. CBidWar, CTrumpSelected, CChallengeType and CTurnInformation take (pid, gameId, ...) and put
// the pid under `gameId` and the game id under `srcPid`: the server expects them so.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "gameserver/messages/Message.h"
#include "gameserver/messages/Records.h"

namespace mg::common {

using Text = std::optional<std::string>;

// ---- session messages ----

class CJoinRoomMg : public ClientMessage {
public:
    // The text matches the class name and hides any constant of that name in the base, so a class
    // copied from this one needs its own value here and its own name in both ClassOf calls.
    static constexpr const char* kType = "CJoinRoomMg";
    using Parent = ClientMessage;

    // Leaves game and player without a value and the payload at its initialisers, giving an empty
    // object that can be filled through the public members or by a visitor.
    CJoinRoomMg() : ClientMessage(ClassOf<CJoinRoomMg>(), std::nullopt, std::nullopt) {}
    // The last four arguments are all Text, in the order join spec, mode, code, rematch room,
    // while the members are declared mode, code, join spec, rematch room. Match arguments to this
    // list and not to the fields, because an exchanged pair still compiles.
    CJoinRoomMg(Text game, Text pid, std::int64_t bet, std::optional<std::map<std::string, std::string>> roomLabels,
                Text joinSpec, Text mode, Text code, Text rematchRoom)
        : ClientMessage(ClassOf<CJoinRoomMg>(), std::move(game), std::move(pid)),
          betAmt(bet),
          modeId(std::move(mode)),
          roomCode(std::move(code)),
          roomJoinSpec(std::move(joinSpec)),
          rematchRoomId(std::move(rematchRoom)),
          labels(std::move(roomLabels)) {}
    // Each class overrides this even though the body looks the same everywhere: ToTree is chosen
    // by the static type of *this. An override inherited from a parent would pass the parent's
    // type and miss the fields declared here.
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::int64_t betAmt = 0;
    Text modeId;
    Text roomCode;
    Text roomJoinSpec;
    // A room id that belongs to the payload. The base of this class takes no room, so a join
    // request can refer to an earlier room only through this field.
    Text rematchRoomId;
    // Two levels of absence: no map at all, or a map that is present with no entries.
    std::optional<std::map<std::string, std::string>> labels;

    template <class V>
    void Visit(V& v) {
        // The string is the wire key and the second argument the member, so renaming a member is
        // harmless as long as the string stays. Members are passed as non-const, which lets a
        // visitor fill them as well as read them.
        v("betAmt", betAmt);
        v("modeId", modeId);
        v("roomCode", roomCode);
        v("roomJoinSpec", roomJoinSpec);
        v("rematchRoomId", rematchRoomId);
        v("labels", labels);
        ClientMessage::VisitFields(v);
        ClientMessage::VisitProperties(v);
    }
};

// Derives from ClientMessage and not ClientRoomMessage, so the room being refused travels as
// oldRoomId and not in the base's room field.
class CRejectRematch : public ClientMessage {
public:
    static constexpr const char* kType = "CRejectRematch";
    using Parent = ClientMessage;

    CRejectRematch() : ClientMessage(ClassOf<CRejectRematch>(), std::nullopt, std::nullopt) {}
    CRejectRematch(Text game, Text pid, Text oldRoom)
        : ClientMessage(ClassOf<CRejectRematch>(), std::move(game), std::move(pid)), oldRoomId(std::move(oldRoom)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    Text oldRoomId;

    template <class V>
    void Visit(V& v) {
        v("oldRoomId", oldRoomId);
        ClientMessage::VisitFields(v);
        ClientMessage::VisitProperties(v);
    }
};

/// Never sent: the watchdog pings with the socket's own ping.
class CPingMg : public ClientMessage {
public:
    static constexpr const char* kType = "CPingMg";
    using Parent = ClientMessage;

    CPingMg() : ClientMessage(ClassOf<CPingMg>(), std::nullopt, std::nullopt) {}
    CPingMg(Text game, Text pid) : ClientMessage(ClassOf<CPingMg>(), std::move(game), std::move(pid)) {}
    // With no field and no Visit declared here, the tree can hold only what the base supplies.
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }
};

// ---- room messages ----

class CLeaveRoomMg : public ClientRoomMessage {
public:
    static constexpr const char* kType = "CLeaveRoomMg";
    using Parent = ClientRoomMessage;

    CLeaveRoomMg() : ClientRoomMessage(ClassOf<CLeaveRoomMg>(), std::nullopt, std::nullopt, std::nullopt) {}
    // Takes the game before the player, the same order the base expects, so all three values pass
    // straight through. The class name alone carries the request; there is no payload.
    CLeaveRoomMg(Text game, Text pid, Text room)
        : ClientRoomMessage(ClassOf<CLeaveRoomMg>(), std::move(game), std::move(pid), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }
};

// Adds one flag to the usual game, player and room, telling the server whether the room had
// started.
class CGetReconnectMg : public ClientRoomMessage {
public:
    static constexpr const char* kType = "CGetReconnectMg";
    using Parent = ClientRoomMessage;

    CGetReconnectMg() : ClientRoomMessage(ClassOf<CGetReconnectMg>(), std::nullopt, std::nullopt, std::nullopt) {}
    CGetReconnectMg(Text game, Text pid, Text room, bool started)
        : ClientRoomMessage(ClassOf<CGetReconnectMg>(), std::move(game), std::move(pid), std::move(room)),
          roomStarted(started) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    bool roomStarted = false;

    template <class V>
    void Visit(V& v) {
        // The flag sits between the two base calls, whereas CJoinRoomMg visits its own fields
        // first. The order of these calls is the order in which a visitor meets the keys.
        ClientRoomMessage::VisitFields(v);
        v("roomStarted", roomStarted);
        ClientRoomMessage::VisitProperties(v);
    }
};

class CAvatarInfo : public ClientRoomMessage {
public:
    static constexpr const char* kType = "CAvatarInfo";
    using Parent = ClientRoomMessage;

    CAvatarInfo() : ClientRoomMessage(ClassOf<CAvatarInfo>(), std::nullopt, std::nullopt, std::nullopt) {}
    // The player comes first in the argument list but is swapped back for the base: ("p1", "g1",
    // "r1", 2, 5) gives game "g1", player "p1", avatar 2 and frame 5.
    CAvatarInfo(Text pid, Text game, Text room, std::int32_t avatar, std::int32_t frame)
        : ClientRoomMessage(ClassOf<CAvatarInfo>(), std::move(game), std::move(pid), std::move(room)),
          avatarIndex(avatar),
          frameIndex(frame) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::int32_t avatarIndex = 0;
    std::int32_t frameIndex = 0;

    template <class V>
    void Visit(V& v) {
        ClientRoomMessage::VisitFields(v);
        v("avatarIndex", avatarIndex);
        v("frameIndex", frameIndex);
        ClientRoomMessage::VisitProperties(v);
    }
};

/// A bid of 16 or more, or -1 for a pass. The pid lands under `gameId`.
class CBidWar : public ClientRoomMessage {
public:
    static constexpr const char* kType = "CBidWar";
    using Parent = ClientRoomMessage;

    CBidWar() : ClientRoomMessage(ClassOf<CBidWar>(), std::nullopt, std::nullopt, std::nullopt) {}
    // Arguments go to the base unswapped, unlike in CAvatarInfo: ("p1", "g1", "r1", 16) stores
    // "p1" as the game, "g1" as the player and 16 as the bid. The amount is stored as given, so
    // keeping it in range is up to the caller.
    CBidWar(Text pid, Text game, Text room, std::int32_t amount)
        : ClientRoomMessage(ClassOf<CBidWar>(), std::move(pid), std::move(game), std::move(room)), bidAmount(amount) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    // The initial 0 is neither a pass nor a valid bid, so a default-built message needs this set
    // before it means anything.
    std::int32_t bidAmount = 0;

    template <class V>
    void Visit(V& v) {
        ClientRoomMessage::VisitFields(v);
        v("bidAmount", bidAmount);
        ClientRoomMessage::VisitProperties(v);
    }
};

/// The pid lands under `gameId`.
class CTrumpSelected : public ClientRoomMessage {
public:
    static constexpr const char* kType = "CTrumpSelected";
    using Parent = ClientRoomMessage;

    CTrumpSelected() : ClientRoomMessage(ClassOf<CTrumpSelected>(), std::nullopt, std::nullopt, std::nullopt) {}
    // Has the same parameter list as CTrumpReveal, but the first two values land the other way
    // round in the base. Copying a constructor from one class to the other would change what the
    // server receives.
    CTrumpSelected(Text pid, Text game, Text room, Text trump)
        : ClientRoomMessage(ClassOf<CTrumpSelected>(), std::move(pid), std::move(game), std::move(room)),
          trumpSelected(std::move(trump)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    Text trumpSelected;

    template <class V>
    void Visit(V& v) {
        ClientRoomMessage::VisitFields(v);
        v("trumpSelected", trumpSelected);
        ClientRoomMessage::VisitProperties(v);
    }
};

/// Outside both message sets. The pid lands under `gameId`.
class CChallengeType : public ClientRoomMessage {
public:
    static constexpr const char* kType = "CChallengeType";
    static constexpr const char* kNamespace = "";  // declared outside any namespace
    using Parent = ClientRoomMessage;

    CChallengeType() : ClientRoomMessage(ClassOf<CChallengeType>(), std::nullopt, std::nullopt, std::nullopt) {}
    // The word is carried as free text; no list of accepted values is enforced here.
    CChallengeType(Text pid, Text game, Text room, Text word)
        : ClientRoomMessage(ClassOf<CChallengeType>(), std::move(pid), std::move(game), std::move(room)),
          challenge(std::move(word)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    Text challenge;

    template <class V>
    void Visit(V& v) {
        ClientRoomMessage::VisitFields(v);
        v("challenge", challenge);
        ClientRoomMessage::VisitProperties(v);
    }
};

/// The card the player plays. The pid lands under `gameId`.
class CTurnInformation : public ClientRoomMessage {
public:
    static constexpr const char* kType = "CTurnInformation";
    using Parent = ClientRoomMessage;

    CTurnInformation() : ClientRoomMessage(ClassOf<CTurnInformation>(), std::nullopt, std::nullopt, std::nullopt) {}
    CTurnInformation(Text pid, Text game, Text room, std::optional<ICard> card)
        : ClientRoomMessage(ClassOf<CTurnInformation>(), std::move(pid), std::move(game), std::move(room)),
          cardPlayed(std::move(card)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    // Optional so that a message without a card can be told apart from one carrying a
    // default-built card.
    std::optional<ICard> cardPlayed;

    template <class V>
    void Visit(V& v) {
        ClientRoomMessage::VisitFields(v);
        v("cardPlayed", cardPlayed);
        ClientRoomMessage::VisitProperties(v);
    }
};

// Keeps the ids under their natural names, although it is a trump message like CTrumpSelected.
class CTrumpReveal : public ClientRoomMessage {
public:
    static constexpr const char* kType = "CTrumpReveal";
    using Parent = ClientRoomMessage;

    CTrumpReveal() : ClientRoomMessage(ClassOf<CTrumpReveal>(), std::nullopt, std::nullopt, std::nullopt) {}
    // Player first for the caller, game first for the base: ("p1", "g1", "r1", "H") gives game
    // "g1", player "p1" and trumpType "H".
    CTrumpReveal(Text pid, Text game, Text room, Text trump)
        : ClientRoomMessage(ClassOf<CTrumpReveal>(), std::move(game), std::move(pid), std::move(room)),
          trumpType(std::move(trump)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    Text trumpType;

    template <class V>
    void Visit(V& v) {
        ClientRoomMessage::VisitFields(v);
        v("trumpType", trumpType);
        ClientRoomMessage::VisitProperties(v);
    }
};

/// The acknowledgement of a finished table animation.
class CGameAck : public ClientRoomMessage {
public:
    static constexpr const char* kType = "CGameAck";
    using Parent = ClientRoomMessage;

    CGameAck() : ClientRoomMessage(ClassOf<CGameAck>(), std::nullopt, std::nullopt, std::nullopt) {}
    // Swaps the first two arguments back into the base's order, as CTrumpReveal does. The
    // acknowledgement text is passed on unchanged.
    CGameAck(Text pid, Text game, Text room, Text ack)
        : ClientRoomMessage(ClassOf<CGameAck>(), std::move(game), std::move(pid), std::move(room)),
          ackMsg(std::move(ack)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    Text ackMsg;

    template <class V>
    void Visit(V& v) {
        ClientRoomMessage::VisitFields(v);
        v("ackMsg", ackMsg);
        ClientRoomMessage::VisitProperties(v);
    }
};

/// Outside both message sets. Its own `srcPid` hides the inherited one: the wire carries one `srcPid`.
class CEmoteMsg : public ClientRoomMessage {
public:
    static constexpr const char* kType = "CEmoteMsg";
    static constexpr const char* kNamespace = "";  // declared outside any namespace
    using Parent = ClientRoomMessage;

    CEmoteMsg() : ClientRoomMessage(ClassOf<CEmoteMsg>(), std::nullopt, std::nullopt, std::nullopt) {}
    // The player id is taken by reference because it is used twice: the base is built first and
    // gets one copy, then the member srcPid gets another. Moving it into the base would leave a
    // moved-from value for the member.
    CEmoteMsg(Text game, const Text& pid, Text room, Text emote)
        : ClientRoomMessage(ClassOf<CEmoteMsg>(), std::move(game), pid, std::move(room)),
          emoteSelected(std::move(emote)),
          srcPid(pid) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    Text emoteSelected;
    Text srcPid;

    template <class V>
    void Visit(V& v) {
        v("emoteSelected", emoteSelected);
        v("srcPid", srcPid);
        ClientRoomMessage::VisitFields(v);
        // Visits roomId by name where the sibling classes call VisitProperties. Calling that
        // instead could bring in the inherited srcPid next to the one already visited above.
        v("roomId", roomId);
    }
};

/// Never sent.
class CBGFGEvent : public ClientRoomMessage {
public:
    static constexpr const char* kType = "CBGFGEvent";
    using Parent = ClientRoomMessage;

    CBGFGEvent() : ClientRoomMessage(ClassOf<CBGFGEvent>(), std::nullopt, std::nullopt, std::nullopt) {}
    CBGFGEvent(Text game, Text pid, Text room, bool foreground)
        : ClientRoomMessage(ClassOf<CBGFGEvent>(), std::move(game), std::move(pid), std::move(room)),
          isFg(foreground) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    bool isFg = false;

    template <class V>
    void Visit(V& v) {
        // The flag is visited ahead of both base calls, as in CJoinRoomMg and unlike most room
        // messages here.
        v("isFg", isFg);
        ClientRoomMessage::VisitFields(v);
        ClientRoomMessage::VisitProperties(v);
    }
};

/// Outside both message sets; built, never sent.
class CGameSkip : public ClientRoomMessage {
public:
    static constexpr const char* kType = "CGameSkip";
    static constexpr const char* kNamespace = "";  // declared outside any namespace
    using Parent = ClientRoomMessage;

    CGameSkip() : ClientRoomMessage(ClassOf<CGameSkip>(), std::nullopt, std::nullopt, std::nullopt) {}
    // Game first, then player, as in CLeaveRoomMg; neither id is swapped.
    CGameSkip(Text game, Text pid, Text room)
        : ClientRoomMessage(ClassOf<CGameSkip>(), std::move(game), std::move(pid), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }
};

/// Outside both message sets; built, never sent. Its own `srcPid` hides the inherited one.
class CGiftMsg : public ClientRoomMessage {
public:
    static constexpr const char* kType = "CGiftMsg";
    static constexpr const char* kNamespace = "";  // declared outside any namespace
    using Parent = ClientRoomMessage;

    CGiftMsg() : ClientRoomMessage(ClassOf<CGiftMsg>(), std::nullopt, std::nullopt, std::nullopt) {}
    // The recipient comes before the gift in the arguments, though the gift is declared and
    // visited first. Both are Text, so check the order at each call. The sender is copied twice,
    // into the base and into this class's srcPid.
    CGiftMsg(Text game, const Text& pid, Text room, Text target, Text gift)
        : ClientRoomMessage(ClassOf<CGiftMsg>(), std::move(game), pid, std::move(room)),
          giftSelected(std::move(gift)),
          srcPid(pid),
          targetPid(std::move(target)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    Text giftSelected;
    Text srcPid;
    Text targetPid;

    template <class V>
    void Visit(V& v) {
        v("giftSelected", giftSelected);
        v("srcPid", srcPid);
        v("targetPid", targetPid);
        ClientRoomMessage::VisitFields(v);
        // Replaces the VisitProperties call for the same reason as in CEmoteMsg: the sender has
        // already been visited from this class's own field.
        v("roomId", roomId);
    }
};

}  // namespace mg::common

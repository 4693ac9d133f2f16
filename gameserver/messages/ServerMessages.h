/*
 * Models the server's messages as plain data classes whose one member list, Visit, drives both
 * reading and writing. A decoder default-constructs a message and fills it through the visitor,
 * and ToJson passes the finished object to ToTree the same way. Messages bound to a room derive
 * from ServerRoomMessage and take a room beside the game; the others derive from ServerMessage.
 * Each constructor hands the base the ClassOf record of its own class, so a message knows its type
 * from the start. Adding a field takes two edits, the member and its line in Visit.
 */
#pragma once
// Server messages of connection, room and stake. Each is read by the members' own names and the second keys
// that the server's constructor parameter names give.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gameserver/messages/Message.h"
#include "gameserver/messages/Records.h"

namespace mg::common {

// The answer to a login that succeeded, and the widest of the connection messages. It mixes typed
// records with one free-form tree, so part of its content is checked while decoding and part is
// left to whoever uses it.
class SAuthSuccess : public ServerMessage {
public:
    static constexpr const char* kType = "SAuthSuccess";
    using Parent = ServerMessage;

    // Needed by decoding: SerDe::Get, for example, declares `T value;` before it reads a single
    // key. The game stays unset until the base's fields are read.
    SAuthSuccess() : ServerMessage(ClassOf<SAuthSuccess>(), std::nullopt) {}
    // explicit, so that an optional string passed by mistake does not silently become a message.
    explicit SAuthSuccess(std::optional<std::string> game) : ServerMessage(ClassOf<SAuthSuccess>(), std::move(game)) {}
    // Repeated in each class on purpose. ToTree is a template that takes the static type of *this,
    // so a version inherited from the base would not see the members declared here.
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string pid;
    std::string server_id;
    std::string authtoken;
    bool isReconnect = false;
    // Optional, so an absent record can be told from one with empty fields; test it before use.
    std::optional<PlayerDisplayInfo> playerInfo;
    std::map<std::string, std::int32_t> experimentVariantMap;
    std::vector<RoomInfo> roomInfos;
    std::map<std::string, std::string> cohortMap;
    // Held as a parsed tree because its layout is not fixed by this class. Code that reads it has
    // to check the kind of each node itself.
    platform::json::Tree configs;

    // Pairs each wire key with a reference to its member. The key strings are the contract with
    // the server: renaming a member is harmless, while changing a string makes the field miss its
    // value.
    template <class V>
    void Visit(V& v) {
        // The base's shared fields come first here, while SAuthFail visits them last. The place of
        // this call sets the order in which the visitor meets the keys, so keep it when adding
        // members.
        ServerMessage::VisitFields(v);
        v("pid", pid);
        v("server_id", server_id);
        v("authtoken", authtoken);
        v("isReconnect", isReconnect);
        v("playerInfo", playerInfo);
        v("experimentVariantMap", experimentVariantMap);
        v("roomInfos", roomInfos);
        v("cohortMap", cohortMap);
        v("configs", configs);
    }
};

// The answer to a login that failed; it adds the player id and a text, and no numeric code to
// branch on, unlike SBetReject.
class SAuthFail : public ServerMessage {
public:
    static constexpr const char* kType = "SAuthFail";
    using Parent = ServerMessage;

    SAuthFail() : ServerMessage(ClassOf<SAuthFail>(), std::nullopt) {}
    explicit SAuthFail(std::optional<std::string> game) : ServerMessage(ClassOf<SAuthFail>(), std::move(game)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string pid;
    std::string message;

    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("message", message);
        // The base's fields follow the class's own here. Leaving this call out would drop them
        // from both directions.
        ServerMessage::VisitFields(v);
    }
};

// Tells its receiver little beyond its own type: the two keys it reads end in private strings
// without accessors, so a handler can act on the arrival and the base's fields alone.
class SUnSupportedClient : public ServerMessage {
public:
    static constexpr const char* kType = "SUnSupportedClient";
    using Parent = ServerMessage;

    SUnSupportedClient() : ServerMessage(ClassOf<SUnSupportedClient>(), std::nullopt) {}
    explicit SUnSupportedClient(std::optional<std::string> game)
        : ServerMessage(ClassOf<SUnSupportedClient>(), std::move(game)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    template <class V>
    void Visit(V& v) {
        ServerMessage::VisitFields(v);
        // ReadOnly makes a round trip lossy by design: a frame that came with a pid and a
        // forceReloadUrl is written out again without either key.
        v("pid", dropped_pid, {.access = platform::json::Access::ReadOnly});
        v("forceReloadUrl", dropped_forceReloadUrl, {.access = platform::json::Access::ReadOnly});
    }

private:
    // Constructor parameters that fill nothing: read (and so type-checked), never written.
    std::string dropped_pid;
    std::string dropped_forceReloadUrl;
};

// Has no payload of its own; the type and the base's fields are the whole message.
class SPongMg : public ServerMessage {
public:
    static constexpr const char* kType = "SPongMg";
    using Parent = ServerMessage;

    SPongMg() : ServerMessage(ClassOf<SPongMg>(), std::nullopt) {}
    explicit SPongMg(std::optional<std::string> game) : ServerMessage(ClassOf<SPongMg>(), std::move(game)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    // Still required although nothing is added, since the visitor needs a Visit on the concrete
    // class to reach the base's fields.
    template <class V>
    void Visit(V& v) {
        ServerMessage::VisitFields(v);
    }
};

// Like SUnSupportedClient, it accepts its constructor keys and exposes none of them.
class SGenericMessageReq : public ServerMessage {
public:
    static constexpr const char* kType = "SGenericMessageReq";
    using Parent = ServerMessage;

    SGenericMessageReq() : ServerMessage(ClassOf<SGenericMessageReq>(), std::nullopt) {}
    explicit SGenericMessageReq(std::optional<std::string> game)
        : ServerMessage(ClassOf<SGenericMessageReq>(), std::move(game)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    template <class V>
    void Visit(V& v) {
        ServerMessage::VisitFields(v);
        v("pid", dropped_pid, {.access = platform::json::Access::ReadOnly});
        v("msg", dropped_msg, {.access = platform::json::Access::ReadOnly});
        v("opts", dropped_opts, {.access = platform::json::Access::ReadOnly});
    }

private:
    // Constructor parameters that fill nothing: read (and so type-checked), never written.
    std::string dropped_pid;
    std::string dropped_msg;
    // The declared type matters even though nobody can read the value: it decides which shapes of
    // opts pass the type check, here an object whose values are strings.
    std::map<std::string, std::string> dropped_opts;
};

// Names the player to be removed. Its pid is a public, two-way field, in contrast to the dropped
// pid of SGenericMessageReq.
class SKickPlayerMg : public ServerMessage {
public:
    static constexpr const char* kType = "SKickPlayerMg";
    using Parent = ServerMessage;

    SKickPlayerMg() : ServerMessage(ClassOf<SKickPlayerMg>(), std::nullopt) {}
    explicit SKickPlayerMg(std::optional<std::string> game)
        : ServerMessage(ClassOf<SKickPlayerMg>(), std::move(game)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string pid;

    template <class V>
    void Visit(V& v) {
        ServerMessage::VisitFields(v);
        v("pid", pid);
    }
};

/// The stake accepted; `currentAmoutInHand` is spelled as the server spells it.
class SBetAccept : public ServerMessage {
public:
    static constexpr const char* kType = "SBetAccept";
    using Parent = ServerMessage;

    SBetAccept() : ServerMessage(ClassOf<SBetAccept>(), std::nullopt) {}
    explicit SBetAccept(std::optional<std::string> game) : ServerMessage(ClassOf<SBetAccept>(), std::move(game)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string pid;
    // Coin amounts are 64 bits wide, as in SBetReject, so a stake above 2,147,483,647 still fits.
    // Copying one into an int would cut it.
    std::int64_t betAmt = 0;
    std::int64_t currentAmoutInHand = 0;

    template <class V>
    void Visit(V& v) {
        ServerMessage::VisitFields(v);
        v("pid", pid);
        v("betAmt", betAmt);
        v("currentAmoutInHand", currentAmoutInHand);
    }
};

// The stake refused, with the reason both as a code for the program and as a text. Callers should
// branch on the predicates below rather than on the text.
class SBetReject : public ServerMessage {
public:
    static constexpr const char* kType = "SBetReject";
    using Parent = ServerMessage;

    SBetReject() : ServerMessage(ClassOf<SBetReject>(), std::nullopt) {}
    explicit SBetReject(std::optional<std::string> game) : ServerMessage(ClassOf<SBetReject>(), std::move(game)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    // The known codes are negative, which keeps them apart from the default 0 of errorCode.
    static constexpr std::int32_t ERR_CODE_INSUFFICIENT_COINS = -1;
    static constexpr std::int32_t ERR_CODE_REMATCH_ROOM_NOT_AVAILABLE = -2;
    static constexpr std::int32_t ERR_CODE_REMATCH_ROOM_NOT_AVAILABLE_BET_REFUNDED = -3;

    bool isError_InsufficientChips() const { return errorCode == ERR_CODE_INSUFFICIENT_COINS; }
    // True for both rematch codes. With errorCode -3 the first comparison fails and the second
    // holds; with -1 or 0 both fail. A caller that has to know whether the stake was refunded must
    // compare errorCode with the -3 constant itself.
    bool isError_ReMatchRoomNotAvailable() const {
        return errorCode == ERR_CODE_REMATCH_ROOM_NOT_AVAILABLE ||
               errorCode == ERR_CODE_REMATCH_ROOM_NOT_AVAILABLE_BET_REFUNDED;
    }

    std::string pid;
    std::int64_t betAmt = 0;
    // Stays 0 in a message that was not filled, and then neither predicate holds.
    std::int32_t errorCode = 0;
    std::string errMsg;

    template <class V>
    void Visit(V& v) {
        ServerMessage::VisitFields(v);
        v("pid", pid);
        v("betAmt", betAmt);
        v("errorCode", errorCode);
        v("errMsg", errMsg);
    }
};

// Confirms a join to the room. It describes the players as a list and the room as an optional
// record, so an empty list and a missing room are separate cases to handle.
class SJoinRoomAckMg : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SJoinRoomAckMg";
    using Parent = ServerRoomMessage;

    // The empty room is a placeholder until decoding supplies the real one; do not use it as a key
    // before that.
    SJoinRoomAckMg() : ServerRoomMessage(ClassOf<SJoinRoomAckMg>(), std::nullopt, "") {}
    // Both arguments are taken by value and moved on, so a caller with a temporary pays for no
    // copy.
    SJoinRoomAckMg(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SJoinRoomAckMg>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    bool isSelf = false;
    std::map<std::string, std::string> avTalkKeys;
    // Game-specific content that this shared class passes through as a tree, without fixing its
    // keys.
    platform::json::Tree gameData;
    std::string pid;
    std::vector<PlayerDisplayInfo> playerDisplayInfo;
    std::optional<RoomInfo> roomInfo;
    std::int32_t timeRemaining = 0;

    template <class V>
    void Visit(V& v) {
        v("isSelf", isSelf);
        v("avTalkKeys", avTalkKeys);
        v("gameData", gameData);
        // The base's fields sit between the class's own here, after gameData and before pid.
        ServerRoomMessage::VisitFields(v);
        v("pid", pid);
        v("playerDisplayInfo", playerDisplayInfo);
        v("roomInfo", roomInfo);
        v("timeRemaining", timeRemaining);
    }
};

// Opens the game in a room. KorvelGameRoom::OnRoomStart takes it as a signal and does not look at
// its contents.
class SGameStartMg : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SGameStartMg";
    using Parent = ServerRoomMessage;

    SGameStartMg() : ServerRoomMessage(ClassOf<SGameStartMg>(), std::nullopt, "") {}
    SGameStartMg(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SGameStartMg>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::vector<PlayerDisplayInfo> playerDisplayInfo;
    // May be absent even though the message itself arrived, so check it before reading.
    std::optional<GameStartInfo> gameStartInfo;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("playerDisplayInfo", playerDisplayInfo);
        v("gameStartInfo", gameStartInfo);
    }
};

// Closes a room. KorvelGameRoom::OnRoomEnd uses the inherited roomId to credit a room once and
// finds the device player's winnings in the result.
class SGameEndMg : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SGameEndMg";
    using Parent = ServerRoomMessage;

    SGameEndMg() : ServerRoomMessage(ClassOf<SGameEndMg>(), std::nullopt, "") {}
    SGameEndMg(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SGameEndMg>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    // When this is empty, OnRoomEnd has no positions to search and credits nothing.
    std::optional<GameEndResult> result;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("result", result);
    }
};

// Names the player who left. IGameRoom::OnPlayerLeave receives the message as a raw pointer beside
// the player's record.
class SRoomLeaveMg : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SRoomLeaveMg";
    using Parent = ServerRoomMessage;

    SRoomLeaveMg() : ServerRoomMessage(ClassOf<SRoomLeaveMg>(), std::nullopt, "") {}
    SRoomLeaveMg(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SRoomLeaveMg>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string pid;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("pid", pid);
    }
};

/// The players' looks; an entry's position is its global seat.
class SPlayerInfo : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SPlayerInfo";
    using Parent = ServerRoomMessage;

    SPlayerInfo() : ServerRoomMessage(ClassOf<SPlayerInfo>(), std::nullopt, "") {}
    SPlayerInfo(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SPlayerInfo>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    // KorvelGameRoom copies this into its class-wide roomInstanceID, which labels the game_start
    // count, before it announces the players.
    std::string roomInstanceID;
    // Do not sort or filter this list: removing the entry at 0 would move the player of seat 1 to
    // seat 0. KorvelGameRoom hands it to its subscribers whole.
    std::vector<PlayerInfo> playersInfo;

    template <class V>
    void Visit(V& v) {
        v("roomInstanceID", roomInstanceID);
        ServerRoomMessage::VisitFields(v);
        v("playersInfo", playersInfo);
    }
};

// Has the same fields as SPlayerReconnected; the type alone tells the two events apart, so code
// that handles one should keep its counterpart in view.
class SPlayerConnectionIssue : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SPlayerConnectionIssue";
    using Parent = ServerRoomMessage;

    SPlayerConnectionIssue() : ServerRoomMessage(ClassOf<SPlayerConnectionIssue>(), std::nullopt, "") {}
    SPlayerConnectionIssue(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SPlayerConnectionIssue>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string pid;

    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        ServerRoomMessage::VisitFields(v);
    }
};

// The counterpart of SPlayerConnectionIssue, with the pid to match the two by.
class SPlayerReconnected : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SPlayerReconnected";
    using Parent = ServerRoomMessage;

    SPlayerReconnected() : ServerRoomMessage(ClassOf<SPlayerReconnected>(), std::nullopt, "") {}
    SPlayerReconnected(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SPlayerReconnected>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string pid;

    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        ServerRoomMessage::VisitFields(v);
    }
};

// Unlike the connection pair above, one class covers both states here and isFg says which one
// holds for the player in pid.
class SBGFGEvent : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SBGFGEvent";
    using Parent = ServerRoomMessage;

    SBGFGEvent() : ServerRoomMessage(ClassOf<SBGFGEvent>(), std::nullopt, "") {}
    SBGFGEvent(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SBGFGEvent>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    bool isFg = false;
    std::string pid;

    template <class V>
    void Visit(V& v) {
        v("isFg", isFg);
        v("pid", pid);
        ServerRoomMessage::VisitFields(v);
    }
};

/// Outside both message sets: it can be written, never read.
class SGiftMsg : public ServerRoomMessage {
public:
    // A frame that names this type makes SerDe::Deserialize throw MgUnExpectedError, because that
    // lookup goes through the two sets.
    static constexpr const char* kType = "SGiftMsg";
    static constexpr const char* kNamespace = "";  // declared outside any namespace
    using Parent = ServerRoomMessage;

    SGiftMsg() : ServerRoomMessage(ClassOf<SGiftMsg>(), std::nullopt, "") {}
    SGiftMsg(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<SGiftMsg>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string giftSelected;
    std::string srcPid;
    std::string targetPid;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("giftSelected", giftSelected);
        v("srcPid", srcPid);
        v("targetPid", targetPid);
    }
};

/// The base of the game's reconnection snapshot.
class SReconnectMg : public ServerRoomMessage {
public:
    static constexpr const char* kType = "SReconnectMg";
    using Parent = ServerRoomMessage;

    // Delegates to the protected constructor, which takes the class record as an argument, so this
    // class and its derived snapshots share one way of being built.
    SReconnectMg() : SReconnectMg(ClassOf<SReconnectMg>(), std::nullopt, "") {}
    SReconnectMg(std::optional<std::string> game, std::string room)
        : SReconnectMg(ClassOf<SReconnectMg>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string srcPid;
    // When true, KorvelGameRoom::Restore stops after the player list and the expiry event, and the
    // rest of the snapshot is not shown.
    bool roomExpired = false;

    template <class V>
    void Visit(V& v) {
        ServerRoomMessage::VisitFields(v);
        v("srcPid", srcPid);
        v("roomExpired", roomExpired);
    }
    // Visits the members of this class without the base's fields, which lets a caller place those
    // separately. Visit repeats the same two lines, so a new member has to go into both lists.
    template <class V>
    void VisitProperties(V& v) {
        v("srcPid", srcPid);
        v("roomExpired", roomExpired);
    }

protected:
    // A derived snapshot passes its own ClassInfo here; going through the public constructors
    // would label it as SReconnectMg.
    SReconnectMg(const ClassInfo& cls, std::optional<std::string> game, std::string room)
        : ServerRoomMessage(cls, std::move(game), std::move(room)) {}
};

// Not a room message: it links two rooms, the finished one and its successor, and carries both ids
// as fields of its own.
class SRematchRequestMg : public ServerMessage {
public:
    static constexpr const char* kType = "SRematchRequestMg";
    using Parent = ServerMessage;

    SRematchRequestMg() : ServerMessage(ClassOf<SRematchRequestMg>(), std::nullopt) {}
    explicit SRematchRequestMg(std::optional<std::string> game)
        : ServerMessage(ClassOf<SRematchRequestMg>(), std::move(game)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string pid;
    std::string oldRoomId;
    std::string newRoomId;

    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("oldRoomId", oldRoomId);
        v("newRoomId", newRoomId);
        ServerMessage::VisitFields(v);
    }
};

// The refusal that answers a rematch. It carries the old room alone, since no new one comes out of
// it.
class SRejectRematch : public ServerMessage {
public:
    static constexpr const char* kType = "SRejectRematch";
    using Parent = ServerMessage;

    SRejectRematch() : ServerMessage(ClassOf<SRejectRematch>(), std::nullopt) {}
    explicit SRejectRematch(std::optional<std::string> game)
        : ServerMessage(ClassOf<SRejectRematch>(), std::move(game)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string pid;
    std::string oldRoomId;

    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("oldRoomId", oldRoomId);
        ServerMessage::VisitFields(v);
    }
};

}  // namespace mg::common

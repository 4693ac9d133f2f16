#pragma once
// The online table's one gate to the game server: every table command becomes a client room message stamped with
// the device player's pid, the game id and the current room id, is logged by its kind and goes to the session.

#include <string>

#include "gameserver/messages/ClientMessages.h"

class KorvelGameControllerMP {
public:
    static KorvelGameControllerMP& Get();

    /// The device player's pid as the session's bridge gives it.
    static std::string GetPid();
    static std::string GetGameID();
    /// The current room's id, or "RoomNA" outside a room.
    static std::string GetRoomID();

    void SendBid(int bidAmount);
    void SendTrumpSelection(const std::string& trumpSelection);
    void SendCardPlayed(const mg::common::ICard& cardPlayed);
    void SendTrumpRevealInfo(const std::string& trumpType);
    void SendEmoteAckMsg(const std::string& msg);
    void SendGameAckMsg(const std::string& msg);
    void SendAvatarInfo(int avatarIndex, int frameIndex);
    void SendChallengeType(const std::string& challenge);
    /// Logs the message by its kind and hands it to the session; nothing is refused.
    void SendMessage(const mg::common::ClientRoomMessage& clientRoomMsg);

private:
    KorvelGameControllerMP() = default;
};

#pragma once
// The state of the one room the session has joined: its players, whether its game started or ended, and the
// game's room object to which it hands the room's messages.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gameserver/client/GameInterfaces.h"

namespace mg {
class MiniGame;
}

namespace mg::sdk {

class GameRoomContext {
public:
    /// `gameHandler` makes the game's room; without one the context has no room.
    GameRoomContext(MiniGame& game, std::string roomId, IGameHandler* gameHandler);

    void HandleServerRoomMessage(const std::shared_ptr<common::ServerRoomMessage>& message);
    /// The player leaves: marks the room finished, reports the leave to the room and tells the server.
    void LeaveRoom();

    bool IsGameStarted() const { return gameStarted; }
    bool IsRoomCreated() const { return gameRoom != nullptr; }
    bool IsGameRunning() const { return !resultsAvailable; }
    bool IsFinished() const { return isFinished; }

    std::string roomId;
    std::shared_ptr<IGameRoom> gameRoom;
    bool gameStarted = false;
    bool resultsAvailable = false;
    bool isFinished = false;
    std::map<std::string, common::PlayerDisplayInfo> currentPlayers;
    std::optional<common::PlayerDisplayInfo> currentPlayerDisplayInfo;
    std::optional<common::RoomInfo> roomInfo;
    std::map<std::string, std::string> currentPlayerAvlTalkKeys;
    std::string currentRoomAvTalkChannel;

private:
    void joinPlayersIfNotAlready(const std::vector<common::PlayerDisplayInfo>& players);
    void RemovePlayerFromRoom(const std::string& pid);

    MiniGame& game_;
};

}  // namespace mg::sdk

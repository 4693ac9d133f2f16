#pragma once
// The state of the one room the session has joined.

#include <string>

namespace mg {
class MiniGame;
}

namespace mg::sdk {

class GameRoomContext {
public:
    GameRoomContext(MiniGame& session, std::string gameId, std::string roomId);

    const std::string& roomId() const { return roomId_; }
    bool IsFinished() const { return isFinished; }
    /// The player leaves: marks the room finished and tells the server.
    void LeaveRoom();

    bool isFinished = false;

private:
    MiniGame& session_;
    std::string gameId_;
    std::string roomId_;
};

}  // namespace mg::sdk

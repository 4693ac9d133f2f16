#pragma once
// One game's client session: its connection and the room it has joined. Without a connection or a room (an
// offline table) leaving and disconnecting only record what was asked.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "gameserver/client/GameRoomContext.h"
#include "gameserver/client/MGSocket.h"

namespace mg {

class MiniGame {
public:
    MiniGame(std::string gameId, std::string pid);

    /// The joined room; none when no room is joined.
    std::shared_ptr<sdk::GameRoomContext> currentGameRoomContext;
    /// The connection; none before the first connect and after a disconnect.
    std::shared_ptr<MGSocket> mgSocket;

    /// Leaves the joined room (when one is joined and not finished) refusing a rematch, then forgets it.
    void LeaveCurrentGame(const std::string& reason);
    /// Leaves the current game with the reason "Disconnect" and drops the connection; nothing without one.
    void Disconnect();

    /// Sends a client message through the connection; dropped without one.
    void Send(const std::string& kind, const std::map<std::string, std::string>& fields);

    const std::string& GetGameId() const { return gameId_; }
    const std::string& GetPid() const { return pid_; }
    std::string getRoomIdIfAvailable() const;

    std::optional<std::chrono::steady_clock::time_point> connectStartTime;

private:
    void CountRow(const std::string& kingdom, const std::string& classs);

    std::string gameId_;
    std::string pid_;
};

}  // namespace mg

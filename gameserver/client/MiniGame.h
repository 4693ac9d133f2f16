#pragma once
// One game's client session: its socket, the room it has joined, and the dispatch of every server message to the
// game's handler, the room context and the game's room. Everything here runs on the main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gameserver/client/GameInterfaces.h"
#include "gameserver/client/GameRoomContext.h"
#include "gameserver/client/MGSocket.h"

namespace mg {

class MiniGame : public std::enable_shared_from_this<MiniGame> {
public:
    MiniGame(std::shared_ptr<IContainerBridge> containerBridge, std::string gameId,
             std::shared_ptr<IGameHandler> gameHandler);

    const std::string gameId;
    const std::shared_ptr<IGameHandler> gameHandler;
    const std::shared_ptr<IContainerBridge> containerBridge;

    /// The socket; none before the first connect and after a disconnect.
    std::shared_ptr<MGSocket> mgSocket;
    /// The joined room; none when no room is joined.
    std::shared_ptr<sdk::GameRoomContext> currentGameRoomContext;
    /// The last authentication that was not a reconnection.
    std::shared_ptr<common::SAuthSuccess> lastAuthSuccessMsg;
    /// Wall milliseconds when the last connect began.
    std::optional<std::int64_t> connectStartTime;
    /// What each new socket is made with.
    sdk::SocketOptions socketOptions;

    std::string GetPid() const;
    /// Connects, making the socket when needed; -1 asks for no particular server instance.
    void ConnectIfNotConnected(int serverid);
    void StartGame(std::int64_t betAmt, const std::string& modeId,
                   const std::optional<std::map<std::string, std::string>>& labels, const std::string& roomCode,
                   const std::string& roomJoinSpecLabel);
    void RemetchCurrentroom(std::int64_t betAmt, const std::string& modeId,
                            const std::optional<std::map<std::string, std::string>>& labels);
    void RejectRematchForCurrentRoom();
    /// Leaves the joined room (when one is joined and not finished) refusing a rematch, then forgets it.
    void LeaveCurrentGame(const std::string& reason);
    std::string getRoomIdIfAvailable() const;
    void OnMessage(const std::shared_ptr<common::ServerMessage>& message);
    /// Hands the message to the socket; dropped without one.
    void SendMessage(const common::ClientMessage& clientMessage);
    /// Leaves the current game with the reason "Disconnect" and drops the socket; nothing without one.
    void Disconnect();
    void SimulateBadDisconnect(int timeDelayForReconnectMs);

    /// The room id or "RoomNA" as of the last change on the main thread, for the socket's threads.
    std::function<std::string()> RoomIdReader() const;

private:
    struct SharedRoomId {
        std::mutex mutex;
        std::string value = "RoomNA";
    };
    void HandleJoinRoomAck(const std::shared_ptr<common::SJoinRoomAckMg>& msg);
    void CountRow(const std::string& kingdom, const std::string& classs, const std::string& family = "",
                  const std::string& genus = "", std::optional<std::string> room = std::nullopt);
    void PublishRoomId();

    std::shared_ptr<SharedRoomId> roomIdCell_ = std::make_shared<SharedRoomId>();
};

class MiniGameManager {
public:
    static MiniGameManager& InitManager(std::shared_ptr<IContainerBridge> containerBridge);
    static std::shared_ptr<MiniGame> CreateNewMiniGame(const std::string& gameId,
                                                       std::shared_ptr<IGameHandler> gameHandler);
    static std::shared_ptr<MiniGame> GetMiniGame(const std::string& gameid);

    std::shared_ptr<IContainerBridge> containerBridge;
    std::map<std::string, std::shared_ptr<MiniGame>> minigameObjects;

private:
    static inline std::unique_ptr<MiniGameManager> staticInstance;
};

}  // namespace mg

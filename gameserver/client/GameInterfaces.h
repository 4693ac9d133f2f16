#pragma once
// What a game plugs into the game-server client: its configuration, its session and room callbacks, and the host
// app's identity.

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gameserver/messages/ReconnectSnapshot.h"
#include "gameserver/messages/Records.h"
#include "gameserver/messages/ServerMessages.h"

namespace mg {

namespace sdk {
class GameRoomContext;

/// A health report of the connection watchdog.
enum class HeartBeatStatus { CONNECTED = 0, NOT_CONNECTED = 1, ERROR_ONSEND = 2 };
}  // namespace sdk

struct MiniGameConfig {
    std::string build;
    /// The game server's WebSocket URL for this game: the base URL followed by "/game/korvel".
    std::string wsUrl;
    std::optional<std::string> messagesNamespace;
};

/// The game's room: called on the main thread by the room context.
class IGameRoom {
public:
    virtual ~IGameRoom() = default;
    virtual void OnRoomStart(sdk::GameRoomContext& roomContext, const common::SGameStartMg& serverMsg) = 0;
    virtual void OnRoomEnd(const common::SGameEndMg& msg) = 0;
    virtual void OnPlayerJoin(const common::PlayerDisplayInfo& player,
                              const std::vector<common::PlayerDisplayInfo>& players) = 0;
    /// The context always passes the message as absent.
    virtual void OnPlayerLeave(const std::optional<common::PlayerDisplayInfo>& player,
                               const common::SRoomLeaveMg* serverMsg) = 0;
    virtual void OnRoomMessage(const std::shared_ptr<common::ServerRoomMessage>& serverRoomMsg) = 0;
    virtual void OnReconnectStateReset(const std::shared_ptr<common::SReconnectMg>& reconnectMsg) = 0;
};

/// The game's session callbacks. 0 to 6 and 8 run on the main thread; GetMiniGameConfig on whichever thread
/// builds a URL; 9 to 11 on the thread that raised the event.
class IGameHandler {
public:
    virtual ~IGameHandler() = default;
    virtual void OnConnect(const std::shared_ptr<common::SAuthSuccess>& authSuccess) = 0;
    virtual void OnReConnect(const std::shared_ptr<common::SAuthSuccess>& authSuccess) = 0;
    virtual void OnBetReject(const std::shared_ptr<common::SBetReject>& betReject) = 0;
    virtual void OnRematchRequest(const std::shared_ptr<common::SRematchRequestMg>& rematchRequestMg) = 0;
    virtual void OnRematchReject(const std::shared_ptr<common::SRejectRematch>& rejectRematch) = 0;
    virtual void OnKickPlayer(const std::shared_ptr<common::SKickPlayerMg>& playerKickMg) = 0;
    virtual void OnBetAccept(const std::shared_ptr<common::SBetAccept>& betAccept) = 0;
    virtual MiniGameConfig GetMiniGameConfig() = 0;
    virtual std::shared_ptr<IGameRoom> CreateGameRoom() = 0;
    virtual void OnUnExpectedSocketDisconnect() = 0;
    virtual void OnSocketConnect() = 0;
    virtual void OnHeartBeatStatusUpdate(sdk::HeartBeatStatus status) = 0;
};

/// The host app's identity; asked at every URL, on the main thread or the watchdog's worker.
class IContainerBridge {
public:
    virtual ~IContainerBridge() = default;
    virtual std::optional<std::string> GetPid() = 0;
    virtual std::optional<std::string> GetAccessToken() = 0;
    virtual std::optional<std::string> GetClientVersion() = 0;
    virtual std::optional<std::string> GetInstallOs() = 0;
    virtual std::optional<std::string> GetSessionId() = 0;
    /// The new token, when the reload finishes.
    virtual std::shared_future<std::optional<std::string>> ReloadAccessToken() = 0;
};

}  // namespace mg

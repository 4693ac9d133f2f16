#pragma once
// The card game's glue to the game-server client. `Korvel_MG` is the online table scene's component: it holds the
// game's configuration and its one session, made afresh at each start of the scene, connects, drains the room's
// queue every frame and pauses and resynchronises the room around the app's trips to the background.
// `KorvelGameHandler` answers the session's callbacks; `KorvelClientBridge` gives it the backend login's identity.

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "gameserver/client/MiniGame.h"
#include "gameserver/room/RoomJoin.h"

class KorvelGameRoom;

class KorvelGameHandler : public mg::IGameHandler {
public:
    /// The room of the current (or last) room context; none before the first room.
    std::shared_ptr<mg::IGameRoom> CurrentGameRoom;

    /// The room choice of this table visit; only its stake changes later, on the server's acceptance.
    void SetRoomJoinInfo(const RoomJoinInfoStruct& info) { _roomJoinInfo = info; }
    const RoomJoinInfoStruct& RoomJoinInfo() const { return _roomJoinInfo; }

    void OnConnect(const std::shared_ptr<mg::common::SAuthSuccess>& authSuccess) override;
    void OnReConnect(const std::shared_ptr<mg::common::SAuthSuccess>& authSuccess) override;
    void OnBetReject(const std::shared_ptr<mg::common::SBetReject>& betReject) override;
    void OnRematchRequest(const std::shared_ptr<mg::common::SRematchRequestMg>& rematchRequestMg) override;
    void OnRematchReject(const std::shared_ptr<mg::common::SRejectRematch>& rejectRematch) override;
    void OnKickPlayer(const std::shared_ptr<mg::common::SKickPlayerMg>& playerKickMg) override;
    void OnBetAccept(const std::shared_ptr<mg::common::SBetAccept>& betAccept) override;
    mg::MiniGameConfig GetMiniGameConfig() override;
    std::shared_ptr<mg::IGameRoom> CreateGameRoom() override;
    /// From the socket's thread: the handling moves to the main thread, where the room's flags and events live.
    void OnUnExpectedSocketDisconnect() override;
    void OnSocketConnect() override;
    void OnHeartBeatStatusUpdate(mg::sdk::HeartBeatStatus status) override;

private:
    static void EndConnection();

    RoomJoinInfoStruct _roomJoinInfo;
    std::atomic<int> _heartBeatNotConnectedTracker{0};
};

class KorvelClientBridge : public mg::IContainerBridge, public std::enable_shared_from_this<KorvelClientBridge> {
public:
    std::optional<std::string> GetPid() override;
    std::optional<std::string> GetAccessToken() override;
    std::optional<std::string> GetClientVersion() override { return "a"; }
    std::optional<std::string> GetInstallOs() override { return "gplay"; }
    std::optional<std::string> GetSessionId() override { return "session"; }
    /// Logs in again from the cached session; the tenth successful reload of this bridge sends the player back
    /// to the lobby. The result is the new token, or "" when the reload gave nothing.
    std::shared_future<std::optional<std::string>> ReloadAccessToken() override;

    /// Successful reloads since the last forced return to the lobby; main thread only.
    int reqCount = 0;
};

class Korvel_MG : public engine::Behaviour {
public:
    static constexpr const char* GAME_ID = "korvel";

    static inline engine::Handle<Korvel_MG> instance;
    /// The game's configuration; the WebSocket URL is the setting "Korvel"/"GameServerUrl" followed by
    /// "/game/korvel", read at the first call.
    static mg::MiniGameConfig& config();
    /// Reads the setting again at the next config() (tests).
    static void ResetConfigForTests();
    static inline std::shared_ptr<mg::MiniGame> korvelDefaultMg;
    /// What every new session makes its sockets with (tests give the watchdog a manual clock).
    static inline mg::sdk::SocketOptions socketOptions;
    /// The one handler of the process, shared by every session.
    static const std::shared_ptr<KorvelGameHandler>& defaultKorvelGameHandler();

    /// The game's session; the first call before any table visit makes one.
    static mg::MiniGame& Get();
    static KorvelGameHandler& GetGameHandler() { return *defaultKorvelGameHandler(); }
    static void SimulateDisRecForForceLeave(int miliSeconds);

    /// Hidden when the component starts; set by the scene.
    engine::Handle<engine::GameObject> RecBTN;
    /// Local time in 100 ns ticks when the app last went to the background.
    static inline std::int64_t m_TimeAtBackground = 0;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    static std::shared_ptr<KorvelGameRoom> GetRoom();
};

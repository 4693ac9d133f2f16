/*
 * Connects the online table scene to the game server and steers the room by what the session
 * reports. Start hands the chosen room to the handler, replaces the session and connects;
 * OnConnect then starts the game with that choice, and CreateGameRoom stores the room that Update
 * and OnApplicationPause drive. Component, handler and bridge meet in static state: the session
 * pointer, the one handler and the flags of KorvelGameRoom. IsAlreadyPlayerJoined decides whether
 * a lost socket is treated as a reconnection, so OnBetReject and OnKickPlayer clear it before they
 * call the room.
 */
#include "gameserver/room/Korvel_MG.h"

#include <chrono>
#include <optional>

#include "engine/storage/Log.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/QZException.h"
#include "sdk/base/QZLogger.h"
#include "sdk/core/AVTalk.h"
#include "sdk/core/QZSDK.h"
#include "sdk/session/UserManager.h"

using namespace mg::common;

namespace {

// Appended to the setting as it stands, so a setting that ends in a slash would give two slashes
// in a row.
constexpr const char* kGamePath = "/game/korvel";

// Local wall time in ticks of 100 ns.
std::int64_t LocalTicks() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A setting that cannot be read is logged and becomes "", which config() handles like an empty
// one.
std::string GameServerBaseUrl() {
    try {
        return QZ::ConfigFile::getInstance().Value("Korvel", "GameServerUrl");
    } catch (const std::exception& e) {
        QZLogger::error("Minigames", std::string("qzn-game-client - game server setting unreadable: ") + e.what());
        return "";
    }
}

// May be null, so callers test it. It is fetched on each call and not kept, which lets
// GetAccessToken pick up the login that a reload has just renewed.
QZ::AnswerPtr LoginRecord() {
    return QZ::UserManager::SharedController().GetPlayerLoadResponse();
}

}  // namespace

// ---- Korvel_MG ----

namespace {
// An optional and not a plain static object, so that ResetConfigForTests can empty it and the next
// config() builds it again.
std::optional<mg::MiniGameConfig>& ConfigSlot() {
    static std::optional<mg::MiniGameConfig> cfg;
    return cfg;
}
}  // namespace

mg::MiniGameConfig& Korvel_MG::config() {
    auto& cfg = ConfigSlot();
    if (!cfg) {
        const std::string base = GameServerBaseUrl();
        if (base.empty())
            QZLogger::error(
                "Minigames",
                "qzn-game-client - no game server is configured: the setting Korvel/GameServerUrl is empty");
        // Built even when the base is empty: the URL is then just "/game/korvel", and it stays so
        // until the slot is reset.
        cfg = mg::MiniGameConfig{"Android", base + kGamePath, "korvel.messages"};
    }
    return *cfg;
}

void Korvel_MG::ResetConfigForTests() {
    // Destroys the stored object, so a reference obtained from config() earlier must not be used
    // afterwards.
    ConfigSlot().reset();
}

// The handler outlives each session, so its room choice and CurrentGameRoom carry over from one
// table visit to the next until Start and CreateGameRoom replace them.
const std::shared_ptr<KorvelGameHandler>& Korvel_MG::defaultKorvelGameHandler() {
    static const std::shared_ptr<KorvelGameHandler> handler = std::make_shared<KorvelGameHandler>();
    return handler;
}

// Makes a session without connecting it or giving the handler a room choice; Start does both.
// Start also replaces the session, so fetch the reference anew instead of keeping it across
// visits.
mg::MiniGame& Korvel_MG::Get() {
    if (!korvelDefaultMg) {
        mg::MiniGameManager::InitManager(std::make_shared<KorvelClientBridge>());
        korvelDefaultMg = mg::MiniGameManager::CreateNewMiniGame(GAME_ID, defaultKorvelGameHandler());
        korvelDefaultMg->socketOptions = socketOptions;
    }
    return *korvelDefaultMg;
}

void Korvel_MG::SimulateDisRecForForceLeave(int miliSeconds) {
    Get().SimulateBadDisconnect(miliSeconds);
}

// Null before the first room, so callers test the result. The shared pointer keeps the room alive
// for the length of the call even if the handler takes a new one.
std::shared_ptr<KorvelGameRoom> Korvel_MG::GetRoom() {
    return std::dynamic_pointer_cast<KorvelGameRoom>(defaultKorvelGameHandler()->CurrentGameRoom);
}

void Korvel_MG::Awake() {
    instance = this;
}

void Korvel_MG::Start() {
    if (RecBTN) RecBTN->SetActive(false);
    // A session of an earlier visit that is still connected would keep its watchdog reconnecting.
    if (korvelDefaultMg) korvelDefaultMg->Disconnect();
    // A new bridge for each visit also starts the count of token reloads at 0 again.
    mg::MiniGameManager::InitManager(std::make_shared<KorvelClientBridge>());
    // Must come before the connect below, because OnConnect reads this choice when it starts the
    // game.
    defaultKorvelGameHandler()->SetRoomJoinInfo(RoomJoin::RoomInfo());
    korvelDefaultMg = mg::MiniGameManager::CreateNewMiniGame(GAME_ID, defaultKorvelGameHandler());
    // Set before connecting, since the session makes its sockets with these options.
    korvelDefaultMg->socketOptions = socketOptions;
    korvelDefaultMg->ConnectIfNotConnected(-1);
}

void Korvel_MG::Update() {
    if (auto room = GetRoom()) room->Update();
}

// The session's watchdog runs on a worker the pool's shutdown waits for: a run that ends at the table disconnects
// first, or its reconnection attempts would keep the process from ending.
void Korvel_MG::OnApplicationQuit() {
    if (korvelDefaultMg) korvelDefaultMg->Disconnect();
}

void Korvel_MG::OnApplicationPause(bool paused) {
    const std::int64_t now = LocalTicks();
    if (paused) {
        engine::Debug::Log("In Background " + std::to_string(now));
        if (auto room = GetRoom()) room->PauseProcessingMessage();
        m_TimeAtBackground = now;
        return;
    }
    engine::Debug::Log("In Foreground " + std::to_string(now));
    // One millisecond is 10'000 ticks: a difference of 25'000'000 ticks is logged as 2500 ms.
    engine::Debug::Log("App in background time : " + std::to_string((now - m_TimeAtBackground) / 10'000) + " ms");
    if (auto room = GetRoom()) StartRoutine(room->CheckAndUpdateQueue());
}

// ---- KorvelGameHandler ----

void KorvelGameHandler::EndConnection() {
    // From here on a lost socket leads OnUnExpectedSocketDisconnect to DisconnectMPGameOnRec and
    // no longer to the reconnection steps.
    KorvelGameRoom::IsAlreadyPlayerJoined = false;
}

void KorvelGameHandler::OnConnect(const std::shared_ptr<SAuthSuccess>& authSuccess) {
    engine::Debug::Log(std::string("On Connect : ") + (authSuccess && authSuccess->isReconnect ? "True" : "False"));
    // The server took the reconnection for a first authentication: no snapshot will come, and the fresh join's
    // messages must not be dropped.
    KorvelGameRoom::reconnectionFlag = false;
    // An absent mode and an empty one both fall back to "2"; a choice of "3" goes through
    // unchanged.
    const std::string modeId =
        _roomJoinInfo.modeId && !_roomJoinInfo.modeId->empty() ? *_roomJoinInfo.modeId : std::string("2");
    Korvel_MG::Get().StartGame(_roomJoinInfo.betAmt, modeId, _roomJoinInfo.labels, _roomJoinInfo.roomCode,
                               _roomJoinInfo.roomJoinSpec);
}

void KorvelGameHandler::OnReConnect(const std::shared_ptr<SAuthSuccess>&) {
    engine::Debug::Log("Korvel_MG - the connection is authenticated again");
    auto room = std::dynamic_pointer_cast<KorvelGameRoom>(CurrentGameRoom);
    // Only a room that exists and has already ended is left here. In the other cases, and after
    // leaving too, the call at the end withdraws the "RECONNECTING" state that the lost socket
    // raised.
    if (room && room->GameRoomEnded) {
        EndConnection();
        KorvelGameRoom::ForceLeave(true);
        engine::Debug::Log("ForceLeave");
        engine::Debug::Log(std::string("Korvel_MG - Reconected room null | GameRoomEnd IsAlreadyPlayerJoined ") +
                           (KorvelGameRoom::IsAlreadyPlayerJoined ? "True" : "False"));
    }
    KorvelGameRoom::OnDisconnection(false, "RECONNECTING");
}

void KorvelGameHandler::OnBetReject(const std::shared_ptr<SBetReject>& betReject) {
    engine::Debug::Log("Bet Rejected " + (betReject ? betReject->errMsg : std::string()));
    EndConnection();
    engine::Debug::Log("ForceLeave: OnBetReject");
    KorvelGameRoom::ForceLeave(false);
}

void KorvelGameHandler::OnRematchRequest(const std::shared_ptr<SRematchRequestMg>&) {
    engine::Debug::Log("Rematch Requested");
}

void KorvelGameHandler::OnRematchReject(const std::shared_ptr<SRejectRematch>& rejectRematch) {
    engine::Debug::Log("Rematch Rejected --- " + (rejectRematch ? rejectRematch->pid : std::string()));
}

void KorvelGameHandler::OnKickPlayer(const std::shared_ptr<SKickPlayerMg>& playerKickMg) {
    const std::string pid = playerKickMg ? playerKickMg->pid : "";
    engine::Debug::Log("Kicked form server playerKickMg " + pid);
    EndConnection();
    KorvelGameRoom::KickPlayer(pid);
}

// The accepted stake replaces the requested one, so a later OnConnect of the same visit starts
// with it: a room joined with stake 0 and accepted at 500 is started again with 500.
void KorvelGameHandler::OnBetAccept(const std::shared_ptr<SBetAccept>& betAccept) {
    if (betAccept) _roomJoinInfo.betAmt = betAccept->betAmt;
    QZ::AVTalk::Init(QZ::UserManager::SharedController().GetPid());
}

// Returns a copy, so a change made to it does not reach the shared configuration.
mg::MiniGameConfig KorvelGameHandler::GetMiniGameConfig() {
    return Korvel_MG::config();
}

// The room is kept as well as returned, because GetRoom finds it through CurrentGameRoom.
std::shared_ptr<mg::IGameRoom> KorvelGameHandler::CreateGameRoom() {
    CurrentGameRoom = std::make_shared<KorvelGameRoom>();
    return CurrentGameRoom;
}

void KorvelGameHandler::OnUnExpectedSocketDisconnect() {
    QZ::QZSDK::EnqueueOnMainThread([] {
        // Read when the main thread gets here, not when the socket dropped, so an EndConnection
        // that ran in between still counts.
        if (!KorvelGameRoom::IsAlreadyPlayerJoined) {
            KorvelGameRoom::DisconnectMPGameOnRec();
            return;
        }
        // Stays set until the session is authenticated; OnConnect clears it if the server begins
        // afresh, while OnReConnect leaves it alone.
        KorvelGameRoom::reconnectionFlag = true;
        KorvelGameRoom::OnDisconnection(true, "RECONNECTING");
        KorvelGameRoom::TakeAwayCards();
    });
}

void KorvelGameHandler::OnSocketConnect() {
    engine::Debug::Log("reconnect :: Socket Connected -> Game State : ");
}

// Counts the reports in a row that are not CONNECTED: three of them log 1, 2 and 3, and the next
// CONNECTED sets the count back to 0. The count is used for the log only.
void KorvelGameHandler::OnHeartBeatStatusUpdate(mg::sdk::HeartBeatStatus status) {
    if (status == mg::sdk::HeartBeatStatus::CONNECTED) {
        _heartBeatNotConnectedTracker = 0;
        return;
    }
    engine::Debug::Log("HeartBeat " + std::to_string(++_heartBeatNotConnectedTracker));
}

// ---- KorvelClientBridge ----

std::optional<std::string> KorvelClientBridge::GetPid() {
    const QZ::AnswerPtr record = LoginRecord();
    // Without a login record the caller gets an optional that holds "", not an empty optional.
    return record ? record->pid : "";
}

std::optional<std::string> KorvelClientBridge::GetAccessToken() {
    const QZ::AnswerPtr record = LoginRecord();
    return record ? record->accessToken : "";
}

std::shared_future<std::optional<std::string>> KorvelClientBridge::ReloadAccessToken() {
    // Shared because a promise cannot be copied and both this method and the continuation need it.
    auto result = std::make_shared<std::promise<std::optional<std::string>>>();
    auto future = result->get_future().share();
    // Keeps the bridge alive until the reload ends, even if Start installs another one meanwhile.
    // It requires that the bridge is owned by a shared_ptr, as it is where Get and Start make it.
    auto self = shared_from_this();
    std::optional<engine::Task<QZ::AnswerPtr>> started;
    try {
        started.emplace(QZ::UserManager::SharedController().ReloadUser());
    } catch (const std::exception& e) {
        QZLogger::error("Minigames", std::string("Login Reload failed!! Received an exception: ") + e.what());
        result->set_value("");
        return future;
    }
    started->Then([self, result](const engine::Task<QZ::AnswerPtr>& reload) {
        try {
            if (!reload.Result()) {
                QZLogger::error("Minigames", "Login Reload failed!! Received null response");
                result->set_value("");
                return;
            }
            // Failed reloads never get this far, so only successes count. Nine of them leave the
            // count at 9; the tenth makes it 10, which forces the leave below and puts it back to
            // 0.
            if (self->reqCount <= 9) {
                ++self->reqCount;
                engine::Debug::Log("ForceLeave: ForceLeave " + std::to_string(self->reqCount));
            }
            engine::Debug::Log("Token reloads: " + std::to_string(self->reqCount));
            if (self->reqCount >= 10) {
                engine::Debug::Log("ForceLeave: ForceLeave " + std::to_string(self->reqCount));
                KorvelGameRoom::ForceLeave(false);
                self->reqCount = 0;
            }
            // Reached on the tenth reload too, so whoever waits on the future gets an answer even
            // when the player is sent away.
            result->set_value(self->GetAccessToken());
        } catch (const QZ::QZException& e) {
            QZLogger::error("Minigames", std::string("Login Reload failed!! Received an exception: ") + e.what());
            result->set_value("");
        } catch (...) {
            // Other exceptions are not turned into "": they are thrown again at whoever calls
            // get() on the future.
            result->set_exception(std::current_exception());
        }
    });
    return future;
}

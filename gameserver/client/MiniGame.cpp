/*
 * Runs a game's session from connection to room. ConnectIfNotConnected opens a socket, whose
 * decoded messages come back through OnMessage: an authentication goes to the game handler, the
 * player's own join acknowledgement creates the room context, and later room messages go to that
 * context. The session holds at most one room, so starting, rematching and disconnecting leave the
 * current one first. The room id is mirrored into a locked cell for other threads, so a change of
 * context must be followed by PublishRoomId. MiniGameManager keeps the games by id and must be
 * initialized before it can create one.
 */
#include "gameserver/client/MiniGame.h"

#include <chrono>

#include "gameserver/messages/ClientMessages.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/base/QZLogger.h"
#include "telemetry/stats/CounterRow.h"

namespace mg {

using namespace mg::common;

namespace {

std::int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Joins the labels in key order, so equal maps give equal text: mode=x and bet=5 become
// "bet=5;mode=x".
std::string LabelsText(const std::optional<std::map<std::string, std::string>>& labels) {
    if (!labels) return "";
    std::string text;
    for (const auto& [key, value] : *labels) text += (text.empty() ? "" : ";") + key + "=" + value;
    return text;
}

void SetCrashRoomKey(const std::string& roomId) {
    platform::vendors::CrashReporterStandIn::Shared().SetCustomKey("roomId", roomId);
}

}  // namespace

MiniGame::MiniGame(std::shared_ptr<IContainerBridge> bridge, std::string id, std::shared_ptr<IGameHandler> handler)
    : gameId(std::move(id)), gameHandler(std::move(handler)), containerBridge(std::move(bridge)) {}

std::string MiniGame::GetPid() const {
    return containerBridge ? containerBridge->GetPid().value_or("") : "";
}

std::string MiniGame::getRoomIdIfAvailable() const {
    return currentGameRoomContext ? currentGameRoomContext->roomId : "RoomNA";
}

// The reader captures the shared cell and not the session, so a socket may call it from its own
// threads and after the session is gone. It sees the id as last published, not the context itself.
std::function<std::string()> MiniGame::RoomIdReader() const {
    return [cell = roomIdCell_] {
        std::lock_guard lock(cell->mutex);
        return cell->value;
    };
}

void MiniGame::PublishRoomId() {
    std::lock_guard lock(roomIdCell_->mutex);
    roomIdCell_->value = getRoomIdIfAvailable();
}

void MiniGame::CountRow(const std::string& kingdom, const std::string& classs, const std::string& family,
                        const std::string& genus, std::optional<std::string> room) {
    // The count is the time since the latest ConnectIfNotConnected began: connected at 1000 ms, a
    // row at 1450 ms carries 450. Before the first connection it is 0.
    const int elapsed = connectStartTime ? static_cast<int>(WallMs() - *connectStartTime) : 0;
    QZ::Count({.counter = "debug",
               .count = elapsed,
               .kingdom = kingdom,
               .phylum = room.value_or(getRoomIdIfAvailable()),
               .classs = classs,
               .family = family,
               .genus = genus});
}

void MiniGame::ConnectIfNotConnected(int serverid) {
    QZLogger::info("Minigames", "qzn-game-client - mgsdk - Connecting to Minigame, if not already");
    // A socket is bound to the server id it was made for. With a socket for 3 and a request for 5,
    // the old one is closed, its room is left, and a new socket is made below; with the same id
    // the socket is reused.
    if (mgSocket && mgSocket->requestedServerHashId != serverid) {
        QZLogger::info("Minigames", "Disconnecting previous, Previous Socket " +
                                        std::to_string(mgSocket->requestedServerHashId) +
                                        " is different from requested server id " + std::to_string(serverid));
        Disconnect();
    }
    if (!mgSocket) mgSocket = MGSocket::Create(*this, serverid, socketOptions);
    PublishRoomId();
    // Taken before connect, which blocks, so the rows include the time the connection itself
    // needed.
    connectStartTime = WallMs();
    // Without an earlier authentication there is nothing to hand the handler: it waits for the server's.
    if (!mgSocket->connect() && lastAuthSuccessMsg && gameHandler) gameHandler->OnConnect(lastAuthSuccessMsg);
}

void MiniGame::StartGame(std::int64_t betAmt, const std::string& modeId,
                         const std::optional<std::map<std::string, std::string>>& labels, const std::string& roomCode,
                         const std::string& roomJoinSpecLabel) {
    // The old room has to go first: HandleJoinRoomAck makes a context only when there is none, so
    // the new room's acknowledgement would otherwise end up in the old context.
    if (currentGameRoomContext) LeaveCurrentGame("StartGame");
    CountRow("MiniGame.StartGame", std::to_string(betAmt) + "-" + modeId + "-" + roomCode, LabelsText(labels));
    SendMessage(CJoinRoomMg(gameId, GetPid(), betAmt, labels, roomJoinSpecLabel, modeId, roomCode, std::nullopt));
}

void MiniGame::RemetchCurrentroom(std::int64_t betAmt, const std::string& modeId,
                                  const std::optional<std::map<std::string, std::string>>& labels) {
    if (!currentGameRoomContext) {
        QZLogger::error("Minigame", "qzn-game-client - !!! -> n o current room for rematch");
        return;
    }
    CountRow("MiniGame.RemetchCurrentroom", std::to_string(betAmt) + "-" + modeId, LabelsText(labels));
    const std::string room = currentGameRoomContext->roomId;
    // Built before LeaveCurrentGame, which drops the context that holds the room id, and sent
    // after it, so the server hears of the leave before the new join.
    CJoinRoomMg join(gameId, GetPid(), betAmt, labels, "", modeId, room, room);
    LeaveCurrentGame("RemetchCurrentroom");
    SendMessage(join);
}

void MiniGame::RejectRematchForCurrentRoom() {
    CountRow("MiniGame.RejectRematchForCurrentRoom", "");
    // Declining does not leave the room: the context stays until LeaveCurrentGame.
    if (currentGameRoomContext) {
        SendMessage(CRejectRematch(gameId, GetPid(), currentGameRoomContext->roomId));
    } else {
        QZLogger::info("Minigames", "qzn-game-client -> No currentGameRoomContext, to reject rematch : ");
    }
}

void MiniGame::LeaveCurrentGame(const std::string& reason) {
    // Written while the context still exists, so the row names the room being left and not
    // "RoomNA".
    CountRow("MiniGame.LeaveCurrentGame", reason);
    // The local copy keeps the context alive through the calls below. LeaveRoom marks the room
    // finished, so a room that is already finished is dropped without telling the server again.
    if (auto room = currentGameRoomContext; room && !room->IsFinished()) {
        room->LeaveRoom();
        SendMessage(CRejectRematch(gameId, GetPid(), room->roomId));
    }
    SetCrashRoomKey("RoomNA");
    currentGameRoomContext.reset();
    PublishRoomId();
}

void MiniGame::SendMessage(const ClientMessage& clientMessage) {
    // Without a socket the message is dropped and the caller is not told.
    if (mgSocket) mgSocket->SendMessage(clientMessage);
}

void MiniGame::Disconnect() {
    if (!mgSocket) return;
    // The leave messages go out through mgSocket, so this must come before the socket is taken
    // away.
    LeaveCurrentGame("Disconnect");
    // The member is emptied before the socket closes, so messages the socket has already posted to
    // the main thread no longer match the current socket and are ignored.
    auto socket = std::move(mgSocket);
    mgSocket.reset();
    socket->disconnect();
}

void MiniGame::SimulateBadDisconnect(int timeDelayForReconnectMs) {
    // The socket and the room context stay, so that a later authentication marked as a
    // reconnection can resume the room.
    if (mgSocket) mgSocket->simulateBadDisconnect(timeDelayForReconnectMs);
}

// The first matching cast wins, so a specific type must be tested before its base. SJoinRoomAckMg
// is also a ServerRoomMessage, and behind that branch its acknowledgement would never create a
// room.
void MiniGame::OnMessage(const std::shared_ptr<ServerMessage>& message) {
    if (!mgSocket || !message) return;
    if (auto auth = std::dynamic_pointer_cast<SAuthSuccess>(message)) {
        CountRow("MiniGame.SAuthSuccess", auth->isReconnect ? "True" : "False");
        // The handler hears of the reconnection first; then the server is asked for the room again
        // and told whether this client had already seen the game start.
        if (auth->isReconnect && currentGameRoomContext) {
            if (gameHandler) gameHandler->OnReConnect(auth);
            SendMessage(
                CGetReconnectMg(gameId, GetPid(), currentGameRoomContext->roomId, currentGameRoomContext->gameStarted));
        } else {
            // A reconnection without a room to restore starts over like a first authentication.
            lastAuthSuccessMsg = auth;
            if (gameHandler) gameHandler->OnConnect(auth);
        }
    } else if (auto fail = std::dynamic_pointer_cast<SAuthFail>(message)) {
        CountRow("MiniGame.SAuthFail", fail->message);
        // This does not reconnect by itself. URLGenerate asks the bridge for the token each time,
        // so a renewed one takes effect with the next URL.
        if (containerBridge) (void)containerBridge->ReloadAccessToken();
    } else if (auto accept = std::dynamic_pointer_cast<SBetAccept>(message)) {
        CountRow("MiniGame.SBetAccept", std::to_string(accept->betAmt), std::to_string(accept->currentAmoutInHand));
        if (gameHandler) gameHandler->OnBetAccept(accept);
    } else if (auto reject = std::dynamic_pointer_cast<SBetReject>(message)) {
        CountRow("MiniGame.SBetReject", std::to_string(reject->betAmt), reject->errMsg,
                 std::to_string(reject->errorCode));
        if (gameHandler) gameHandler->OnBetReject(reject);
    } else if (auto ack = std::dynamic_pointer_cast<SJoinRoomAckMg>(message)) {
        CountRow("MiniGame.SJoinRoomAckMg", "");
        HandleJoinRoomAck(ack);
    } else if (auto rematch = std::dynamic_pointer_cast<SRematchRequestMg>(message)) {
        if (gameHandler) gameHandler->OnRematchRequest(rematch);
    } else if (auto refused = std::dynamic_pointer_cast<SRejectRematch>(message)) {
        if (gameHandler) gameHandler->OnRematchReject(refused);
    } else if (auto kick = std::dynamic_pointer_cast<SKickPlayerMg>(message)) {
        if (gameHandler) gameHandler->OnKickPlayer(kick);
    } else if (auto roomMessage = std::dynamic_pointer_cast<ServerRoomMessage>(message)) {
        // A room message can still arrive after the room was left; with no context to take it, it
        // is counted and dropped.
        if (currentGameRoomContext) {
            currentGameRoomContext->HandleServerRoomMessage(roomMessage);
        } else {
            QZ::Count({.counter = "debug",
                       .count = 1,
                       .kingdom = "MiniGame.UnEx.RoomMissing.1",
                       .phylum = roomMessage->roomId,
                       .classs = roomMessage->type});
        }
    } else {
        QZLogger::error("Minigame", "qzn-game-client - !!! -> UnHandled : " + message->FullClassName());
    }
}

void MiniGame::HandleJoinRoomAck(const std::shared_ptr<SJoinRoomAckMg>& msg) {
    // Acknowledgements for other players do not create a room; they go to the existing context.
    // The player's own acknowledgement while a context exists keeps that context and its state.
    if (msg->pid == GetPid() && !currentGameRoomContext) {
        currentGameRoomContext = std::make_shared<sdk::GameRoomContext>(*this, msg->roomId, gameHandler.get());
        PublishRoomId();
    }
    SetCrashRoomKey(msg->roomId);
    if (!currentGameRoomContext) return;
    // Set before the message is handled, so code that runs during the handling already sees the
    // new room information.
    currentGameRoomContext->roomInfo = msg->roomInfo;
    currentGameRoomContext->HandleServerRoomMessage(msg);
}

// A second call replaces the manager and its list of games. A game held elsewhere lives on with
// its old bridge but can no longer be found through GetMiniGame.
MiniGameManager& MiniGameManager::InitManager(std::shared_ptr<IContainerBridge> containerBridge) {
    staticInstance = std::make_unique<MiniGameManager>();
    staticInstance->containerBridge = std::move(containerBridge);
    return *staticInstance;
}

std::shared_ptr<MiniGame> MiniGameManager::CreateNewMiniGame(const std::string& gameId,
                                                             std::shared_ptr<IGameHandler> gameHandler) {
    // Before InitManager there is no manager, and the caller gets null rather than a game.
    if (!staticInstance) return nullptr;
    auto game = std::make_shared<MiniGame>(staticInstance->containerBridge, gameId, std::move(gameHandler));
    // A second game with the same id takes the place of the first, which then lives only as long
    // as someone else holds it.
    staticInstance->minigameObjects[gameId] = game;
    return game;
}

std::shared_ptr<MiniGame> MiniGameManager::GetMiniGame(const std::string& gameid) {
    if (!staticInstance) return nullptr;
    auto it = staticInstance->minigameObjects.find(gameid);
    return it == staticInstance->minigameObjects.end() ? nullptr : it->second;
}

}  // namespace mg

/*
 * Keeps one room's player list and progress flags in step with the server's messages and passes
 * the events on to the game's own room object. HandleServerRoomMessage chooses by message type;
 * start and join messages both go through joinPlayersIfNotAlready, which replaces the player list.
 * The room object may be absent: the state is still kept, but no callbacks run.
 */
#include "gameserver/client/GameRoomContext.h"

#include <stdexcept>

#include "gameserver/client/MiniGame.h"
#include "gameserver/messages/ClientMessages.h"
#include "sdk/base/CrashlyticsUtils.h"
#include "sdk/base/QZLogger.h"

namespace mg::sdk {

using namespace mg::common;

// `id` has been moved from by the time the channel is set, so the channel reads the member roomId,
// which must therefore be declared before it.
GameRoomContext::GameRoomContext(MiniGame& game, std::string id, IGameHandler* gameHandler)
    : roomId(std::move(id)), currentRoomAvTalkChannel(roomId), game_(game) {
    if (gameHandler) gameRoom = gameHandler->CreateGameRoom();
}

void GameRoomContext::HandleServerRoomMessage(const std::shared_ptr<ServerRoomMessage>& message) {
    if (message->roomId != roomId) {
        const std::string name = message->FullClassName();
        QZLogger::sendCrashException(QZ::CrashInfoException(" Ignoring message Got a message for room " +
                                                            message->roomId + " current room " + roomId +
                                                            ", message: " + name));
        QZLogger::warn("Minigames", "Ignoring message Got a message for " + message->roomId +
                                        "; but currentRoom : " + roomId + ", message: " + name);
        return;
    }
    if (auto start = std::dynamic_pointer_cast<SGameStartMg>(message)) {
        // A repeated start is ignored, so OnRoomStart runs once per context.
        if (gameStarted) return;
        // Players join before the start is announced, so the game has seen each OnPlayerJoin by
        // the time OnRoomStart runs.
        joinPlayersIfNotAlready(start->playerDisplayInfo);
        gameStarted = true;
        if (gameRoom) gameRoom->OnRoomStart(*this, *start);
    } else if (auto ack = std::dynamic_pointer_cast<SJoinRoomAckMg>(message)) {
        if (ack->isSelf) currentPlayerAvlTalkKeys = ack->avTalkKeys;
        joinPlayersIfNotAlready(ack->playerDisplayInfo);
    } else if (auto end = std::dynamic_pointer_cast<SGameEndMg>(message)) {
        // Both flags are set before the callback, so the game already sees a finished room inside
        // OnRoomEnd.
        resultsAvailable = true;
        isFinished = true;
        if (gameRoom) gameRoom->OnRoomEnd(*end);
    } else if (auto leave = std::dynamic_pointer_cast<SRoomLeaveMg>(message)) {
        RemovePlayerFromRoom(leave->pid);
    } else if (auto reconnect = std::dynamic_pointer_cast<SReconnectMg>(message)) {
        if (gameRoom) gameRoom->OnReconnectStateReset(reconnect);
    } else if (gameRoom) {
        gameRoom->OnRoomMessage(message);
    } else {
        QZLogger::sendCrashException(
            QZ::CrashInfoException("No Game room present and server message came for room " + message->roomId));
    }
}

// Treats the list as the complete set of players. With A and B present and a list of B and C, only
// C gets OnPlayerJoin, and the result is B and C. The new map replaces the old one at the very
// end, so a missing or doubled pid throws with currentPlayers unchanged.
void GameRoomContext::joinPlayersIfNotAlready(const std::vector<PlayerDisplayInfo>& players) {
    std::map<std::string, PlayerDisplayInfo> next;
    const std::string self = game_.GetPid();
    for (const auto& player : players) {
        if (player.pid.empty()) throw std::runtime_error("a listed player has no pid");
        if (!next.emplace(player.pid, player).second) throw std::runtime_error("pid listed twice: " + player.pid);
        if (player.pid == self) currentPlayerDisplayInfo = player;
        if (!currentPlayers.count(player.pid) && gameRoom) gameRoom->OnPlayerJoin(player, players);
    }
    currentPlayers = std::move(next);
}

void GameRoomContext::RemovePlayerFromRoom(const std::string& pid) {
    auto it = currentPlayers.find(pid);
    if (it == currentPlayers.end()) return;
    // Copied because erase destroys the entry, while the callback, which runs after the removal,
    // still needs it. An unknown pid is ignored.
    const PlayerDisplayInfo player = it->second;
    currentPlayers.erase(it);
    if (gameRoom) gameRoom->OnPlayerLeave(player, nullptr);
}

// Tells the local room first and then the server, without waiting for a reply. The player list
// stays as it is.
void GameRoomContext::LeaveRoom() {
    isFinished = true;
    if (gameRoom) gameRoom->OnPlayerLeave(currentPlayerDisplayInfo, nullptr);
    game_.SendMessage(CLeaveRoomMg(game_.gameId, game_.GetPid(), roomId));
}

}  // namespace mg::sdk

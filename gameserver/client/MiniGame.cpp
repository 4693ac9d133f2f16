#include "gameserver/client/MiniGame.h"

#include "telemetry/stats/CounterRow.h"

namespace mg {

MiniGame::MiniGame(std::string gameId, std::string pid) : gameId_(std::move(gameId)), pid_(std::move(pid)) {}

std::string MiniGame::getRoomIdIfAvailable() const {
    return currentGameRoomContext ? currentGameRoomContext->roomId() : "RoomNA";
}

void MiniGame::CountRow(const std::string& kingdom, const std::string& classs) {
    int elapsed = 0;
    if (connectStartTime)
        elapsed = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *connectStartTime)
                .count());
    QZ::Count(
        {.counter = "debug", .count = elapsed, .kingdom = kingdom, .phylum = getRoomIdIfAvailable(), .classs = classs});
}

void MiniGame::Send(const std::string& kind, const std::map<std::string, std::string>& fields) {
    if (mgSocket) mgSocket->Send(kind, fields);
}

void MiniGame::LeaveCurrentGame(const std::string& reason) {
    CountRow("MiniGame.LeaveCurrentGame", reason);
    if (auto room = currentGameRoomContext; room && !room->IsFinished()) {
        room->LeaveRoom();
        Send("CRejectRematch", {{"gameId", gameId_}, {"pid", pid_}, {"roomId", room->roomId()}});
    }
    currentGameRoomContext.reset();
}

void MiniGame::Disconnect() {
    if (!mgSocket) return;
    LeaveCurrentGame("Disconnect");
    auto socket = std::move(mgSocket);
    mgSocket.reset();
    socket->disconnect();
}

}  // namespace mg

#include "gameserver/client/GameRoomContext.h"

#include "gameserver/client/MiniGame.h"

namespace mg::sdk {

GameRoomContext::GameRoomContext(MiniGame& session, std::string gameId, std::string roomId)
    : session_(session), gameId_(std::move(gameId)), roomId_(std::move(roomId)) {}

void GameRoomContext::LeaveRoom() {
    isFinished = true;
    session_.Send("CLeaveRoomMg", {{"gameId", gameId_}, {"pid", session_.GetPid()}, {"roomId", roomId_}});
}

}  // namespace mg::sdk

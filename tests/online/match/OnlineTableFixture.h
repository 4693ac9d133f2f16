#pragma once
// The real online table scene, seated by the scripted game server: the four seats hold their players ("p1" on the
// device, "bot-3" on the left) and the room is the session's current game room.

#include <memory>

#include "engine/core/SceneManager.h"
#include "gameserver/room/RoomJoin.h"
#include "online/match/GameManagerMP.h"
#include "online/match/KVGameMP.h"
#include "online/seats/KVPlayerMP.h"
#include "scenes/OnlineTableScene.h"
#include "tests/gameserver/room/TableSessionFixture.h"

namespace korvel::test {

class OnlineTableFixture : public TableSessionFixture {
protected:
    void SetUp() override {
        TableSessionFixture::SetUp();
        RoomJoin::RoomCode = "default";
        engine::SceneManager::RegisterScene(scenes::kOnlineTableScene, scenes::BuildOnlineTableScene);
        engine::SceneManager::LoadScene(scenes::kOnlineTableScene);
        ASSERT_TRUE(Until([] {
            return KorvelMP::KVGameMP::instance && KorvelMP::GameManagerMP::Instance &&
                   KorvelMP::KVGameMP::instance->SeatAt(3)->myPid == "bot-3";
        }));
        room = std::dynamic_pointer_cast<KorvelGameRoom>(Korvel_MG::GetGameHandler().CurrentGameRoom);
        ASSERT_TRUE(room);
    }
    static KorvelMP::KVPlayerMP& Seat(int local) { return *KorvelMP::KVGameMP::instance->SeatAt(local); }

    std::shared_ptr<KorvelGameRoom> room;
};

}  // namespace korvel::test

// The match state's reconnection, dismissal and room expiry in the real online table scene, seated by the scripted
// game server: the dismissal in a single-hand round and in a normal one, a taking-away that a quick restore makes
// moot, and the trump placed from the snapshot's text.

#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/routine/MainThreadQueue.h"
#include "gameserver/room/RoomJoin.h"
#include "online/cards/KVCardVisualMP.h"
#include "online/match/GameManagerMP.h"
#include "online/match/KVGameMP.h"
#include "online/seats/KVPlayerMP.h"
#include "scenes/OnlineTableScene.h"
#include "tests/gameserver/room/TableSessionFixture.h"

namespace korvel::test {
namespace {

using KorvelMP::GameManagerMP;
using KorvelMP::KVGameMP;
using Room = KorvelGameRoom;

class MatchRestore : public TableSessionFixture {
protected:
    void SetUp() override {
        TableSessionFixture::SetUp();
        RoomJoin::RoomCode = "default";
        engine::SceneManager::RegisterScene(scenes::kOnlineTableScene, scenes::BuildOnlineTableScene);
        engine::SceneManager::LoadScene(scenes::kOnlineTableScene);
        ASSERT_TRUE(Until([] {
            return KVGameMP::instance && GameManagerMP::Instance && KVGameMP::instance->SeatAt(3)->myPid == "bot-3";
        }));
        room = std::dynamic_pointer_cast<Room>(Korvel_MG::GetGameHandler().CurrentGameRoom);
        ASSERT_TRUE(room);
    }
    int Acks(const std::string& ack) {
        int n = 0;
        for (const auto& frame : server.Frames())
            if (frame.type == "CGameAck" && frame.json.contains("ackMsg") && frame.json["ackMsg"] == ack) ++n;
        return n;
    }
    std::shared_ptr<Room> room;
};

TEST_F(MatchRestore, ADismissalResetsResumesAndAcknowledgesInEveryRound) {
    for (const char* challenge : {"SINGLE", ""}) {
        SCOPED_TRACE(challenge);
        KVGameMP::instance->gameChallenge = challenge;
        const int before = Acks("GameDismissalAck");
        auto dismiss = std::make_shared<mg::common::SGameDismiss>("korvel", "room-1");
        dismiss->dismissalMsg = "Bid too low";
        room->OnRoomMessage(dismiss);
        Step();
        EXPECT_FALSE(room->m_ShouldProcessMessage);
        // The normal round's panel closes by itself; the single-hand round has none.
        ASSERT_TRUE(Until([&] { return room->m_ShouldProcessMessage; }));
        ASSERT_TRUE(Until([&] { return Acks("GameDismissalAck") == before + 1; }));
        EXPECT_EQ(KVGameMP::instance->count, 0);
    }
}

TEST_F(MatchRestore, ATakingAwayQueuedBeforeARestoreDoesNothing) {
    Room::TakeAwayCards();
    EXPECT_FALSE(Room::reconnectionFlag);  // nothing before the main thread runs it
    ++Room::restoreCount;                  // a snapshot restored before it ran
    engine::MainThreadQueue::Main().Drain();
    RunFor(0.2);
    EXPECT_FALSE(Room::reconnectionFlag);

    Room::TakeAwayCards();
    engine::MainThreadQueue::Main().Drain();
    RunFor(0.2);
    EXPECT_TRUE(Room::reconnectionFlag);
    EXPECT_TRUE(KVGameMP::instance->playedCardsInRound.empty());
    Room::reconnectionFlag = false;
}

TEST_F(MatchRestore, TheSnapshotsTrumpTextPlacesACardOnlyForAKnownSuit) {
    KVGameMP& game = *KVGameMP::instance;
    game.Trumpcard = nullptr;
    game.trumpAssign = false;
    Room::OnReconnectionTrumpAssign.Raise("JOKER");
    EXPECT_FALSE(game.trumpAssign);
    Room::OnReconnectionTrumpAssign.Raise("");
    EXPECT_FALSE(game.trumpAssign);
    Room::OnReconnectionTrumpAssign.Raise("NONE");
    EXPECT_TRUE(game.trumpAssign);
    ASSERT_TRUE(game.Trumpcard);
    EXPECT_EQ(game.Trumpcard->cardType, KorvelMP::KVCardType::NONE);
}

}  // namespace
}  // namespace korvel::test

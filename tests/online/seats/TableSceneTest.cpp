// The online table scene against the scripted game server, from the scene's start to the first card
// distribution: the seats fill from the join, the device's looks go out, the server's looks reach the other
// seats, the dealer star follows the deal's start, and an emote sent comes back onto the device's seat.

#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "gameserver/room/RoomJoin.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "online/match/GameManagerMP.h"
#include "online/match/KVGameMP.h"
#include "online/match/KorvelGameControllerMP.h"
#include "online/seats/AvatarUIMP.h"
#include "online/seats/KVAvatarLoaderMP.h"
#include "online/seats/KVPlayerMP.h"
#include "scenes/OnlineTableScene.h"
#include "tests/gameserver/room/TableSessionFixture.h"

namespace korvel::test {
namespace {

using KorvelMP::GameManagerMP;
using KorvelMP::KVGameMP;

class TableScene : public TableSessionFixture {
protected:
    void SetUp() override {
        TableSessionFixture::SetUp();
        RoomJoin::RoomCode = "default";
        auto& looks = AnimAvater::AvaterOfflineData::Instance();
        looks.AvatarUsing = {2, 1, 0, 3};
        looks.FrameUsing = {6, 5, 4, 3};
        server.Edit([](auto& s) { s.deal.play = true; });
        engine::SceneManager::RegisterScene(scenes::kOnlineTableScene, scenes::BuildOnlineTableScene);
        engine::SceneManager::LoadScene(scenes::kOnlineTableScene);
    }
    static KorvelMP::KVPlayerMP& Seat(int local) { return *KVGameMP::instance->SeatAt(local); }
};

TEST_F(TableScene, SeatsFillLooksGoOutAndTheFirstWaveArrives) {
    ASSERT_TRUE(Until([] { return KVGameMP::instance && Seat(3).myPid == "bot-3"; }));
    EXPECT_EQ(GameManagerMP::Instance->myClientGlobalIndex, 0);
    EXPECT_EQ(Seat(0).myPid, "p1");
    EXPECT_EQ(Seat(1).username, "Asha");
    EXPECT_EQ(Seat(2).partnerPid, "p1");
    EXPECT_FALSE(Seat(2).AvatarLoaderMp->loading->activeSelf());
    EXPECT_FALSE(KorvelGameRoom::isPrivateTable);

    auto looks = server.WaitForFrame("CAvatarInfo");
    ASSERT_TRUE(looks);
    EXPECT_EQ(looks->sender, "p1");
    EXPECT_EQ(looks->json["avatarIndex"], 2);
    EXPECT_EQ(looks->json["frameIndex"], 6);

    // The server's player information: bot-2 (global 2, the partner) wears character 3 and frame 1.
    ASSERT_TRUE(Until([] { return KVGameMP::instance->AvatarAt(2)->usingFrameIndex == 1; }));
    EXPECT_FALSE(KVGameMP::instance->AvatarAt(2)->isOldAvaterActive);
    EXPECT_EQ(KVGameMP::instance->AvatarAt(0)->usingFrameIndex, 6);  // the device's own choice stays

    // The deal's start names global 3 as dealer; its first distribution builds the deck after the dealer.
    ASSERT_TRUE(Until([] { return !GameManagerMP::Instance->deckCards.empty(); }));
    EXPECT_EQ(GameManagerMP::Instance->dealerIndex, 3);
    EXPECT_EQ(KVGameMP::instance->gameStarterIndex, 0);
    EXPECT_EQ(GameManagerMP::Instance->deckCards.size(), 4u + 32u);
    EXPECT_FALSE(GameManagerMP::Instance->IsFirstWaveOfCards);

    KorvelGameControllerMP::Get().SendEmoteAckMsg("2");
    ASSERT_TRUE(Until([] { return Seat(0).emoteList[2]->activeSelf(); }));
    EXPECT_TRUE(Seat(0).emote->activeSelf());
    RunFor(1.1);
    EXPECT_FALSE(Seat(0).emote->activeSelf());
}

}  // namespace
}  // namespace korvel::test

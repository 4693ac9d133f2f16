// A deal in the real online table scene against the scripted game server, at the server's pace up to the first
// turn: the device wins the bid and chooses a suit or the seventh card, or passes and is offered a challenge.

#include <gtest/gtest.h>

#include "app/table/KorvelNewCommonPanel.h"
#include "app/table/TrumpPanelAnimController.h"
#include "engine/core/SceneManager.h"
#include "gameserver/room/RoomJoin.h"
#include "online/cards/KVCardPoolMP.h"
#include "online/cards/KVCardVisualMP.h"
#include "online/match/GameManagerMP.h"
#include "online/match/KVGameMP.h"
#include "online/seats/KVPlayerMP.h"
#include "online/ui/KVBidPanelMP.h"
#include "online/ui/KVTrumpCardHandler.h"
#include "online/ui/KVUIManagerMP.h"
#include "scenes/OnlineTableScene.h"
#include "tests/gameserver/room/TableSessionFixture.h"

namespace korvel::test {
namespace {

using KorvelMP::KVGameMP;
using KorvelMP::KVPlayerMP;

class DealScene : public TableSessionFixture {
protected:
    void Start(std::optional<std::int32_t> challenge = std::nullopt) {
        RoomJoin::RoomCode = "default";
        server.Edit([challenge](auto& s) {
            s.deal.play = true;
            s.deal.seed = 3;
            s.deal.offerChallenge = challenge;
        });
        engine::SceneManager::RegisterScene(scenes::kOnlineTableScene, scenes::BuildOnlineTableScene);
        engine::SceneManager::LoadScene(scenes::kOnlineTableScene);
        ASSERT_TRUE(Sent("CGameAck", "ackMsg", "FirstFourCardDistribution"));
        // The device, after the dealer at global 3, bids first.
        ASSERT_TRUE(Until([] { return BidPanelOpen(); }));
        EXPECT_EQ(Seat(0).distributedCards.size(), 4u);
        EXPECT_EQ(Seat(1).cardPool->RevealedCards.size(), 4u);
    }
    /// Frames of the loop until the device has sent a frame of `type` whose `member` is `value`.
    bool Sent(const std::string& type, const std::string& member, const platform::json::Tree& value) {
        return Until([&] {
            for (const auto& frame : server.Frames())
                if (frame.type == type && frame.json.contains(member) && frame.json[member] == value) return true;
            return false;
        });
    }
    static KVPlayerMP& Seat(int local) { return *KVGameMP::instance->SeatAt(local); }
    static KorvelMP::KVBidPanelMP& BidPanel() { return *KorvelMP::KVBidPanelMP::instance; }
    static bool BidPanelOpen() {
        return KorvelMP::KVBidPanelMP::instance && BidPanel().window && BidPanel().window->localScale().x > 0.9f;
    }
    static KVTrumpCardHandler& TrumpPanel() {
        return *KorvelMP::KVUIManagerMP::instance->gameObject()->GetComponent<KVTrumpCardHandler>();
    }
    static bool FaceDown(const KorvelMP::KVCardVisualMP* view) { return view->m_Front->localScale().x < 0.5f; }
    // Wins the bid with 28 and answers the trump choice with `button`.
    void WinAndChoose(engine::Handle<engine::Button> KVTrumpCardHandler::*button, const char* sent) {
        BidPanel().AllBidButtons.back()->onClick.Invoke();
        ASSERT_TRUE(Sent("CBidWar", "bidAmount", 28));
        ASSERT_TRUE(Until([] { return KorvelMP::KVUIManagerMP::instance->TrumpPanel->gameObject()->activeSelf(); }));
        EXPECT_EQ(KVGameMP::instance->highestBidder, 0);
        (TrumpPanel().*button)->onClick.Invoke();
        ASSERT_TRUE(Sent("CTrumpSelected", "trumpSelected", sent));
        ASSERT_TRUE(Sent("CGameAck", "ackMsg", "LastFourCardDistribution"));
        ASSERT_TRUE(Until([] { return Seat(0).distributedCards.size() == 8; }));
    }
};

TEST_F(DealScene, TheDeviceWinsTheBidAndChoosesASuit) {
    Start();
    WinAndChoose(&KVTrumpCardHandler::HeartBtn, "HEART");
    EXPECT_EQ(KVGameMP::instance->trumpCardType, KorvelMP::KVCardType::HEART);
    ASSERT_TRUE(KVGameMP::instance->Trumpcard);
    for (auto& view : Seat(0).cardPool->RevealedCards) EXPECT_FALSE(FaceDown(view.get()));
    for (auto& card : Seat(0).distributedCards) EXPECT_GE(card->Value, 7) << "every placeholder filled";
    EXPECT_FALSE(Seat(0).hasSeventhCard);
    EXPECT_TRUE(server.Faults().empty()) << server.Faults().front();
}

TEST_F(DealScene, TheDeviceTakesTheSeventhCardWhichStaysHidden) {
    Start();
    WinAndChoose(&KVTrumpCardHandler::SeventhBtn, "SEVENTH");
    EXPECT_TRUE(Seat(0).hasSeventhCard);
    int faceDown = 0;
    for (auto& view : Seat(0).cardPool->RevealedCards) faceDown += FaceDown(view.get());
    EXPECT_EQ(faceDown, 1);
    EXPECT_NE(KVGameMP::instance->trumpCardType, KorvelMP::KVCardType::SEVENTH) << "the seventh card's suit";
    EXPECT_TRUE(server.Faults().empty()) << server.Faults().front();
}

TEST_F(DealScene, TheDevicePassesAndIsOfferedADoubleWhichItPasses) {
    Start(2);
    BidPanel().PassBidButton->onClick.Invoke();
    ASSERT_TRUE(Sent("CBidWar", "bidAmount", -1));
    ASSERT_TRUE(Sent("CGameAck", "ackMsg", "LastFourCardDistribution"));
    auto* hud = KorvelMP::KVUIManagerMP::instance.get();
    ASSERT_TRUE(Until([hud] { return hud->ChallengePanel->activeSelf(); }));
    EXPECT_NE(KVGameMP::instance->highestBidder, 0);
    ASSERT_TRUE(hud->NewCommonPanel->passAction);
    hud->NewCommonPanel->passAction();
    ASSERT_TRUE(Sent("CChallengeType", "challenge", "DOUBLEPASS"));
    EXPECT_TRUE(server.Faults().empty()) << server.Faults().front();
}

}  // namespace
}  // namespace korvel::test

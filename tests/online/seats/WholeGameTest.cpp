// A whole game in the real online table scene against the scripted game server: authentication, join, four
// seated, the game's start, deals with every acknowledgement the table owes, the final score and the game's end
// with the device's winnings. The device is played through the bid panel, the trump panel, the challenge panel
// and taps on its cards.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "app/table/KVFinalScoreBoard.h"
#include "app/table/KorvelNewCommonPanel.h"
#include "app/table/TrumpPanelAnimController.h"
#include "engine/core/SceneManager.h"
#include "gameserver/room/RoomJoin.h"
#include "lobby/economy/EconomyController.h"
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
#include "tests/online/match/DevicePlayer.h"

namespace korvel::test {
namespace {

using KorvelMP::KVGameMP;

class WholeGame : public TableSessionFixture {
protected:
    void SetUp() override {
        TableSessionFixture::SetUp();
        device.emplace(harness());
    }
    void TearDown() override {
        device.reset();
        TableSessionFixture::TearDown();
    }
    bool Play(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            Step();
            device->Act();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    std::map<std::string, int> AckCounts() const {
        std::map<std::string, int> out;
        for (const auto& frame : server.Frames())
            if (frame.type == "CGameAck") ++out[frame.json["ackMsg"].get<std::string>()];
        return out;
    }

    std::string Seen() const { return server.Tail(); }

    std::optional<DevicePlayer> device;
};

TEST_F(WholeGame, TheDevicePlaysAGameOfSeveralDealsToTheFinalBoardAndItsWinnings) {
    constexpr int kDeals = 3;
    RoomJoin::RoomCode = "default";
    server.Edit([](auto& s) {
        s.deal.play = true;
        s.deal.seed = 4;  // deals in which the device, unable to follow, once asks for the hidden trump
        s.deal.deals = kDeals;
        s.deal.offerChallenge = 2;
    });
    auto* wallet = engine::GameObject::Create("Economy")->AddComponent<LOBBY::EconomyController>();
    wallet->SetEconomyData("A", platform::json::Tree::parse(R"({"A":100})"), true, 1500);
    engine::SceneManager::RegisterScene(scenes::kOnlineTableScene, scenes::BuildOnlineTableScene);
    engine::SceneManager::LoadScene(scenes::kOnlineTableScene);

    // The stake goes at the game's start, before the first deal.
    ASSERT_TRUE(Play([this] { return server.Count("CGameAck") > 0; }, 3000));
    const std::int64_t afterStake = wallet->GetCoins();
    ASSERT_TRUE(Play([this] { return server.GameOver("p1"); }, 20000)) << Seen();
    const auto* board = KorvelMP::GameManagerMP::Instance->finalScoreMp.get();
    ASSERT_TRUE(Play([board] { return board && board->status >= 0; }, 600));
    RunFor(1);
    EXPECT_TRUE(server.Faults().empty()) << server.Faults().front();

    // Every acknowledgement the table owes, once each.
    const auto acks = AckCounts();
    EXPECT_EQ(acks.at("FirstFourCardDistribution"), kDeals);
    EXPECT_EQ(acks.at("LastFourCardDistribution"), kDeals);
    EXPECT_EQ(acks.at("SendSelectedCard"), 32 * kDeals);
    EXPECT_EQ(acks.at("RoundWinnerAck"), 8 * kDeals);
    EXPECT_EQ(acks.at("MatchWinnerAck"), kDeals);
    EXPECT_EQ(server.Count("CTurnInformation"), static_cast<std::size_t>(8 * kDeals)) << "one card a turn";
    int calls = 0;
    for (const auto& frame : server.Frames()) {
        EXPECT_TRUE(frame.message) << frame.ToString();
        if (frame.type == "CBidWar" && frame.json["bidAmount"].get<int>() >= 16) ++calls;
    }
    EXPECT_EQ(calls, 1) << "the device's one call, in the first deal";
    EXPECT_EQ(server.Count("CTrumpSelected"), 1u);
    EXPECT_GE(server.Count("CChallengeType"), 1u);
    // The server faults a card other than a trump after the device's own request while its hand holds one.
    EXPECT_EQ(server.Count("CTrumpReveal"), 1u) << "the trump asked for through the trump button";

    // The final board names the device's team's result; the winnings of a won game reach the wallet.
    EXPECT_TRUE(KorvelMP::GameManagerMP::Instance->finalScoreBoard->activeSelf());
    const bool won = board->status == 1;
    EXPECT_EQ(wallet->GetCoins(), afterStake + (won ? 200 : 0));
    EXPECT_EQ(KVGameMP::instance->leadNo, 1 + kDeals);
}

}  // namespace
}  // namespace korvel::test

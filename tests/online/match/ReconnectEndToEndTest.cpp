// Reconnections end to end in the real online table scene against the scripted game server: the server drops the
// TCP connection without a close frame in the middle of a trick and again before the first turn of a later deal,
// and a return to the foreground drops it from the client's side; each time the client reconnects with the
// server's path and token, asks for the snapshot, rebuilds the table to the server's state and plays on to the
// game's end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/table/KVFinalScoreBoard.h"
#include "lobby/economy/EconomyController.h"
#include "tests/online/match/ReconnectGameFixture.h"

namespace korvel::test {
namespace {

using gameserver::GameMoment;
using KorvelMP::KVGameMP;

class ReconnectEndToEnd : public ReconnectGameFixture {
protected:
    void SetUp() override {
        ReconnectGameFixture::SetUp();
        auto record = [this](const char* path) {
            return [this, path](const auto&, const auto&, const auto&, const auto&) { paths.push_back(path); };
        };
        beforeTurn = Room::OnSReconnectionEventBeforeTurn.Add(record("before the turn"));
        duringTurn = Room::OnSReconnectionEvent.Add(record("during the turn"));
        wallet = engine::GameObject::Create("Economy")->AddComponent<LOBBY::EconomyController>();
        wallet->SetEconomyData("A", platform::json::Tree::parse(R"({"A":100})"), true, 1500);
    }
    void TearDown() override {
        Room::OnSReconnectionEventBeforeTurn.Remove(beforeTurn);
        Room::OnSReconnectionEvent.Remove(duringTurn);
        ReconnectGameFixture::TearDown();
    }

    /// The final board once the server has ended the game, and the winnings of a won game in the wallet.
    void ExpectGameEnd(std::int64_t afterStake) {
        ASSERT_TRUE(Play([this] { return server.GameOver("p1"); }, 30000)) << Seen();
        const auto* board = KorvelMP::GameManagerMP::Instance->finalScoreMp.get();
        ASSERT_TRUE(Play([board] { return board && board->status >= 0; }, 600));
        RunFor(1);
        EXPECT_TRUE(KorvelMP::GameManagerMP::Instance->finalScoreBoard->activeSelf());
        EXPECT_EQ(wallet->GetCoins(), afterStake + (board->status == 1 ? 200 : 0));
        EXPECT_TRUE(server.Faults().empty()) << Seen();
    }

    std::vector<std::string> paths;
    engine::Subscription beforeTurn;
    engine::Subscription duringTurn;
    LOBBY::EconomyController* wallet = nullptr;
};

TEST_F(ReconnectEndToEnd, DropsMidTrickAndBeforeALaterDealsFirstTurnAreRestoredAndTheGameEnds) {
    server.Edit([](auto& s) {
        s.deal.play = true;
        s.deal.seed = 3;
        s.deal.deals = 3;
        s.deal.firstDealer = 2;  // the device leads the second deal
        s.drops = {GameMoment{0, 22}, GameMoment{1, 0}};
    });
    LoadTable();
    ASSERT_TRUE(Play([this] { return server.Count("CGameAck") > 0; }, 3000));
    const std::int64_t afterStake = wallet->GetCoins();

    // The first drop, in the middle of a trick of the first deal.
    ASSERT_TRUE(Play([this] { return snapshots == 1; }, 20000)) << Seen();
    ASSERT_TRUE(snapshot);
    const auto midTrick = snapshot;
    EXPECT_FALSE(midTrick->cardsOnTable.empty()) << "the table holds the trick's first cards";
    EXPECT_EQ(midTrick->playerTurnPid, "p1");
    EXPECT_EQ(paths, std::vector<std::string>{"during the turn"});

    // The reconnection went to the server that authenticated the first connection, with its token.
    const auto connections = server.Connections();
    ASSERT_GE(connections.size(), 2u);
    EXPECT_EQ(connections[1].path, "/game/korvel/korvel-7");
    EXPECT_EQ(connections[1].Query("authtoken"), "reauth-7");
    EXPECT_EQ(connections[1].Query("pid"), "p1");
    const auto ask = server.Frames(connections[1].id);
    ASSERT_FALSE(ask.empty());
    EXPECT_EQ(ask.front().type, "CGetReconnectMg");
    EXPECT_EQ(ask.front().json["roomId"], "room-1");

    // The second drop, before the first turn of the second deal: a full hand, nothing on the table.
    ASSERT_TRUE(Play([this] { return snapshots == 2; }, 20000)) << Seen();
    EXPECT_TRUE(snapshot->cardsOnTable.empty());
    EXPECT_EQ(snapshot->playerCardDeck.size(), 8u);
    EXPECT_EQ(snapshot->cardCountInHand, (std::vector<std::int32_t>{8, 8, 8, 8}));
    EXPECT_EQ(snapshot->playerTurnPid, "p1");
    EXPECT_EQ(paths, (std::vector<std::string>{"during the turn", "before the turn"}));

    ExpectGameEnd(afterStake);
    EXPECT_EQ(server.Drops("p1"), 2u);
    EXPECT_EQ(server.Count("CGetReconnectMg"), 2u);
    EXPECT_EQ(server.Count("CTurnInformation"), 8u * 3) << "one card a turn, none lost or sent twice";
    EXPECT_EQ(KVGameMP::instance->leadNo, 1 + 3);
}

TEST_F(ReconnectEndToEnd, AReturnToTheForegroundInARoomForcesTheSameCycle) {
    server.Edit([](auto& s) {
        s.deal.play = true;
        s.deal.seed = 5;
        s.deal.deals = 2;
        s.roomId = "room-2";  // the first test's room has had its winnings
    });
    LoadTable();
    ASSERT_TRUE(Play([this] { return server.Count("CGameAck") > 0; }, 3000));
    const std::int64_t afterStake = wallet->GetCoins();
    // Into the background right after the device's third card: the server's answer waits in the paused queue.
    ASSERT_TRUE(Play([this] { return server.Count("CTurnInformation") == 3; }, 20000)) << Seen();
    harness().engine().SendApplicationPause(true);
    const std::size_t framesBefore = server.Frames().size();
    for (int i = 0; i < 30; ++i) Frame();
    const auto room = std::dynamic_pointer_cast<Room>(Korvel_MG::GetGameHandler().CurrentGameRoom);
    ASSERT_TRUE(room);
    ASSERT_FALSE(room->m_MessageQueue.empty()) << "messages wait in the paused queue";
    harness().engine().SendApplicationPause(false);
    // They are discarded, not drained: the queue empties while it is still paused.
    for (int i = 0; i < 30 && !room->m_MessageQueue.empty(); ++i) Frame();
    EXPECT_TRUE(room->m_MessageQueue.empty()) << "the waiting messages were discarded";
    EXPECT_FALSE(room->m_ShouldProcessMessage) << "the queue emptied while paused";

    ASSERT_TRUE(FollowOutage("the foreground"));
    EXPECT_EQ(server.Connections().size(), 2u);
    EXPECT_EQ(server.Drops("p1"), 0u) << "the client dropped the connection itself";
    // Nothing that waited in the queue was acted on: the first frame after the background is the snapshot's ask.
    const auto frames = server.Frames();
    ASSERT_GT(frames.size(), framesBefore);
    EXPECT_EQ(frames[framesBefore].type, "CGetReconnectMg");
    EXPECT_EQ(paths, std::vector<std::string>{"during the turn"});

    ExpectGameEnd(afterStake);
    EXPECT_EQ(server.Count("CTurnInformation"), 8u * 2);
}

}  // namespace
}  // namespace korvel::test

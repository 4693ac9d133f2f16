// The seat's side of a dropped connection in the real online table scene on the fake clock: one reconnect
// countdown per outage, the hand repair against the server's counts on a turn message (on the device's own turn
// too), the table sync, and the restored turn with the device's card given back from the table.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/routine/MainThreadQueue.h"
#include "online/cards/KVCardPoolMP.h"
#include "online/cards/KVCardVisualMP.h"
#include "tests/online/match/OnlineTableFixture.h"
#include "tests/support/CounterRows.h"
#include "tests/support/UiTestHelpers.h"

namespace korvel::test {
namespace {

using KorvelMP::KVPlayerMP;
using mg::common::ICard;
using Room = KorvelGameRoom;

// Drops and restores the connection by setting the room's static reconnection flag and raising its
// events, then reads the seats, their card pools and the recorded statistics rows. Panel and Deal
// set up the outage and the hand; time moves only through RunFor, Step and Until, so the countdown
// and delay checks can sit close to their limits. Event handlers may queue work for the main
// thread, which has to be drained or stepped before a result is visible. The flag and the
// statistics controller outlive a test and are reset in TearDown.
class SeatReconnect : public OnlineTableFixture {
protected:
    void TearDown() override {
        // A flag left set would make the next test start in the middle of an outage.
        Room::reconnectionFlag = false;
        QZ::StatsController::clearInstance();
        OnlineTableFixture::TearDown();
    }
    QZ::StatsController& Stats() { return *QZ::StatsController::GetSharedController("p1", "d1", "", 15, 60); }
    // Rows are matched by their beginning, type first and then the counted number, so
    // "gameplay,5,match_reconnect" finds only reconnects counted with 5.
    std::size_t Rows(const std::string& prefix) { return CounterRows(Stats(), prefix).size(); }
    void Panel(bool show) {
        Room::OnDisconnectPanel.Raise(show, "RECONNECTING");
        // Runs what the handlers queued at once, so the effect is there when Panel returns and no
        // clock time has passed.
        engine::MainThreadQueue::Main().Drain();
    }
    /// Every seat shows `hand.size()` cards, the device's face up.
    void Deal(const std::vector<ICard>& hand) {
        bool done = false;
        KorvelMP::GameManagerMP::Instance->DistributedCardsOnReconnection(hand, {}, {}, "", false, false, std::nullopt,
                                                                          [&done] { done = true; });
        // The callback writes to a local variable, so the function must not go on before it has
        // fired.
        ASSERT_TRUE(Until([&done] { return done; }));
        RunFor(0.2);
    }
    // One entry for each of the four players, indexed by global seat.
    static std::vector<std::int32_t> Counts(std::int32_t each) { return std::vector<std::int32_t>(4, each); }
    // Two clubs, two spades, two hearts and, in last place, a diamond; tests that take the first
    // six cards drop the diamond.
    const std::vector<ICard> seven{{"HEART", 7}, {"SPADE", 11}, {"HEART", 14},  {"CLUB", 9},
                                   {"SPADE", 8}, {"CLUB", 13},  {"DIAMOND", 10}};
};

TEST_F(SeatReconnect, OneCountdownPerOutageHoweverOftenThePanelShowsAndHides) {
    Stats();  // recording from the first row
    KVPlayerMP& device = Seat(0);
    Room::reconnectionFlag = true;
    Panel(true);
    RunFor(2.5);
    Panel(false);
    Panel(true);
    Panel(false);
    // The first tick comes at once and the next after 1 s and 2 s, so 2.5 s gives 3. A restarted
    // countdown would read 1.
    EXPECT_EQ(device.ReconnectTick(), 3) << "showing and hiding again keeps the outage's countdown";
    RunFor(2);
    // At 4.5 s five ticks have passed. The countdown notices the cleared flag at its next tick, at
    // 5 s, and records the reconnect with 5.
    Room::reconnectionFlag = false;  // the restore has run
    RunFor(1);
    EXPECT_FALSE(device.ReconnectCountdownRunning());
    // The panel was shown twice, and each showing records a disconnect, although only one
    // countdown ran.
    EXPECT_EQ(Rows("gameplay,1,match_disconnect"), 2u);
    EXPECT_EQ(Rows("gameplay,5,match_reconnect"), 1u);
    EXPECT_EQ(Rows("gameplay,") - Rows("gameplay,1,match_disconnect"), 1u) << "one reconnect row, no other";

    // A deal start hides the panel without any outage: counted with 1.
    Panel(false);
    // Slightly over a second, enough for a countdown wrongly left running to tick.
    RunFor(1.1);
    EXPECT_EQ(Rows("gameplay,1,match_reconnect"), 1u);

    // The next outage starts its own countdown: nothing left from the first takes the player out early.
    Room::reconnectionFlag = true;
    Panel(true);
    EXPECT_EQ(device.ReconnectTick(), 1);
    // The two waits close in on the limit of 120 s: nothing at 119.5 s, one leave row at 120.5 s.
    RunFor(119.5);
    EXPECT_EQ(Rows("user_room_leave,0,online"), 0u);
    RunFor(1);
    EXPECT_EQ(Rows("user_room_leave,0,online"), 1u) << "left at the 120th tick with the reconnection still pending";
}

TEST_F(SeatReconnect, ADropJustAfterTheFlagClearsStartsAFreshCountdown) {
    Stats();
    KVPlayerMP& device = Seat(0);
    Room::reconnectionFlag = true;
    Panel(true);
    RunFor(3.5);
    Panel(false);  // re-authenticated
    RunFor(0.1);
    // The flag is down only from 3.6 s to 3.8 s, between the ticks at 3 s and 4 s, so the first
    // countdown cannot notice it by itself. The new outage has to end that countdown, which had
    // reached 4.
    Room::reconnectionFlag = false;  // the restored hand is laid out
    RunFor(0.2);
    // Less than a second later the connection drops again.
    Room::reconnectionFlag = true;
    Panel(true);
    EXPECT_EQ(device.ReconnectTick(), 1) << "the new outage counts from its own start";
    EXPECT_EQ(Rows("gameplay,4,match_reconnect"), 1u) << "the first outage still counts how long it took";
    // Had the first countdown gone on, it would reach 120 s after 116.2 s of this wait, so a leave
    // row here would come from the old outage.
    RunFor(119.5);
    EXPECT_EQ(Rows("user_room_leave,0,online"), 0u) << "nothing left from the first outage takes the player out";
    RunFor(1);
    EXPECT_EQ(Rows("user_room_leave,0,online"), 1u);
}

TEST_F(SeatReconnect, ATurnMessageRepairsHandsThatDifferFromTheServersCounts) {
    Deal(seven);
    const std::vector<ICard> six(seven.begin(), seven.begin() + 6);
    KVPlayerMP& device = Seat(0);
    KVPlayerMP& partner = Seat(2);
    std::vector<std::int32_t> counts = Counts(7);
    // The counts go by global seat while Seat takes the local one, hence the conversion.
    counts[static_cast<std::size_t>(partner.MyGlobalIndex())] = 4;
    counts[static_cast<std::size_t>(Seat(1).MyGlobalIndex())] = 99;  // out of range: ignored, not shown
    Seat(3).MyGlobalIndex(-1);                                       // its player left: no count to read
    bool completed = false;
    // The device's own entry in the counts still says 7, but its hand is repaired from the six
    // cards in the message.
    Room::OnHandleMismatchCard.Raise("bot-1", six, {}, counts, "", std::nullopt, false, false,
                                     [&completed] { completed = true; });
    RunFor(0.3);
    EXPECT_FALSE(completed) << "the completion follows the rebuild by half a second";
    RunFor(0.5);
    EXPECT_TRUE(completed);

    // The card list, the shown views and the pool's objects must shrink together; one left behind
    // would be a card without a counterpart.
    ASSERT_EQ(device.distributedCards.size(), 6u);
    EXPECT_EQ(device.cardPool->RevealedCards.size(), 6u);
    EXPECT_EQ(device.cardPool->distributedCardObjects.size(), 6u);
    for (const auto& view : device.cardPool->RevealedCards) {
        // The turn belongs to "bot-1", so the rebuilt hand stays closed.
        EXPECT_TRUE(view->Disabled());
        EXPECT_GE(view->m_Front->localScale().x, 0.5f) << "face up";
    }
    EXPECT_EQ(partner.cardPool->RevealedCards.size(), 4u);
    // For other players the server sends only a number, so their rebuilt cards are placeholders
    // without a suit.
    for (const auto& card : partner.distributedCards) EXPECT_EQ(card->CardType, KorvelMP::KVCardType::NONE);
    EXPECT_EQ(Seat(1).cardPool->RevealedCards.size(), 7u);
    EXPECT_EQ(Seat(3).cardPool->RevealedCards.size(), 7u);

    // Counts that agree: nothing is rebuilt, the completion still runs half a second later.
    completed = false;
    // Keeps the view's address: the same object afterwards shows that the device's hand was not
    // rebuilt.
    const auto* firstView = device.cardPool->RevealedCards.front().get();
    Room::OnHandleMismatchCard.Raise("bot-1", six, {}, Counts(6), "", std::nullopt, false, false,
                                     [&completed] { completed = true; });
    RunFor(0.6);
    EXPECT_TRUE(completed);
    EXPECT_EQ(device.cardPool->RevealedCards.front().get(), firstView);
}

TEST_F(SeatReconnect, AHandRepairedOnTheDevicesOwnTurnLeavesThePlayableCardsOpen) {
    Deal(seven);
    KVPlayerMP& device = Seat(0);
    // The device's turn after "bot-1" led a club; the server's hand has one card fewer than the device shows.
    auto turn = std::make_shared<mg::common::STurnInformation>("korvel", "room-1");
    turn->nextPlayerPid = "p1";
    // Leaves out the diamond, the last of the seven cards dealt.
    turn->cardsInHand.assign(seven.begin(), seven.begin() + 6);
    turn->cardsOnTable = {{"CLUB", 8}};
    // Matched with the table cards by position: "bot-1" played the club 8.
    turn->playedCardPIDs = {"bot-1"};
    turn->cardCountInHand = Counts(7);
    // Goes in as a room message and not as a raised event, so the repair and the opening of the
    // hand happen in their real order.
    room->OnRoomMessage(turn);
    ASSERT_TRUE(Until([&device] { return device.distributedCards.size() == 6; })) << "the hand is rebuilt";
    RunFor(0.6);  // the repair's completion

    // Of the six cards the clubs 9 and 13 must be open and the two hearts and two spades closed. A
    // repair finishing after the turn was armed could otherwise leave all of them closed.
    ASSERT_EQ(device.cardPool->RevealedCards.size(), 6u);
    for (const auto& view : device.cardPool->RevealedCards)
        EXPECT_EQ(view->Disabled(), view->cardType != KorvelMP::KVCardType::CLUB)
            << "the follow-suit rule of the turn, card " << view->gameObject()->name();

    const auto sent = [this] {
        const auto frames = server.Frames();
        return std::count_if(frames.begin(), frames.end(),
                             [](const auto& frame) { return frame.type == "CTurnInformation"; });
    };
    // Gives the first shown card of the suit, or null when the hand has none.
    const auto view = [&device](KorvelMP::KVCardType suit) {
        for (const auto& v : device.cardPool->RevealedCards)
            if (v->cardType == suit) return v->gameObject();
        return static_cast<engine::GameObject*>(nullptr);
    };
    const auto before = sent();
    // The click's own result is not checked, as only the absence of a sent card matters.
    test::Click(harness(), view(KorvelMP::KVCardType::HEART));
    RunFor(0.3);
    EXPECT_EQ(sent(), before) << "a card that does not follow the led suit stays closed";
    ASSERT_TRUE(test::Click(harness(), view(KorvelMP::KVCardType::CLUB)));
    ASSERT_TRUE(Until([&] { return sent() == before + 1; })) << "the tapped club is sent";
    // The hand held two clubs, so there is still a matching card to tap; it is the finished turn
    // that must stop it.
    test::Click(harness(), view(KorvelMP::KVCardType::CLUB));
    RunFor(0.5);
    EXPECT_EQ(sent(), before + 1) << "one card a turn";
}

TEST_F(SeatReconnect, TheTableSyncLaysEachMissingCardOnce) {
    KVPlayerMP* first = nullptr;
    for (int i = 0; i < 4; ++i)
        if (Seat(i).MyGlobalIndex() == 0) first = &Seat(i);
    ASSERT_TRUE(first);
    // Starts from an empty trick, so the final size counts only what the sync laid.
    KorvelMP::KVGameMP::instance->playedCardsInRound.clear();
    const std::vector<ICard> table{{"CLUB", 9}, {"CLUB", 13}};
    const std::vector<std::string> pids{Seat(1).myPid, Seat(2).myPid};
    // The same table is sent twice; the second time both cards are already there and must not be
    // added again.
    for (int round = 0; round < 2; ++round) {
        Room::OnSTurnSyncCardOnTable.Raise(table, pids);
        Step();
    }
    // The record of the trick and the visible cards are checked separately, as a duplicate could
    // appear in either one.
    EXPECT_EQ(KorvelMP::KVGameMP::instance->playedCardsInRound.size(), 2u);
    EXPECT_EQ(Seat(1).cardPool->playedCardVisual.size(), 1u);
    EXPECT_EQ(Seat(2).cardPool->playedCardVisual.size(), 1u);
    EXPECT_TRUE(Seat(0).cardPool->playedCardVisual.empty());
}

TEST_F(SeatReconnect, ARestoredTurnGivesTheDevicesTableCardBackAndArmsTheHand) {
    Room::reconnectionFlag = true;
    mg::common::SKorvelReconnectMg snapshot("korvel", "room-1");
    snapshot.playerTurnPid = "p1";
    // Matched by position with the table cards, so the club 13 is the device's own card and the
    // club 8 belongs to "bot-1".
    snapshot.playedCardPIDs = {"bot-1", "p1"};
    snapshot.cardsOnTable = {{"CLUB", 8}, {"CLUB", 13}};
    snapshot.cardCountInHand = Counts(4);
    const std::vector<ICard> hand{{"HEART", 7}, {"SPADE", 11}, {"HEART", 14}, {"CLUB", 9}};
    Room::OnSReconnectionEventBeforeTurn.Raise(snapshot, hand, snapshot.cardsOnTable, [] {});
    EXPECT_TRUE(Room::reconnectionFlag) << "the rebuild waits for the main thread";
    engine::MainThreadQueue::Main().Drain();
    ASSERT_TRUE(Until([] { return !Room::reconnectionFlag; }));
    KVPlayerMP& device = Seat(0);
    // Four cards come from the snapshot's hand and the club 13 returns from the table, which makes
    // five.
    ASSERT_EQ(device.distributedCards.size(), 5u);
    // Looks for the card by suit and value, because its place in the hand depends on the hand
    // order.
    EXPECT_TRUE(std::any_of(device.distributedCards.begin(), device.distributedCards.end(), [](const auto& card) {
        return card->CardType == KorvelMP::KVCardType::CLUB && card->Value == 13;
    }));

    // The armed hand sends the tapped card.
    const auto sent = [this] {
        const auto frames = server.Frames();
        return std::count_if(frames.begin(), frames.end(),
                             [](const auto& frame) { return frame.type == "CTurnInformation"; });
    };
    const auto before = sent();
    // Invokes the card's click event directly, without going through the pointer as the Click
    // helper does.
    device.cardPool->RevealedCards.front()->OnPointerClickEvent.Invoke();
    ASSERT_TRUE(Until([&] { return sent() == before + 1; }));
}

}  // namespace
}  // namespace korvel::test

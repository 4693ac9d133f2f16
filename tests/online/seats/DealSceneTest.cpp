// A deal in the real online table scene against the scripted game server, at the server's pace up to the first
// turn: the device wins the bid and chooses a suit or the seventh card, or passes and is offered a challenge.

#include <gtest/gtest.h>

#include "app/table/AvatarLoader.h"
#include "app/table/KorvelNewCommonPanel.h"
#include "app/table/TrumpPanelAnimController.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "gameserver/messages/DealMessages.h"
#include "gameserver/room/RoomJoin.h"
#include "online/cards/KVCardPoolMP.h"
#include "online/cards/KVCardVisualMP.h"
#include "online/match/GameManagerMP.h"
#include "online/match/KVGameMP.h"
#include "online/seats/KVAvatarLoaderMP.h"
#include "online/seats/KVPlayerMP.h"
#include "online/ui/KVBidPanelMP.h"
#include "online/ui/KVLastHandPanelMP.h"
#include "online/ui/KVTrumpCardHandler.h"
#include "online/ui/KVUIManagerMP.h"
#include "scenes/OnlineTableScene.h"
#include "telemetry/stats/StatsController.h"
#include "tests/gameserver/room/TableSessionFixture.h"

namespace korvel::test {
namespace {

using KorvelMP::KVGameMP;
using KorvelMP::KVPlayerMP;

// Plays a scripted deal through the loaded table scene and looks at the seats, panels and trump
// state as the messages arrive. Start prepares the server, loads the scene and returns once the
// device's bid panel is open; the tests go on from there by invoking buttons or sending server
// messages. Nearly everything happens over several frames, so a step waits for a sent frame or a
// visible state before the next one acts. The game, the panels and the server are shared through
// static instances, so the seat and panel helpers are usable only once the scene is up.
class DealScene : public TableSessionFixture {
protected:
    void Start(std::optional<std::int32_t> challenge = std::nullopt) {
        // The room code and the script are set before the scene loads, because loading it is what
        // starts the session and with it the deal.
        RoomJoin::RoomCode = "default";
        server.Edit([challenge](auto& s) {
            s.deal.play = true;
            // A fixed seed keeps the deal the same from run to run, and the tests rely on its
            // dealer and bidding order.
            s.deal.seed = 3;
            s.deal.offerChallenge = challenge;
        });
        engine::SceneManager::RegisterScene(scenes::kOnlineTableScene, scenes::BuildOnlineTableScene);
        engine::SceneManager::LoadScene(scenes::kOnlineTableScene);
        // This acknowledgement marks the end of the first four cards; the counts below would be
        // too early before it.
        ASSERT_TRUE(Sent("CGameAck", "ackMsg", "FirstFourCardDistribution"));
        // The device, after the dealer at global 3, bids first.
        ASSERT_TRUE(Until([] { return BidPanelOpen(); }));
        EXPECT_EQ(Seat(0).distributedCards.size(), 4u);
        EXPECT_EQ(Seat(1).cardPool->RevealedCards.size(), 4u);
    }
    /// Frames of the loop until the device has sent a frame of `type` whose `member` is `value`.
    bool Sent(const std::string& type, const std::string& member, const platform::json::Tree& value) {
        // Searches all frames received so far, so a frame sent before the call also satisfies it.
        // The member is tested for presence first, since frames of one type need not all be asked
        // for the same member.
        return Until([&] {
            for (const auto& frame : server.Frames())
                if (frame.type == type && frame.json.contains(member) && frame.json[member] == value) return true;
            return false;
        });
    }
    // Takes the local seat: 0 is the device, 1 right, 2 top and 3 left.
    static KVPlayerMP& Seat(int local) { return *KVGameMP::instance->SeatAt(local); }
    static KorvelMP::KVBidPanelMP& BidPanel() { return *KorvelMP::KVBidPanelMP::instance; }
    static bool BidPanelOpen() {
        // Polled while the scene is still being built, so the instance and window are checked
        // before use. The scale limit of 0.9 waits until the panel has nearly reached full size.
        return KorvelMP::KVBidPanelMP::instance && BidPanel().window && BidPanel().window->localScale().x > 0.9f;
    }
    static KVTrumpCardHandler& TrumpPanel() {
        return *KorvelMP::KVUIManagerMP::instance->gameObject()->GetComponent<KVTrumpCardHandler>();
    }
    // A card counts as face down while its front is narrower than half its width.
    static bool FaceDown(const KorvelMP::KVCardVisualMP* view) { return view->m_Front->localScale().x < 0.5f; }
    // Wins the bid with 28 and answers the trump choice with `button`.
    void WinAndChoose(engine::Handle<engine::Button> KVTrumpCardHandler::*button, const char* sent) {
        // The last button in the list is the highest bid, 28, so no other player can go over it.
        BidPanel().AllBidButtons.back()->onClick.Invoke();
        ASSERT_TRUE(Sent("CBidWar", "bidAmount", 28));
        // The trump button may be pressed only after the panel shows, which also means the bid has
        // been settled.
        ASSERT_TRUE(Until([] { return KorvelMP::KVUIManagerMP::instance->TrumpPanel->gameObject()->activeSelf(); }));
        EXPECT_EQ(KVGameMP::instance->highestBidder, 0);
        (TrumpPanel().*button)->onClick.Invoke();
        ASSERT_TRUE(Sent("CTrumpSelected", "trumpSelected", sent));
        ASSERT_TRUE(Sent("CGameAck", "ackMsg", "LastFourCardDistribution"));
        // The acknowledgement alone does not prove that the hand is complete, so the count of
        // eight is awaited separately.
        ASSERT_TRUE(Until([] { return Seat(0).distributedCards.size() == 8; }));
    }
};

TEST_F(DealScene, TheDeviceWinsTheBidAndChoosesASuit) {
    Start();
    WinAndChoose(&KVTrumpCardHandler::HeartBtn, "HEART");
    EXPECT_EQ(KVGameMP::instance->trumpCardType, KorvelMP::KVCardType::HEART);
    ASSERT_TRUE(KVGameMP::instance->Trumpcard);
    // With a plain suit as trump no card of the device's hand stays hidden, unlike the
    // seventh-card choice.
    for (auto& view : Seat(0).cardPool->RevealedCards) EXPECT_FALSE(FaceDown(view.get()));
    // Placeholders have value 0 and real cards start at 7, so one unfilled place fails here.
    for (auto& card : Seat(0).distributedCards) EXPECT_GE(card->Value, 7) << "every placeholder filled";
    EXPECT_FALSE(Seat(0).hasSeventhCard);
    // The text after the check is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(server.Faults().empty()) << server.Faults().front();
}

TEST_F(DealScene, TheDeviceTakesTheSeventhCardWhichStaysHidden) {
    Start();
    WinAndChoose(&KVTrumpCardHandler::SeventhBtn, "SEVENTH");
    EXPECT_TRUE(Seat(0).hasSeventhCard);
    int faceDown = 0;
    // Each comparison adds 0 or 1; exactly one of the eight cards may be hidden.
    for (auto& view : Seat(0).cardPool->RevealedCards) faceDown += FaceDown(view.get());
    EXPECT_EQ(faceDown, 1);
    // "SEVENTH" is only the choice that was sent; the game must end up with the real suit of that
    // card.
    EXPECT_NE(KVGameMP::instance->trumpCardType, KorvelMP::KVCardType::SEVENTH) << "the seventh card's suit";
    EXPECT_TRUE(server.Faults().empty()) << server.Faults().front();
}

TEST_F(DealScene, TheDevicePassesAndIsOfferedADoubleWhichItPasses) {
    Start(2);
    BidPanel().PassBidButton->onClick.Invoke();
    // A pass travels as a bid of -1.
    ASSERT_TRUE(Sent("CBidWar", "bidAmount", -1));
    ASSERT_TRUE(Sent("CGameAck", "ackMsg", "LastFourCardDistribution"));
    auto* hud = KorvelMP::KVUIManagerMP::instance.get();
    ASSERT_TRUE(Until([hud] { return hud->ChallengePanel->activeSelf(); }));
    EXPECT_NE(KVGameMP::instance->highestBidder, 0);
    // The action belongs to the challenge offer, so it is checked after the panel shows and then
    // called directly, without a button click.
    ASSERT_TRUE(hud->NewCommonPanel->passAction);
    hud->NewCommonPanel->passAction();
    ASSERT_TRUE(Sent("CChallengeType", "challenge", "DOUBLEPASS"));
    EXPECT_TRUE(server.Faults().empty()) << server.Faults().front();
}

TEST_F(DealScene, AnotherPlayersTimerRunsItsThinkingRingForWholeSecondsAndTheDevicesOwnChangesNothing) {
    Start();
    const std::string right = Seat(1).myPid;
    // The server addresses the timer by pid, so the right seat must already have its player.
    ASSERT_FALSE(right.empty());
    // Reads the state within the hierarchy, so a hidden parent counts as not thinking too.
    auto thinking = [](int local) { return Seat(local).thinkingTxt->gameObject()->activeInHierarchy(); };
    auto ring = [](int local) { return Seat(local).AvatarLoaderMp->avatarLoader->loader->fillAmount(); };
    mg::common::STimerMsg timer(std::string("korvel"), "");
    timer.pid = right;
    timer.timeInMS = 3500;
    timer.showTimer = true;
    server.Send(0, timer);
    ASSERT_TRUE(Until([&] { return thinking(1); }));
    EXPECT_EQ(Seat(1).thinkingTxt->text(), "Thinking...");
    EXPECT_GT(ring(1), 0);
    // 3500 ms is a 3 s ring: the label goes with its end.
    RunFor(2.8);
    EXPECT_TRUE(thinking(1));
    // Together with the 2.8 s above this makes 3.2 s: past the 3 s ring but short of 3.5 s, so a
    // ring running for the full 3500 ms would still show its label here.
    RunFor(0.4);
    EXPECT_FALSE(thinking(1));

    // A timer that stops hides the label and empties the ring at once.
    server.Send(0, timer);
    ASSERT_TRUE(Until([&] { return thinking(1); }));
    timer.showTimer = false;
    server.Send(0, timer);
    ASSERT_TRUE(Until([&] { return !thinking(1); }));
    EXPECT_FLOAT_EQ(ring(1), 0);

    // The device's own timer is its bid panel's business.
    const float before = ring(0);
    timer.pid = "p1";
    timer.showTimer = true;
    server.Send(0, timer);
    RunFor(0.5);
    EXPECT_FALSE(thinking(0));
    // The fill only falls while the ring runs; a restart would lift it above the value read before
    // the message.
    EXPECT_LE(ring(0), before) << "the bid ring runs on, not restarted";
    EXPECT_TRUE(server.Faults().empty()) << server.Faults().front();
}

TEST_F(DealScene, TheLastHandPanelPutsEachCardAtItsPlayersSeatAndHidesTheSlotsWithoutOne) {
    Start();
    // The trick winner's seat reaches the panel through its instance, before anyone opened it.
    auto* panel = KorvelMP::KVLastHandPanelMP::Instance.get();
    ASSERT_TRUE(panel);
    // The slots are indexed by local seat, not by the order of play.
    auto slot = [panel](int local) { return panel->playerCardVisualPosition[static_cast<std::size_t>(local)].get(); };
    auto shown = [&slot](int local) { return slot(local)->gameObject()->activeSelf(); };
    // Played in the order right, top, left, device; one entry names no seat.
    auto played = [](const std::string& pid, const char* suit, int value) {
        mg::common::PlayedCard entry;
        entry.pid = pid;
        entry.card = mg::common::ICard{suit, value};
        return entry;
    };
    const std::vector<mg::common::PlayedCard> trick = {
        played(Seat(1).myPid, "HEART", 14), played(Seat(2).myPid, "HEART", 7), played(Seat(3).myPid, "SPADE", 11),
        played("p1", "HEART", 10), played("nobody", "CLUB", 8)};
    // Cards are placed by pid: the device played fourth but its heart 10 goes to slot 0, and the
    // entry of "nobody" is dropped without disturbing the others.
    panel->SetLastHandPanel(trick, 4);
    const std::pair<KorvelMP::KVCardType, int> expected[] = {{KorvelMP::KVCardType::HEART, 10},
                                                             {KorvelMP::KVCardType::HEART, 14},
                                                             {KorvelMP::KVCardType::HEART, 7},
                                                             {KorvelMP::KVCardType::SPADE, 11}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(shown(i));
        EXPECT_EQ(slot(i)->cardType, expected[i].first);
        EXPECT_EQ(slot(i)->cardValue, expected[i].second);
        EXPECT_FLOAT_EQ(slot(i)->transform()->localScale().x, 1);
    }

    // A single-hand trick of three: the top seat sits out.
    panel->SetLastHandPanel({trick[0], trick[2], trick[3]}, 3);
    // The three entries belong to the right, left and device seats, so only slot 2 has no card.
    EXPECT_FALSE(shown(2));
    EXPECT_TRUE(shown(0) && shown(1) && shown(3));
    panel->SetLastHandPanel(trick, 4);
    EXPECT_TRUE(shown(2)) << "the next full trick shows the top slot again";

    // After a reconnection the match state's last trick fills it; a card of value 0 hides its slot.
    auto* game = KVGameMP::instance.get();
    // Entry i fills slot i in this case: the club 9 goes to slot 0 and the placeholder hides slot
    // 1.
    game->playedCardsInLastRound = {
        KorvelMP::MakeCard(9, KorvelMP::KVCardType::CLUB), KorvelMP::MakeCard(0, KorvelMP::KVCardType::NONE),
        KorvelMP::MakeCard(13, KorvelMP::KVCardType::CLUB), KorvelMP::MakeCard(8, KorvelMP::KVCardType::DIAMOND)};
    panel->SetLastHandPanelOnReconnection();
    EXPECT_FALSE(shown(1));
    EXPECT_EQ(slot(0)->cardValue, 9);
    EXPECT_EQ(slot(2)->cardValue, 13);
    EXPECT_EQ(slot(3)->cardType, KorvelMP::KVCardType::DIAMOND);

    // The close button counts the close.
    auto* stats = QZ::StatsController::GetSharedController("p1", "d1", "", 15, 60);
    const auto closes = [stats] {
        int n = 0;
        // Searching backwards from position 0 can match only at the start, so this counts the rows
        // that begin with the prefix.
        for (const auto& row : stats->GetRecordedRows()) n += row.rfind("button,1,last_hand_close", 0) == 0;
        return n;
    };
    const int before = closes();
    // The object is activated before Show, and the half second after it lets the opening finish
    // before the button is looked up.
    panel->gameObject()->SetActive(true);
    panel->Show();
    RunFor(0.5);
    engine::Transform* close = nullptr;
    // The button is found by name among the window's direct children.
    for (int i = 0; i < panel->window->childCount(); ++i)
        if (panel->window->GetChild(i)->gameObject()->name() == "Close") close = panel->window->GetChild(i);
    ASSERT_TRUE(close);
    close->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(closes() - before, 1);
    // Closing takes a moment; the object is switched off only at its end.
    RunFor(0.5);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // The controller is shared by the whole process, so its rows are dropped here and do not reach
    // the next test.
    QZ::StatsController::clearInstance();
}

}  // namespace
}  // namespace korvel::test

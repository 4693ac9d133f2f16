// The match state's reconnection, dismissal and room expiry in the real online table scene, seated by the scripted
// game server: the dismissal in a single-hand round (also one restored from the snapshot) and in a normal one, a
// taking-away that a quick restore makes moot, the trump placed from the snapshot's text, the pair and the highest
// bid put back, a revealed trump that leaves the bid winner only his trumps, the lost single hand, an expired room,
// a game over in the snapshot, a room that ended while the device was away and the last trick shown again.

#include <gtest/gtest.h>

#include "app/table/KVFinalScoreBoard.h"
#include "app/table/KorvelDRSS.h"
#include "app/table/KorvelMarriageIcons.h"
#include "app/table/KorvelMarriagePanel.h"
#include "engine/routine/MainThreadQueue.h"
#include "online/cards/KVCardPoolMP.h"
#include "online/cards/KVCardVisualMP.h"
#include "online/seats/KVAvatarLoaderMP.h"
#include "online/ui/KVGameScoreKeeperMP.h"
#include "online/ui/KVLastHandPanelMP.h"
#include "online/ui/KVUIManagerMP.h"
#include "tests/online/match/MidTrickSnapshot.h"
#include "tests/online/match/OnlineTableFixture.h"

namespace korvel::test {
namespace {

using KorvelMP::GameManagerMP;
using KorvelMP::KVCardType;
using KorvelMP::KVGameMP;
using KorvelMP::KVUIManagerMP;
using mg::common::ICard;
using Snapshot = mg::common::SKorvelReconnectMg;
using Room = KorvelGameRoom;

// Tests drive the restore in two ways: they raise one of Room's static events to check a single
// step of it, or hand a whole message or snapshot to `room` to check the steps together. Effects
// that need frames are awaited with Until or RunFor; those that happen inside the call are checked
// straight after it.
class MatchRestore : public OnlineTableFixture {
protected:
    // The server's frames pile up over a test, so callers take a count first and wait for one
    // more. The field is looked for before it is read, which skips acknowledgements without an
    // `ackMsg`.
    int Acks(const std::string& ack) {
        int n = 0;
        for (const auto& frame : server.Frames())
            if (frame.type == "CGameAck" && frame.json.contains("ackMsg") && frame.json["ackMsg"] == ack) ++n;
        return n;
    }
    // Both flags are static and outlive the fixture. Some tests end with one still raised, such as
    // the expired room's, and the next test would then start as if reconnecting or after a game
    // over. A test that raises SPlayerTurnOn lowers it itself.
    void TearDown() override {
        Room::reconnectionFlag = Room::isGameEnd = false;
        OnlineTableFixture::TearDown();
    }
    static std::shared_ptr<Snapshot> MakeSnapshot() { return std::make_shared<Snapshot>("korvel", "room-1"); }
    /// The device's hand dealt face up, the others as many cards face down.
    void Deal(const std::vector<ICard>& hand, const std::string& bidWinner = "", bool seventhTrump = false,
              const std::optional<ICard>& seventh = std::nullopt) {
        // The deal reports its end through the callback, so the helper steps frames until the
        // callback has run and then a little longer. A failed ASSERT in here leaves this helper,
        // not the test that called it.
        bool done = false;
        GameManagerMP::Instance->DistributedCardsOnReconnection(hand, {}, {}, bidWinner, seventhTrump, false, seventh,
                                                                [&done] { done = true; });
        ASSERT_TRUE(Until([&done] { return done; }));
        RunFor(0.2);
    }
    static KVUIManagerMP& Hud() { return *KVUIManagerMP::instance; }
    static bool Shown(const engine::Handle<engine::GameObject>& object) { return object && object->activeSelf(); }
    // An inactive star reads as the empty string, so one comparison checks both whether the ring
    // shows and which number it carries.
    static std::string StarText(int seat) {
        const auto& star = Seat(seat).AvatarLoaderMp->star;
        if (!Shown(star)) return "";
        return star->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text();
    }
    /// The bid winner's views by whether they are enabled: "+" enabled, "-" disabled, in the hand's order.
    static std::string Enabled(int seat) {
        std::string out;
        for (const auto& view : Seat(seat).cardPool->RevealedCards) out += view->Disabled() ? '-' : '+';
        return out;
    }
    // A card is turned by scaling its front along x, with 0 for face down, so half the width or
    // more counts as face up.
    static bool FaceUp(const KorvelMP::KVCardVisualMP& view) { return view.m_Front->localScale().x >= 0.5f; }
    // Lists the views in the same order as Enabled, so the two strings can be compared place by
    // place.
    static std::string Suits(int seat) {
        std::string out;
        for (const auto& view : Seat(seat).cardPool->RevealedCards)
            out += view->cardType == KVCardType::HEART ? 'H' : 'x';
        return out;
    }
};

TEST_F(MatchRestore, ADismissalResetsResumesAndAcknowledgesInEveryRound) {
    // Both rounds run on the same table, so the second pass also shows that the first left the
    // room able to take another dismissal.
    for (const char* challenge : {"SINGLE", ""}) {
        SCOPED_TRACE(challenge);
        KVGameMP::instance->gameChallenge = challenge;
        // Read anew in each pass: if the first starts at 0 it waits for 1, and the second then
        // starts at 1 and waits for 2.
        const int before = Acks("GameDismissalAck");
        auto dismiss = std::make_shared<mg::common::SGameDismiss>("korvel", "room-1");
        dismiss->dismissalMsg = "Bid too low";
        room->OnRoomMessage(dismiss);
        // One frame handles the message, and the room must then be holding further messages back
        // until the reset is over.
        Step();
        EXPECT_FALSE(room->m_ShouldProcessMessage);
        // The normal round's panel closes by itself; the single-hand round has none.
        ASSERT_TRUE(Until([&] { return room->m_ShouldProcessMessage; }));
        ASSERT_TRUE(Until([&] { return Acks("GameDismissalAck") == before + 1; }));
        EXPECT_EQ(KVGameMP::instance->count, 0);
    }
}

TEST_F(MatchRestore, ASingleHandRestoredFromTheSnapshotIsTheRoundTheTableKnows) {
    KVGameMP& game = *KVGameMP::instance;
    game.gameChallenge.clear();  // the single hand was declared while the device was away
    // The game and the manager each keep their own copy of the challenge. Both are emptied so that
    // neither check below can pass on a leftover value.
    GameManagerMP::Instance->gameChallenge.clear();
    auto snapshot = MakeSnapshot();
    // The snapshot carries the challenge as a number; 3 has to come out as the text "SINGLE" in
    // both copies.
    snapshot->challengeType = 3;
    Room::OnReconnectionUpdateHighestBidderAndOtherInfoInUI.Raise(*snapshot);
    EXPECT_EQ(game.gameChallenge, "SINGLE");
    EXPECT_EQ(GameManagerMP::Instance->gameChallenge, "SINGLE");

    // A dismissal in that round shows no panel and still resumes and acknowledges.
    Hud().DRSS_panel->gameObject()->SetActive(false);
    const int before = Acks("GameDismissalAck");
    auto dismiss = std::make_shared<mg::common::SGameDismiss>("korvel", "room-1");
    dismiss->dismissalMsg = "Bid too low";
    room->OnRoomMessage(dismiss);
    Step();
    // Checked in the frame that handled the message, before the wait for the acknowledgement, so a
    // panel that opened and closed again would not slip by.
    EXPECT_FALSE(Hud().DRSS_panel->gameObject()->activeSelf());
    ASSERT_TRUE(Until([&] { return Acks("GameDismissalAck") == before + 1; }));
    EXPECT_TRUE(room->m_ShouldProcessMessage);
}

// TakeAwayCards only queues its work. The first half changes the restore count between queueing
// and running, and the work must then drop itself; the second half queues it again with the count
// left alone and expects the full effect, which shows that the count made the difference.
TEST_F(MatchRestore, ATakingAwayQueuedBeforeARestoreDoesNothing) {
    Room::TakeAwayCards();
    EXPECT_FALSE(Room::reconnectionFlag);  // nothing before the main thread runs it
    ++Room::restoreCount;                  // a snapshot restored before it ran
    engine::MainThreadQueue::Main().Drain();
    RunFor(0.2);
    EXPECT_FALSE(Room::reconnectionFlag);

    Room::TakeAwayCards();
    // Draining runs the queued work at once, and the short run after it gives what that work
    // starts some frames to finish.
    engine::MainThreadQueue::Main().Drain();
    RunFor(0.2);
    EXPECT_TRUE(Room::reconnectionFlag);
    EXPECT_TRUE(KVGameMP::instance->playedCardsInRound.empty());
    Room::reconnectionFlag = false;
}

TEST_F(MatchRestore, ARestoreInTheFrameOfTheTakingAwayLeavesOnlyTheRestoredCardsInTheHand) {
    // The drop is handled and the snapshot arrives before the next frame: no card of the old hand may stay beside
    // the restored ones, or the next turn's repair finds more card objects than cards.
    Deal({{"SPADE", 7}, {"SPADE", 8}, {"DIAMOND", 7}, {"CLUB", 8}, {"HEART", 10}, {"CLUB", 14}});
    // Six old cards against the snapshot's five: a different number lets the counts below tell a
    // replaced hand from one that was kept or added to.
    ASSERT_EQ(Seat(0).cardHolder->transform()->childCount(), 6);
    Room::TakeAwayCards();
    engine::MainThreadQueue::Main().Drain();
    ASSERT_TRUE(Room::reconnectionFlag);
    Room::SPlayerTurnOn = true;
    // No frame is stepped between the drain above and this call. Stepping one would let the old
    // hand's removal finish first, and the test would no longer cover the overlap.
    room->OnReconnectStateReset(MidTrickSnapshot());
    ASSERT_TRUE(Until([] { return !Room::reconnectionFlag; }));
    RunFor(0.5);
    const auto& pool = *Seat(0).cardPool;
    EXPECT_EQ(Seat(0).distributedCards.size(), 5u);
    EXPECT_EQ(pool.RevealedCards.size(), 5u);
    EXPECT_EQ(pool.distributedCardObjects.size(), 5u);
    // The holder's children are counted as well as the pool's lists, because a view can be gone
    // from the lists and still hang under the holder.
    EXPECT_EQ(Seat(0).cardHolder->transform()->childCount(), 5);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(Seat(i).cardPool->RevealedCards.size(), 5u) << "seat " << i;
    Room::SPlayerTurnOn = false;
}

TEST_F(MatchRestore, TheSnapshotsTrumpTextPlacesACardOnlyForAKnownSuit) {
    KVGameMP& game = *KVGameMP::instance;
    // Cleared first, so a trump card found at the end can have come from nowhere but the events
    // raised here.
    game.Trumpcard = nullptr;
    game.trumpAssign = false;
    Room::OnReconnectionTrumpAssign.Raise("JOKER");
    EXPECT_FALSE(game.trumpAssign);
    Room::OnReconnectionTrumpAssign.Raise("");
    EXPECT_FALSE(game.trumpAssign);
    // "NONE" counts as a known suit: it places a card whose type is NONE, whereas an unknown word
    // or an empty text places nothing.
    Room::OnReconnectionTrumpAssign.Raise("NONE");
    EXPECT_TRUE(game.trumpAssign);
    ASSERT_TRUE(game.Trumpcard);
    EXPECT_EQ(game.Trumpcard->cardType, KorvelMP::KVCardType::NONE);
}

TEST_F(MatchRestore, TheSnapshotPutsThePairAndTheHighestBidBack) {
    KVGameMP& game = *KVGameMP::instance;
    // The labels show the first word of a name: "Asha Rao" gives "Asha". The other name has a
    // space in front and two in the middle, and must still give "Cato" rather than an empty word.
    Seat(1).username = "Asha Rao";
    Seat(3).username = " Cato  Vance";
    // Seats 0 and 2 play against 1 and 3. The team line follows the holder's side as the device
    // sees it, and the bid line says Reduced when bidder and holder share a side, Increased when
    // they do not. So bot-1 with bot-3 reduces, while bot-3 with p1 increases and the pair is
    // still "Your Team".
    struct Case {
        const char* bidder;
        const char* holder;
        int bidderBefore;  ///< the local seat recorded as the highest bidder before the drop
        const char* team;
        const char* line;
        int icon;                 ///< the local seat whose pair icon shows
        const char* labelByPair;  ///< the label the pair's restore leaves
        const char* label;        ///< the label once the highest bidder is restored
        int bidderSeat;
    } cases[] = {
        {"bot-1", "bot-3", -1, "Opponent Team has Marriage", "Bid Reduced to 20", 3, "", "Asha (20)", 1},
        {"bot-1", "bot-2", 1, "Your Team has Marriage", "Bid Increased to 20", 2, "Asha (20)", "Asha (20)", 1},
        {"p1", "bot-2", 0, "Your Team has Marriage", "Bid Reduced to 20", 2, "YOU (20)", "You (20)", 0},
        {"bot-3", "p1", -1, "Your Team has Marriage", "Bid Increased to 20", 0, "", "Cato (20)", 3},
        {"bot-1", "bot-1", 1, "Opponent Team has Marriage", "Bid Reduced to 20", 1, "Asha (20)", "Asha (20)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bidder) + " bids, " + c.holder + " holds the pair");
        // The table is shared by all the cases, so what the last one showed is taken down first.
        // Without this a star left on from the case before would read "20" and satisfy the checks
        // by itself.
        for (int i = 0; i < 4; ++i) {
            Seat(i).AvatarLoaderMp->star->SetActive(false);
            Seat(i).isHighestBidder = false;
        }
        Hud().MarriageController->DeactivateAllMarriageIcons();
        game.highestBidder = c.bidderBefore;
        // The recorded seat and pid must agree, since both describe the bidder known before the
        // drop; -1 goes with an empty pid.
        game.highestBidderPid = c.bidderBefore < 0 ? "" : Seat(c.bidderBefore).myPid;
        game.hasTrumpShown = false;
        auto snapshot = MakeSnapshot();
        snapshot->winnerBidPid = c.bidder;
        snapshot->winnerBidAmt = "20";
        snapshot->marriageCarrierPID = c.holder;
        snapshot->isTrumpRevealed = true;
        snapshot->trumpCardType = "HEART";

        // The two events are raised apart to see what each leaves. This one restores the pair
        // while the table still has the bidder recorded before the drop; the second event then
        // puts the snapshot's bidder in place.
        Room::OnReconnectionTrumpReveal.Raise(*snapshot);
        EXPECT_TRUE(Shown(Hud().marriageIcon));
        // Ordered by local seat, 0 to 3: the device, right, top and left. The index can therefore
        // be compared with the case's `icon`.
        const engine::Handle<engine::GameObject> icons[] = {
            Hud().MarriageController->ClientMarriageIcon, Hud().MarriageController->RightPlayerMarriageIcon,
            Hud().MarriageController->TopPlayerMarriageIcon, Hud().MarriageController->LeftPlayerMarriageIcon};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Shown(icons[i]), i == c.icon) << "icon of seat " << i;
        EXPECT_TRUE(Shown(Hud().marriagePanelObject));
        auto* panel = Korvel::KorvelMarriagePanel::instance.get();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->text1->text(), c.team);
        EXPECT_EQ(panel->text2->text(), c.line);
        // With no bidder recorded the label must be empty. The fourth case shows that it is really
        // written, because the third ended on "You (20)". The same event writes "YOU" for the
        // device where the next one writes "You".
        EXPECT_EQ(KorvelMP::KVGameScoreKeeperMP::instance->highestBiderText->text(), c.labelByPair);
        // The holder's ring shows the bid only when the holder was the recorded highest bidder.
        EXPECT_EQ(StarText(Seat(c.icon).indexInPlayerPool), game.highestBidderPid == c.holder ? "20" : "");

        // The bidder now comes from the snapshot, so the label is filled even in the cases that
        // had no bidder recorded, such as "Cato (20)" for bot-3.
        Room::OnReconnectionUpdateHighestBidderAndOtherInfoInUI.Raise(*snapshot);
        EXPECT_EQ(KorvelMP::KVGameScoreKeeperMP::instance->highestBiderText->text(), c.label);
        EXPECT_EQ(game.highestBidder, c.bidderSeat);
        EXPECT_EQ(game.highestBidderPid, c.bidder);
        EXPECT_TRUE(Seat(c.bidderSeat).isHighestBidder);
        EXPECT_EQ(StarText(c.bidderSeat), "20");
        EXPECT_TRUE(game.hasTrumpShown);
    }
}

TEST_F(MatchRestore, ASnapshotNamingNoSeatAsBidWinnerRestoresNoBidderAndNoRevealedTrump) {
    KVGameMP& game = *KVGameMP::instance;
    game.highestBidder = -1;
    game.hasTrumpShown = false;
    auto snapshot = MakeSnapshot();
    // No seat has this pid. The rest of the snapshot is in order, with a holder who is seated and
    // a trump marked as revealed, so the unknown bidder alone accounts for nothing being restored.
    snapshot->winnerBidPid = "gone-9";
    snapshot->winnerBidAmt = "22";
    snapshot->marriageCarrierPID = "bot-2";
    snapshot->isTrumpRevealed = true;
    // Hidden beforehand, so that finding it hidden after the event means the event did not open
    // it.
    Hud().marriagePanelObject->SetActive(false);
    Room::OnReconnectionTrumpReveal.Raise(*snapshot);
    EXPECT_FALSE(game.hasTrumpShown) << "no trump revealed";
    EXPECT_FALSE(Shown(Hud().marriagePanelObject));
    Room::OnReconnectionUpdateHighestBidderAndOtherInfoInUI.Raise(*snapshot);
    EXPECT_EQ(game.highestBidder, -1);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Seat(i).isHighestBidder);
}

TEST_F(MatchRestore, ARevealedTrumpLeavesTheBidWinnerOnlyHisTrumps) {
    KVGameMP& game = *KVGameMP::instance;
    const std::vector<ICard> hand{{"HEART", 7}, {"SPADE", 11}, {"HEART", 14}, {"CLUB", 9}, {"SPADE", 8}};
    Deal(hand);
    // All views are enabled by hand, so a disabled one found later was disabled by the event under
    // test.
    for (const auto& view : Seat(0).cardPool->RevealedCards) view->SetDisabled(false);
    auto snapshot = MakeSnapshot();
    snapshot->winnerBidPid = "p1";
    snapshot->winnerBidAmt = "18";
    snapshot->trumpCardType = "HEART";
    snapshot->isTrumpRevealed = false;
    Room::OnReconnectionTrumpReveal.Raise(*snapshot);
    EXPECT_EQ(Enabled(0), "+++++") << "a trump still hidden changes nothing";

    // Shown on purpose before the reveal, because the reveal has to hide it.
    game.eyeTrumpObj->SetActive(true);
    snapshot->isTrumpRevealed = true;
    Room::OnReconnectionTrumpReveal.Raise(*snapshot);
    EXPECT_TRUE(game.hasTrumpShown);
    EXPECT_FALSE(game.eyeTrumpObj->activeSelf());
    std::string trumps = Suits(0);
    // Turns the suits into the expected pattern. The hand lies as two spades, a club and two
    // hearts, so "xxxHH" becomes "---++".
    for (char& c : trumps) c = c == 'H' ? '+' : '-';
    EXPECT_EQ(Enabled(0), trumps);
    // Guards the comparison above, which two empty strings would also satisfy if the hand were
    // missing.
    EXPECT_EQ(std::count(trumps.begin(), trumps.end(), '+'), 2);

    // Another seat's win leaves the device's hand alone; so does a hand without the trump suit.
    for (const auto& view : Seat(0).cardPool->RevealedCards) view->SetDisabled(false);
    snapshot->winnerBidPid = "bot-1";
    Room::OnReconnectionTrumpReveal.Raise(*snapshot);
    EXPECT_EQ(Enabled(0), "+++++");
    // One card is disabled by hand before a trump the hand does not hold. "-++++" afterwards means
    // the views were left alone: enabling them all would give "+++++", disabling the non-trumps
    // "-----".
    Seat(0).cardPool->RevealedCards.front()->SetDisabled(true);
    snapshot->winnerBidPid = "p1";
    snapshot->trumpCardType = "DIAMOND";
    Room::OnReconnectionTrumpReveal.Raise(*snapshot);
    EXPECT_EQ(Enabled(0), "-++++");
}

TEST_F(MatchRestore, ARevealedSeventhCardTrumpTurnsTheHiddenSeventhCardUp) {
    const std::vector<ICard> hand{{"HEART", 7}, {"SPADE", 11}, {"CLUB", 9}};
    const ICard seventh{"CLUB", 9};
    // The nine of clubs is passed twice, as part of the hand and as the seventh card. With the
    // device as bid winner, that is the card laid face down.
    Deal(hand, "p1", true, seventh);
    KorvelMP::KVCardVisualMP* hidden = nullptr;
    for (const auto& view : Seat(0).cardPool->RevealedCards)
        if (view->cardType == KVCardType::CLUB && view->cardValue == 9) hidden = view.get();
    ASSERT_TRUE(hidden);
    ASSERT_FALSE(FaceUp(*hidden)) << "the bid winner's seventh card lies face down";
    auto snapshot = MakeSnapshot();
    snapshot->winnerBidPid = "p1";
    // For a seventh-card trump this text names no suit; the card itself travels in `seventhCard`
    // and has to match the hidden view by suit and value.
    snapshot->trumpCardType = "SEVENTH";
    snapshot->isTrumpRevealed = true;
    snapshot->isSeventhCardTrump = true;
    snapshot->seventhCard = seventh;
    Room::OnReconnectionTrumpReveal.Raise(*snapshot);
    // Gives the card's turn time to finish before its face is checked.
    RunFor(0.3);
    EXPECT_TRUE(FaceUp(*hidden));
    EXPECT_FALSE(hidden->Disabled());
}

TEST_F(MatchRestore, ALostSingleHandShowsItsPanelAndSendsNothing) {
    KVGameMP& game = *KVGameMP::instance;
    // Put up first, because the lost hand's message has to take the reconnection panel down.
    Hud().SetDisconnectionPanel(true, "Reconnecting");
    // Counts acknowledgements of any kind, unlike Acks, since this message must cause none at all.
    const std::size_t acks = server.Count("CGameAck");
    auto lost = std::make_shared<mg::common::SSingleHandLost>("korvel", "room-1");
    lost->dismissalMsg = "The single hand was lost";
    room->OnRoomMessage(lost);
    Step();
    Korvel::KorvelDRSS& panel = *Hud().DRSS_panel;
    ASSERT_TRUE(panel.gameObject()->activeSelf());
    EXPECT_EQ(panel.text1->text(), "GAME DISMISSED !");
    EXPECT_EQ(panel.text2->text(), "The single hand was lost");
    EXPECT_FALSE(Shown(Hud().reconnectionPanelObj));
    EXPECT_TRUE(room->m_ShouldProcessMessage) << "the room does not pause for it";
    // A dismissal acknowledges some time after its message, so the silence has to be watched for
    // several seconds and not just for one frame.
    RunFor(4);
    EXPECT_EQ(server.Count("CGameAck"), acks) << "nothing reset, resumed or acknowledged";

    // After a game over that the table knows of, a lost single hand shows nothing.
    panel.gameObject()->SetActive(false);
    // The room and the game each keep a flag for the end of the game, and both are raised here for
    // a game over the table knows of.
    Room::isGameEnd = true;
    game.isGameEnd = true;
    Room::OnSingleHandLost.Raise(*lost);
    EXPECT_FALSE(panel.gameObject()->activeSelf());
    // TearDown lowers the room's flag but not the game's, so this one is put back here.
    game.isGameEnd = false;
}

TEST_F(MatchRestore, AnExpiredRoomLeavesAndDisconnectsRestoringNothingElse) {
    Room::reconnectionFlag = true;
    // Paused first, so that finding the room processing again shows the expired snapshot resumed
    // it.
    room->PauseProcessingMessage();
    // A known label to compare with. The snapshot offers a bid of 24, a hand and a score, and if
    // its bid were restored the label would no longer read "Asha (17)".
    KorvelMP::KVGameScoreKeeperMP::instance->SetHighestBidderInUI("Asha", 17);
    auto snapshot = MakeSnapshot();
    snapshot->roomExpired = true;
    snapshot->winnerBidPid = "bot-1";
    snapshot->winnerBidAmt = "24";
    snapshot->playerCardDeck = {{"HEART", 7}, {"SPADE", 11}};
    snapshot->northTeamScore = 6;
    room->OnReconnectStateReset(snapshot);
    EXPECT_TRUE(room->m_ShouldProcessMessage);
    EXPECT_TRUE(Room::reconnectionFlag) << "an expired room keeps the flag";
    EXPECT_FALSE(Room::isGameEnd);
    EXPECT_FALSE(Korvel_MG::Get().currentGameRoomContext) << "the room is left";
    EXPECT_EQ(KorvelMP::KVGameScoreKeeperMP::instance->highestBiderText->text(), "Asha (17)");
    ASSERT_TRUE(Until([this] { return server.Count("CRejectRematch") == 1; }));
    // A socket that is gone counts as disconnected too, since leaving may either close it or drop
    // it.
    ASSERT_TRUE(Until([] { return !Korvel_MG::Get().mgSocket || !Korvel_MG::Get().mgSocket->IsConnected(); }))
        << "the session disconnects";
}

TEST_F(MatchRestore, AGameOverInTheSnapshotShowsTheFinalBoardAndSilencesALostSingleHand) {
    GameManagerMP& manager = *GameManagerMP::Instance;
    Room::reconnectionFlag = true;
    auto snapshot = MakeSnapshot();
    // No hand is set in this snapshot, so there are no cards to lay out and the reconnecting state
    // can end within the call. The checks below therefore need no frames in between.
    snapshot->northTeamScore = 6;
    snapshot->southTeamScore = -2;
    snapshot->winnerPID = "bot-2";  // the device's partner: the device's team won
    room->OnReconnectStateReset(snapshot);
    EXPECT_TRUE(Room::isGameEnd);
    EXPECT_FALSE(Room::reconnectionFlag) << "an empty hand ends the reconnecting state";
    ASSERT_TRUE(Shown(manager.finalScoreBoard));
    EXPECT_EQ(manager.finalScoreMp->status, 1);
    EXPECT_FALSE(Shown(Hud().reconnectionPanelObj));

    // The flags are not set by hand here as in the lost single hand's own test; the snapshot's
    // game over must have set what silences this message.
    auto lost = std::make_shared<mg::common::SSingleHandLost>("korvel", "room-1");
    lost->dismissalMsg = "late";
    room->OnRoomMessage(lost);
    Step();
    EXPECT_FALSE(Hud().DRSS_panel->gameObject()->activeSelf());
}

TEST_F(MatchRestore, ARoomThatEndedWhileAwayIsLeftOnReauthentication) {
    Room::IsAlreadyPlayerJoined = true;
    Room::reconnectionFlag = true;
    Hud().SetDisconnectionPanel(true, "Reconnecting");
    // This marks the room as ended while the player was away. The reauthentication below must then
    // leave it rather than ask to resume it.
    room->GameRoomEnded = true;
    auto again = std::make_shared<mg::common::SAuthSuccess>();
    again->isReconnect = true;
    Korvel_MG::GetGameHandler().OnReConnect(again);
    Step();
    EXPECT_FALSE(Room::IsAlreadyPlayerJoined);
    EXPECT_FALSE(Shown(Hud().reconnectionPanelObj));
    EXPECT_FALSE(Korvel_MG::Get().currentGameRoomContext) << "the room is left";
    ASSERT_TRUE(Until([] { return !Korvel_MG::Get().mgSocket || !Korvel_MG::Get().mgSocket->IsConnected(); }))
        << "the session disconnects";
}

TEST_F(MatchRestore, TheRedealShowsTheDevicesHandOnlyInItsSortedOrder) {
    // Spades, diamonds, clubs, hearts, each by points: the sort after the re-deal finds the hand in its order.
    const std::string sorted = "S11 D10 C9 H14 H7";
    // The hand is passed out of order on purpose. Every frame until the deal ends is compared,
    // because a hand drawn as dealt and sorted a few frames later would pass a check made at the
    // end alone.
    bool done = false;
    GameManagerMP::Instance->DistributedCardsOnReconnection(
        {{"HEART", 7}, {"SPADE", 11}, {"HEART", 14}, {"CLUB", 9}, {"DIAMOND", 10}}, {}, {}, "", false, false,
        std::nullopt, [&done] { done = true; });
    int frames = 0;
    // Capped at 120 frames, so a deal that never reports its end fails at the last check instead
    // of hanging the test.
    for (; !done && frames < 120; ++frames) {
        Step();
        const auto& hand = Seat(0).cardPool->RevealedCards;
        // Frames before the views exist have no order to check.
        if (hand.empty()) continue;
        std::string order;
        for (const auto& view : hand)
            order += (order.empty() ? "" : " ") + std::string(1, KVCardTypeName(view->cardType)[0]) +
                     std::to_string(view->cardValue);
        EXPECT_EQ(order, sorted) << "frame " << frames;
    }
    EXPECT_TRUE(done);
}

TEST_F(MatchRestore, TheRedealDrawsEveryCardAtItsSpotFromItsFirstFrame) {
    bool done = false;
    GameManagerMP::Instance->DistributedCardsOnReconnection(
        {{"HEART", 7}, {"SPADE", 11}, {"HEART", 14}, {"CLUB", 9}, {"DIAMOND", 10}}, {}, {}, "", false, false,
        std::nullopt, [&done] { done = true; });
    // Exactly one frame: the positions recorded next must be those of the first drawing, with
    // nothing given time to settle.
    Step();
    // Where each view is drawn in the first frame; nothing may move it later, a zero-length tween included.
    struct Placed {
        const KorvelMP::KVCardVisualMP* view;
        engine::Vector3 at, scale;
        float tilt;
    };
    std::vector<Placed> first;
    for (int seat = 0; seat < 4; ++seat) {
        const auto& hand = Seat(seat).cardPool->RevealedCards;
        // The other seats get five placeholders to match the device's five cards, though no card
        // of theirs was passed in.
        EXPECT_EQ(hand.size(), 5u) << "seat " << seat << " in the first frame";
        for (const auto& view : hand) {
            const auto* t = view->transform();
            first.push_back({view.get(), t->localPosition(), t->localScale(), t->localRotation()});
        }
    }
    ASSERT_TRUE(Until([&done] { return done; }));
    // Runs on past the deal's end, so a tween that starts late also has time to move something.
    RunFor(0.5);
    for (const Placed& p : first) {
        const auto* t = p.view->transform();
        // Compared exactly and not within a tolerance, because a view that is never touched again
        // keeps the very same numbers.
        EXPECT_EQ(t->localPosition(), p.at);
        EXPECT_EQ(t->localScale(), p.scale);
        EXPECT_EQ(t->localRotation(), p.tilt);
    }
}

TEST_F(MatchRestore, ASnapshotDuringATrickRebuildsTheWholeTable) {
    KVGameMP& game = *KVGameMP::instance;
    Seat(1).username = "Asha Rao";
    // The state a drop leaves is set up by hand: reconnecting, and with messages held back. The
    // restore has to undo both.
    Room::reconnectionFlag = true;
    Room::SPlayerTurnOn = true;
    room->PauseProcessingMessage();
    const auto snapshot = MidTrickSnapshot();
    room->OnReconnectStateReset(snapshot);
    EXPECT_TRUE(room->m_ShouldProcessMessage);
    // The two are undone at different times. The room takes messages again at once, while this
    // flag falls later, when the hand has been laid out.
    EXPECT_TRUE(Room::reconnectionFlag) << "messages stay dropped until the hand is laid out";
    ASSERT_TRUE(Until([] { return !Room::reconnectionFlag; }));
    RunFor(0.3);

    // The device's real cards face up; every other seat as many face down.
    ASSERT_EQ(Seat(0).cardPool->RevealedCards.size(), 5u);
    for (const auto& view : Seat(0).cardPool->RevealedCards) EXPECT_TRUE(FaceUp(*view));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(Seat(i).cardPool->RevealedCards.size(), 5u) << "seat " << i;
        for (const auto& view : Seat(i).cardPool->RevealedCards) EXPECT_FALSE(FaceUp(*view));
    }
    // The trick's two cards lie before the seats that played them; the device's turn follows suit.
    EXPECT_EQ(game.playedCardsInRound.size(), 2u);
    EXPECT_EQ(Seat(2).cardPool->playedCardVisual.size(), 1u);
    EXPECT_EQ(Seat(3).cardPool->playedCardVisual.size(), 1u);
    // The suit to follow is clubs, so the clubs stay enabled and all other cards are disabled,
    // whatever order the hand lies in.
    for (std::size_t k = 0; k < Seat(0).cardPool->RevealedCards.size(); ++k) {
        const auto& view = Seat(0).cardPool->RevealedCards[k];
        EXPECT_EQ(view->Disabled(), view->cardType != KVCardType::CLUB) << "card " << k;
    }
    // The revealed trump, the pair and the highest bid.
    EXPECT_TRUE(game.hasTrumpShown);
    ASSERT_TRUE(game.Trumpcard);
    EXPECT_EQ(game.Trumpcard->cardType, KVCardType::HEART);
    EXPECT_TRUE(FaceUp(*game.Trumpcard));
    EXPECT_EQ(Korvel::KorvelMarriagePanel::instance->text2->text(), "Bid Reduced to 20");
    EXPECT_EQ(KorvelMP::KVGameScoreKeeperMP::instance->highestBiderText->text(), "Asha (20)");
    EXPECT_EQ(game.highestBidder, 1);
    EXPECT_FALSE(Shown(Hud().reconnectionPanelObj));
    Room::SPlayerTurnOn = false;
}

// The snapshot restored here has an unfinished trick of its own. The panel must still show the
// trick that ended before the drop, each card in the slot of the seat that played it.
TEST_F(MatchRestore, TheRestoredLastTrickShowsEachCardAtTheSeatThatPlayedIt) {
    KVGameMP& game = *KVGameMP::instance;
    KVUIManagerMP& hud = Hud();
    struct Play {
        const char* pid;
        int value;
        int seat;  ///< the local seat whose slot shows it
    };
    struct Case {
        const char* name;
        bool early;  ///< the drop comes while the trick is still being taken away
        std::vector<Play> trick;
    } cases[] = {
        {"a drop after the trick", false, {{"bot-2", 12, 2}, {"bot-3", 8, 3}, {"p1", 14, 0}, {"bot-1", 9, 1}}},
        {"a drop as the trick ends", true, {{"bot-2", 12, 2}, {"bot-3", 8, 3}, {"p1", 14, 0}, {"bot-1", 9, 1}}},
        {"a single-hand trick", false, {{"bot-3", 10, 3}, {"p1", 13, 0}, {"bot-1", 7, 1}}},
    };
    // The cases share one panel. The two four-card tricks leave the top slot on, so the three-card
    // trick that follows also shows that the slot is switched off again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mg::common::SWinnerDec won("korvel", "room-1");
        won.winnerPid = c.trick.front().pid;
        // The trick is entered twice, as the cards lying on the table and as the winner message's
        // list with the pids. That list is what ties each card to a seat.
        game.playedCardsInRound.clear();
        for (const Play& play : c.trick) {
            game.playedCardsInRound.push_back(KorvelMP::MakeCard(play.value, KVCardType::SPADE));
            mg::common::PlayedCard played;
            played.pid = play.pid;
            played.card = ICard{"SPADE", play.value};
            won.roundCards.push_back(played);
        }
        // Hidden before each case, so the button can be showing at the end only because of this
        // case's trick.
        hud.SetLastHandBtnState(false);
        Room::SetWinnerDec.Raise(won);
        // The ordinary drop waits for the button and then two seconds more, so the taking away is
        // over. The early case skips both and drops directly after the winner is announced.
        if (!c.early) {
            ASSERT_TRUE(Until([&hud] { return Shown(hud.lastHandDataButton->gameObject()); }));
            RunFor(2);
        }
        Room::TakeAwayCards();
        engine::MainThreadQueue::Main().Drain();
        RunFor(0.2);
        ASSERT_TRUE(Room::reconnectionFlag);
        Room::SPlayerTurnOn = true;
        room->PauseProcessingMessage();
        room->OnReconnectStateReset(MidTrickSnapshot());
        ASSERT_TRUE(Until([] { return !Room::reconnectionFlag; }));
        RunFor(0.3);
        Room::SPlayerTurnOn = false;

        EXPECT_TRUE(Shown(hud.lastHandDataButton->gameObject()));
        const auto& slots = hud.lastHandPanel->playerCardVisualPosition;
        // Slot 2 belongs to the top seat: on for the tricks of four cards, off for the trick of
        // three.
        EXPECT_EQ(slots[2]->gameObject()->activeSelf(), c.trick.size() == 4) << "the top seat sits a single hand out";
        for (const Play& play : c.trick) {
            EXPECT_TRUE(slots[play.seat]->gameObject()->activeSelf()) << "seat " << play.seat;
            EXPECT_EQ(slots[play.seat]->cardValue, play.value) << "seat " << play.seat;
        }
    }
}

}  // namespace
}  // namespace korvel::test

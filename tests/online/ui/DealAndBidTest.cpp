// The online table's deal at the server's pace: both dealing waves with their acknowledgements, the seventh card,
// the trump card, the deal-end reset, the shuffle, the bids and their sounds, the bid and trump panels, the
// challenges, the pair and the playable-card rules, on the fake clock with a recording socket.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/table/KorvelMarriagePanel.h"
#include "app/table/KorvelNewCommonPanel.h"
#include "app/table/SeventhAnnouncement.h"
#include "app/table/TrumpPanelAnimController.h"
#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "app/ui/VibrationSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipBook.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameserver/messages/DealMessages.h"
#include "lobby/shop/ShopOfflineData.h"
#include "online/cards/KVCardVisualMP.h"
#include "online/cards/KVSeventhCardPanelMP.h"
#include "online/cards/KVShuffleAnimMP.h"
#include "online/match/KVDeckMP.h"
#include "online/seats/AvatarUIMP.h"
#include "online/seats/KVAvatarLoaderMP.h"
#include "online/ui/KVBidPanelMP.h"
#include "online/ui/KVTrumpCardHandler.h"
#include "sdk/session/UserManager.h"
#include "tests/online/ui/OnlineHudFixture.h"

namespace {

using korvel::test::OnlineHudFixture;
using korvel::test::RecordingSocket;
using KorvelMP::CardList;
using KorvelMP::KVCardMP;
using KorvelMP::KVCardType;
using KorvelMP::KVPlayerMP;
using KorvelMP::MakeCard;
using Room = KorvelGameRoom;

// Fixture for one joined table as the device sees it: the HUD scene is open, the login is "p1" and
// the socket records what the table sends. Tests raise room events as the server's messages would,
// step the fake clock, then read the seats, the panels and the sent messages. Local seat 0 is the
// device.
class Deal : public OnlineHudFixture {
protected:
    void SetUp() override {
        OnlineHudFixture::SetUp();
        Open();
        QZ::UserManager::SharedController().SetLoginRecordForTests("p1", "tok-1");
        // The login record is set before the join, and the socket the join returns is kept,
        // because Acks and the tests' checks on sent messages read from it.
        socket = JoinRoom();
        // Each seat's ring with its bid bubble.
        for (auto* seat : seats) {
            // The bid tests read the call back from this bubble through the seat's AvatarLoaderMp,
            // so both the ring and its text have to exist before a bid event is raised.
            auto* ring =
                engine::GameObject::Create("Ring", seat->gameObject())->AddComponent<KorvelMP::KVAvatarLoaderMP>();
            ring->playerBidHolderTxt =
                engine::GameObject::Create("Bid", ring->gameObject())->AddComponent<engine::Text>();
            seat->AvatarLoaderMp = ring;
        }
    }
    /// The device's seat holding `cards`, each with a face-up view in the revealed row.
    void Hand(const CardList& cards) {
        // The card list and the row of views are filled in the same order, so entry i of
        // DisabledViews speaks for card i of the list. The views are built afresh on every call,
        // which keeps a disabled mark from an earlier case out of the next one.
        KVPlayerMP* seat = seats[0];
        seat->distributedCards = cards;
        seat->cardPool->RevealedCards.clear();
        for (const auto& card : cards) {
            auto* view = builder->BuildCard(*card, seat->cardPool->transform());
            seat->cardPool->RevealedCards.push_back(view);
        }
    }
    void TearDown() override {
        // The login record lives in a shared controller that outlasts the test, so it is reset
        // here, before the base fixture takes the scene down.
        QZ::UserManager::SharedController().ResetForTests();
        OnlineHudFixture::TearDown();
    }
    // A card is turned by scaling its front: an x scale under 0.5 counts as face down. A view with
    // no front yields false, so it reads as face up.
    static bool FaceDown(const KorvelMP::KVCardVisualMP* view) {
        return view->m_Front && view->m_Front->localScale().x < 0.5f;
    }
    std::vector<bool> DisabledViews() const {
        std::vector<bool> out;
        for (auto& view : seats[0]->cardPool->RevealedCards) out.push_back(view->Disabled());
        return out;
    }
    // The acknowledgement names on the socket so far. The list grows until a test clears `sent`,
    // so a comparison with a whole list also catches an extra or repeated acknowledgement.
    std::vector<std::string> Acks() const { return socket->Values("CGameAck", "ackMsg"); }
    /// Clips the app's sound sources hold now.
    static bool Sounding(const engine::ClipPtr& clip) {
        // Clips are compared by pointer, not by name, and a source that still holds the clip but
        // has stopped does not count.
        for (auto& source : Korvel::AudioManager::instance->audioSources)
            if (source && source->clip == clip && source->isPlaying()) return true;
        return false;
    }

    std::shared_ptr<RecordingSocket> socket;
};

// --- The playable cards

TEST_F(Deal, ThePlayableCardsFollowTheLedSuitAndKeepTheHiddenSeventhCardDisabled) {
    // The expected flags below follow this order: seven of clubs, fourteen of clubs, nine of
    // hearts, eleven of spades. The fourteen of clubs, at index 1, doubles as the seventh card.
    const CardList hand = {MakeCard(7, KVCardType::CLUB), MakeCard(14, KVCardType::CLUB),
                           MakeCard(9, KVCardType::HEART), MakeCard(11, KVCardType::SPADE)};
    const mg::common::ICard seventhClub{"CLUB", 14};
    struct Case {
        const char* name;
        std::vector<mg::common::ICard> table;
        std::optional<mg::common::ICard> seventh;
        bool seventhTrump, revealed;
        std::vector<bool> disabled;
    };
    // Two rules combine here: follow the led suit if the hand can, and keep the seventh card shut
    // while the trump is hidden. With clubs led, card 0 stays open, card 1 is a club but hidden,
    // and cards 2 and 3 are off suit, giving false, true, true, true. With diamonds led and none
    // held, the suit rule drops out and just the hidden card stays shut.
    const std::vector<Case> cases = {
        {"leading, no seventh card", {}, std::nullopt, false, false, {false, false, false, false}},
        {"leading with the hidden seventh card", {}, seventhClub, true, false, {false, true, false, false}},
        {"clubs led, the seventh card a club", {{"CLUB", 10}}, seventhClub, true, false, {false, true, true, true}},
        {"hearts led", {{"HEART", 13}}, std::nullopt, false, false, {true, true, false, true}},
        {"diamonds led, none held", {{"DIAMOND", 8}}, seventhClub, true, false, {false, true, false, false}},
        {"the trump revealed frees the seventh card", {}, seventhClub, true, true, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Hand(hand);
        mg::common::STurnInformation turn;
        turn.nextPlayerPid = "p1";
        turn.isSeventhCardTrump = c.seventhTrump;
        turn.isTrumpRevealed = c.revealed;
        turn.seventhCard = c.seventh;
        // The seat's pid is made equal to the turn's nextPlayerPid, so the turn is the device's
        // own.
        seats[0]->myPid = "p1";
        Room::OnSTurnPlayerSetPlayingCardSate.Raise(turn, c.table);
        EXPECT_EQ(DisabledViews(), c.disabled);
    }

    // Another seat's turn changes nothing.
    Hand(hand);
    mg::common::STurnInformation other;
    other.nextPlayerPid = "pid-1";
    // Had this turn been the device's, the led heart would have shut both clubs and the spade, as
    // in the "hearts led" case. The untouched row shows that the event is matched against the
    // seat's pid.
    Room::OnSTurnPlayerSetPlayingCardSate.Raise(other, {{"HEART", 13}});
    EXPECT_EQ(DisabledViews(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(Deal, AfterTheRevealOnlyTrumpsStayPlayableWhenTheHandHoldsOne) {
    // One club and two hearts. With spades as trump the limit finds nothing to keep and must leave
    // the hand open, or the device would have no card to play. With hearts as trump the club alone
    // is shut.
    Hand({MakeCard(7, KVCardType::CLUB), MakeCard(9, KVCardType::HEART), MakeCard(10, KVCardType::HEART)});
    game->trumpCardType = KVCardType::SPADE;
    seats[0]->ApplyTrumpOnlyLimit();
    EXPECT_EQ(DisabledViews(), (std::vector<bool>{false, false, false})) << "no trump held: nothing changes";
    game->trumpCardType = KVCardType::HEART;
    seats[0]->ApplyTrumpOnlyLimit();
    EXPECT_EQ(DisabledViews(), (std::vector<bool>{true, false, false}));
}

TEST_F(Deal, TheBidWinnersSeventhCardIsTheSeventhOfEightAndGivesTheTrumpSuit) {
    KVPlayerMP* seat = seats[0];
    seat->isHighestBidder = true;
    // SEVENTH stands in for a suit that is not yet known. OnCardsSet replaces it with the suit of
    // the seventh card once the hand is complete.
    game->trumpCardType = KVCardType::SEVENTH;
    seat->distributedCards = {MakeCard(7, KVCardType::CLUB), MakeCard(8, KVCardType::CLUB),
                              MakeCard(9, KVCardType::CLUB), MakeCard(10, KVCardType::CLUB)};
    seat->OnCardsSet();
    EXPECT_FALSE(seat->hasSeventhCard) << "the first wave marks nothing";
    EXPECT_EQ(game->trumpCardType, KVCardType::SEVENTH);
    // Four clubs, two spades, then a heart and a diamond: the heart lands at index 6, so its value
    // 13 and its suit are what the seat must pick up. The diamond after it shows that the seventh
    // card is taken, not the last.
    for (int v : {11, 12}) seat->distributedCards.push_back(MakeCard(v, KVCardType::SPADE));
    seat->distributedCards.push_back(MakeCard(13, KVCardType::HEART));
    seat->distributedCards.push_back(MakeCard(14, KVCardType::DIAMOND));
    seat->OnCardsSet();
    EXPECT_TRUE(seat->hasSeventhCard);
    EXPECT_EQ(seat->seventhCardIndex, 6);
    EXPECT_EQ(seat->seventhCard->Value, 13);
    EXPECT_EQ(game->trumpCardType, KVCardType::HEART);

    // Another seat, or no seventh-card trump: nothing is marked.
    seat->isHighestBidder = false;
    // The mark is still true from the previous call, so this also shows that OnCardsSet takes an
    // old mark away and does not merely skip setting a new one.
    seat->OnCardsSet();
    EXPECT_FALSE(seat->hasSeventhCard);
}

// --- Bids

TEST_F(Deal, BidsPlayTheirCallOrThePassAndABidWithoutAClipPlaysNothing) {
    auto* sounds = Korvel::KorvelSounds::instance.get();
    ASSERT_TRUE(sounds);
    // Clip i is the call for bid 16 + i, so thirteen clips cover 16 to 28. That is why 16 is
    // checked against Calls[0] and 20 against Calls[4], while 29 would need index 13, one past the
    // end.
    ASSERT_EQ(sounds->Calls.size(), 13u);
    mg::common::SBidSelected bid;
    bid.playerPid = "pid-1";
    bid.bidValue = 16;
    Room::SetPlayerBid.Raise(bid);
    EXPECT_TRUE(Sounding(sounds->Calls[0]));
    EXPECT_EQ(seats[1]->AvatarLoaderMp->playerBidHolderTxt->text(), "16");
    EXPECT_EQ(KorvelMP::KVBidPanelMP::instance->LastBid(), 16);
    // The panel stores the local seat index of the bidder, not its pid: "pid-1" sits at seat 1.
    EXPECT_EQ(KorvelMP::KVBidPanelMP::instance->PlayerIndex(), 1);

    // A bid past the last clip: no sound, the bubble still shows it.
    bid.bidValue = 29;
    Room::SetPlayerBid.Raise(bid);
    EXPECT_EQ(seats[1]->AvatarLoaderMp->playerBidHolderTxt->text(), "29");

    RunFor(3);
    // A bid value of -1 means a pass, both in this message from the server and in the CBidWar the
    // device sends.
    bid.bidValue = -1;
    Room::SetPlayerBid.Raise(bid);
    EXPECT_TRUE(Sounding(sounds->PASS.Clip));
    EXPECT_EQ(KorvelMP::KVBidPanelMP::instance->LastBid(), 29) << "a pass keeps the last real bid";

    // Under the reconnect panel no sound plays, but the bubble and the panel update.
    RunFor(3);
    // The reconnect panel mutes the call but must not hold back the state: bubble and panel index
    // still have to follow, or the table would show an old bid once the panel goes away.
    hud->reconnectionPanelObj->SetActive(true);
    bid.playerPid = "pid-2";
    bid.bidValue = 20;
    Room::SetPlayerBid.Raise(bid);
    EXPECT_FALSE(Sounding(sounds->Calls[4]));
    EXPECT_EQ(seats[2]->AvatarLoaderMp->playerBidHolderTxt->text(), "20");
    EXPECT_EQ(KorvelMP::KVBidPanelMP::instance->PlayerIndex(), 2);
}

TEST_F(Deal, TheBidWinnerIsRecordedWithItsLabelAndStar) {
    mg::common::SBidWinnerAck won;
    won.winnerPid = "pid-1";
    won.winnerBidValue = 21;
    Room::SetBidWinner.Raise(won);
    // The winner is kept twice, as a local seat index and as a pid, and the flag on the seat has
    // to agree with both. Later steps such as marking the seventh card depend on that flag.
    EXPECT_EQ(game->highestBidder, 1);
    EXPECT_EQ(game->highestBidderPid, "pid-1");
    EXPECT_EQ(game->highestBid, 21);
    EXPECT_TRUE(seats[1]->isHighestBidder);
    EXPECT_FALSE(seats[0]->isHighestBidder);
    EXPECT_NE(keeper->highestBiderText->text().find("Right"), std::string::npos);
    EXPECT_NE(keeper->highestBiderText->text().find("21"), std::string::npos);
}

TEST_F(Deal, TheBidPanelOffersBidsFromTheMinimumAndSendsTheChoice) {
    auto* panel = KorvelMP::KVBidPanelMP::instance.get();
    ASSERT_TRUE(panel);
    mg::common::SBidWar ask;
    ask.nextPlayerPid = "p1";
    ask.minimumBidValue = 16;
    Room::OnBidEvent.Raise(ask);
    EXPECT_TRUE(panel->TitleBarFirst->activeSelf());
    EXPECT_FALSE(panel->TitleBarSecond->activeSelf());
    // The lowest allowed bid is 16, the value of the first button, so nothing is locked.
    for (auto& button : panel->AllBidButtons) EXPECT_TRUE(button->interactable());
    // The settings button is off while a bid is being asked for and comes back with the time-out
    // event, not with the player's choice.
    EXPECT_FALSE(hud->settingBtn->interactable());
    RunFor(0.5);
    ASSERT_TRUE(Click(panel->AllBidButtons[0]->gameObject()));
    int bids = 0;
    // The whole record is scanned and counted, so a press that sent its bid twice would fail here
    // even though the amount was right.
    for (const auto& s : socket->sent)
        if (s.type == "CBidWar") {
            EXPECT_EQ(s.json["bidAmount"].get<int>(), 16);
            ++bids;
        }
    EXPECT_EQ(bids, 1);

    // After 11 s the ring stays full and red until the time-out hides the panel.
    RunFor(12);
    // The bid has already been sent, yet the ring has run to its end and stands full. It is
    // OnBidTimeOut that empties it.
    EXPECT_FLOAT_EQ(panel->clientBidLoader->fillAmount(), 1);
    EXPECT_FLOAT_EQ(panel->clientBidLoader->color().r, 1);
    Room::OnBidTimeOut.Raise();
    EXPECT_FLOAT_EQ(panel->clientBidLoader->fillAmount(), 0);
    EXPECT_TRUE(hud->settingBtn->interactable());

    // A minimum of 20 after the right-hand seat's 19: the second title names it, 16 to 19 cannot be pressed.
    panel->SetLastHighestBidderInfo("Right Player", 19, 1, "");
    ask.minimumBidValue = 20;
    Room::OnBidEvent.Raise(ask);
    EXPECT_FALSE(panel->TitleBarFirst->activeSelf());
    EXPECT_TRUE(panel->TitleBarSecond->activeSelf());
    EXPECT_EQ(panel->HighestBidderAvatar->AvatarName->text(),
              "<color=#D4FF00>Top Bidder :</color> Right Player,  <color=#D4FF00>BID :</color> 19");
    // Button i bids 16 + i, so a minimum of 20 opens the buttons from index 20 - 16 = 4 upwards
    // and leaves the four below it locked.
    for (std::size_t i = 0; i < panel->AllBidButtons.size(); ++i)
        EXPECT_EQ(panel->AllBidButtons[i]->interactable(), i >= 4) << "button " << i;
    RunFor(0.5);
    ASSERT_TRUE(Click(panel->PassBidButton->gameObject()));
    int passes = 0;
    // Messages from the first half of the test are still in the record, so the amount is checked
    // too: the earlier CBidWar carried 16 and adds nothing to the count of passes.
    for (const auto& s : socket->sent) passes += s.type == "CBidWar" && s.json["bidAmount"].get<int>() == -1;
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(hud->settingBtn->interactable()) << "a choice leaves the settings button to the time-out";

    // A minimum under 16 is 16 with the first title; one past the last button leaves only the pass.
    for (auto [minimum, first, open] : std::vector<std::tuple<int, bool, std::size_t>>{{0, true, 0}, {29, false, 13}}) {
        SCOPED_TRACE(minimum);
        // A minimum of 0 is raised to 16 and opens from index 0. A minimum of 29 gives index 13,
        // which no button reaches, so the thirteen bids are locked and the pass must still work,
        // or the player could not answer.
        ask.minimumBidValue = minimum;
        Room::OnBidEvent.Raise(ask);
        EXPECT_EQ(panel->TitleBarFirst->activeSelf(), first);
        for (std::size_t i = 0; i < panel->AllBidButtons.size(); ++i)
            EXPECT_EQ(panel->AllBidButtons[i]->interactable(), i >= open) << "button " << i;
        EXPECT_TRUE(panel->PassBidButton->interactable());
        // Ends this request before the next minimum is tried, so each pass starts from a closed
        // panel.
        Room::OnBidTimeOut.Raise();
    }
}

// --- Trump

TEST_F(Deal, TheTrumpPanelsButtonsSendTheChoiceAndAnUnansweredRingSendsNothing) {
    KVTrumpCardHandler* handler = hud->gameObject()->GetComponent<KVTrumpCardHandler>();
    ASSERT_TRUE(handler);
    struct Case {
        // A pointer to member lets one table row name the handler's button; the handler itself is
        // found at run time and joined to it at the click.
        engine::Handle<engine::Button> KVTrumpCardHandler::*button;
        const char* sent;
        KVCardType type;
    };
    const Case cases[] = {{&KVTrumpCardHandler::ClubBtn, "CLUB", KVCardType::CLUB},
                          {&KVTrumpCardHandler::DiamondBtn, "DIAMOND", KVCardType::DIAMOND},
                          {&KVTrumpCardHandler::HeartBtn, "HEART", KVCardType::HEART},
                          {&KVTrumpCardHandler::SpadeBtn, "SPADE", KVCardType::SPADE},
                          {&KVTrumpCardHandler::SeventhBtn, "SEVENTH", KVCardType::SEVENTH},
                          {&KVTrumpCardHandler::JokerBtn, "NONE", KVCardType::NONE}};
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        // Starts from CLUB, so for the five other buttons the value checked after the click can
        // only have come from that click.
        game->trumpCardType = KVCardType::CLUB;
        Room::OnTrumpEvent.Raise();
        RunFor(0.5);
        EXPECT_GT(hud->clientTrumpSelectLoader->fillAmount(), 0) << "the 10 s ring runs";
        auto* vibration = Korvel::VibrationSystem::instance.get();
        ASSERT_TRUE(vibration);
        EXPECT_FALSE(vibration->isBusy);
        ASSERT_TRUE(Click((handler->*(c.button))->gameObject()));
        // The flag was checked to be false just before the click. The second of run time at the
        // end of the pass also lets the seventh card's vibration finish before the next pass makes
        // that check again.
        EXPECT_EQ(vibration->isBusy, c.type == KVCardType::SEVENTH) << "only the seventh card vibrates";
        // The socket keeps what earlier passes sent, so the expected list grows along with it.
        // Comparing whole lists checks the order and that one press sends one message.
        expected.push_back(c.sent);
        EXPECT_EQ(socket->Values("CTrumpSelected", "trumpSelected"), expected);
        EXPECT_EQ(game->trumpCardType, c.type);
        EXPECT_FLOAT_EQ(hud->clientTrumpSelectLoader->fillAmount(), 0);
        RunFor(1);
        EXPECT_FALSE(hud->TrumpPanel->gameObject()->activeSelf());
    }
    // The later Joker press set trumpCardType to NONE, but the record that the seventh card was
    // chosen is a separate field and stays.
    EXPECT_EQ(game->SeventhCardType, KVCardType::SEVENTH);

    Room::OnTrumpEvent.Raise();
    // Twelve seconds outlast the 10 s ring. The number of sent choices must not change: when the
    // ring runs out the device picks no default trump of its own.
    RunFor(12);
    EXPECT_EQ(socket->Values("CTrumpSelected", "trumpSelected").size(), expected.size());
}

TEST_F(Deal, TheTrumpCardIsPlacedFaceDownAndRevealsWithAndWithoutSound) {
    // NONE still places a card, with value 0, so the table can show that a trump was set without
    // giving away a suit. A real suit gets a card of value 2.
    game->AssignTrumpCard(KVCardType::NONE);
    ASSERT_TRUE(game->Trumpcard);
    EXPECT_EQ(game->Trumpcard->cardValue, 0);
    EXPECT_TRUE(FaceDown(game->Trumpcard.get()));
    EXPECT_TRUE(game->trumpAssign);
    game->AssignTrumpCard(KVCardType::HEART);
    EXPECT_EQ(game->Trumpcard->cardValue, 2);
    EXPECT_EQ(game->Trumpcard->cardType, KVCardType::HEART);
    EXPECT_TRUE(FaceDown(game->Trumpcard.get()));
    // The placed card is animated to its resting scale of 0.55, so the scale is read after a short
    // run and with a tolerance.
    RunFor(0.6);
    EXPECT_NEAR(game->Trumpcard->transform()->localScale().x, 0.55f, 0.01f);

    // With true the card is turned up and held at scale 1.25 before it shrinks back. The checks
    // fall at 1 s, inside the 2 s hold, and at 3 s, after the return to 0.55.
    game->RevealTrump(true);
    EXPECT_FALSE(FaceDown(game->Trumpcard.get()));
    EXPECT_TRUE(game->hasTrumpShown && game->trumpRevealed);
    EXPECT_FALSE(hud->TrumpButton->interactable());
    RunFor(1);
    EXPECT_NEAR(game->Trumpcard->transform()->localScale().x, 1.25f, 0.01f) << "held up for 2 s";
    RunFor(2);
    EXPECT_NEAR(game->Trumpcard->transform()->localScale().x, 0.55f, 0.01f);

    game->AssignTrumpCard(KVCardType::SPADE);
    EXPECT_FALSE(FaceDown(game->Trumpcard.get())) << "a trump already shown stays face up";
    // Clearing the flag makes the trump count as hidden again, so the second reveal starts from
    // the same state as the first. With false there is no hold: one step later the card is at its
    // resting scale.
    game->hasTrumpShown = false;
    game->RevealTrump(false);
    Step();
    EXPECT_NEAR(game->Trumpcard->transform()->localScale().x, 0.55f, 0.01f);

    // Without a view the reveal still records the trump as shown and switches the button off.
    game->Trumpcard = {};
    game->hasTrumpShown = false;
    hud->TrumpButton->SetInteractable(true);
    game->RevealTrump(false);
    EXPECT_TRUE(game->hasTrumpShown);
    EXPECT_FALSE(hud->TrumpButton->interactable());

    // The trump button asks for the reveal with the trump as this device knows it.
    game->trumpCardType = KVCardType::NONE;
    game->TrumpBtn = hud->TrumpButton;
    game->EnableRevealTrump();
    // The reveal above switched the button off, so it is switched on again before the tap.
    hud->TrumpButton->SetInteractable(true);
    ASSERT_TRUE(Click(hud->TrumpButton->gameObject()));
    EXPECT_EQ(socket->Values("CTrumpReveal", "trumpType"), std::vector<std::string>{"NONE"});
}

TEST_F(Deal, TheTrumpAckPlacesTheCardAnnouncesTheSeventhAndTheChoosersPassHidesThePanel) {
    mg::common::STrumpAck ack;
    ack.playerPid = "pid-1";
    ack.trumpSelected = "NONE";
    // The time-out and the choice are raised with the same acknowledgement, in this order. The
    // time-out must not keep the choice that follows from placing its card.
    Room::OnTrumpTimeOut.Raise(ack);
    Room::OnTrumpSelect.Raise(ack);
    ASSERT_TRUE(game->Trumpcard);
    EXPECT_EQ(game->Trumpcard->cardValue, 0) << "the chooser's NONE places a face-down card with no suit";
    // View and flag are both cleared, so a card placed for the unknown name could not be mistaken
    // for the earlier one.
    game->Trumpcard = {};
    game->trumpAssign = false;
    ack.trumpSelected = "BANANA";
    Room::OnTrumpSelect.Raise(ack);
    EXPECT_FALSE(game->trumpAssign) << "a name outside the table places nothing";
    ack.trumpSelected = "SEVENTH";
    ack.isSeventhTrump = true;
    Room::OnTrumpSelect.Raise(ack);
    EXPECT_TRUE(game->trumpAssign);
    EXPECT_TRUE(hud->SeventhAnnounce->gameObject()->activeSelf());
}

// --- Challenges and the pair

TEST_F(Deal, AnOfferOpensThePanelAndTheDevicesSingleHandRecordsItsOwnSeat) {
    mg::common::SChallengeType offer;
    // The scoring number picks the kind of challenge: 2 is a double, 3 a single hand and 4 a
    // redouble. An offer of 3 therefore makes the common button send "SINGLE".
    offer.scoring = 3;
    Room::SetChallenge.Raise(offer);
    EXPECT_TRUE(hud->ChallengePanel->activeSelf());
    RunFor(0.4);
    ASSERT_TRUE(Click(hud->NewCommonPanel->CommonButton->gameObject()));
    EXPECT_EQ(game->singleHandCallerlayerIndex, 0) << "every seat opened the panel; the device pressed";
    EXPECT_EQ(socket->Values("CChallengeType", "challenge"), std::vector<std::string>{"SINGLE"});
    Room::OnDisableChallengePanel.Raise();
    EXPECT_FALSE(hud->ChallengePanel->activeSelf());
}

TEST_F(Deal, DeclaredChallengesAreShownAndCountedAndASingleHandMakesItsDeclarerTheBidderAt28) {
    seats[0]->myPid = "p1";
    struct Case {
        int scoring;
        const char* pid;
        const char* kind;
        int seat;
    };
    const Case cases[] = {
        {2, "p1", "double", 0}, {4, "p1", "re_double", 0}, {3, "pid-1", "single", 1}, {3, "p1", "single", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind + std::string(" by ") + c.pid);
        // The boot scene's own login finishing on the fake clock replaces the test's record.
        QZ::UserManager::SharedController().SetLoginRecordForTests("p1", "tok-1");
        // Event rows pile up over the cases and "single" occurs twice, so the count is taken
        // before and the difference is checked. The device logs its own declaration and not
        // another seat's.
        const int before = RowCount("gameplay,1,challenge,," + std::string(c.kind));
        // The panel is opened by hand first, so that finding it closed afterwards shows that the
        // declaration closed it.
        hud->ChallengePanel->SetActive(true);
        mg::common::SDeclareChallenge declared;
        declared.scoring = c.scoring;
        declared.pid = c.pid;
        Room::OnGameChallenge.Raise(declared);
        EXPECT_EQ(game->challengeScore, c.scoring);
        EXPECT_FALSE(hud->ChallengePanel->activeSelf());
        EXPECT_EQ(RowCount("gameplay,1,challenge,," + std::string(c.kind)) - before, c.seat == 0 ? 1 : 0);
        // A single hand replaces the bid: its declarer becomes the highest bidder and the label
        // shows 28. Doubles and redoubles just change the score and leave the bidder alone.
        if (c.scoring == 3) {
            EXPECT_EQ(game->highestBidder, c.seat);
            EXPECT_TRUE(seats[static_cast<std::size_t>(c.seat)]->isHighestBidder);
            EXPECT_NE(keeper->highestBiderText->text().find("28"), std::string::npos);
        }
        RunFor(3);
    }
    EXPECT_NE(keeper->highestBiderText->text().find("You"), std::string::npos);
}

TEST_F(Deal, ThePairNamesTheHoldersTeamAndTheNewBid) {
    // Global seats are made equal to local ones, so seats 0 and 2 form the device's team and 1 and
    // 3 the opponents.
    for (int i = 0; i < 4; ++i) seats[i]->MyGlobalIndex(i);
    struct Case {
        const char* name;
        int bidder;
        const char* holder;
        const char* team;
        const char* bid;
    };
    // Two separate questions decide the texts. The team line asks whether the holder is on the
    // device's side, the bid line whether holder and bidder are partners. With bidder 1 and holder
    // 2 the device's team has the pair, but it counts against the bidder, so the bid goes up. With
    // bidder 2 and holder 0 they are partners, so it goes down.
    const Case cases[] = {
        {"an opponent bids, the partner holds", 1, "pid-2", "Your Team has Marriage", "Bid Increased to 24"},
        {"the partner bids, the device holds", 2, "pid-0", "Your Team has Marriage", "Bid Reduced to 24"},
        {"the device bids, an opponent holds", 0, "pid-3", "Opponent Team has Marriage", "Bid Increased to 24"},
        {"the device bids and holds", 0, "pid-0", "Your Team has Marriage", "Bid Reduced to 24"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game->highestBidder = c.bidder;
        mg::common::SMarriageInfo pair;
        pair.highestBidderPid = "pid-" + std::to_string(c.bidder);
        pair.marriagePid = c.holder;
        // The new bid is 24 in each case, so "Increased" or "Reduced" has to come from who bid and
        // who holds the pair.
        pair.newBidAmt = 24;
        Room::OnMarriageRevealed.Raise(pair);
        EXPECT_TRUE(hud->marriageIcon->activeSelf());
        auto* panel = Korvel::KorvelMarriagePanel::instance.get();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->text1->text(), c.team);
        EXPECT_EQ(panel->text2->text(), c.bid);
        const std::string label = keeper->highestBiderText->text();
        EXPECT_NE(label.find(c.bidder == 0 ? "YOU" : (c.bidder == 2 ? "Partner" : "Right")), std::string::npos)
            << label;
    }
}

// --- The waves

class Waves : public Deal {
protected:
    void SetUp() override {
        Deal::SetUp();
        // Deals here run through a real deck component, which the manager must point to. The seats
        // also need a parent for their cards, because the waves lay out actual card views.
        deck = game->gameObject()->AddComponent<KorvelMP::KVDeckMP>();
        manager->deck = deck;
        for (auto* seat : seats) {
            seat->cardPool->beforePlayParent = seat->cardPool->transform();
            seat->cardHolder = seat->cardPool->gameObject();
        }
    }
    // Build is handed a local copy, so the caller's constant hand can be dealt again in every run
    // of a loop.
    CardList Deck(const CardList& device) {
        CardList cards = device;
        return deck->Build(cards);
    }
    KorvelMP::KVDeckMP* deck = nullptr;
};

TEST_F(Waves, EachWaveRevealsFromGlobalSeatZeroAndSoundsItsLayoutOnceUnlessTheReconnectPanelShows) {
    // A clip far longer than a deal: every layout sound keeps a source of its own busy to the end.
    auto probe =
        std::make_shared<engine::AudioClip>("LAYOUT_PROBE", 1, std::size_t{60 * engine::AudioClip::kSampleRate},
                                            [] { return std::vector<std::int16_t>(60 * 44100); });
    Korvel::CommonCardGameAudioClipDB::instance->CARD_SORT.Clip = probe;
    // Counts the sources busy with the probe. Since the clip outlasts the test, earlier deals keep
    // theirs, and callers compare with a count taken beforehand.
    auto plays = [&probe] {
        int n = 0;
        for (auto& source : Korvel::AudioManager::instance->audioSources)
            n += source && source->clip == probe && source->isPlaying();
        return n;
    };
    const CardList device = {MakeCard(7, KVCardType::CLUB), MakeCard(14, KVCardType::SPADE),
                             MakeCard(10, KVCardType::HEART), MakeCard(9, KVCardType::DIAMOND)};
    manager->secondSetOfCards = {MakeCard(8, KVCardType::CLUB), MakeCard(13, KVCardType::HEART),
                                 MakeCard(12, KVCardType::HEART), MakeCard(11, KVCardType::SPADE)};
    for (int global = 0; global < 4; ++global)
        for (bool reconnecting : {false, true}) {
            SCOPED_TRACE("device at global seat " + std::to_string(global) + (reconnecting ? ", reconnecting" : ""));
            manager->myClientGlobalIndex = global;
            hud->reconnectionPanelObj->SetActive(reconnecting);
            // Dealing starts at global seat 0, which sits (4 - global) % 4 places on from the
            // device. A device at global seat 1 sees it at local seat 3; the remainder turns 4
            // into 0 when the device is global seat 0 itself.
            const int first = (4 - global) % 4;  // the local seat of global seat 0
            const int before = plays();
            socket->sent.clear();
            std::vector<std::string> order;
            // The callback copies the acknowledgements sent up to the moment it runs. Finding the
            // first wave's name right after "resume" shows that the message left before the queue
            // was let go.
            game->Init(Deck(device), 1, [&] {
                order.push_back("resume");
                for (const auto& ack : Acks()) order.push_back(ack);
            });
            // Late enough for the first seat's cards to be out and early enough that the next seat
            // has none, which makes the order of dealing visible.
            RunFor(0.55);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(seats[i]->cardPool->RevealedCards.size(), i == first ? 4u : 0u) << "seat " << i;
            ASSERT_TRUE(RunUntil([&] { return !order.empty(); }, 5));
            EXPECT_EQ(order, (std::vector<std::string>{"resume", "FirstFourCardDistribution"}));
            EXPECT_EQ(plays() - before, reconnecting ? 0 : 1) << "the first wave's layout sound";

            bool resumed = false;
            std::vector<std::string> atResume;
            // The second wave works the other way round: at the resume just the first wave's
            // acknowledgement is on the socket, and its own follows about a second later.
            game->SecondWaveCardDistributionFunc(manager->secondSetOfCards, [&] {
                resumed = true;
                atResume = Acks();
            });
            RunFor(0.55);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(seats[i]->cardPool->RevealedCards.size(), i == first ? 8u : 4u) << "seat " << i;
            ASSERT_TRUE(RunUntil([&] { return resumed; }, 5));
            EXPECT_EQ(atResume, std::vector<std::string>{"FirstFourCardDistribution"});
            EXPECT_EQ(plays() - before, reconnecting ? 0 : 2) << "the second wave's layout sound";
            for (int i = 0; i < 4; ++i) EXPECT_EQ(seats[i]->cardPool->RevealedCards.size(), 8u) << "seat " << i;
            RunFor(1.1);
            EXPECT_EQ(Acks(), (std::vector<std::string>{"FirstFourCardDistribution", "LastFourCardDistribution"}));

            game->ResetOnMatchEnd({});
            // The reset sends its acknowledgement a second later. Waiting for it here keeps it out
            // of the next run, which clears the socket at its start and then compares whole lists.
            RunFor(1.1);
        }
}

TEST_F(Waves, TheFirstWaveRevealsInGlobalSeatOrderThenAcknowledgesBeforeTheQueueResumes) {
    manager->myClientGlobalIndex = 1;
    manager->dealerIndex = 0;
    const CardList device = {MakeCard(7, KVCardType::CLUB), MakeCard(14, KVCardType::SPADE),
                             MakeCard(10, KVCardType::HEART), MakeCard(9, KVCardType::DIAMOND)};
    std::vector<std::string> order;
    game->Init(Deck(device), 1, [&] {
        order.push_back("resume");
        for (const auto& ack : Acks()) order.push_back(ack);
    });
    RunFor(0.55);
    // Global seat 0 is local seat 3 for a device at global seat 1: it is revealed first.
    EXPECT_EQ(seats[3]->cardPool->RevealedCards.size(), 4u);
    EXPECT_EQ(seats[0]->cardPool->RevealedCards.size(), 0u);
    ASSERT_TRUE(RunUntil([&] { return !order.empty(); }, 5));
    EXPECT_EQ(order, (std::vector<std::string>{"resume", "FirstFourCardDistribution"}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(seats[i]->cardPool->RevealedCards.size(), 4u) << "seat " << i;
    for (auto& view : seats[0]->cardPool->RevealedCards) EXPECT_FALSE(FaceDown(view.get())) << "the device's face up";
    for (auto& view : seats[1]->cardPool->RevealedCards) EXPECT_TRUE(FaceDown(view.get())) << "the others face down";
    // The device's hand in hand order: spade, diamond, club, heart.
    ASSERT_EQ(seats[0]->distributedCards.size(), 4u);
    EXPECT_EQ(seats[0]->distributedCards[0]->CardType, KVCardType::SPADE);
    EXPECT_EQ(seats[0]->distributedCards[3]->CardType, KVCardType::HEART);
    for (auto& holder : hud->playerBidHolders) EXPECT_TRUE(holder->activeSelf());
}

TEST_F(Waves, TheSecondWaveFillsThePlaceholdersAndKeepsTheSeventhCardHiddenThenAcknowledgesASecondLater) {
    const CardList device = {MakeCard(7, KVCardType::CLUB), MakeCard(14, KVCardType::SPADE),
                             MakeCard(10, KVCardType::HEART), MakeCard(9, KVCardType::DIAMOND)};
    bool resumed = false;
    game->Init(Deck(device), 0, [&] { resumed = true; });
    ASSERT_TRUE(RunUntil([&] { return resumed; }, 5));

    // The device won the bid and took the seventh card.
    seats[0]->isHighestBidder = true;
    // Bidder flag and SEVENTH have to be in place before the second wave, because the seventh card
    // is looked for when the hand reaches eight cards.
    game->trumpCardType = KVCardType::SEVENTH;
    // Four cards are already dealt, so the third of these, the twelve of hearts, is the seventh of
    // the hand and makes hearts trump.
    manager->secondSetOfCards = {MakeCard(8, KVCardType::CLUB), MakeCard(13, KVCardType::HEART),
                                 MakeCard(12, KVCardType::HEART), MakeCard(11, KVCardType::SPADE)};
    resumed = false;
    std::vector<std::string> atResume;
    game->SecondWaveCardDistributionFunc(manager->secondSetOfCards, [&] {
        resumed = true;
        atResume = Acks();
    });
    ASSERT_TRUE(RunUntil([&] { return resumed; }, 5));
    EXPECT_EQ(atResume, std::vector<std::string>{"FirstFourCardDistribution"});
    EXPECT_TRUE(seats[0]->hasSeventhCard);
    EXPECT_EQ(game->trumpCardType, KVCardType::HEART) << "the seventh dealt card, the queen of hearts, is trump";
    int faceDown = 0;
    // The loop checks the value of any card found face down and the count after it requires
    // exactly one, so neither a second hidden card nor a missing one gets through.
    for (auto& view : seats[0]->cardPool->RevealedCards)
        if (FaceDown(view.get())) {
            ++faceDown;
            EXPECT_EQ(view->cardValue, 12);
            EXPECT_TRUE(view->Disabled());
        }
    EXPECT_EQ(faceDown, 1);
    EXPECT_EQ(seats[0]->distributedCards.size(), 8u);
    EXPECT_TRUE(hud->SeventhCardPanel) << "the seventh-card panel shows the card";
    RunFor(1.1);
    EXPECT_EQ(Acks(), (std::vector<std::string>{"FirstFourCardDistribution", "LastFourCardDistribution"}));
    // When the panel has closed, the seat knows where the hidden card lies in its sorted hand.
    RunFor(1.5);
    // Checked before the cast below: a negative index turned into size_t would become a huge one
    // and read outside the hand.
    ASSERT_GE(seats[0]->seventhCardIndex, 0);
    EXPECT_EQ(seats[0]->distributedCards[static_cast<std::size_t>(seats[0]->seventhCardIndex)]->Value, 12);
    // A tap on the hidden card shows it for a moment.
    KorvelMP::KVCardVisualMP* hidden = seats[0]->ViewAt(static_cast<std::size_t>(seats[0]->seventhCardIndex));
    ASSERT_TRUE(hidden && hidden->m_DisabledOverlay);
    // A disabled card is covered by its overlay, so the tap is given to the overlay's button. The
    // card is up after 0.3 s and must be down again 1.2 s later.
    hidden->m_DisabledOverlay->GetComponent<engine::Button>()->onClick.Invoke();
    RunFor(0.3);
    EXPECT_FALSE(FaceDown(hidden));
    RunFor(1.2);
    EXPECT_TRUE(FaceDown(hidden));

    // The deal's end clears the table, resumes and acknowledges a second later.
    resumed = false;
    // The callback runs inside the call, before any frame is stepped, so the queue can go on at
    // once. The acknowledgement is the delayed part, hence still two on the socket here and the
    // third after 1.1 s.
    game->ResetOnMatchEnd([&] { resumed = true; });
    EXPECT_TRUE(resumed);
    EXPECT_EQ(Acks().size(), 2u);
    EXPECT_TRUE(seats[0]->distributedCards.empty());
    // The value -1 stands for no bidder. Left over, the old seat would count as the winner in the
    // next deal.
    EXPECT_EQ(game->highestBidder, -1);
    EXPECT_FALSE(game->hasTrumpShown);
    RunFor(1.1);
    EXPECT_EQ(Acks().back(), "MatchWinnerAck");
}

// --- The shuffle

TEST_F(Deal, TheShuffleLastsItsStepsAndSoundsOncePerStepAndOnceMore) {
    engine::GameObject* go = engine::GameObject::Create("Shuffle");
    auto* shuffle = go->AddComponent<KVShuffleAnimMP>();
    auto part = [go](const char* name) { return engine::GameObject::Create(name, go)->transform(); };
    shuffle->CenterCard = part("Centre");
    shuffle->LeftCardsHolder = part("Left");
    shuffle->RightCardsHolder = part("Right");
    shuffle->LeftTopCard = part("LeftTop");
    shuffle->LeftBottomCard = part("LeftBottom");
    shuffle->RightTopCard = part("RightTop");
    shuffle->RightBottomCard = part("RightBottom");
    // A step sound far longer than a shuffle: each step keeps a source of its own busy.
    shuffle->CardDeal = std::make_shared<engine::AudioClip>(
        "STEP_PROBE", 1, std::size_t{60 * engine::AudioClip::kSampleRate},
        [] { return std::vector<std::int16_t>(60 * engine::AudioClip::kSampleRate); });
    auto sounds = [&] {
        int n = 0;
        for (auto& source : Korvel::AudioManager::instance->audioSources)
            n += source && source->clip == shuffle->CardDeal && source->isPlaying();
        return n;
    };
    // With no card back chosen in the shop every card shows the default back (the boot scene's store has chosen
    // its default one: the choice is cleared).
    PopupSystem::ShopOfflineData::ResetForTests();
    shuffle->defaultBg = "back/3";
    // The cards are added before the first Step, because it is there that the default back is put
    // on them.
    for (int i = 0; i < 3; ++i)
        shuffle->suffleCards.push_back(engine::GameObject::Create("Back", go)->AddComponent<engine::Image>());
    Step();
    for (auto& image : shuffle->suffleCards) EXPECT_EQ(image->sprite, "back/3");
    // The times fit half a second plus a tenth for each step: 0.5 + 3 * 0.1 = 0.8 and 0.5 + 5 *
    // 0.1 = 1.0. With no steps the closing half second remains and the callback still runs.
    for (auto [steps, seconds] : std::vector<std::pair<int, double>>{{3, 0.8}, {0, 0.5}, {5, 1.0}}) {
        SCOPED_TRACE(steps);
        shuffle->MaxShuffleCount = steps;
        const int before = sounds();
        // A negative value means not ended yet. The callback stamps the time counted so far, and
        // the 3 s limit stops the loop if it never comes, in which case the -1 fails the check on
        // the duration.
        double ended = -1;
        double t = 0;
        shuffle->StartShuffle([&] { ended = t; });
        while (ended < 0 && t < 3) {
            Step();
            t += korvel::test::TestEngine::kFrame;
        }
        EXPECT_NEAR(ended, seconds, 0.1);
        EXPECT_EQ(shuffle->ShuffleCount, steps);
        // Three steps give four sounds, and zero steps still give one. The count before the start
        // is subtracted because the long probe clips of earlier rounds are still playing.
        EXPECT_EQ(sounds() - before, steps + 1) << "a sound per step and one for the last";
    }
}

TEST_F(Deal, TheSeventhCardPanelShowsTheCardAndItsSuitThenRunsItsActionOnlyWhenItHasClosed) {
    bool done = false;
    // The action is handed over with the card. The deal relies on it running after the panel has
    // closed, so `done` is checked once while the card still shows and again at the end.
    hud->SetSeventhCardInPanel(13, KVCardType::HEART, [&] { done = true; });
    auto* panel = KorvelMP::KVSeventhCardPanelMP::instance.get();
    ASSERT_TRUE(panel) << "the panel wakes as it opens";
    EXPECT_EQ(panel->Info->text(), "HEART TRUMP");
    ASSERT_TRUE(panel->Trumpcard);
    auto* view = panel->Trumpcard->GetComponent<KorvelMP::KVCardVisualMP>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->cardValue, 13);
    EXPECT_EQ(view->cardType, KVCardType::HEART);
    // The card has to hang under the panel's holder so that it is shown as part of the panel.
    EXPECT_EQ(view->transform()->parent(), panel->CardHolder->transform());
    EXPECT_TRUE(panel->anim->gameObject()->activeSelf());
    RunFor(0.2);
    EXPECT_FALSE(done) << "still showing";
    ASSERT_TRUE(RunUntil([&] { return done; }, 6));
    EXPECT_FALSE(panel->anim->gameObject()->activeSelf());
}

}  // namespace

// The seats' turns, card choice, played cards, the trump's reveal and the ends of tricks, deals and games in the
// real online table scene, fed with the room's events on the fake clock; what the table sends goes to a
// recording socket on the real session.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/KorvelParticalController.h"
#include "app/table/AvatarLoader.h"
#include "app/table/KVFinalScoreBoard.h"
#include "app/table/KorvelTeamScoreView.h"
#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "app/ui/VibrationSystem.h"
#include "app/util/ShakeController.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/render/PostEffectState.h"
#include "engine/ui/UISystem.h"
#include "gameserver/messages/DealMessages.h"
#include "gameserver/messages/ReconnectSnapshot.h"
#include "online/cards/KVCardVisualMP.h"
#include "online/model/KVCardConverter.h"
#include "online/seats/KVAvatarLoaderMP.h"
#include "online/ui/KVLastHandPanelMP.h"
#include "scenes/OnlineTableScene.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/session/UserManager.h"
#include "tests/online/ui/OnlineHudFixture.h"

namespace korvel::test {
namespace {

using KorvelMP::CardList;
using KorvelMP::KVCardType;
using KorvelMP::KVPlayerMP;
using KorvelMP::MakeCard;
using mg::common::ICard;
using Room = KorvelGameRoom;

// Drives the real table scene through the order a server would give: players seated, hands dealt,
// turns raised, cards played, then the ends of trick, deal and game. The seats' answers are read
// from the recording socket, the telemetry rows, the HUD and the sounds. Time moves only when a
// test steps the clock, so each wait in a test is a measured limit.
class TrickPlay : public OnlineHudFixture {
protected:
    void SetUp() override {
        OnlineHudFixture::SetUp();
        // No game server: the table is driven through the room's events alone.
        QZ::ConfigFile::SetOverrideText(R"({"Korvel":{"GameServerUrl":""}})");
        QZ::ConfigFile::ResetForTests();
        Korvel_MG::ResetConfigForTests();
        // Whatever is registered under the table's name gives way to the real scene's builder.
        // This has to come before the scene loader below asks for that name.
        engine::SceneManager::UnregisterScene(kTable);
        engine::SceneManager::RegisterScene(kTable, scenes::BuildOnlineTableScene);
        // The boot scene comes first because the table is opened through SceneLoader::instance.
        // Each Idle lets one load finish before the next step relies on it.
        ASSERT_NE(engine::SceneManager::LoadScene(scenes::kBootScene), nullptr);
        ASSERT_TRUE(Idle());
        Korvel::SceneLoader::instance->LoadGameScene(kTable);
        ASSERT_TRUE(Idle());
        // Plain pointers into the loaded scene, good only as long as that scene stays loaded. They
        // are taken after the second Idle and checked together, so a failed load stops here
        // instead of in a test.
        game = KorvelMP::KVGameMP::instance.get();
        manager = KorvelMP::GameManagerMP::Instance.get();
        hud = KorvelMP::KVUIManagerMP::instance.get();
        keeper = KorvelMP::KVGameScoreKeeperMP::instance.get();
        ASSERT_TRUE(game && manager && hud && keeper) << "the table scene did not load";
        // The boot scene's own login has failed by now; the device's pid is the test's.
        QZ::UserManager::SharedController().SetLoginRecordForTests("p1", "tok-1");
        builder = game->kvCardBuilderMp.get();
        // Indexed by local seat: 0 is the device, 2 its partner, 1 and 3 the opponents.
        for (int i = 0; i < 4; ++i) seats[i] = game->SeatAt(i);
        socket = JoinRoom();
    }
    // The login record and the config override are global, so they are undone here for the tests
    // that follow, before the base fixture takes the scene's surroundings down.
    void TearDown() override {
        QZ::UserManager::SharedController().ResetForTests();
        QZ::ConfigFile::SetOverrideText(std::nullopt);
        QZ::ConfigFile::ResetForTests();
        Korvel_MG::ResetConfigForTests();
        OnlineHudFixture::TearDown();
    }

    /// Seats the device "p1" at global seat `own`; the others are "g0".."g3" by their global seat.
    void SeatPlayers(int own) {
        // The boot scene retries its failed login every few seconds, which empties the record: set it again.
        QZ::UserManager::SharedController().SetLoginRecordForTests("p1", "tok-1");
        // For own = 1 the list is g0, p1, g2, g3, and the local seats 0 to 3 then hold p1, g2, g3,
        // g0. The "g" number is a global seat, so tests ask Pid for a local one.
        std::vector<mg::common::PlayerDisplayInfo> list;
        for (int g = 0; g < 4; ++g) {
            mg::common::PlayerDisplayInfo p;
            p.pid = g == own ? "p1" : "g" + std::to_string(g);
            p.name = "Player " + std::to_string(g);
            list.push_back(p);
        }
        Room::OnPlayerRoomJoinUpdateInfo.Raise(list.back(), list);
        Step();

        // A failed ASSERT leaves only this helper, not the test that called it. It makes a wrong
        // seating show up here, ahead of the failures that follow from it.
        ASSERT_EQ(seats[0]->myPid, "p1");
    }
    /// The pid of the seat at local index `local`.
    std::string Pid(int local) const { return seats[local]->myPid; }

    /// Deals `cards` to seat `local` as views in its pool (face up for the device, face down elsewhere).
    // Deals `hand` to the device, spades being the hidden trump of its own bid with the last card as the seventh,
    // face down and greyed; returns that card's view.
    KorvelMP::KVCardVisualMP* DealWithHiddenSpadeSeventh(const CardList& hand) {
        // The hand is dealt before the trump is assigned, and Deal turns the device's views face
        // up. The seventh card is therefore turned back and greyed only at the end, or the deal
        // would undo it.
        Deal(0, hand);
        game->trumpCardType = KVCardType::SPADE;
        game->AssignTrumpCard(KVCardType::SPADE);
        // The last index serves both the hand and the revealed views, which Deal fills in the same
        // order. The hand must hold at least one card.
        const int last = static_cast<int>(hand.size()) - 1;
        seats[0]->hasSeventhCard = true;
        seats[0]->seventhCard = hand[last];
        seats[0]->seventhCardIndex = last;
        auto* seventh = seats[0]->cardPool->RevealedCards[last].get();
        seventh->FlipToBack(0);
        seventh->SetDisabled(true);
        // The pool keeps ownership; the pointer is good while the card stays in it.
        return seventh;
    }

    // Puts a hand straight onto a seat, without a distribution message. The seat's card list and
    // its views are both filled, in the same order, because taps go by view while the rules read
    // the cards.
    void Deal(int local, const CardList& cards) {
        KVPlayerMP* seat = seats[local];
        seat->distributedCards = cards;
        for (const auto& card : cards) {
            // A view for the card is built and given back to the builder before the seat's pool is
            // asked to take the card in; the ASSERT below stops the deal if the pool could not.
            builder->SetCardBack(builder->BuildCard(*card));
            ASSERT_TRUE(seat->cardPool->AddCardInPool(card, {}, {}, true, false));
        }
        seat->cardPool->RevealAllCardsFromQueue(false);
        if (local == 0)
            for (auto& view : seat->cardPool->RevealedCards) view->FlipToFront(0);
    }
    // Stands for the hand of another seat, whose cards the device does not know. Each entry is its
    // own object: with one shared object, turning a placeholder into the card played would change
    // the whole hand.
    static CardList Placeholders(int n) {
        CardList out;
        for (int i = 0; i < n; ++i) out.push_back(std::make_shared<KorvelMP::KVCardMP>());
        return out;
    }
    static ICard Wire(const KorvelMP::CardRef& card) { return KorvelMP::KVCardConverter::KVcardToICard(*card); }

    // The bid winner is local seat 1 unless a test changes it, so by default the device is not the
    // bidder. `hand` goes in as cardsInHand even when the turn belongs to another seat.
    mg::common::STurnInformation Turn(int local, const std::vector<ICard>& hand, const std::vector<ICard>& table = {}) {
        mg::common::STurnInformation turn;
        turn.roomId = "room1";
        turn.nextPlayerPid = Pid(local);
        turn.bidWinnerPid = Pid(1);
        turn.cardsInHand = hand;
        turn.cardsOnTable = table;
        return turn;
    }
    /// The room's order of events for one turn message.
    void RaiseTurn(const mg::common::STurnInformation& turn) {
        Room::SetAvatarLoader.Raise(turn, 11.75f);
        Room::OnSTurnInformationEvent.Raise(turn, turn.cardsInHand, turn.cardsOnTable);
        Room::OnSTurnPlayerIndicator.Raise(turn);
        Room::OnTrumpClick.Raise(turn);
        // The event that opens the hand for a choice is raised only on the device's turn. On
        // another seat's turn the four events above must be enough to close it.
        if (turn.nextPlayerPid == "p1") Room::OnSTurnPlayerSetPlayingCardSate.Raise(turn, turn.cardsOnTable);
    }
    void Played(int local, const ICard& card, bool trumpEffect = false) {
        mg::common::SSelectedCard msg;
        msg.playerPid = Pid(local);
        msg.selectedCard = card;
        msg.trumpEffect = trumpEffect;
        Room::SetPlayerCard.Raise(msg);
    }
    // One flag for each revealed view in hand order. Comparing it with a whole vector checks the
    // number of cards as well as their state.
    std::vector<bool> DisabledViews() const {
        std::vector<bool> out;
        for (auto& view : seats[0]->cardPool->RevealedCards) out.push_back(view->Disabled());
        return out;
    }
    /// Taps the device's hand card at `k` through its view's click.
    void Tap(std::size_t k) {
        // at() throws for a position past the hand instead of reading outside it. Positions shift
        // down once a card has left the hand, so `k` counts the views present now.
        auto& view = seats[0]->cardPool->RevealedCards.at(k);
        engine::PointerEventData data;
        view->OnPointerClick(data);
    }
    std::vector<std::string> Acks() const { return socket->Values("CGameAck", "ackMsg"); }
    std::size_t SentCount(const std::string& type) const {
        std::size_t n = 0;
        for (const auto& s : socket->sent) n += s.type == type;
        return n;
    }
    // The clip must exist before it is compared: otherwise an unset clip would equal the unset
    // clip of an idle source. The source must also be playing, since a finished one can keep its
    // clip.
    static bool Sounding(const Korvel::CustomAudioClip& clip) {
        for (auto& source : Korvel::AudioManager::instance->audioSources)
            if (source && clip.Clip && source->clip == clip.Clip && source->isPlaying()) return true;
        return false;
    }
    static const Korvel::CommonCardGameAudioClipDB& Clips() { return *Korvel::CommonCardGameAudioClipDB::instance; }
    // The front's horizontal scale is the measure of the flip: below one half the card counts as
    // face down, so in mid-flip the answer changes at the halfway point.
    static bool FaceDown(const KorvelMP::KVCardVisualMP* view) { return view->m_Front->localScale().x < 0.5f; }
    /// The seat's turn ring runs.
    bool Ringing(int local) const {
        // A seat without a ring loader counts as not ringing.
        const auto& ring = seats[local]->AvatarLoaderMp->avatarLoader;
        return ring && ring->myTween.IsActive();
    }
    /// The marker shows `points`: its cover in that score's place, red above 0.
    static bool Shows(const Korvel::KorvelTeamScoreView* view, int points) {
        // The cover's place is looked up from the score and compared in whole units, as both
        // coordinates are cut to int. Scores of 0 and below must leave the red point off.
        const auto& row = view->CoverPlacement(points);
        const auto at = view->TeamScoreCover->localPosition();
        return static_cast<int>(at.x) == row[0] && static_cast<int>(at.y) == row[1] &&
               view->TeamRedPoint->activeSelf() == (points > 0);
    }
    /// The confetti pair is emitting.
    static bool Confetti() {
        // A missing controller or an empty particle list reads as no confetti, so the checks that
        // expect confetti are the ones that prove the pair is there.
        auto* effects = Korvel::KorvelParticalController::Get();
        return effects && !effects->confettiParticles.empty() && effects->confettiParticles[0]->isEmitting();
    }
    static void StopConfetti() {
        if (auto* effects = Korvel::KorvelParticalController::Get()) effects->StopConfetti();
    }
    void StopSounds() {
        for (auto& source : Korvel::AudioManager::instance->audioSources)
            if (source) source->Stop();
    }

    // Receives what the table sends, in order, in `sent`. The tests that loop over cases clear
    // that list, so that counts and acknowledgements start from nothing.
    std::shared_ptr<RecordingSocket> socket;
};

// --- Turns

TEST_F(TrickPlay, TheDevicesTurnArmsOneCardAndCountsTheDealsFirstTrickOnce) {
    SeatPlayers(0);
    // The hand is deliberately unsorted: the sequence checked below is the suit's letter and the
    // value of each card in hand order, so S14 comes first and S13 last.
    const CardList hand = {MakeCard(14, KVCardType::SPADE),   MakeCard(7, KVCardType::HEART),
                           MakeCard(11, KVCardType::HEART),   MakeCard(9, KVCardType::CLUB),
                           MakeCard(10, KVCardType::CLUB),    MakeCard(8, KVCardType::DIAMOND),
                           MakeCard(12, KVCardType::DIAMOND), MakeCard(13, KVCardType::SPADE)};
    Deal(0, hand);
    Deal(1, Placeholders(8));
    std::vector<ICard> wire;
    for (const auto& c : hand) wire.push_back(Wire(c));
    // Trump and bid are set before the turn is raised because the match_start row reports both:
    // HEART before the card sequence and 17 after it.
    game->trumpCardType = KVCardType::HEART;
    game->highestBid = 17;

    RaiseTurn(Turn(0, wire));
    EXPECT_TRUE(seats[0]->HandTimerRunning());
    EXPECT_TRUE(game->clientTurnOn);
    EXPECT_TRUE(Sounding(Clips().CLIENT_TURN));
    // The vibration is checked right after the turn is raised, without a step, because it is
    // short: another test finds it over after 0.3 s.
    auto* vibration = Korvel::VibrationSystem::instance.get();
    ASSERT_TRUE(vibration);
    EXPECT_TRUE(vibration->isBusy);
    EXPECT_FLOAT_EQ(vibration->vibrationMonitor.GetInterval(), 0.2f);
    EXPECT_TRUE(Ringing(0));
    EXPECT_FALSE(Ringing(1));
    EXPECT_EQ(seats[0]->_cardSeq, "S14_H7_H11_C9_C10_D8_D12_S13");
    EXPECT_EQ(RowCount("gameplay,1,match_start,HEART,S14_H7_H11_C9_C10_D8_D12_S13,17,inst-7"), 1);

    // The turn told again arms the hand once, with one timer.
    RaiseTurn(Turn(0, wire));
    EXPECT_EQ(RowCount("gameplay,1,match_start"), 2) << "each 8-card turn of the device counts";

    Tap(3);  // the club 9: 2 points
    // The tap has several effects at once: one message goes out, the hand timer stops, the card's
    // position is kept, its 2 points join the trick's and the whole hand closes.
    EXPECT_EQ(SentCount("CTurnInformation"), 1u);
    EXPECT_EQ(socket->sent.back().json["cardPlayed"]["value"].get<int>(), 9);
    EXPECT_FALSE(seats[0]->HandTimerRunning());
    EXPECT_EQ(seats[0]->_playedCardIndex, 3);
    EXPECT_EQ(manager->totalCardPoints, 2);
    for (bool disabled : DisabledViews()) EXPECT_TRUE(disabled);
    // The hand is closed by now, so a tap on the club 10 must not send a second card for the same
    // turn.
    Tap(4);
    EXPECT_EQ(SentCount("CTurnInformation"), 1u) << "one card per turn";

    // A later turn with seven cards counts nothing.
    wire.erase(wire.begin() + 3);
    // The entry removed was the club 9 just played, which leaves seven on the wire. Only a hand of
    // eight writes the match_start row, so the count stays at 2.
    RaiseTurn(Turn(0, wire));
    EXPECT_EQ(RowCount("gameplay,1,match_start"), 2);
}

TEST_F(TrickPlay, AnotherSeatsTurnMovesTheRingAndClosesTheDevicesHand) {
    SeatPlayers(1);
    Deal(0, {MakeCard(7, KVCardType::CLUB), MakeCard(9, KVCardType::HEART)});
    RaiseTurn(Turn(0, {{"CLUB", 7}, {"HEART", 9}}));
    ASSERT_TRUE(Ringing(0));
    RunFor(0.3);  // the device's vibration ends
    // The device's turn sound may still be playing. It is cut here so that the check below hears
    // only what the other seat's turn starts.
    StopSounds();
    // The turn is seat 2's, yet the hand in the message is still the device's. The table must go
    // by nextPlayerPid and not by the cards.
    RaiseTurn(Turn(2, {{"CLUB", 7}, {"HEART", 9}}));
    EXPECT_FALSE(Korvel::VibrationSystem::instance->isBusy) << "only the device's turn vibrates";
    EXPECT_FALSE(Sounding(Clips().CLIENT_TURN));
    EXPECT_FALSE(Ringing(0));
    EXPECT_TRUE(Ringing(2));
    EXPECT_EQ(DisabledViews(), (std::vector<bool>{true, true}));
    // Both turns carried two cards, and the row belongs to an eight-card hand.
    EXPECT_EQ(RowCount("gameplay,1,match_start"), 0);
}

TEST_F(TrickPlay, AHandLeftFor12SecondsClosesAndSendsNothing) {
    SeatPlayers(0);
    Deal(0, {MakeCard(7, KVCardType::CLUB), MakeCard(9, KVCardType::HEART)});
    RaiseTurn(Turn(0, {{"CLUB", 7}, {"HEART", 9}}));
    // The two waits bracket the limit: open at 11.5 s, closed at 12.1 s. Letting it run out closes
    // the hand and sends nothing.
    RunFor(11.5);
    EXPECT_EQ(DisabledViews(), (std::vector<bool>{false, false}));
    RunFor(0.6);
    EXPECT_EQ(DisabledViews(), (std::vector<bool>{true, true}));
    EXPECT_FALSE(seats[0]->HandTimerRunning());
    Tap(0);
    EXPECT_EQ(SentCount("CTurnInformation"), 0u);

    // The server plays for the device: the card is shown like any other and acknowledged.
    Played(0, {"HEART", 9});
    // The card leaves the hand and is acknowledged when its animation ends, so the checks wait a
    // second for it. The heart 9 goes although the hand was closed.
    RunFor(1);
    EXPECT_EQ(seats[0]->distributedCards.size(), 1u);
    EXPECT_EQ(seats[0]->playedCard->Value, 9);
    EXPECT_EQ(Acks(), (std::vector<std::string>{"SendSelectedCard"}));
}

TEST_F(TrickPlay, TheTrumpButtonArmsOnARevealTurnAndTheBidWinnerPeeks) {
    SeatPlayers(0);
    Deal(0, {MakeCard(7, KVCardType::CLUB), MakeCard(9, KVCardType::HEART)});
    // NONE puts a trump card on the table whose suit the device does not know, as when another
    // seat made the bid.
    game->AssignTrumpCard(KVCardType::NONE);
    auto* trump = game->TrumpCardView();
    ASSERT_TRUE(trump);
    RunFor(1);

    // The device cannot follow: the trump button glows and asks the server.
    auto turn = Turn(0, {{"CLUB", 7}, {"HEART", 9}}, {{"SPADE", 10}});
    turn.canRevealTrump = true;
    // Raised twice on purpose. If each turn added a handler to the button, the one press below
    // would send two reveal requests.
    RaiseTurn(turn);
    RaiseTurn(turn);
    EXPECT_TRUE(hud->TrumpGlow->gameObject()->activeSelf());
    EXPECT_FALSE(game->eyeTrumpObj->activeSelf());
    game->TrumpBtn->onClick.Invoke();
    EXPECT_EQ(socket->Values("CTrumpReveal", "trumpType"), (std::vector<std::string>{"NONE"})) << "armed once";

    // Another seat's turn disarms it.
    RaiseTurn(Turn(1, {{"CLUB", 7}, {"HEART", 9}}));
    // The press comes after another seat's turn, so the number of requests has to stay at 1.
    game->TrumpBtn->onClick.Invoke();
    EXPECT_EQ(SentCount("CTrumpReveal"), 1u);

    // The bid winner, trump hidden, no single hand: the eye shows, and a press turns the card up for a moment.
    auto mine = Turn(0, {{"CLUB", 7}, {"HEART", 9}});
    // Turn names seat 1 as bid winner, so the device is put in its place here. The trump is still
    // hidden and no challenge is set, which completes the conditions for the eye.
    mine.bidWinnerPid = "p1";
    RaiseTurn(mine);
    ASSERT_TRUE(game->eyeTrumpObj->activeSelf());
    ASSERT_TRUE(FaceDown(trump));
    // The peek takes its course over time: the eye goes at once, the card is face up at 0.4 s, and
    // by 1.9 s it is face down again with the eye back. The eye has to stay away meanwhile, or a
    // second press could start another peek.
    game->TrumpEyeBtn->onClick.Invoke();
    EXPECT_FALSE(game->eyeTrumpObj->activeSelf());
    RunFor(0.4);
    EXPECT_FALSE(FaceDown(trump));
    EXPECT_TRUE(HasRow("button,1,trump_eye,,,,inst-7"));
    RunFor(1.5);
    EXPECT_TRUE(FaceDown(trump));
    EXPECT_TRUE(game->eyeTrumpObj->activeSelf());

    // Not for another bid winner, nor in a single hand.
    struct Case {
        const char* name;
        std::string bidWinner, challenge;
        bool revealed;
    };
    // Each row takes away one condition: the device as bid winner, the absence of a single hand,
    // the hidden trump.
    for (const Case& c : {Case{"another bid winner", Pid(1), "", false}, Case{"a single hand", "p1", "SINGLE", false},
                          Case{"the trump revealed", "p1", "", true}}) {
        SCOPED_TRACE(c.name);
        // The eye is still on from the peek above and could stay on from a row that fails, so it
        // is put out before each case. What shows afterwards then comes from this turn.
        game->eyeTrumpObj->SetActive(false);
        game->gameChallenge = c.challenge;
        auto t = Turn(1, {{"CLUB", 7}});
        t.bidWinnerPid = c.bidWinner;
        t.isTrumpRevealed = c.revealed;
        RaiseTurn(t);
        EXPECT_FALSE(game->eyeTrumpObj->activeSelf());
    }
}

// The trump button lies clear of a full fan of the device's hand, and a tap anywhere on it reaches the button.
TEST_F(TrickPlay, TheTrumpButtonLiesClearOfAFullHandAndTakesATapAnywhereOnIt) {
    SeatPlayers(0);
    CardList hand;
    // Eight cards, values 7 to 14, make the widest fan a deal gives. Suit and value do not matter
    // here, only the space the views take.
    for (int value = 7; value <= 14; ++value) hand.push_back(MakeCard(value, KVCardType::SPADE));
    Deal(0, hand);
    seats[0]->cardPool->UpdateRevealedCardPosition(false, {}, false);
    RunFor(1);
    auto& ui = engine::Engine::Current().Service<engine::UISystem>();
    // The layout has to be up to date before corners are read; otherwise the rectangles could be
    // those from before the fan was spread.
    ui.Layout();
    // The canvas rectangle an object covers, rotation and scale included: {x0, y0, x1, y1}.
    auto area = [](const engine::GameObject* object) {
        // Taking the smallest and largest of the four corners gives an upright box around a tilted
        // card. It is somewhat larger than the card, so the overlap test errs on the strict side.
        engine::Vector3 c[4];
        object->transform()->GetWorldCorners(c);
        return std::array<float, 4>{
            std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
            std::max({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].y, c[1].y, c[2].y, c[3].y})};
    };
    engine::GameObject* button = game->TrumpBtn->gameObject();
    const auto b = area(button);
    ASSERT_EQ(seats[0]->cardPool->RevealedCards.size(), 8u);
    for (const auto& view : seats[0]->cardPool->RevealedCards) {
        const auto c = area(view->gameObject());
        // Two boxes are apart when one ends before the other begins, along x or along y. One of
        // the four comparisons is enough, and touching edges count as apart.
        EXPECT_TRUE(c[2] <= b[0] || b[2] <= c[0] || c[3] <= b[1] || b[3] <= c[1])
            << view->gameObject()->name() << " lies under the trump button";
    }
    // Nine taps, at 5, 50 and 95 percent of the width and of the height. For a button from x 200
    // to 300 the taps fall at 205, 250 and 295, near the edges without lying on them.
    for (float fx : {0.05f, 0.5f, 0.95f})
        for (float fy : {0.05f, 0.5f, 0.95f}) {
            const engine::Vector2 at{b[0] + (b[2] - b[0]) * fx, b[1] + (b[3] - b[1]) * fy};
            const auto hits = ui.Raycast(at);
            ASSERT_FALSE(hits.empty());
            const engine::GameObject* top = hits.front().gameObject;
            // The first hit is the topmost object. It may be the button or something inside it,
            // such as its label; anything else lying on top would take the tap away.
            EXPECT_TRUE(top == button || top->transform()->IsChildOf(button->transform()))
                << "a tap at " << at.x << ", " << at.y << " reaches " << top->name();
        }
}

// --- Played cards

TEST_F(TrickPlay, PlayedCardsLeaveTheirHandsAndAreAcknowledgedAfterTheirAnimation) {
    SeatPlayers(0);
    const CardList hand = {MakeCard(7, KVCardType::CLUB), MakeCard(11, KVCardType::HEART)};
    Deal(0, hand);
    Deal(2, Placeholders(2));
    manager->totalCardPoints = 0;

    // The partner's last placeholder becomes the jack of spades; its 3 points join the trick's.
    Played(2, {"SPADE", 11});
    // The list must hold the card before its first entry is read below. The card joins the trick
    // at once, ahead of the animation that takes it out of the hand.
    ASSERT_EQ(game->playedCardsInRound.size(), 1u);
    EXPECT_EQ(game->playedCardsInRound[0]->Value, 11);
    EXPECT_EQ(game->playedCardsInRound[0]->CardType, KVCardType::SPADE);
    EXPECT_EQ(manager->totalCardPoints, 3);
    EXPECT_EQ(seats[2]->distributedCards.size(), 2u) << "the card leaves as its animation ends";
    EXPECT_TRUE(Acks().empty());
    RunFor(1);
    EXPECT_EQ(seats[2]->distributedCards.size(), 1u);
    EXPECT_EQ(seats[2]->playedCard->Value, 11);
    EXPECT_EQ(Acks(), (std::vector<std::string>{"SendSelectedCard"}));

    // The device's own card: its points were counted when it chose it; a trump cut plays the break sound.
    engine::render::PostEffectState::ripple.centre = {0, 0};
    // The third argument is the server's trump-cut flag; it sets off both the break sound and the
    // ripple. The centre was moved to a corner beforehand, so finding it at 0.5, 0.5 proves that
    // the effect sets it.
    Played(0, {"HEART", 11}, true);
    EXPECT_TRUE(Sounding(Clips().TRUMP_BREAK));
    auto* shake = Korvel::ShakeController::instance.get();
    ASSERT_TRUE(shake) << "the table has no ripple";
    EXPECT_GT(shake->Friquency, 0) << "the ripple starts with the card";
    EXPECT_FLOAT_EQ(engine::render::PostEffectState::ripple.centre.x, 0.5f) << "centred on the table";
    EXPECT_FLOAT_EQ(engine::render::PostEffectState::ripple.centre.y, 0.5f);
    // The jack of hearts is worth 3 like the one before, yet the total stays at 3: for the
    // device's own cards the points are added on the tap, and counting them again here would
    // double them.
    EXPECT_EQ(manager->totalCardPoints, 3);
    RunFor(1);
    ASSERT_EQ(seats[0]->distributedCards.size(), 1u);
    // Shared pointers are compared, so this is the very card object that was dealt and not just an
    // equal one.
    EXPECT_EQ(seats[0]->distributedCards[0], hand[0]);
    EXPECT_EQ(seats[0]->playedCard, hand[1]);
    EXPECT_EQ(Acks().size(), 2u);

    // Under the reconnect panel the card moves at once and is still acknowledged.
    hud->SetDisconnectionPanel(true, "Reconnecting");
    // No time passes between this event and the checks, so the card has to leave the hand and be
    // acknowledged within the call itself.
    Played(0, {"CLUB", 7});
    EXPECT_TRUE(seats[0]->distributedCards.empty());
    EXPECT_EQ(Acks().size(), 3u);

    // A seat with nothing left still acknowledges.
    Played(0, {"CLUB", 8});
    // The hand is empty, so no card can move, but the answer must still go out: these
    // acknowledgements are what the server is told for each card it announces.
    EXPECT_EQ(Acks().size(), 4u);
}

TEST_F(TrickPlay, ACardTheDevicesHandDoesNotHoldPlaysItsFirstCard) {
    SeatPlayers(0);
    const CardList hand = {MakeCard(7, KVCardType::CLUB), MakeCard(11, KVCardType::HEART)};
    Deal(0, hand);
    // The diamond ace is not among the two cards dealt. The first card of the hand goes in its
    // place, so the number of cards still agrees with the server's.
    Played(0, {"DIAMOND", 14});
    RunFor(1);
    EXPECT_EQ(seats[0]->playedCard, hand[0]);
    EXPECT_EQ(seats[0]->distributedCards, (CardList{hand[1]}));
}

TEST_F(TrickPlay, ATrumpThatTakesTheLeadOfAnotherSuitCutsWithTheBreakSound) {
    // `shown` is whether the trump is revealed and `sound` the flag passed to the call; `cuts` is
    // the expected result.
    struct Case {
        const char* name;
        bool shown, sound;
        std::vector<ICard> before;  // the trick's cards ahead of the played one
        ICard card;
        bool cuts;
    };
    // Points come before value: the 9 is worth 2 and beats the 10, worth 1. Ten and ace are worth
    // the same, so there the value decides, and 14 cuts over 10 but not the other way round. A
    // trump lead has no other suit to cut, and a lone card has nothing to beat.
    const std::vector<Case> cases = {
        {"the first trump on a club lead", true, true, {{"CLUB", 14}}, {"HEART", 7}, true},
        {"above the trick's trump", true, true, {{"CLUB", 14}, {"HEART", 10}}, {"HEART", 9}, true},
        {"as many points and a higher value", true, true, {{"CLUB", 7}, {"HEART", 10}}, {"HEART", 14}, true},
        {"as many points and a lower value", true, true, {{"CLUB", 7}, {"HEART", 14}}, {"HEART", 10}, false},
        {"under the trick's trump", true, true, {{"CLUB", 7}, {"HEART", 11}}, {"HEART", 9}, false},
        {"a trump lead followed", true, true, {{"HEART", 7}}, {"HEART", 11}, false},
        {"the trick's lead", true, true, {}, {"HEART", 11}, false},
        {"another suit", true, true, {{"CLUB", 7}}, {"SPADE", 11}, false},
        {"the trump still hidden", false, true, {{"CLUB", 7}}, {"HEART", 11}, false},
        {"without the sound flag", true, false, {{"CLUB", 7}}, {"HEART", 11}, false},
    };
    SeatPlayers(0);
    game->trumpCardType = KVCardType::HEART;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A break sound left from the case before would count as this one's.
        StopSounds();
        game->hasTrumpShown = c.shown;
        game->playedCardsInRound.clear();
        for (const ICard& card : c.before)
            game->playedCardsInRound.push_back(KorvelMP::KVCardConverter::IcardToKVCard(card));
        const auto card = KorvelMP::KVCardConverter::IcardToKVCard(c.card);
        game->playedCardsInRound.push_back(card);  // already on the trick, as a played card is
        int ran = 0;
        // The effect takes a continuation and must call it exactly once, whether or not the card
        // cuts; whatever follows the card depends on that call.
        seats[1]->EffectOnPlayedCardAsATrump(
            card, [&] { ++ran; }, c.sound);
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(Sounding(Clips().TRUMP_BREAK), c.cuts);
    }
}

TEST_F(TrickPlay, TheLastCardGoesOutHalfASecondAfterTheHandTimerStops) {
    SeatPlayers(0);
    Deal(0, {MakeCard(7, KVCardType::CLUB), MakeCard(9, KVCardType::HEART)});
    RaiseTurn(Turn(0, {{"CLUB", 7}, {"HEART", 9}}));
    ASSERT_TRUE(seats[0]->HandTimerRunning());
    // The routine runs up to its first wait as soon as it is started, which is why the timer is
    // already stopped on the next line without a step. The two waits that follow place the sending
    // between 0.4 s and 0.6 s.
    seats[0]->StartRoutine(seats[0]->SendLastCard({"HEART", 9}));
    EXPECT_FALSE(seats[0]->HandTimerRunning());
    RunFor(0.4);
    EXPECT_EQ(SentCount("CTurnInformation"), 0u);
    RunFor(0.2);
    ASSERT_EQ(SentCount("CTurnInformation"), 1u);
    EXPECT_EQ(socket->sent.back().json["cardPlayed"]["value"].get<int>(), 9);
    // Twelve more seconds reach past the moment at which the turn's own timer would have closed
    // the hand, so a timer that was still running would show as disabled cards.
    RunFor(12);
    EXPECT_EQ(DisabledViews(), (std::vector<bool>{false, false})) << "the stopped timer closes nothing";
}

// --- The trick loop's turn

TEST_F(TrickPlay, TheLoopsTurnOnTheDevicesSeatFollowsTheLedSuitAndPlaysTheTappedCard) {
    struct Case {
        const char* led;
        std::vector<bool> disabled;
    };
    // The hand is club 7, heart 9, heart 11. With hearts led the club is closed, since the suit
    // can be followed; with spades led the hand has none, and all three cards stay open.
    for (const Case& c : {Case{"HEART", {true, false, false}}, Case{"SPADE", {false, false, false}}}) {
        SCOPED_TRACE(std::string("led ") + c.led);
        SeatPlayers(0);
        // The case before leaves views and unfinished animations in the pool. They are cleared
        // before the same hand is dealt again, or the positions tapped below would not match the
        // hand.
        seats[0]->cardPool->ResetAnimations({});
        seats[0]->cardPool->Clean();
        const CardList hand = {MakeCard(7, KVCardType::CLUB), MakeCard(9, KVCardType::HEART),
                               MakeCard(11, KVCardType::HEART)};
        Deal(0, hand);
        // The hand is closed first, so the cards found open after PlayCards are those that the
        // loop's turn opened.
        seats[0]->DisableClientCards();
        game->playedCardsInRound = {KorvelMP::KVCardConverter::IcardToKVCard(ICard{c.led, 10})};
        // A reference, so that the size and the search below see the pool as it is after the tap,
        // while `tapped` and `before` are copies from ahead of it.
        auto& objects = seats[0]->cardPool->distributedCardObjects;
        const auto tapped = objects.at(objects.size() - 1);
        const std::size_t before = objects.size();
        // An optional tells "not reported yet" from "reported with no cards".
        std::optional<CardList> reported;
        seats[0]->PlayCards([&](const CardList& cards) { reported = cards; });
        EXPECT_EQ(DisabledViews(), c.disabled);

        // The tap takes the heart 11 out of the hand and its object out of the pool at once; the
        // report to the caller comes later, within the second that is run below.
        Tap(2);
        EXPECT_EQ(seats[0]->distributedCards, (CardList{hand[0], hand[1]}));
        EXPECT_EQ(objects.size(), before - 1);
        EXPECT_EQ(std::find(objects.begin(), objects.end(), tapped), objects.end()) << "the card's object goes";
        EXPECT_EQ(DisabledViews(), (std::vector<bool>{false, false})) << "the rest is enabled";
        // The heart 9 is open to the touch again, yet the turn has been used. The hand must not
        // shrink a second time.
        Tap(1);
        EXPECT_EQ(seats[0]->distributedCards.size(), 2u) << "one card a turn";
        RunFor(1);
        ASSERT_TRUE(reported);
        EXPECT_EQ(*reported, (CardList{hand[2]}));
        EXPECT_EQ(seats[0]->cardPool->playedCards, (CardList{hand[2]}));
        // Unlike the server's turn, this one hands its card to the callback alone.
        EXPECT_EQ(SentCount("CTurnInformation"), 0u) << "the loop's turn sends nothing";
    }
}

TEST_F(TrickPlay, TheLoopsTurnOnAnotherSeatPlaysOneOfItsCardsAfterAPause) {
    SeatPlayers(0);
    // Kept so that the reported card can be looked up by its pointer: placeholders have no suit or
    // value that would tell them apart.
    const CardList hand = Placeholders(3);
    Deal(3, hand);
    std::optional<CardList> reported;
    seats[3]->PlayCards([&](const CardList& cards) { reported = cards; });
    // A quarter of a second is still inside the pause, so the hand is whole; by 1.25 s one card
    // has been played. Which of the three it is stays open, so the check asks only that it came
    // from this hand.
    RunFor(0.25);
    EXPECT_EQ(seats[3]->distributedCards.size(), 3u);
    RunFor(1);
    ASSERT_TRUE(reported);
    ASSERT_EQ(reported->size(), 1u);
    EXPECT_NE(std::find(hand.begin(), hand.end(), reported->front()), hand.end());
    EXPECT_EQ(seats[3]->distributedCards.size(), 2u);
    EXPECT_EQ(std::find(seats[3]->distributedCards.begin(), seats[3]->distributedCards.end(), reported->front()),
              seats[3]->distributedCards.end());
    EXPECT_EQ(seats[3]->cardPool->playedCards, *reported);

    // An empty hand reports no card rather than waiting.
    seats[3]->distributedCards.clear();
    // The earlier report is wiped, or the check for an answer from the empty hand would pass on
    // it.
    reported.reset();
    seats[3]->PlayCards([&](const CardList& cards) { reported = cards; });
    RunFor(0.5);
    ASSERT_TRUE(reported);
    EXPECT_TRUE(reported->empty());
}

// --- The trump's reveal

TEST_F(TrickPlay, ARevealTheDeviceAskedForLimitsItToTrumpsAndTurnsItsSeventhCardUp) {
    SeatPlayers(0);
    const CardList hand = {MakeCard(7, KVCardType::CLUB), MakeCard(9, KVCardType::HEART),
                           MakeCard(10, KVCardType::SPADE)};
    auto* seventh = DealWithHiddenSpadeSeventh(hand);

    mg::common::STrumpRevealed reveal;
    // The pid is that of the player who asked for the reveal. As it is the device's, the hand is
    // limited to the trump suit: club and heart close, and the spade, greyed until now as the
    // seventh card, opens.
    reveal.trumpPid = "p1";
    reveal.trumpCardType = "SPADE";
    Room::OnTrumpReveal.Raise(reveal);
    EXPECT_TRUE(game->hasTrumpShown);
    EXPECT_EQ(DisabledViews(), (std::vector<bool>{true, true, false}));
    // The flips are animated, so the faces are read half a second later; the limit on the hand
    // holds at once.
    RunFor(0.5);
    EXPECT_FALSE(FaceDown(seventh));
    EXPECT_FALSE(FaceDown(game->TrumpCardView()));

    // A second reveal in the deal changes nothing.
    for (auto& view : seats[0]->cardPool->RevealedCards) view->SetDisabled(false);
    // The hand was opened by hand just before. A repeated reveal that still had an effect would
    // close the club and the heart again.
    Room::OnTrumpReveal.Raise(reveal);
    EXPECT_EQ(DisabledViews(), (std::vector<bool>{false, false, false}));
}

TEST_F(TrickPlay, ARevealAnotherSeatAskedForTurnsTheDevicesSeventhCardUpAndLimitsNothing) {
    SeatPlayers(2);
    const CardList hand = {MakeCard(7, KVCardType::CLUB), MakeCard(9, KVCardType::SPADE),
                           MakeCard(10, KVCardType::SPADE)};
    auto* seventh = DealWithHiddenSpadeSeventh(hand);

    mg::common::STrumpRevealed reveal;
    // For a device at global 2, local seat 3 is global (2 + 3) % 4 = 1, an opponent.
    reveal.trumpPid = Pid(3);
    reveal.trumpCardType = "SPADE";
    Room::OnTrumpReveal.Raise(reveal);
    EXPECT_TRUE(game->hasTrumpShown);
    // No card is closed, and the seventh card, greyed until the reveal, is open as well.
    EXPECT_EQ(DisabledViews(), (std::vector<bool>{false, false, false}));
    RunFor(0.5);
    EXPECT_FALSE(FaceDown(seventh)) << "whichever seat asked, the bidder's seventh card turns up";
}

TEST_F(TrickPlay, ARevealWithoutTrumpsInHandLeavesTheHandAndNamesTheHiddenSuit) {
    SeatPlayers(0);
    Deal(0, {MakeCard(7, KVCardType::CLUB), MakeCard(9, KVCardType::HEART)});
    // Another seat chose: the device knows no suit until the reveal names it.
    game->AssignTrumpCard(KVCardType::NONE);
    // The reveal tells the device the suit for the first time: both the game's trump and the card
    // on the table, which had none, must take it over.
    mg::common::STrumpRevealed reveal;
    reveal.trumpPid = "p1";
    reveal.trumpCardType = "DIAMOND";
    Room::OnTrumpReveal.Raise(reveal);
    EXPECT_EQ(game->trumpCardType, KVCardType::DIAMOND);
    ASSERT_TRUE(game->TrumpCardView());
    EXPECT_EQ(game->TrumpCardView()->cardType, KVCardType::DIAMOND);
    EXPECT_FALSE(FaceDown(game->TrumpCardView()));
    // With no diamond in the hand, limiting it to trumps would close both cards and leave the
    // device nothing to play.
    EXPECT_EQ(DisabledViews(), (std::vector<bool>{false, false}));
}

// --- Tricks

TEST_F(TrickPlay, ATrickGoesToItsWinnerWithTheLastHandAndTheAcknowledgement) {
    // The second round has a trick of three cards, which must be collected and acknowledged in the
    // same way as a full one.
    for (int cards : {4, 3}) {
        SCOPED_TRACE(std::to_string(cards) + " cards");
        SeatPlayers(1);  // the device in the south team
        socket->sent.clear();
        std::vector<mg::common::PlayedCard> trick;
        for (int local = 0; local < cards; ++local) {
            // The device gets the real card, as it knows its own hand; the other seats get a
            // placeholder that takes on suit and value when it is played. The trick is 10, 11, 12,
            // 13 of clubs by local seat.
            Deal(local, local == 0 ? CardList{MakeCard(10 + local, KVCardType::CLUB)} : Placeholders(1));
            Played(local, {"CLUB", 10 + local});
            mg::common::PlayedCard p;
            p.pid = Pid(local);
            p.card = ICard{"CLUB", 10 + local};
            trick.push_back(p);
        }
        RunFor(1);
        ASSERT_EQ(game->playedCardsInRound.size(), static_cast<std::size_t>(cards));
        // A copy, because the winner's message empties the round's list. Afterwards the same cards
        // must be found as the last round.
        const CardList played = game->playedCardsInRound;

        // A card back in the builder's pool that is still showing, and one already hidden.
        KorvelMP::KVCardVisualMP* returned = builder->BuildCard(KorvelMP::KVCardMP(7, KVCardType::DIAMOND));
        KorvelMP::KVCardVisualMP* hidden = builder->BuildCard(KorvelMP::KVCardMP(8, KVCardType::DIAMOND));
        builder->SetCardBack(returned);
        builder->SetCardBack(hidden);
        // One returned card is left showing and one is hidden already, so the clean-up is seen to
        // hide the first and to leave the second hidden.
        hidden->gameObject()->SetActive(false);
        // The last-hand button is closed beforehand, since its opening is the signal from which
        // the times below are measured.
        hud->SetLastHandBtnState(false);

        mg::common::SWinnerDec won;
        won.winnerPid = Pid(2);  // the partner
        won.northTeamScore = 4;
        won.southTeamScore = 9;
        won.roundCards = trick;
        Room::SetWinnerDec.Raise(won);
        EXPECT_TRUE(game->playedCardsInRound.empty());
        EXPECT_EQ(game->playedCardsInLastRound, played);
        EXPECT_EQ(manager->totalCardPoints, 0);
        auto* last = hud->lastHandPanel.get();
        // The panel is filled within the event, before the cards have moved: local seat 1 played
        // the club 11.
        EXPECT_EQ(last->playerCardVisualPosition[1]->cardValue, 11);
        // The cards arrive at the winner: the last-hand button opens; 0.2 s later the returned cards hide.
        const std::size_t before = Acks().size();
        // The times count from the arrival found here. At 0.15 s the returned card still shows, at
        // 0.25 s it is hidden; at 1.4 s there is no new acknowledgement, at 1.6 s there is one.
        ASSERT_TRUE(RunUntil([&] { return hud->lastHandDataButton->gameObject()->activeSelf(); }, 3));
        RunFor(0.15);
        EXPECT_TRUE(returned->gameObject()->activeSelf());
        RunFor(0.1);
        EXPECT_FALSE(returned->gameObject()->activeSelf());
        EXPECT_FALSE(hidden->gameObject()->activeSelf());
        RunFor(1.15);
        EXPECT_EQ(Acks().size(), before) << "the acknowledgement waits 1.5 s after the cards arrive";
        RunFor(0.2);
        EXPECT_EQ(Acks().size(), before + 1);
        EXPECT_EQ(Acks().back(), "RoundWinnerAck");
        // The device sits at global 1, so its points are southTeamScore, 9, and not north's 4.
        EXPECT_EQ(keeper->ClientPoint(), "9") << "the south team's points, the device's";
    }
}

TEST_F(TrickPlay, ATrickWonByARevealedTrumpFlaresOnTheTable) {
    struct Case {
        const char* suit;
        bool revealed;
        bool flares;
    };
    auto* effects = Korvel::KorvelParticalController::Get();
    ASSERT_TRUE(effects && effects->trumpCardOnTable);
    // The flare needs both a winning trick in trumps and a revealed trump: clubs fail the first
    // condition, a hidden trump the second.
    for (const Case& c : {Case{"HEART", true, true}, Case{"CLUB", true, false}, Case{"HEART", false, false}}) {
        SCOPED_TRACE(std::string(c.suit) + (c.revealed ? " revealed" : " hidden"));
        SeatPlayers(0);
        game->trumpCardType = KVCardType::HEART;
        game->hasTrumpShown = c.revealed;
        // Stopped so that a flare still running from the case before cannot count for this one.
        effects->trumpCardOnTable->Stop();
        std::vector<mg::common::PlayedCard> trick;
        for (int local = 0; local < 4; ++local) {
            const ICard card{c.suit, 7 + local};
            Deal(local, local == 0 ? CardList{KorvelMP::KVCardConverter::IcardToKVCard(card)} : Placeholders(1));
            Played(local, card);
            trick.push_back({Pid(local), card});
        }
        RunFor(1);
        mg::common::SWinnerDec won;
        won.winnerPid = Pid(3);
        won.roundCards = trick;
        Room::SetWinnerDec.Raise(won);
        bool flared = false;
        // The flare is short and its start depends on the cards' animation, so it is looked for
        // frame by frame, for at most 30 frames, and the loop ends as soon as it is seen.
        for (int frame = 0; frame < 30 && !flared; ++frame) {
            flared = effects->trumpCardOnTable->isPlaying();
            Step();
        }
        EXPECT_EQ(flared, c.flares);
        // Lets the trick's collection finish before the next case seats the players again and
        // deals new cards.
        RunFor(2.5);
    }
}

TEST_F(TrickPlay, ATrickWithoutCardsIsStillTakenAndAcknowledged) {
    SeatPlayers(0);
    mg::common::SWinnerDec won;
    won.winnerPid = Pid(3);
    won.northTeamScore = 2;
    won.southTeamScore = 5;
    // roundCards is left empty. No card can arrive at the winner, and the sequence must still
    // reach the points and the acknowledgement.
    Room::SetWinnerDec.Raise(won);
    RunFor(2.5);
    EXPECT_EQ(Acks(), (std::vector<std::string>{"RoundWinnerAck"}));
    // The device is at global 0, north, so the opponents' points are south's 5.
    EXPECT_EQ(keeper->OpponentPoint(), "5");

    // A winner no seat holds changes nothing.
    won.winnerPid = "nobody";
    Room::SetWinnerDec.Raise(won);
    RunFor(2.5);
    // The count stays at the one acknowledgement from the trick before: a winner without a seat
    // sets nothing in motion.
    EXPECT_EQ(Acks().size(), 1u);
}

// --- The deal's end

TEST_F(TrickPlay, ADealsScoresGoToTheDevicesTeamAndTheOpponentsWithTheWinnersSound) {
    struct Case {
        int own;          // the device's global seat
        int winnerLocal;  // the deal winner's local seat
        int north, south;
    };
    // In {1, 0, -1, 2} the device is south and wins: its marker shows 2 and the opponents' -1. {0,
    // 1, 1, 3} is a loss for a north device, with 1 for its own side and 3 for the others.
    const std::vector<Case> cases = {
        {0, 0, 2, 0}, {0, 1, 1, 3}, {1, 0, -1, 2}, {1, 3, 0, -2}, {2, 2, 1, 1}, {3, 1, 2, 0}, {3, 2, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("device at " + std::to_string(c.own) + ", winner at local " + std::to_string(c.winnerLocal));
        SeatPlayers(c.own);
        StopSounds();
        StopConfetti();
        socket->sent.clear();
        // Read before the event, because the deal's end moves leadNo on by one, while the rows it
        // writes carry the old number.
        const int lead = game->leadNo;
        const bool deviceNorth = c.own % 2 == 0;
        // Seen from the device, the even local seats are itself and its partner, so the parity of
        // the winner's local seat says whether its team won, wherever it sits globally.
        const bool won = c.winnerLocal % 2 == 0;
        const int ours = deviceNorth ? c.north : c.south;
        const int theirs = deviceNorth ? c.south : c.north;
        // A room whose queue is paused is made the current one, so that the test can see the
        // deal's reset resume it.
        auto room = std::make_shared<KorvelGameRoom>();
        Korvel_MG::GetGameHandler().CurrentGameRoom = room;
        room->PauseProcessingMessage();

        mg::common::SGameScores scores;
        scores.northTeamPoints = c.north;
        scores.southTeamPoints = c.south;
        scores.matchWinnerPid = Pid(c.winnerLocal);
        Room::OnMatchEndPoints.Raise(scores);
        // The win sound follows the deal's winner, whatever the opponents scored.
        EXPECT_EQ(Sounding(Clips().MATCH_WIN), won);
        EXPECT_EQ(Sounding(Clips().LOSE_MATCH), !won);
        EXPECT_EQ(Confetti(), won);
        // The rows name the winner's partner, found two seats on and wrapped: for a winner at
        // local 3 that is local 1.
        const std::string partner = seats[(c.winnerLocal + 2) % 4]->myPid;
        // South's points come before north's. For the first case, winner p1 with 2 to 0, the row
        // has g2, then 0, then 2.
        const std::string end = "gameplay," + std::to_string(lead) + ",match_end," + partner + "," +
                                std::to_string(c.south) + "," + std::to_string(c.north) + ",inst-7";
        EXPECT_EQ(RowCount(end), 1);
        EXPECT_EQ(RowCount("gameplay," + std::to_string(lead) + "," + (won ? "match_win" : "match_lose") +
                           ",multiplayer,," + partner + ",inst-7"),
                  1);
        EXPECT_EQ(game->leadNo, lead + 1);
        RunFor(1.5);
        EXPECT_TRUE(room->m_ShouldProcessMessage) << "the reset resumes the queue";
        EXPECT_FALSE(hud->IsReconnectPanelActive());
        // TopDownTeamScoreView is the device's own side on the screen, whichever team that is, and
        // LeftRightTeamScoreView the opponents'.
        EXPECT_TRUE(Shows(hud->TopDownTeamScoreView.get(), ours));
        EXPECT_TRUE(Shows(hud->LeftRightTeamScoreView.get(), theirs));
        // 2.5 s after the event in all. The acknowledgement follows the reset, so the queue is
        // running again by the time the server is answered.
        RunFor(1);
        EXPECT_EQ(Acks(), (std::vector<std::string>{"MatchWinnerAck"}));
        // Dropped from the global handler so that the next case begins without a current room.
        Korvel_MG::GetGameHandler().CurrentGameRoom.reset();
    }
}

// The queue used to stay paused, the table frozen, when the deal's winner pid named no seated player.
TEST_F(TrickPlay, ADealWonByAPidNoSeatHoldsStillResetsResumesAndAcknowledges) {
    SeatPlayers(1);
    auto room = std::make_shared<KorvelGameRoom>();
    Korvel_MG::GetGameHandler().CurrentGameRoom = room;
    room->PauseProcessingMessage();
    hud->SetDisconnectionPanel(true, "Reconnecting");
    const int lead = game->leadNo;
    mg::common::SGameScores scores;
    scores.northTeamPoints = 3;
    scores.southTeamPoints = -1;
    // No seat holds this pid, so there is neither a partner nor a winning side to work out. The
    // reset, the scores and the acknowledgement must not depend on finding one.
    scores.matchWinnerPid = "gone";
    Room::OnMatchEndPoints.Raise(scores);
    RunFor(2.5);
    EXPECT_TRUE(room->m_ShouldProcessMessage);
    EXPECT_FALSE(hud->IsReconnectPanelActive());
    // The device is at global 1, so its own marker takes south's -1 even though the winner is
    // unknown.
    EXPECT_TRUE(Shows(hud->TopDownTeamScoreView.get(), -1));
    EXPECT_TRUE(Shows(hud->LeftRightTeamScoreView.get(), 3));
    EXPECT_EQ(Acks(), (std::vector<std::string>{"MatchWinnerAck"}));
    EXPECT_EQ(game->leadNo, lead + 1);
    Korvel_MG::GetGameHandler().CurrentGameRoom.reset();
}

// --- The game's end

TEST_F(TrickPlay, TheFinalBoardShowsTheDevicesTeamFirstAndCountsTheWinOrTheLoss) {
    struct Case {
        int own, winnerLocal;
    };
    // The four cases cover both teams and both results: a win by the partner, a win by the device
    // itself, and a loss to each of the two opponents.
    for (const Case& c : {Case{0, 2}, Case{1, 0}, Case{2, 1}, Case{3, 3}}) {
        SCOPED_TRACE("device at " + std::to_string(c.own) + ", winner at local " + std::to_string(c.winnerLocal));
        SeatPlayers(c.own);
        const bool won = c.winnerLocal % 2 == 0;
        const bool deviceNorth = c.own % 2 == 0;
        // Rows pile up over the cases, so each one compares with the count from before its own
        // event.
        const int before = RowCount("gameplay,1,win");
        const int lost = RowCount("gameplay,1,lose");
        StopConfetti();
        hud->SetDisconnectionPanel(true, "Reconnecting");
        mg::common::SFinalScore final;
        // In this message "topDown" is the north team, not the device's side as in the HUD's view
        // of a similar name: a device at global 1 must read "Your Team Point : -2".
        final.topDownTeamPoints = 4;
        final.leftRightTeamPoints = -2;
        final.winnerPid = Pid(c.winnerLocal);
        Room::OnFinalScore.Raise(final);
        EXPECT_FALSE(hud->IsReconnectPanelActive());
        EXPECT_EQ(manager->finalScoreMp->status, won ? 1 : 0);
        EXPECT_EQ(Confetti(), won);
        // The team's score is read once the board has had five seconds to fill in; status and
        // confetti are checked straight after the event.
        RunFor(5);
        EXPECT_EQ(manager->finalScoreMp->ClientTeamScore->text(),
                  std::string("Your Team Point : ") + (deviceNorth ? "4" : "-2"));
        EXPECT_EQ(RowCount("gameplay,1,win,multiplayer,,"), before + (won ? 1 : 0));
        EXPECT_EQ(RowCount("gameplay,1,lose,multiplayer,,"), lost + (won ? 0 : 1));
        if (won) {
            // A win also writes a match_end row that names the winner's partner, then south's -2
            // and north's 4.
            EXPECT_TRUE(HasRow("gameplay,1,match_end," + seats[(c.winnerLocal + 2) % 4]->myPid + ",-2,4,inst-7"));
        }
    }
    // One row per case: each final board ends the game exactly once, won or lost.
    EXPECT_EQ(RowCount("game_end,1,online,multiplayer,classic,,inst-7"), 4);
}

// --- Restored from a snapshot

TEST_F(TrickPlay, TheSnapshotRestoresPointsScoresAndTheFinalBoardFromTheDevicesSide) {
    SeatPlayers(1);  // south
    mg::common::SKorvelReconnectMg snapshot;
    // The snapshot has two pairs of numbers. The "Points" fields feed the point counters of the
    // running deal, the "Score" fields the two markers and the final board.
    snapshot.northTeamPoints = 6;
    snapshot.sounthTeamPoints = 11;
    snapshot.northTeamScore = 2;
    snapshot.southTeamScore = -1;
    snapshot.winnerPID = Pid(3);  // the left seat: north, the opponents
    // The device is south, so its counter takes 11 and the opponents' takes 6.
    Room::OnReconnectionUpdatePoints.Raise(snapshot);
    EXPECT_EQ(keeper->ClientPoint(), "11");
    EXPECT_EQ(keeper->OpponentPoint(), "6");

    StopSounds();
    const int lead = game->leadNo;
    // Restoring the scores plays no win or lose sound: the deal ended before the connection came
    // back. The markers, the rows and the deal number are still brought up to date.
    Room::OnReconnectionUpdateScores.Raise(snapshot);
    EXPECT_FALSE(Sounding(Clips().LOSE_MATCH));
    EXPECT_FALSE(Sounding(Clips().MATCH_WIN));
    RunFor(1);
    EXPECT_TRUE(Shows(hud->TopDownTeamScoreView.get(), -1));
    EXPECT_TRUE(Shows(hud->LeftRightTeamScoreView.get(), 2));
    // The winner at local 3 has its partner at local 1, and that is the pid the row names.
    EXPECT_TRUE(HasRow("gameplay," + std::to_string(lead) + ",match_lose,multiplayer,," + Pid(1) + ",inst-7"));
    // A deal restored as lost writes no match_end row, whereas a live deal's end writes one for a
    // loss as well.
    EXPECT_EQ(RowCount("gameplay," + std::to_string(lead) + ",match_end"), 0);
    EXPECT_EQ(game->leadNo, lead + 1);

    // Won by the device's partner: the deal's win and end are counted, naming the device as the partner.
    const std::string won = "gameplay," + std::to_string(lead + 1);
    // Local 2 is the device's partner, so the rows name local 0, the device itself. In the
    // match_end row south's -1 comes before north's 2.
    snapshot.winnerPID = Pid(2);
    Room::OnReconnectionUpdateScores.Raise(snapshot);
    EXPECT_FALSE(Sounding(Clips().MATCH_WIN));
    RunFor(1);
    EXPECT_TRUE(Shows(hud->TopDownTeamScoreView.get(), -1));
    EXPECT_TRUE(Shows(hud->LeftRightTeamScoreView.get(), 2));
    EXPECT_EQ(RowCount(won + ",match_win,multiplayer,," + Pid(0) + ",inst-7"), 1);
    EXPECT_EQ(RowCount(won + ",match_end," + Pid(0) + ",-1,2,inst-7"), 1);
    EXPECT_EQ(RowCount(won + ",match_lose"), 0);
    EXPECT_EQ(game->leadNo, lead + 2);
    EXPECT_TRUE(Acks().empty()) << "a restore acknowledges nothing";

    const std::string gameEnd = "game_end,1,online,multiplayer,classic,,inst-7";
    // Two deals have been restored by now, so the deal number stands at lead + 2. The final
    // board's match_end row carries that number, while its win or lose row carries 1.
    const std::string finalEnd = "gameplay," + std::to_string(lead + 2) + ",match_end";
    const int ends = RowCount(gameEnd);
    snapshot.winnerPID = Pid(3);
    Room::OnReconnectionUpdateFinalPanelLoad.Raise(snapshot);
    EXPECT_EQ(manager->finalScoreMp->status, 0);
    EXPECT_FALSE(Confetti());
    RunFor(5);
    // The texts are checked after five seconds. A south device has -1 as its own score and north's
    // 2 as the opponents'.
    EXPECT_EQ(manager->finalScoreMp->ClientTeamScore->text(), "Your Team Point : -1");
    EXPECT_EQ(manager->finalScoreMp->OpponentTeamScore->text(), "Opponents Point : 2");
    EXPECT_TRUE(HasRow("gameplay,1,lose,multiplayer,," + Pid(1) + ",inst-7"));
    EXPECT_EQ(RowCount(finalEnd), 0) << "a lost game counts no deal end";
    EXPECT_EQ(RowCount(gameEnd), ends + 1);

    // Won by the device's team: the board says so, without confetti.
    StopConfetti();
    snapshot.winnerPID = Pid(2);
    Room::OnReconnectionUpdateFinalPanelLoad.Raise(snapshot);
    EXPECT_EQ(manager->finalScoreMp->status, 1);
    // A live win starts the confetti; a restored one only sets the board's status to won. It was
    // stopped beforehand so that none is left from earlier.
    EXPECT_FALSE(Confetti());
    EXPECT_TRUE(HasRow("gameplay,1,win,multiplayer,," + Pid(0) + ",inst-7"));
    EXPECT_EQ(RowCount(finalEnd + "," + Pid(0) + ",-1,2,inst-7"), 1);
    // Each of the two restored boards counted the end of the game once, the lost one and the won
    // one.
    EXPECT_EQ(RowCount(gameEnd), ends + 2);
}

}  // namespace
}  // namespace korvel::test

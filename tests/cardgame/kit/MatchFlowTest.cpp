/*
 * Runs whole matches against the harness and compares the journal of bids, plays, saves and scores
 * with the expected order. A test may write a session file first, then sets the number of deals
 * and tricks, starts the controller and lets the fake clock run until nothing more happens. The
 * cases cover a fresh match, resuming inside a trick, between tricks and between deals, refused or
 * unreadable files, and invalid, dismissed and skipped deals. Options on the controller have to be
 * set before the start, because much of the play happens inside that call.
 */
#include <gtest/gtest.h>

#include "tests/cardgame/kit/MatchHarness.h"

using namespace harness;
using Korvel::KorvelCard;
using Korvel::KorvelGameData;
using ZUNDRA_KIT::CardType;

namespace {

// Takes the points from the deck's own rule, so a card made here carries the same points as a
// dealt one of its value.
std::shared_ptr<KorvelCard> Card(CardType suit, int value) {
    return std::make_shared<KorvelCard>(suit, value, Korvel::KorvelDeck::PointsOfValue(value));
}

ZUNDRA_KIT::GameDataRef Finished(int top, int side) {
    auto game = std::make_shared<ZUNDRA_KIT::GameData>();
    game->scoreOfAllPlayers = {{0, top}, {1, side}};
    return game;
}

// A session saved with no deal under way. Deal i scores i and -i, so the records differ from one
// another, and their count decides who starts next.
KorvelGameData BetweenDeals(int finishedDeals) {
    KorvelGameData data;
    for (int i = 0; i < finishedDeals; ++i) data.AllGameData().push_back(Finished(i, -i));
    data.gameID = "KV1";
    return data;
}

// The map keeps the order of insertion, so this gives the order of play, such as 3, 0, 1, 2, and
// not the seats sorted by number.
std::vector<int> Seats(const ZUNDRA_KIT::RoundRef& round) {
    std::vector<int> out;
    for (const auto& [seat, cards] : round->playedCards) out.push_back(seat);
    return out;
}

// Seat 0 leads and its neighbour wins, so seat 1 leads the second trick. A trick's fourth card has
// no save of its own; the one behind it belongs to the finished trick. The last two saves are
// therefore for the second trick and for the deal.
const char* kDealFromSeat0 =
    "saved bid0 p0 saved p1 saved p2 saved p3 saved p1 saved p2 saved p3 saved p0 saved saved score";
const char* kDealFromSeat1 =
    "saved bid1 p1 saved p2 saved p3 saved p0 saved p2 saved p3 saved p0 saved p1 saved saved score";

TEST_F(MatchTest, AMatchRunsItsDealsSeatBySeatWithASaveAfterEveryCardButATricksLast) {
    int fresh = 0;
    // The event is static, so the handler is removed again below; it captures a local by reference
    // and must not outlive the test.
    auto token = ZUNDRA_KIT::GameController::OnNewGameStart.Add([&] { ++fresh; });
    Start();
    Settle();
    ZUNDRA_KIT::GameController::OnNewGameStart.Remove(token);
    EXPECT_EQ(Joined(), std::string(kDealFromSeat0) + " " + kDealFromSeat1 + " final deleted");
    EXPECT_EQ(fresh, 1);
    EXPECT_FALSE(engine::FileIO::Exists(SessionPath()));
    ASSERT_EQ(controller->mGameData->AllGameData().size(), 2u);
    // The fake score of seat 0 is the number of tricks. Getting 2 in the second deal, not 4, shows
    // that the tricks are counted afresh.
    EXPECT_EQ(controller->mGameData->AllGameData()[1]->scoreOfAllPlayers,
              (ZUNDRA_KIT::OrderedMap<int, int>{{0, 2}, {1, 0}}));
}

TEST_F(MatchTest, ATricksCardsAreDimmedGatheredAndTakenToTheWinnerWithTheTrumpEffects) {
    ZUNDRA_KIT::Round::isRevealTrump = true;
    ZUNDRA_KIT::Round::trumpCardType = CardType::HEART;
    pools[1]->cardType = CardType::HEART;  // seat 1 wins the first trick
    std::vector<std::pair<float, float>> trumpAt, tailAt;
    auto trump = ZUNDRA_KIT::Round::PlayTrampCardParticle.Add([&](engine::Vector2 p) {
        trumpAt.push_back({p.x, p.y});
    });
    auto tail = ZUNDRA_KIT::Round::PlayCardTailParticle.Add([&](engine::Vector2 p) { tailAt.push_back({p.x, p.y}); });
    Start();
    // No frame has run yet: the seats answer at once, so the first trick is played and decided
    // inside the start call.
    EXPECT_EQ(trumpAt.size(), 1u);
    EXPECT_EQ(pools[1]->dimmed, 0);
    // The three losing hands are dimmed once each and the winner's not at all.
    EXPECT_EQ(pools[0]->dimmed + pools[2]->dimmed + pools[3]->dimmed, 3);
    RunFor(0.9);
    EXPECT_TRUE(tailAt.empty());  // the cards move 1 s after the winner is known
    // The tail effect is due at 1 + 0.1 + 0.4 = 1.5 s. The clock has reached 0.9 s and goes on to
    // 1.6 s, so the two checks stand on either side of it.
    RunFor(0.7);                  // then the 0.4 s pulse after 0.1 s
    ASSERT_EQ(tailAt.size(), 1u);
    // The fake pool returns fixed points: (1, 2) for the tail target and (3, 4) for the played
    // card. The pairs show which of them each effect was given.
    EXPECT_EQ(tailAt[0], (std::pair<float, float>{1, 2}));
    EXPECT_EQ(trumpAt[0], (std::pair<float, float>{3, 4}));
    ZUNDRA_KIT::Round::PlayTrampCardParticle.Remove(trump);
    ZUNDRA_KIT::Round::PlayCardTailParticle.Remove(tail);
}

TEST_F(MatchTest, AResumedTrickLaysBackItsCardsAndGoesOnTwoSeatsAfterItsLeader) {
    KorvelGameData saved = BetweenDeals(0);
    auto first = ZUNDRA_KIT::NewRoundData();
    first->playedCards = {{0, {Card(CardType::CLUB, 7)}},
                          {1, {Card(CardType::CLUB, 8)}},
                          {2, {Card(CardType::CLUB, 9)}},
                          {3, {Card(CardType::CLUB, 10)}}};
    first->winnerPlayerIndex = 3;
    saved.PreviousRoundData().push_back(first);
    // Seat 3 won the first trick and leads this one, and seat 0 has followed. Seats 1 and 2 still
    // have to play, so just these two get a card in hand.
    saved.CurrentRoundData()->playedCards = {{3, {Card(CardType::HEART, 7)}}, {0, {Card(CardType::HEART, 8)}}};
    saved.NonPlayedCards() = {{1, ZUNDRA_KIT::NewCardList({Card(CardType::HEART, 9)})},
                              {2, ZUNDRA_KIT::NewCardList({Card(CardType::HEART, 10)})}};
    saved.AllPlayerCallsInLastGame() = {{0, 16}, {1, 0}, {2, 0}, {3, 0}};
    WriteSession(saved);
    controller->deals = 1;
    Start();
    Settle();
    // Saved bids: no bidding. The trick led by seat 3 goes on at seat 1 and ends after seat 2.
    EXPECT_EQ(Joined(), "resume? table3 table0 saved p1 saved p2 saved saved score final deleted");
    ASSERT_EQ(game->scoredRounds.size(), 2u);
    // The restored cards come first, then the newly played ones. With seat 3 leading, the fake
    // rule gives the trick to (3 + 1) % 4 = 0.
    EXPECT_EQ(Seats(game->scoredRounds[1]), (std::vector<int>{3, 0, 1, 2}));
    EXPECT_EQ(game->scoredRounds[1]->winnerPlayerIndex, 0);
    // The bid comes from the saved calls, since no bidding took place.
    EXPECT_EQ(static_cast<FakeSeat*>(seats[0].get())->call, 16);
}

TEST_F(MatchTest, ADealResumedAfterThreeTricksLeadsTheFourthFromTheThirdsWinner) {
    KorvelGameData saved = BetweenDeals(0);
    // The winners are chosen so that the last one, seat 1, is neither the first trick's winner nor
    // the highest seat; leading from another record would change the journal.
    for (int winner : {0, 2, 1}) {
        auto trick = ZUNDRA_KIT::NewRoundData();
        for (int seat = 0; seat < 4; ++seat)
            trick->playedCards.Set(
                seat, {Card(static_cast<CardType>(seat), 7 + static_cast<int>(saved.PreviousRoundData().size()))});
        trick->winnerPlayerIndex = winner;
        saved.PreviousRoundData().push_back(trick);
    }
    for (int seat = 0; seat < 4; ++seat)
        saved.NonPlayedCards().Set(seat, ZUNDRA_KIT::NewCardList({Card(static_cast<CardType>(seat), 14)}));
    saved.AllPlayerCallsInLastGame() = {{0, 0}, {1, 17}, {2, 0}, {3, 0}};
    WriteSession(saved);
    // Three tricks are restored, so a limit of four leaves exactly one to play.
    game->tricks = 4;
    controller->deals = 1;
    Start();
    Settle();
    EXPECT_EQ(Joined(), "resume? saved p1 saved p2 saved p3 saved p0 saved saved score final deleted");
}

TEST_F(MatchTest, AMatchResumedBetweenDealsStartsAtFinishedDealsModuloSeats) {
    WriteSession(BetweenDeals(5));
    int fresh = 0;
    auto token = ZUNDRA_KIT::GameController::OnNewGameStart.Add([&] { ++fresh; });
    // Restored deals count towards the limit: five are in the file, so six allow one more. Its
    // starter is 5 % 4 = 1.
    controller->deals = 6;
    Start();
    Settle();
    ZUNDRA_KIT::GameController::OnNewGameStart.Remove(token);
    EXPECT_EQ(Joined(), std::string("resume? ") + kDealFromSeat1 + " final deleted");
    EXPECT_EQ(fresh, 0);
}

TEST_F(MatchTest, ADeclinedResumeDeletesTheFileAndStartsFreshAtSeat0) {
    WriteSession(BetweenDeals(5));
    controller->resumeAnswer = false;
    controller->deals = 1;
    Start();
    Settle();
    EXPECT_EQ(Joined(), std::string("resume? deleted ") + kDealFromSeat0 + " final deleted");
    // The five saved deals are gone from memory too; the record holds just the new one.
    EXPECT_EQ(controller->mGameData->AllGameData().size(), 1u);
}

TEST_F(MatchTest, AnInvalidSessionFileIsTreatedAsAbsentAndNeverOffered) {
    // A well-formed text with the accepted version number but more than two million characters of
    // padding, so it is the size that has to rule it out.
    const std::string huge = "{\"version\":1,\"pad\":\"" + std::string(2 << 20, 'x') + "\"}";
    for (const std::string& content : {std::string(), std::string("{\"version\":1"), std::string("\x01\x02garbage"),
                                       std::string("{\"version\":9}"), huge}) {
        SCOPED_TRACE(content.substr(0, 20));
        journal.clear();
        ASSERT_TRUE(engine::FileIO::WriteAllText(SessionPath(), content).Ok());
        // Set before every load, so that each content meets the same request to resume.
        controller->resumeGame = true;
        ASSERT_FALSE(controller->LoadGameData());
        EXPECT_TRUE(controller->mGameData == nullptr);
    }
    controller->deals = 1;
    Start();
    RunFor(0.1);
    EXPECT_EQ(journal.front(), "saved");  // no question asked; the first save replaces the bad file
    KorvelGameData reread;
    std::string error;
    EXPECT_TRUE(reread.Deserialize(*engine::FileIO::ReadAllText(SessionPath()), error)) << error;
}

TEST_F(MatchTest, WithoutResumeNothingIsReadAndOnlyDealEndsAreSaved) {
    WriteSession(BetweenDeals(5));
    controller->resumeGame = false;
    controller->deals = 1;
    Start();
    Settle();
    // The saves at the start of a deal, after cards and after tricks are absent; one remains
    // before the score.
    EXPECT_EQ(Joined(), "bid0 p0 p1 p2 p3 p1 p2 p3 p0 saved score final deleted");
}

TEST_F(MatchTest, AnInvalidDealIsNotScoredAndADismissalRedealsFromTheNextSeatWithANewDeck) {
    game->valid = false;
    Start();
    Settle();
    // The deal stops after its save and waits: no score is recorded until someone dismisses it.
    EXPECT_EQ(journal.back(), "saved");
    EXPECT_TRUE(controller->mGameData->AllGameData().empty());
    EXPECT_TRUE(game->scoreboardTimes.empty());

    journal.clear();
    game->valid = true;
    controller->deals = 1;
    controller->onCurrentGameDismissed();
    // The hands are reset inside the call, before a frame runs. These five entries are why the new
    // deal's journal begins at index 5 below.
    EXPECT_EQ(Joined(), "saved reset0 reset1 reset2 reset3");
    RunFor(0.9);
    // The first build was made during setup. The second comes about 1 s after the dismissal,
    // between the checks at 0.9 s and 1.1 s.
    EXPECT_EQ(deck->builds, 1);
    RunFor(0.2);
    EXPECT_EQ(deck->builds, 2);
    ASSERT_GE(journal.size(), 7u);
    EXPECT_EQ(journal[5] + " " + journal[6], "saved bid1");
    EXPECT_FALSE(controller->WasLastGameDismissed);
}

TEST_F(MatchTest, ASkippedDealCompletesOnce125SecondsAfterTheLastHandIsReset) {
    // The seats keep their answer back, so the deal can't end by play and the skip alone brings
    // the score.
    for (auto& seat : seats) static_cast<FakeSeat*>(seat.get())->hold = true;
    Start();
    const double skippedAt = engine::Time::time();
    game->SkipGame();
    Settle();
    ASSERT_EQ(game->scoreboardTimes.size(), 1u);
    // 0.25 s is the fake hand's reset time; the other 1.25 s is the wait under test.
    EXPECT_NEAR(game->scoreboardTimes[0] - skippedAt, 0.25 + 1.25, 0.05);
}

TEST_F(MatchTest, SkippedStarterIsForcedOnlyWhenNotNegative) {
    controller->gameStarterIndex = 2;
    controller->OnCurrentGameSkipped(-1);
    EXPECT_EQ(controller->gameStarterIndex, 2);
    controller->OnCurrentGameSkipped(0);
    // Seat 0 is a valid starter, so the test for "no seat" has to be below zero, not "zero or
    // less".
    EXPECT_EQ(controller->gameStarterIndex, 0);
}

}  // namespace

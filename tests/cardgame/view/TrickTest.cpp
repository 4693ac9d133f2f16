/*
 * Plays one full trick with four seats on the card-table fixture and follows the card views from
 * the builder to the hands, onto the table and back. Each seat pairs a player, which picks the
 * card, with a hand layout, which shows it being played. The round drives the players and hands
 * itself to a callback at its end, while the test runs the fake clock and checks the views between
 * steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cardgame/kit/Player.h"
#include "cardgame/kit/Round.h"
#include "tests/cardgame/view/TableFixture.h"

using namespace ZUNDRA_KIT;
using engine::GameObject;
using engine::Handle;

namespace {

/// Plays the first card of its hand through its hand layout.
class TableSeat final : public Player {
public:
    void OnCardsSet() override {}
    void GetPlayingCards(const RoundList&, const RoundRef&, CardsCallback chosen) override {
        CardList card{distributedCards->front()};
        // The chosen card was copied into its own list first, so erasing the front entry leaves it
        // intact for the callback.
        distributedCards->erase(distributedCards->begin());
        chosen(card);
    }
    void OnCardsPlayed(const CardList& cards, std::function<void()> finish) override {
        static_cast<CardPool*>(cardPool.get())->PlayCards(cards, std::move(finish), false);
    }
};

/// The seat opposite the starter takes the trick.
class OppositeWins final : public Round {
public:
    int GetWinnerPlayerIndex() override { return 2; }
};

class Trick : public korvel::test::CardTable {};

TEST_F(Trick, FourHandsPlayAndTheTrickGoesToTheWinnerWithEveryViewBackInTheFreeList) {
    const engine::Vector2 places[4] = {{0, -600}, {400, 0}, {0, 600}, {-400, 0}};
    CardPool* pools[4];
    PlayerList seats;
    for (int s = 0; s < 4; ++s) {
        pools[s] = MakePool("Seat" + std::to_string(s), places[s]);
        auto* seat = GameObject::Create("Player" + std::to_string(s), canvas)->AddComponent<TableSeat>();
        seat->indexInPlayerPool = s;
        seat->cardPool = pools[s];
        CardList hand;
        for (int v = 7; v <= 8; ++v) hand.push_back(Card(static_cast<CardType>(s), v));
        seat->distributedCards = NewCardList(hand);
        DealAndLayOut(pools[s], hand);
        seats.emplace_back(seat);
    }
    // Four hands of two cards have left the builder's 32 views: 32 - 4 * 2 = 24.
    ASSERT_EQ(builder->AllCards.size(), 24u);

    auto* trick = GameObject::Create("Trick", canvas)->AddComponent<OppositeWins>();
    RoundRef finished;
    trick->Init({}, nullptr, seats, 0, 0, {}, [&](const RoundRef& round) { finished = round; });
    trick->StartRound();
    ASSERT_TRUE(RunUntil([&] { return pools[3]->playedCardVisual.size() == 1; }, 5));
    for (CardPool* pool : pools) EXPECT_EQ(pool->RevealedCards.size(), 1u);
    EXPECT_EQ(pools[1]->cardType, CardType::DIAMOND);
    // The handles are taken while the cards lie on the table, because both played lists are empty
    // once the round finishes.
    const Handle<CardVisual> winnersCard = pools[2]->playedCardVisual[0];
    const Handle<CardVisual> losersCard = pools[0]->playedCardVisual[0];

    RunFor(0.5);
    EXPECT_TRUE(losersCard->Disabled());
    EXPECT_FALSE(winnersCard->Disabled());
    ASSERT_TRUE(RunUntil([&] { return finished != nullptr; }, 10));
    EXPECT_EQ(finished->winnerPlayerIndex, 2);
    for (CardPool* pool : pools) {
        EXPECT_TRUE(pool->playedCardVisual.empty());
        EXPECT_TRUE(pool->playedCards.empty());
        EXPECT_EQ(pool->InstantiatedCards().size(), 1u);
    }
    // One view per seat came back, 24 + 4 = 28; the other four are still in the hands.
    EXPECT_EQ(builder->AllCards.size(), 28u);
    EXPECT_FALSE(losersCard->Disabled());
}

}  // namespace

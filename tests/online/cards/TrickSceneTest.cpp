// The whole road of a deal's views on a table of four pools, a builder and the trick sequencer: dealt from each
// seat's dealing point, revealed and laid out, reordered and chosen by a tap, played to the table, gathered to
// the trick's winner and handed back to the builder, trick after trick, without a view made or destroyed.

#include <gtest/gtest.h>

#include "online/model/KVUtilityMP.h"
#include "tests/online/cards/OnlineTableFixture.h"

namespace korvel::test {
namespace {

using S = KVCardType;

class TrickScene : public OnlineTable {
protected:
    void SetUp() override {
        OnlineTable::SetUp();
        MakeSeats();
        views = LiveViews();
        hidden = {Placeholders(8), Placeholders(8), Placeholders(8)};
        ASSERT_TRUE(Deal(pools[0], device));
        for (int i = 1; i < 4; ++i) ASSERT_TRUE(Deal(pools[i], hidden[i - 1]));
        ASSERT_TRUE(pools[0]->SyncRevealedCards(KorvelMP::KVUtilityMP::HandOrder(device), true).Ok());
        RunFor(0.5);
    }

    /// The device taps the hand card at `index`; the others play their first placeholder as `cards`.
    void PlayTrick(int index, const std::array<CardRef, 3>& cards) {
        CardList chosen;
        ASSERT_TRUE(pools[0]->GetPlayedCardsFromPlayerInput([&](const CardList& c) { chosen = c; }, true).Ok());
        ASSERT_TRUE(Click(pools[0]->RevealedCards[index]->m_Front->gameObject()));
        ASSERT_EQ(chosen.size(), 1u);
        seats[0].played = chosen[0];
        pools[0]->PlayCards(chosen, {}, false, true);
        for (int seat = 1; seat < 4; ++seat) {
            const CardRef& placeholder = pools[seat]->InstantiatedCards().front().first;
            placeholder->CardType = cards[seat - 1]->CardType;
            placeholder->Value = cards[seat - 1]->Value;
            seats[seat].played = placeholder;
            pools[seat]->PlayCards({placeholder}, {}, false, true);
        }
        RunFor(0.5);
    }

    int views = 0;
    std::array<CardList, 3> hidden;
};

TEST_F(TrickScene, DealtHandsLieAtTheirPlacesInHandOrder) {
    // The device's fan in hand order: spades, diamonds, clubs, hearts.
    const CardList order = KorvelMP::KVUtilityMP::HandOrder(device);
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(pools[0]->RevealedCards[i], *pools[0]->InstantiatedCards().Get(order[i]));
    const auto& fan = pools[0]->RevealedCards;
    EXPECT_NEAR(fan.front()->transform()->localRotation(), 10, 0.01f);
    EXPECT_NEAR(fan.back()->transform()->localRotation(), -10, 0.01f);
    EXPECT_EQ(fan.front()->m_Front->localScale().x, 0);  // dealt face down; the table turns the device's cards up
    // The other seats hold rows of placeholders at their pivots, turned with their areas.
    for (int seat = 1; seat < 4; ++seat) {
        const auto& row = pools[seat]->RevealedCards;
        ASSERT_EQ(row.size(), 8u);
        EXPECT_NEAR(FromPivot(pools[seat], row[0]).x, -105, 0.01f);
        EXPECT_NEAR(FromPivot(pools[seat], row[7]).x, 105, 0.01f);
        EXPECT_NEAR(row[0]->transform()->localRotation(), 0, 0.01f);
        EXPECT_EQ(row[0]->transform()->localScale(), (engine::Vector3{0.6f, 0.6f, 1}));
    }
    EXPECT_EQ(builder->AllCards.size(), 40u - 32u);
}

TEST_F(TrickScene, TrickIsGreyedFlaredGatheredAndFliesToItsWinner) {
    trump.revealed = true;
    trump.suit = S::HEART;
    const std::array<CardRef, 3> others = {KorvelMP::MakeCard(9, S::HEART), KorvelMP::MakeCard(7, S::SPADE),
                                           KorvelMP::MakeCard(8, S::SPADE)};
    PlayTrick(0, others);  // the device leads the nine of spades; the right seat cuts with the nine of hearts
    KVCardVisualMP* cut = pools[1]->playedCardVisual[0].get();
    EXPECT_EQ(cut->cardType, S::HEART);
    EXPECT_EQ(cut->m_Text0->text(), "9");
    EXPECT_LT((cut->transform()->position() - pools[1]->getPlayedCardPos()).magnitude(), 0.01f);

    particles->PlayTimeBurstMP(1);
    bool started = false;
    round->TakeAwayPlayedRoundCards(
        1, [&] { started = true; }, true);
    EXPECT_FALSE(particles->timeBurstParticles[1]->isPlaying());
    EXPECT_TRUE(particles->trumpCardOnTable->isPlaying());
    EXPECT_LT((particles->trumpCardOnTable->transform()->position() - pools[1]->getPlayedCardPos()).magnitude(), 0.01f);
    for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(pools[seat]->playedCardVisual[0]->Disabled(), seat != 1) << seat;

    RunFor(0.7);
    EXPECT_FALSE(started);
    RunFor(0.1);
    EXPECT_TRUE(started);  // about 0.75 s after the call, before the cards reach the winner
    RunFor(0.4);
    for (int seat = 0; seat < 4; ++seat)  // drawn to the table's centre
        EXPECT_LT(pools[seat]->playedCardVisual[0]->transform()->position().magnitude(), 0.01f) << seat;
    RunFor(0.6);
    EXPECT_TRUE(particles->tailParticle->isPlaying());  // half a second after it is asked for
    const engine::Vector3 winner = pools[1]->getTargetPosition();
    RunFor(0.3);
    EXPECT_LT((cut->transform()->position() - winner).magnitude(), 0.5f * winner.magnitude());  // on its way
    EXPECT_FALSE(pools[1]->playedCards.empty());
    RunFor(0.25);
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_TRUE(pools[seat]->playedCards.empty()) << seat;
        EXPECT_TRUE(pools[seat]->playedCardVisual.empty()) << seat;
    }
    EXPECT_EQ(cut->transform()->parent(), builder->transform());
    EXPECT_FALSE(cut->Disabled());
    EXPECT_EQ(builder->AllCards.size(), 8u + 4u);
    EXPECT_EQ(LiveViews(), views);
}

TEST_F(TrickScene, TrumpFlaresOnlyWhenRevealedAndWinning) {
    const struct {
        bool revealed;
        S trump;
        int winner;
        bool flare;
    } cases[] = {
        {false, S::HEART, 1, false}, {true, S::CLUB, 1, false}, {true, S::HEART, 1, true}, {true, S::NONE, 1, false}};
    int trick = 0;
    for (const auto& c : cases) {
        trump.revealed = c.revealed;
        trump.suit = c.trump;
        particles->trumpCardOnTable->Stop(true);
        PlayTrick(0, {KorvelMP::MakeCard(9 + trick % 2, S::HEART), KorvelMP::MakeCard(7, S::SPADE),
                      KorvelMP::MakeCard(8, S::SPADE)});
        round->TakeAwayPlayedRoundCards(c.winner, {}, true);
        EXPECT_EQ(particles->trumpCardOnTable->isPlaying(), c.flare) << trick;
        RunFor(3);
        ++trick;
    }
    EXPECT_EQ(LiveViews(), views);
}

TEST_F(TrickScene, ImmediateTakeAwayAndResetsSendEveryViewBack) {
    PlayTrick(2, {KorvelMP::MakeCard(9, S::HEART), KorvelMP::MakeCard(7, S::SPADE), KorvelMP::MakeCard(8, S::SPADE)});
    // A seat that has not played takes part without error.
    pools[3]->ResetPool({}, false);
    Step();
    seats[3].played = nullptr;
    bool started = false;
    round->TakeAwayPlayedRoundCards(
        0, [&] { started = true; }, false);
    for (int frame = 0; frame < 5; ++frame) Step();
    EXPECT_TRUE(started);
    for (int seat = 0; seat < 4; ++seat) EXPECT_TRUE(pools[seat]->playedCards.empty()) << seat;
    EXPECT_FALSE(particles->tailParticle->isPlaying());

    // A winner no seat has moves nothing.
    round->TakeAwayPlayedRoundCards(7, {}, true);
    RunFor(3);

    int resets = 0;
    pools[0]->ResetPool([&] { ++resets; }, true);
    pools[1]->ResetPool([&] { ++resets; }, false);
    pools[2]->ResetPool([&] { ++resets; }, true);
    EXPECT_EQ(resets, 2);
    Step();
    EXPECT_EQ(resets, 3);
    EXPECT_EQ(builder->AllCards.size(), 40u);
    EXPECT_EQ(LiveViews(), views);

    // The next deal takes the same views out of the spares again.
    const auto spares = builder->AllCards;
    ASSERT_TRUE(Deal(pools[0], device));
    for (const auto& view : pools[0]->RevealedCards)
        EXPECT_NE(std::find(spares.begin(), spares.end(), view), spares.end());
    EXPECT_EQ(LiveViews(), views);
}

}  // namespace
}  // namespace korvel::test

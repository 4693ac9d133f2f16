// The hand and table pool: dealing into the queue, reveal counts, row and fan positions, reordering, tap input,
// playing, the pulse, the take-away and the resets, on the fake clock.

#include <gtest/gtest.h>

#include <cmath>

#include "online/model/KVUtilityMP.h"
#include "tests/online/cards/OnlineTableFixture.h"

namespace korvel::test {
namespace {

using S = KVCardType;

// Follows a card through one seat's pool: AddCardsInPool takes a spare view from the builder into
// the queue, a reveal moves it to RevealedCards, a layout places it, PlayCards moves it to the
// table, and the take-away or a reset hands it back to the spares. InstantiatedCards ties each
// card object to its view and is keyed by the object, not by its face, so tests keep the same
// CardRef from the deal to the play. The pools draw on one shared stock of spares, which lets its
// size show whether a view was lost. Cards have to be revealed before they can be laid out or
// played, and motions are checked after running the clock.
class CardPoolMP : public OnlineTable {
protected:
    void SetUp() override {
        OnlineTable::SetUp();
        MakeSeats();
    }
    /// The pool's hand laid out with every motion ended.
    void LayOut(KVCardPoolMP* pool) {
        pool->UpdateRevealedCardPosition(false, {}, false);
        Step();
    }
};

TEST_F(CardPoolMP, DealtCardsWaitAtTheDealerAndRevealUpToTheCount) {
    KVCardPoolMP* pool = pools[1];
    const CardList four = Placeholders(4);
    // The area and pivot belong to seat 0, the dealer here, while the cards go to seat 1, so the
    // starting place and tilt come from another seat.
    ASSERT_TRUE(pool->AddCardsInPool(four, pools[0]->pRect, pools[0]->dealingPivot, true).Ok());
    Step();
    const auto& first = pool->CardsInQueue.front();
    // At the dealer's point, turned like the dealer's area relative to this one, small and face down.
    EXPECT_LT((first->transform()->position() - pools[0]->dealingPivot->position()).magnitude(), 0.01f);
    EXPECT_NEAR(first->transform()->localRotation(), -90, 0.01f);
    // A face-down card is one whose front has an x scale of 0; when a card is turned up the scale
    // becomes 1.
    EXPECT_EQ(first->m_Front->localScale().x, 0);
    EXPECT_EQ(pool->InstantiatedCards().size(), 4u);

    pool->RevealCardsFromQueue(2, false);
    EXPECT_EQ(pool->RevealedCards.size(), 2u);
    EXPECT_TRUE(pool->CardsInQueue.empty());  // the rest leave the queue unrevealed
    ASSERT_TRUE(pool->AddCardsInPool(Placeholders(2), pool->pRect, pool->dealingPivot, false).Ok());
    // A negative count reveals nothing, yet the two waiting cards still leave the queue, like the
    // two left over above.
    pool->RevealCardsFromQueue(-1, false);
    EXPECT_EQ(pool->RevealedCards.size(), 2u);
    EXPECT_TRUE(pool->CardsInQueue.empty());
    pool->RevealCardsFromQueue(9, false);  // an empty queue reveals nothing
    EXPECT_EQ(pool->RevealedCards.size(), 2u);
}

TEST_F(CardPoolMP, DuplicateCardIsQueuedTwiceWithOneEntryAndMissingSpareStopsTheDeal) {
    KVCardPoolMP* pool = pools[2];
    // One card object passed twice: the map can hold it only once, while the queue takes a view
    // for each mention.
    const CardRef same = KorvelMP::MakeCard(0, S::NONE);
    ASSERT_TRUE(pool->AddCardsInPool({same, same}, pool->pRect, pool->dealingPivot, false).Ok());
    EXPECT_EQ(pool->InstantiatedCards().size(), 1u);
    EXPECT_EQ(pool->CardsInQueue.size(), 2u);

    // No spare jack of hearts was ever built: the deal stops there and the cards after it are not added.
    const CardList cards = {KorvelMP::MakeCard(0, S::NONE), KorvelMP::MakeCard(11, S::HEART),
                            KorvelMP::MakeCard(0, S::NONE)};
    const engine::Status added = pool->AddCardsInPool(cards, pool->pRect, pool->dealingPivot, false);
    EXPECT_FALSE(added.Ok());
    EXPECT_NE(added.Message().find("HEART 11"), std::string::npos);
    // Of the three cards only the first was added before the jack failed, so the queue goes from 2
    // to 3 and the map from 1 to 2. What was added before the failure is not rolled back.
    EXPECT_EQ(pool->CardsInQueue.size(), 3u);
    EXPECT_EQ(pool->InstantiatedCards().size(), 2u);

    // The reset hands back every view it holds, the refused duplicate's too.
    const std::size_t spares = builder->AllCards.size();
    pool->ResetPool({}, true);
    // Three views but only two map entries: a reset that went by the map alone would lose one view
    // and give a rise of 2.
    EXPECT_EQ(builder->AllCards.size(), spares + 3);
}

TEST_F(CardPoolMP, FanAndRowPositionsAndTilts) {
    KVCardPoolMP* pool = pools[2];
    pool->poolStyle = KorvelMP::PoolStyle::ROUNDED;
    pool->CardSpacing = 100;
    // The capacity sets how tightly the fan is spaced, so it has to be fixed before the layout for
    // the expected positions to hold.
    pool->m_CardCapacity = 13;
    pool->CardScaling = {1, 1, 1};
    ASSERT_TRUE(pool->AddCardsInPool(Placeholders(8), pool->pRect, pool->dealingPivot, false).Ok());
    pool->RevealAllCardsFromQueue(false);
    int moves = 0;
    pool->UpdateRevealedCardPosition(
        false, [&] { ++moves; }, true);
    RunFor(0.5);
    EXPECT_EQ(moves, 8);  // the callback runs once per view
    // The points lie on an arc of radius 2500 with 1.5 degrees between neighbours. The outermost
    // of eight is 3.5 gaps, or 5.25 degrees, off centre: 2500 * sin 5.25 = 228.75 across and 2500
    // * (1 - cos 5.25) = 10.49 down.
    const float xs[8] = {-228.75f, -163.51f, -98.15f, -32.72f, 32.72f, 98.15f, 163.51f, 228.75f};
    const float ys[8] = {-10.49f, -5.35f, -1.93f, -0.21f, -0.21f, -1.93f, -5.35f, -10.49f};
    for (int i = 0; i < 8; ++i) {
        const engine::Vector3 at = FromPivot(pool, pool->RevealedCards[i]);
        EXPECT_NEAR(at.x, xs[i], 0.01f) << i;
        EXPECT_NEAR(at.y, ys[i], 0.01f) << i;
        // The tilt runs evenly from 10 to -10 whatever the number of cards, apart from the angle
        // on the arc: with eight cards the second is turned by 10 - 20 / 7 = 7.14 degrees.
        EXPECT_NEAR(pool->RevealedCards[i]->transform()->localRotation(), 10 - 20 * i / 7.0f, 0.01f) << i;
    }

    // Five more make 13, the full capacity. Card 6 is then the middle one, and the ends lie six
    // gaps, or 9 degrees, out: 2500 * sin 9 = 391.09.
    ASSERT_TRUE(pool->AddCardsInPool(Placeholders(5), pool->pRect, pool->dealingPivot, false).Ok());
    pool->RevealAllCardsFromQueue(false);
    LayOut(pool);
    const auto& hand = pool->RevealedCards;
    ASSERT_EQ(hand.size(), 13u);
    EXPECT_NEAR(FromPivot(pool, hand[6]).x, 0, 0.01f);
    EXPECT_NEAR(FromPivot(pool, hand[6]).y, 0, 0.01f);
    EXPECT_NEAR(hand[6]->transform()->localRotation(), 0, 0.01f);
    EXPECT_NEAR(FromPivot(pool, hand[0]).x, -391.09f, 0.01f);
    EXPECT_NEAR(FromPivot(pool, hand[12]).x, 391.09f, 0.01f);
    EXPECT_NEAR(FromPivot(pool, hand[12]).y, -30.78f, 0.01f);
    EXPECT_NEAR(hand[0]->transform()->localRotation(), 10, 0.01f);
    EXPECT_NEAR(hand[12]->transform()->localRotation(), -10, 0.01f);

    // One card of a fan and a straight row lie in a row.
    KVCardPoolMP* row = pools[3];
    row->CardSpacing = 100;
    ASSERT_TRUE(row->AddCardsInPool(Placeholders(3), row->pRect, row->dealingPivot, false).Ok());
    row->RevealAllCardsFromQueue(false);
    LayOut(row);
    for (int i = 0; i < 3; ++i) {
        // A row is centred on the pivot, so three cards at a spacing of 100 lie at -100, 0 and
        // 100.
        EXPECT_NEAR(FromPivot(row, row->RevealedCards[i]).x, -100 + 100 * i, 0.01f);
        EXPECT_NEAR(FromPivot(row, row->RevealedCards[i]).y, 0, 0.01f);
    }
    // With a single card the fan's tilt would divide by the zero gaps between cards, so this card
    // has to come out centred and upright.
    KVCardPoolMP* one = pools[1];
    one->poolStyle = KorvelMP::PoolStyle::ROUNDED;
    ASSERT_TRUE(one->AddCardsInPool(Placeholders(1), one->pRect, one->dealingPivot, false).Ok());
    one->RevealAllCardsFromQueue(false);
    LayOut(one);
    EXPECT_NEAR(FromPivot(one, one->RevealedCards[0]).magnitude(), 0, 0.01f);
    EXPECT_NEAR(one->RevealedCards[0]->transform()->localRotation(), 0, 0.01f);

    int none = 0;
    pools[0]->UpdateRevealedCardPosition(
        true, [&] { ++none; }, true);
    RunFor(0.5);
    EXPECT_EQ(none, 0);  // an empty hand never runs the callback
}

TEST_F(CardPoolMP, ReordersToTheGivenOrderOrStopsWhenACardHasNoView) {
    KVCardPoolMP* pool = pools[0];
    ASSERT_TRUE(Deal(pool, device));
    const CardList order = KorvelMP::KVUtilityMP::HandOrder(device);
    int ran = 0;
    ASSERT_TRUE(pool->SyncRevealedCards(order, false, [&] { ++ran; }).Ok());
    EXPECT_EQ(ran, 1);
    // The map gives the view for each card object. The sibling index has to follow the same order,
    // since it decides which card of the hand is drawn on top.
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(pool->RevealedCards[i], *pool->InstantiatedCards().Get(order[i])) << i;
        EXPECT_EQ(pool->RevealedCards[i]->transform()->GetSiblingIndex(), static_cast<int>(i));
    }
    // A copy, to show that a refused order leaves the hand exactly as it was and does not move the
    // cards ahead of the unknown one.
    const auto before = pool->RevealedCards;
    CardList stranger = order;
    stranger[3] = KorvelMP::MakeCard(14, S::SPADE);  // same face, another card object
    EXPECT_FALSE(pool->SyncRevealedCards(stranger, false, [&] { ++ran; }).Ok());
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(pool->RevealedCards, before);
}

TEST_F(CardPoolMP, OneTapReportsOneCardAndDisabledOrDraggedViewsReportNothing) {
    KVCardPoolMP* pool = pools[0];
    ASSERT_TRUE(Deal(pool, device));
    std::vector<CardList> reported;
    auto report = [&](const CardList& cards) { reported.push_back(cards); };
    // Arms the hand for one report. The callback keeps a reference to the local list, so it must
    // not be called after the test ends.
    ASSERT_TRUE(pool->GetPlayedCardsFromPlayerInput(report, true).Ok());

    // The rightmost card lies on top of the fan, so a tap at its centre reaches it.
    KVCardVisualMP* top = pool->RevealedCards[7].get();
    top->SetDisabled(true);
    Click(top->gameObject());
    RunFor(0.1);
    EXPECT_TRUE(reported.empty());
    top->SetDisabled(false);

    // A press that turns into a drag and ends elsewhere must not count as a tap as well.
    Drag(top->m_Front->gameObject(), 0, 200);
    RunFor(0.1);
    EXPECT_TRUE(reported.empty());

    ASSERT_TRUE(Click(top->m_Front->gameObject()));
    ASSERT_EQ(reported.size(), 1u);
    ASSERT_EQ(reported[0].size(), 1u);
    // The report holds card objects, so the map is used to check that the card belongs to the very
    // view that was tapped.
    EXPECT_EQ(pool->InstantiatedCards().Get(reported[0][0])->get(), top);
    Click(top->m_Front->gameObject());
    EXPECT_EQ(reported.size(), 1u);  // disarmed until armed again

    ASSERT_TRUE(pool->GetPlayedCardsFromPlayerInput(report, true).Ok());
    ASSERT_TRUE(Click(top->m_Front->gameObject()));
    EXPECT_EQ(reported.size(), 2u);

    // A view without its single entry stops the arming.
    pool->instantiatedCards.erase(reported[1][0]);
    EXPECT_FALSE(pool->GetPlayedCardsFromPlayerInput(report, true).Ok());
}

TEST_F(CardPoolMP, DragEndPlaysOnlyAboveTheThreshold) {
    KVCardPoolMP* pool = pools[0];
    ASSERT_TRUE(Deal(pool, device));
    KVCardVisualMP* view = pool->RevealedCards[0].get();
    // The threshold is measured from the pool's pivot, so the heights in the cases are offsets
    // from it.
    const float pivotY = pool->pivot->localPosition().y;
    const struct {
        float above;
        bool disabled;
        bool plays;
    } cases[] = {{40, false, false}, {40.01f, false, true}, {300, true, false}, {-10, false, false}};
    for (const auto& c : cases) {
        // A motion left over from the deal could move the view away from the height set on the
        // next line.
        view->KillTweens();
        view->transform()->SetLocalPosition({0, pivotY + c.above, 0});
        view->SetDisabled(c.disabled);
        // Starts as the opposite of the expected answer, so a callback that never runs fails the
        // check.
        bool answer = !c.plays;
        pool->OnCardDragEnd(*view, [&](bool play) { answer = play; });
        EXPECT_EQ(answer, c.plays) << c.above;
    }
}

TEST_F(CardPoolMP, PlayingMovesCardsToTheTableAndTurnsPlaceholdersIntoTheirCard) {
    KVCardPoolMP* mine = pools[0];
    ASSERT_TRUE(Deal(mine, device));
    bool done = false;
    mine->PlayCards(
        {device[2]}, [&] { done = true; }, false, false);
    EXPECT_TRUE(done);  // not animated: before PlayCards returns
    EXPECT_EQ(mine->RevealedCards.size(), 7u);
    ASSERT_EQ(mine->playedCardVisual.size(), 1u);
    EXPECT_EQ(mine->playedCardVisual[0]->transform()->parent(), playedParent.get());

    KVCardPoolMP* right = pools[1];
    const CardList hidden = Placeholders(8);
    ASSERT_TRUE(Deal(right, hidden));
    // The server names the card the seat played: the placeholder takes its face and value.
    hidden[5]->CardType = S::HEART;
    // The card object is changed in place, so it is still the key under which the pool finds the
    // placeholder's view.
    hidden[5]->Value = 9;
    right->CardPlayedScaling = {0.8f, 0.8f, 1};
    right->CardAnimateScaling = {1.1f, 1.1f, 1};
    done = false;
    right->PlayCards(
        {hidden[5], KorvelMP::MakeCard(0, S::NONE)}, [&] { done = true; }, false, true);
    // Two cards were asked for, but the second was never dealt to this pool. The first is still
    // played and the callback still runs.
    ASSERT_EQ(right->playedCards.size(), 1u);  // a card without a view is skipped
    KVCardVisualMP* played = right->playedCardVisual[0].get();
    EXPECT_EQ(played->cardType, S::HEART);
    EXPECT_EQ(played->cardValue, 9);
    EXPECT_EQ(played->m_Text0->text(), "9");
    EXPECT_EQ(played->m_Front->localScale().x, 1);  // face up at once
    RunFor(0.08);
    EXPECT_GT(played->transform()->localScale().x, 0.6f);  // growing towards the intermediate scale
    // Brings the clock to 0.20 s, just short of the callback at 0.25 s; the next 0.1 s passes it.
    RunFor(0.12);
    EXPECT_FALSE(done);
    RunFor(0.1);
    EXPECT_TRUE(done);  // 0.25 s after the play
    RunFor(0.2);
    EXPECT_NEAR(played->transform()->localScale().x, 0.8f, 0.001f);
    EXPECT_LT((played->transform()->localPosition() - right->target->localPosition()).magnitude(), 0.01f);
    // Rotation is checked in world space: this seat's area is turned, yet its card has to lie
    // upright on the table.
    EXPECT_NEAR(played->transform()->rotation(), 0, 0.01f);
    EXPECT_EQ(right->RevealedCards.size(), 7u);
}

TEST_F(CardPoolMP, PulseTakeAwayAndResetTimings) {
    KVCardPoolMP* pool = pools[0];
    ASSERT_TRUE(Deal(pool, device));
    bool pulsed = false;
    pools[3]->PopPlayedCard([&] { pulsed = true; }, true, 0.4f, 0.1f);
    RunFor(0.05);
    EXPECT_TRUE(pulsed);  // no played card: the callback still runs

    pool->PlayCards({device[0]}, {}, false, false);
    RunFor(0.5);
    KVCardVisualMP* card = pool->playedCardVisual[0].get();
    // The pulse is relative, so the resting scale is read first and the peak is expected at 1.2
    // times that value.
    const float rest = card->transform()->localScale().x;
    pulsed = false;
    pool->PopPlayedCard([&] { pulsed = true; }, true, 0.4f, 0.1f);
    // With a delay of 0.1 s and a pulse of 0.4 s the peak falls at 0.3 s, half-way through the
    // pulse, and the end at 0.5 s, which the next 0.22 s passes.
    RunFor(0.3);
    EXPECT_NEAR(card->transform()->localScale().x, 1.2f * rest, 0.05f);
    RunFor(0.22);
    EXPECT_TRUE(pulsed);
    EXPECT_NEAR(card->transform()->localScale().x, rest, 0.001f);

    bool gone = false;
    pool->TakeAwayPlayedCards(
        pool->getTargetPosition(), [&] { gone = true; }, true);
    // The checks at 0.95 s and 1.05 s close in on the end at 1.0 s from both sides.
    RunFor(0.95);
    EXPECT_FALSE(gone);
    RunFor(0.1);
    EXPECT_TRUE(gone);  // 1.0 s after it started
    EXPECT_TRUE(pool->playedCards.empty());
    EXPECT_TRUE(pool->playedCardVisual.empty());
    // The view goes to the back of the spares, under the builder and scaled to nothing, and its
    // map entry goes too. A stale entry would tie the card to a view that may already serve
    // another.
    EXPECT_EQ(builder->AllCards.back().get(), card);
    EXPECT_EQ(card->transform()->parent(), builder->transform());
    EXPECT_EQ(card->transform()->localScale(), (engine::Vector3{0, 0, 0}));
    EXPECT_FALSE(pool->InstantiatedCards().contains(device[0]));

    // Animated reset: cleared and reported in the same step; not animated: one frame later.
    pool->PlayCards({device[1]}, {}, false, false);
    int resets = 0;
    pool->ResetPool([&] { ++resets; }, true);
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(pool->RevealedCards.empty());
    EXPECT_TRUE(pool->InstantiatedCards().empty());
    EXPECT_TRUE(pool->playedCardVisual.empty());
    EXPECT_EQ(builder->AllCards.size(), 40u);  // every view is a spare again
    // Dealing again shows that a reset pool can be used at once and gives the second reset
    // something to clear.
    ASSERT_TRUE(Deal(pool, {device[0], device[1]}));
    pool->ResetPool([&] { ++resets; }, false);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(pool->RevealedCards.size(), 2u);
    Step();
    EXPECT_EQ(resets, 2);
    EXPECT_TRUE(pool->RevealedCards.empty());
}

TEST_F(CardPoolMP, ResetStopsWithAnErrorWhenAPlayedCardLostItsViewAndCleanKeepsPlayedViews) {
    KVCardPoolMP* pool = pools[0];
    ASSERT_TRUE(Deal(pool, device));
    pool->PlayCards({device[3]}, {}, false, false);
    // Removes the entry behind the pool's back, so that the played card can no longer be traced to
    // its view.
    pool->instantiatedCards.erase(device[3]);
    int resets = 0;
    pool->ResetPool([&] { ++resets; }, true);
    EXPECT_FALSE(pool->ResetAnimations([&] { ++resets; }).Ok());
    RunFor(0.1);
    // Neither call may report completion: a caller that waits for the callback would otherwise
    // deal onto a pool that was not cleared.
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(pool->RevealedCards.size(), 7u);  // the views it touched stay as they were
    for (const auto& view : pool->RevealedCards) EXPECT_TRUE(view);

    // Clean empties the lists and the map even in this broken state, but the played view stays
    // listed and still has to be dealt with by the caller.
    pool->Clean();
    EXPECT_TRUE(pool->RevealedCards.empty());
    EXPECT_TRUE(pool->InstantiatedCards().empty());
    EXPECT_TRUE(pool->playedCards.empty());
    EXPECT_TRUE(pool->distributedCardObjects.empty());
    EXPECT_EQ(pool->playedCardVisual.size(), 1u);
}

TEST_F(CardPoolMP, MadeCardGoesStraightToTheTableAndJoinsTheSpares) {
    KVCardPoolMP* pool = pools[2];
    // Counted beforehand to show that the card gets a newly built view instead of using up a
    // spare.
    const int views = LiveViews();
    bool ran = false;
    const CardRef queen = KorvelMP::MakeCard(12, S::SPADE);
    pool->MakeAndPlayCard(queen, pool->target, [&] { ran = true; });
    // No time has passed, so the callback runs before MakeAndPlayCard returns.
    EXPECT_TRUE(ran);
    EXPECT_EQ(LiveViews(), views + 1);
    KVCardVisualMP* view = pool->playedCardVisual.at(0).get();
    EXPECT_EQ(view->cardValue, 12);
    EXPECT_EQ(view->transform()->localScale(), (engine::Vector3{0.7f, 0.7f, 1}));
    EXPECT_EQ(view->transform()->localPosition(), pool->target->localPosition());
    EXPECT_TRUE(view->gameObject()->activeSelf());
    // The view is on the table and among the spares at the same time. It may be listed there only
    // once, or two later deals could be given the same view.
    EXPECT_EQ(std::count(builder->AllCards.begin(), builder->AllCards.end(), pool->playedCardVisual[0]), 1);
}

}  // namespace
}  // namespace korvel::test

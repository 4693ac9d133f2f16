/*
 * Checks how a pool of card views lays out a hand, lets the player choose a card, brings played
 * cards to the table and returns the views to the builder. A dealt view goes from the builder's
 * free list to CardsInQueue, RevealedCards and playedCardVisual, and back through
 * TakeAwayPlayedCards or ResetPool, while InstantiatedCards maps cards to views. Dealing,
 * revealing and playing change the lists at the call, but motions need frames, so the tests run
 * time before they check where cards ended up. Choosing and playing are separate steps:
 * GetPlayedCardsFromPlayerInput reports the choice and PlayCards carries it out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "engine/audio/ClipBook.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Screen.h"
#include "tests/cardgame/view/TableFixture.h"

using namespace ZUNDRA_KIT;
using engine::GameObject;
using engine::Handle;
using engine::Vector3;

namespace {

// The row lies at this height and the top of the fan's arc touches it. The drag line and the
// winner's spot are reckoned from it too.
constexpr float kPivotY = -50;  // the pivot's local y in the pool

class HandLayout : public korvel::test::CardTable {
protected:
    void SetUp() override {
        // The base goes first because the pool draws its views from the builder that the table
        // sets up.
        CardTable::SetUp();
        pool = MakePool();
    }
    /// Index of the view among its siblings.
    static int Order(const Handle<CardVisual>& view) { return view->transform()->GetSiblingIndex(); }

    CardPool* pool = nullptr;
};

TEST_F(HandLayout, ARowSpacesCardsEvenlyAroundThePivotWithoutTilt) {
    DealAndLayOut(pool, Spades(8));
    ASSERT_EQ(pool->RevealedCards.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        // Eight cards with 100 between their centres span 700, so the first sits at -350 and the
        // last at 350.
        const Vector3 at = LocalOf(pool->RevealedCards[i]);
        EXPECT_NEAR(at.x, -350 + 100 * i, 1e-3) << i;
        EXPECT_NEAR(at.y, kPivotY, 1e-3) << i;
        EXPECT_NEAR(pool->RevealedCards[i]->transform()->localRotation(), 0, 1e-3) << i;
        EXPECT_NEAR(pool->RevealedCards[i]->transform()->localScale().x, 1, 1e-4) << i;
    }
}

TEST_F(HandLayout, AFanSpreadsOnItsArcAndTiltsTheOuterCards) {
    struct Case {
        int cards;
        float firstAngle;  // degrees on the arc of the first card
    };
    pool->poolStyle = PoolStyle::ROUNDED;
    const float radius = 2500;
    // Neighbours lie 1.5 degrees apart, so half the spread is 0.75 * (n - 1): 5.25 for eight
    // cards, 9 for thirteen and 0.75 for two. The first card stands at 90 plus that.
    for (const Case c : {Case{8, 95.25f}, Case{13, 99}, Case{2, 90.75f}}) {
        SCOPED_TRACE(c.cards);
        DealAndLayOut(pool, Spades(c.cards > 8 ? 8 : c.cards));
        // A suit has eight cards in the 32-card deck, so thirteen need two deals. The second joins
        // the hand already there, and all thirteen are laid out anew.
        if (c.cards > 8) {  // five more from the next suit
            CardList more;
            for (int v = 7; v < 12; ++v) more.push_back(Card(CardType::HEART, v));
            DealAndLayOut(pool, more);
        }
        ASSERT_EQ(pool->RevealedCards.size(), static_cast<std::size_t>(c.cards));
        const int n = c.cards;
        const float spread = c.firstAngle - 90;
        for (int i = 0; i < n; ++i) {
            // Theta falls from 90 + spread to 90 - spread, which puts card 0 at the left because
            // its cosine is negative. The division needs at least two cards; a single card has its
            // own check below.
            const float theta = (c.firstAngle - 2 * spread * i / (n - 1)) * std::numbers::pi_v<float> / 180;
            const Vector3 at = LocalOf(pool->RevealedCards[i]);
            EXPECT_NEAR(at.x, radius * std::cos(theta), 0.05) << i;
            // The arc's centre lies one radius below the pivot, so the arc's top, at 90 degrees,
            // falls on the pivot itself.
            EXPECT_NEAR(at.y, kPivotY + radius * std::sin(theta) - radius, 0.05) << i;
            // The tilt does not follow the arc angle. It runs from 10 to -10 whatever the count,
            // so two cards tilt by 10 and -10 though they are only 1.5 degrees apart on the arc.
            EXPECT_NEAR(pool->RevealedCards[i]->transform()->localRotation(), 10 - 20.0f * i / (n - 1), 1e-3) << i;
        }
        bool done = false;
        // Gives the views back, since the next case deals the same spades again from the builder's
        // one set.
        pool->ResetPool([&] { done = true; });
        RunFor(0.3);
        ASSERT_TRUE(done);
    }
}

TEST_F(HandLayout, TheWorkedFanOfEightAndASingleCardAtThePivot) {
    pool->poolStyle = PoolStyle::ROUNDED;
    DealAndLayOut(pool, Spades(8));
    // For the first card 2500 * cos(95.25°) = -228.75 and 2500 * sin(95.25°) - 2500 = -10.49. The
    // fourth, at 90.75 degrees, gives -32.72 and -0.21, and the right half mirrors the left.
    const float expected[8][2] = {{-228.75f, -10.49f}, {-163.51f, -5.35f}, {-98.15f, -1.93f}, {-32.72f, -0.21f},
                                  {32.72f, -0.21f},    {98.15f, -1.93f},   {163.51f, -5.35f}, {228.75f, -10.49f}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(LocalOf(pool->RevealedCards[i]).x, expected[i][0], 0.02) << i;
        EXPECT_NEAR(LocalOf(pool->RevealedCards[i]).y - kPivotY, expected[i][1], 0.02) << i;
    }
    pool->ResetPool({});
    RunFor(0.3);
    DealAndLayOut(pool, Spades(1));
    // One card has no gaps, and the n - 1 of the fan formula would be zero. It has to land on the
    // pivot without tilt.
    EXPECT_NEAR(LocalOf(pool->RevealedCards[0]).x, 0, 1e-3);
    EXPECT_NEAR(LocalOf(pool->RevealedCards[0]).y, kPivotY, 1e-3);
    EXPECT_NEAR(pool->RevealedCards[0]->transform()->localRotation(), 0, 1e-3);
}

TEST_F(HandLayout, DealtCardsComeFromTheDealingPointSmallFaceDownAndTurnedLikeTheDealer) {
    MakeDealer();
    const CardList cards = Spades(4);
    // The views leave the builder at the call, 32 - 4 = 28. No frame has run when the loop below
    // looks at them, so it sees the start of the deal motion; the scale then grows from 0.2 to 0.6
    // in the queue.
    pool->AddCardsInPool(cards, dealerParent, dealerPivot);
    ASSERT_EQ(pool->CardsInQueue.size(), 4u);
    EXPECT_EQ(pool->InstantiatedCards().size(), 4u);
    EXPECT_EQ(builder->AllCards.size(), 28u);
    for (const auto& view : pool->CardsInQueue) {
        const Vector3 at = view->transform()->position();
        EXPECT_NEAR(at.x, dealerPivot->position().x, 1e-3);
        EXPECT_NEAR(at.y, dealerPivot->position().y, 1e-3);
        EXPECT_NEAR(view->transform()->localRotation(), 90, 1e-3);
        EXPECT_FLOAT_EQ(view->transform()->localScale().x, 0.2f);
        EXPECT_TRUE(view->Flipped());
        EXPECT_EQ(view->transform()->parent(), pool->beforePlayParent.get());
        EXPECT_TRUE(view->m_MiddleImage->gameObject()->activeSelf());  // simple face
    }
    RunFor(0.4);
    EXPECT_NEAR(pool->CardsInQueue[0]->transform()->localScale().x, 0.6f, 1e-4);

    pool->RevealCardsFromQueue(2);
    EXPECT_EQ(pool->RevealedCards.size(), 2u);
    pool->RevealCardsFromQueue(99);  // more than queued reveals the rest
    EXPECT_TRUE(pool->CardsInQueue.empty());
    ASSERT_EQ(pool->RevealedCards.size(), 4u);
    RunFor(0.4);
    // Revealing only brings the cards to the pivot, one on top of another. Spreading them into a
    // row is left to UpdateRevealedCardPosition.
    for (const auto& view : pool->RevealedCards) {
        EXPECT_NEAR(LocalOf(view).x, 0, 1e-3);
        EXPECT_NEAR(LocalOf(view).y, kPivotY, 1e-3);
        EXPECT_NEAR(view->transform()->localRotation(), 0, 1e-3);
    }
    int moves = 0;
    pool->UpdateRevealedCardPosition(false, [&] { ++moves; });
    RunFor(0.3);
    // Code that wants to know when the whole row is in place has to count the calls, as the
    // callback does not wait for the last card.
    EXPECT_EQ(moves, 4);  // once per card
}

TEST_F(HandLayout, AddingACardTwiceKeepsTheFirstViewAndAMissingViewPlacesNothing) {
    MakeDealer();
    const CardRef card = Card(CardType::CLUB, 9);
    pool->AddCardInPool(card, dealerParent, dealerPivot, true);
    const Handle<CardVisual> first =
        pool->InstantiatedCards().Get(card) ? *pool->InstantiatedCards().Get(card) : nullptr;
    pool->AddCardInPool(card, dealerParent, dealerPivot, true);  // its one view is taken: nothing to place
    EXPECT_EQ(pool->CardsInQueue.size(), 1u);
    EXPECT_EQ(*pool->InstantiatedCards().Get(card), first);

    // Two views of one card: the second goes to the queue but not the map, and still returns on reset.
    builder->SetCardBack(builder->BuildCard(*card));
    pool->AddCardInPool(card, dealerParent, dealerPivot, true);
    EXPECT_EQ(pool->CardsInQueue.size(), 2u);
    EXPECT_EQ(pool->InstantiatedCards().size(), 1u);
    EXPECT_EQ(*pool->InstantiatedCards().Get(card), first);
    pool->ResetPool({});
    RunFor(0.3);
    // The first add leaves 31 views, the extra one makes 32, the third add takes it and leaves 31,
    // and the reset brings both back for 33. Going through the map alone would lose the second
    // view, since only the queue lists it.
    EXPECT_EQ(builder->AllCards.size(), 33u);
}

TEST_F(HandLayout, FlipsTurnTheHandExceptTheNamedIndices) {
    DealAndLayOut(pool, Spades(4));
    pool->FlipAllCards({1, 3});
    // Dealt cards lie face down, so the turned cards 0 and 2 read false while the excepted 1 and 3
    // still read true.
    const std::vector<bool> expected{false, true, false, true};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pool->RevealedCards[i]->Flipped(), expected[i]) << i;
    // Sets a side and does not toggle: cards 0 and 2 are already face up and stay so while 1 and 3
    // join them.
    pool->FlipAllCards();
    RunFor(0.3);
    for (const auto& view : pool->RevealedCards) {
        EXPECT_FALSE(view->Flipped());
        EXPECT_FLOAT_EQ(view->m_Front->localScale().x, 1.0f);
    }
    pool->UnFlipCard(2);
    pool->UnFlipCard(2);  // already face down: stays
    // Index 9 is past the end of a hand of four and has to be ignored.
    pool->UnFlipCard(9);
    EXPECT_TRUE(pool->RevealedCards[2]->Flipped());
    // Card 2 is excepted but already face down, so the whole hand ends on its back.
    pool->UnFlipAllCards({2});
    for (const auto& view : pool->RevealedCards) EXPECT_TRUE(view->Flipped());
}

TEST_F(HandLayout, SyncOrdersTheHandAndDrawingOrderAndReportsAMissingView) {
    const CardList dealt = Spades(4);
    DealAndLayOut(pool, dealt);
    const CardList sorted{dealt[3], dealt[1], dealt[0], dealt[2]};
    int mismatches = 0;
    pool->OnMatchNotFound.Add([&] { ++mismatches; });
    pool->SyncRevealedCards(sorted);
    RunFor(0.4);
    // List, sibling order and place must agree: the card dealt fourth moves to slot 0, the lowest
    // layer and x = -150. If only the list changed, the cards would overlap in the old order.
    for (int k = 0; k < 4; ++k) {
        const Handle<CardVisual> view = *pool->InstantiatedCards().Get(sorted[k]);
        EXPECT_EQ(pool->RevealedCards[k], view) << k;
        EXPECT_EQ(Order(view), k) << k;
        EXPECT_NEAR(LocalOf(view).x, -150 + 100 * k, 1e-3) << k;
    }
    EXPECT_EQ(mismatches, 0);

    // The ace of hearts was not dealt and has no view, so the event is raised once for it, while
    // the card that is found still takes its slot.
    pool->SyncRevealedCards({dealt[0], Card(CardType::HEART, 14)});
    EXPECT_EQ(mismatches, 1);
    EXPECT_EQ(pool->RevealedCards[0], *pool->InstantiatedCards().Get(dealt[0]));
}

TEST_F(HandLayout, ATapPlaysTheCardToTheTableOnceAndTheHandCloses) {
    const CardList dealt = Spades(4);
    DealAndLayOut(pool, dealt);
    pool->FlipAllCards();
    RunFor(0.3);
    CardList chosen;
    int answers = 0;
    pool->GetPlayedCardsFromPlayerInput([&](const CardList& cards) { chosen = cards, ++answers; }, true);
    const Handle<CardVisual> view = pool->RevealedCards[2];
    ASSERT_TRUE(Click(view->gameObject()));
    ASSERT_EQ(answers, 1);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], dealt[2]);
    // The first tap used up the request. A second answer could make the caller play two cards in
    // one turn.
    ASSERT_TRUE(Click(pool->RevealedCards[0]->gameObject()));  // disarmed
    EXPECT_EQ(answers, 1);

    bool finished = false;
    // The view changes lists and parent at the call, but the callback waits for the motion, which
    // ends between 0.2 and 0.3 s.
    pool->PlayCards(
        chosen, [&] { finished = true; }, false);
    EXPECT_EQ(pool->RevealedCards.size(), 3u);
    ASSERT_EQ(pool->playedCardVisual.size(), 1u);
    EXPECT_EQ(pool->playedCardVisual[0], view);
    EXPECT_EQ(view->transform()->parent(), pool->afterPlayParent.get());
    EXPECT_EQ(pool->cardType, CardType::SPADE);
    RunFor(0.2);
    EXPECT_FALSE(finished);
    RunFor(0.1);
    EXPECT_TRUE(finished);
    EXPECT_NEAR(view->transform()->position().x, 0, 1e-3);
    EXPECT_NEAR(view->transform()->position().y, -250, 1e-3);
    EXPECT_FALSE(view->Flipped());
    // The remaining three close the gap around the pivot, at -100, 0 and 100.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(LocalOf(pool->RevealedCards[i]).x, -100 + 100 * i, 1e-3);
}

TEST_F(HandLayout, ADragAboveTheLinePlaysAndAShortOneReturnsTheCardToItsPlaceAndOrder) {
    const CardList dealt = Spades(4);
    DealAndLayOut(pool, dealt);
    CardList chosen;
    auto arm = [&] { pool->GetPlayedCardsFromPlayerInput([&](const CardList& cards) { chosen = cards; }, true); };
    arm();
    const Handle<CardVisual> view = pool->RevealedCards[1];
    const Vector3 home = LocalOf(view);
    const int order = Order(view);
    // The row lies on the pivot's height, so 30 up stays under the line at 40 and the card goes
    // home, while the 150 below crosses it.
    ASSERT_TRUE(Drag(view->gameObject(), 0, 30));
    EXPECT_TRUE(chosen.empty());  // neither played by the drag nor clicked by its release
    RunFor(0.6);
    EXPECT_NEAR(LocalOf(view).x, home.x, 1e-3);
    EXPECT_NEAR(LocalOf(view).y, home.y, 1e-3);
    // A drag raises the card above its neighbours, so going home has to restore the sibling index
    // as well as the position.
    EXPECT_EQ(Order(view), order);

    // The pool is not armed again here: the short drag gave no answer, so the first request is
    // still open.
    ASSERT_TRUE(Drag(view->gameObject(), 10, 150));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], dealt[1]);
}

TEST_F(HandLayout, ADraggedCardFollowsThePointerAboveTheOthers) {
    DealAndLayOut(pool, Spades(3));
    pool->GetPlayedCardsFromPlayerInput([](const CardList&) {}, true);
    const Handle<CardVisual> view = pool->RevealedCards[0];
    const auto viewport = engine::Screen::viewport();
    const engine::Vector2 start = korvel::test::WindowCentre(view->gameObject());
    // Pointer events are given in screen points while views are placed in canvas units, so the
    // goal is worked out on the canvas and converted back before it is injected.
    const engine::Vector2 canvasStart = viewport.ScreenToCanvas(start);
    engine::Input::InjectPointer(engine::PointerAction::Down, start);
    Step();
    // The press is at the card's centre, so the centre should follow the pointer exactly. Moving
    // 25 up keeps it under the line at 40, and the release plays nothing.
    const engine::Vector2 to = canvasStart + engine::Vector2{60, 25};
    engine::Input::InjectPointer(engine::PointerAction::Move, viewport.CanvasToScreen(to));
    Step();
    EXPECT_NEAR(view->transform()->position().x, to.x, 1);
    EXPECT_NEAR(view->transform()->position().y, to.y, 1);
    EXPECT_EQ(Order(view), 2);  // drawn above the other two
    engine::Input::InjectPointer(engine::PointerAction::Up, viewport.CanvasToScreen(to));
    Step();
}

TEST_F(HandLayout, TheDragLineIsStrictlyFortyAboveThePivotAndADisabledCardNeverPlays) {
    DealAndLayOut(pool, Spades(2));
    CardVisual& view = *pool->RevealedCards[0];
    struct Case {
        float above;
        bool disabled;
        bool plays;
    };
    for (const Case c : {Case{40, false, false}, Case{40.01f, false, true}, Case{200, true, false}}) {
        SCOPED_TRACE(c.above);
        view.SetDisabled(c.disabled);
        view.transform()->SetLocalPosition({0, kPivotY + c.above, 0});
        // Starts from the wrong answer, so a callback that does not come fails the check too.
        bool answer = !c.plays;
        // Called directly instead of through a gesture, which lets the cases set 40 and 40.01
        // exactly. In the last case the disabled state outweighs a height of 200.
        pool->OnCardDragEnd(view, [&](bool play) { answer = play; });
        EXPECT_EQ(answer, c.plays);
    }

    // Armed, a disabled card takes neither a tap nor a drag.
    RunFor(0.5);
    // The loop moved the card, so the row is laid out again once any return motion has had time to
    // end. The view is still disabled from the last case, and the checks below rely on that.
    pool->UpdateRevealedCardPosition(false);
    RunFor(0.5);
    int answers = 0;
    pool->GetPlayedCardsFromPlayerInput([&](const CardList&) { ++answers; }, true);
    ASSERT_TRUE(Click(view.gameObject()));
    ASSERT_TRUE(Drag(view.gameObject(), 0, 200));
    EXPECT_EQ(answers, 0);
}

TEST_F(HandLayout, AFinishedTrickPulsesAndGoesToTheWinnerAndItsViewsBackToTheBuilder) {
    const CardList dealt = Spades(3);
    DealAndLayOut(pool, dealt);
    pool->PlayCards({dealt[0]}, {}, false);
    RunFor(0.3);
    const Handle<CardVisual> view = pool->playedCardVisual[0];

    pool->DisabledPlayedCard();
    EXPECT_TRUE(view->Disabled());
    const float scale = view->transform()->localScale().x;
    bool pulsed = false;
    // The pulse changes the scale and the move changes the position, so both can run on one view
    // without ending each other. At 0.3 s the card is over a tenth larger, and by 0.55 s it has
    // its old scale back.
    pool->PopPlayedCard([&] { pulsed = true; }, 0.4f, 0.1f);
    pool->MovePlayedCards({0, 0, 0}, 0.3f);
    RunFor(0.3);
    EXPECT_GT(view->transform()->localScale().x, scale * 1.1f);
    EXPECT_FALSE(pulsed);
    RunFor(0.25);
    EXPECT_TRUE(pulsed);
    EXPECT_NEAR(view->transform()->localScale().x, scale, 1e-3);
    EXPECT_NEAR(view->transform()->position().y, 0, 1e-3);

    const Vector3 winner = pool->getTargetPosition();
    EXPECT_NEAR(winner.x, 0, 1e-3);
    // The sum is -850, which is 200 below the pivot.
    EXPECT_NEAR(winner.y, -600 + kPivotY - 200, 1e-3);
    bool taken = false;
    pool->TakeAwayPlayedCards(winner, [&] { taken = true; });
    // The card has shrunk to nothing by 0.9 s, yet the callback comes only between then and 1.1 s.
    // Scale alone does not tell that the trick is cleared.
    RunFor(0.9);
    EXPECT_FALSE(taken);
    EXPECT_NEAR(view->transform()->localScale().x, 0, 1e-3);
    RunFor(0.2);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(pool->playedCards.empty());
    EXPECT_TRUE(pool->playedCardVisual.empty());
    EXPECT_FALSE(pool->InstantiatedCards().contains(dealt[0]));
    EXPECT_EQ(pool->InstantiatedCards().size(), 2u);
    // Three cards were dealt, leaving 29 views, and the one taken away makes 30. The two in the
    // hand stay mapped.
    EXPECT_EQ(builder->AllCards.size(), 30u);
    EXPECT_EQ(builder->AllCards.back(), view);
    EXPECT_FALSE(view->Disabled());
}

TEST_F(HandLayout, PlayingACardTheHandLacksMovesNothingButStillFinishes) {
    DealAndLayOut(pool, Spades(2));
    bool finished = false;
    // The callback has to come even though no card moves, and in the same 0.2 to 0.3 s as a real
    // play. A caller that waits for it before going on would otherwise hang.
    pool->PlayCards(
        {Card(CardType::HEART, 7)}, [&] { finished = true; }, false);
    EXPECT_TRUE(pool->playedCards.empty());
    EXPECT_EQ(pool->RevealedCards.size(), 2u);
    RunFor(0.2);
    EXPECT_FALSE(finished);
    RunFor(0.1);
    EXPECT_TRUE(finished);
}

TEST_F(HandLayout, CardsPlayedBeforeAResumeGoStraightToTheTable) {
    const CardList played{Card(CardType::DIAMOND, 10)};
    // Skips queue and hand and takes no callback. The list is filled at the call, and the card has
    // reached the table, face up, by 0.4 s.
    pool->SimulatePlayedCards(played);
    EXPECT_TRUE(pool->CardsInQueue.empty());
    EXPECT_TRUE(pool->RevealedCards.empty());
    ASSERT_EQ(pool->playedCardVisual.size(), 1u);
    const Handle<CardVisual> view = pool->playedCardVisual[0];
    EXPECT_EQ(view->transform()->parent(), pool->afterPlayParent.get());
    RunFor(0.4);
    EXPECT_NEAR(view->transform()->position().y, -250, 1e-3);
    EXPECT_NEAR(view->transform()->rotation(), 0, 1e-3);
    EXPECT_FALSE(view->Flipped());
    EXPECT_EQ(pool->cardType, CardType::DIAMOND);
}

TEST_F(HandLayout, ResetReturnsEveryViewAfterTheExitMotion) {
    const CardList dealt = Spades(5);
    DealAndLayOut(pool, {dealt[0], dealt[1], dealt[2]});
    MakeDealer();
    // After the play below, the hand, the queue and the table all hold views for the reset to
    // collect. Four of the five spades are in use, so 32 - 4 = 28 stay with the builder; playing a
    // card takes no further view.
    pool->AddCardInPool(dealt[3], dealerParent, dealerPivot, true);
    pool->PlayCards({dealt[0]}, {}, false);
    RunFor(0.3);
    EXPECT_EQ(builder->AllCards.size(), 28u);
    int done = 0;
    pool->ResetPool([&] { ++done; });
    RunFor(0.2);
    EXPECT_EQ(done, 0);
    // The hand is still listed while it slides down. The lists are emptied and the views returned
    // only when the motion ends.
    EXPECT_LT(LocalOf(pool->RevealedCards[0]).y, kPivotY - 100);
    RunFor(0.1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(builder->AllCards.size(), 32u);
    EXPECT_TRUE(pool->RevealedCards.empty());
    EXPECT_TRUE(pool->CardsInQueue.empty());
    EXPECT_TRUE(pool->InstantiatedCards().empty());
    EXPECT_TRUE(pool->playedCardVisual.empty());
    for (const auto& view : builder->AllCards) {
        EXPECT_EQ(view->transform()->parent(), builder->transform());
        EXPECT_FALSE(view->Flipped());
    }

    // The next deal takes the very same views again.
    const Handle<CardVisual> before = builder->AllCards.back();
    // Asks for the card of the last free view, so the handles can be compared: the pool has to get
    // that same object and not a newly built one.
    pool->AddCardInPool(Card(before->cardType, before->cardValue), dealerParent, dealerPivot, true);
    EXPECT_EQ(pool->CardsInQueue.at(0), before);
    EXPECT_EQ(builder->AllCards.size(), 31u);

    pool->ResetPool([&] { ++done; });
    RunFor(0.3);
    ASSERT_EQ(done, 2);
    pool->ResetPool([&] { ++done; });  // an empty pool still waits its quarter second
    RunFor(0.2);
    EXPECT_EQ(done, 2);
    RunFor(0.1);
    EXPECT_EQ(done, 3);
}

TEST_F(HandLayout, LayoutAndPlaySoundsPlayOnlyWithPlayerClipsAndTheSwitchOn) {
    DealAndLayOut(pool, Spades(2));
    pool->UpdateRevealedCardPosition(true);  // no player yet: silent, no failure
    auto* player = GameObject::Create("Audio")->AddComponent<Korvel::AudioManager>();
    auto* clips = GameObject::Create("Clips")->AddComponent<Korvel::CommonCardGameAudioClipDB>();
    clips->CARD_SORT = {engine::ClipBook::Get("CARD_SORT"), 1};
    clips->CARD_DEAL = {engine::ClipBook::Get("CARD_DEAL"), 1};
    Step();
    // The first argument decides whether a layout makes a sound, so the same call is made with
    // false and then with true.
    pool->UpdateRevealedCardPosition(false);
    EXPECT_FALSE(player->audioSources[0]->isPlaying());
    pool->UpdateRevealedCardPosition(true);
    EXPECT_TRUE(player->audioSources[0]->isPlaying());
    // Lets the sort sound run out. If it were still playing, the last check could not tell whether
    // PlayCards had started a sound.
    RunFor(3);
    Korvel::GlobalSettings::instance().ToggleMusic();
    pool->PlayCards({Card(CardType::SPADE, 7)}, {}, false);
    EXPECT_FALSE(player->audioSources[0]->isPlaying());
}

TEST_F(HandLayout, DestroyedViewsAndPoolsLeaveNullHandlesAndNoMotion) {
    const CardList dealt = Spades(3);
    DealAndLayOut(pool, dealt);
    Handle<CardVisual> gone = pool->RevealedCards[1];
    // Starts a motion first, so the view is destroyed in the middle of it. The calls after that
    // meet a null handle inside the hand and have to step over it.
    pool->UpdateRevealedCardPosition(false);
    engine::Object::DestroyImmediate(gone->gameObject());
    EXPECT_FALSE(gone);
    pool->UpdateRevealedCardPosition(false);
    pool->FlipAllCards();
    pool->SyncRevealedCards({dealt[2], dealt[0]});
    RunFor(0.5);
    // A row of three begins at -100, while a row of two would begin at -50.
    EXPECT_NEAR(LocalOf(pool->RevealedCards[0]).x, -100, 1e-3);  // the dead slot keeps its place in the row

    // A pool destroyed during a take-away stops there: no callback, and the builder still lives.
    pool->PlayCards({dealt[0]}, {}, false);
    RunFor(0.3);
    bool taken = false;
    pool->TakeAwayPlayedCards({0, 0, 0}, [&] { taken = true; });
    Handle<CardPool> handle(pool);
    engine::Object::DestroyImmediate(pool->gameObject());
    EXPECT_FALSE(handle);
    // A take-away lasts about a second, so 1.5 s goes past the moment at which the callback would
    // have come.
    RunFor(1.5);
    EXPECT_FALSE(taken);
    EXPECT_TRUE(CardBuilder::instance);
}

TEST_F(HandLayout, AnInactivePoolResetsAtOnce) {
    DealAndLayOut(pool, Spades(3));
    pool->gameObject()->SetActive(false);
    bool done = false;
    // No time is run before the checks: with the pool inactive, the reset has to skip the exit
    // motion, return the three views and call back before it returns.
    pool->ResetPool([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(pool->InstantiatedCards().empty());
    EXPECT_EQ(builder->AllCards.size(), 32u);
}

}  // namespace

/*
 * Drives the ring around a seat's avatar through simulated time and checks its timer, bid bubble,
 * glow, dealer mark and top scorer bubble. The timer is a fill amount that falls from 1 to 0 and
 * then runs the action it was given. Expected fills follow from the time run so far, with a small
 * tolerance for the frame length. The ring comes from a real seat widget, which has a frame to
 * start up before each test.
 */
#include <gtest/gtest.h>

#include "app/table/AvatarLoader.h"
#include "app/table/AvatarUI.h"
#include "tests/app/table/seats/SeatFixture.h"

using namespace Korvel;

namespace {

class Ring : public korvel::test::SeatFixture {
protected:
    void SetUp() override {
        SeatFixture::SetUp();
        // The looks are set before the widget is built, so that it starts on plain pictures
        // without frames.
        SetLooks({500, 501, 502, 503}, {-1, -1, -1, -1});
        ring = SeatWidget(1)->GetLoader();
        Step();
    }
    float Fill() const { return ring->loader->fillAmount(); }

    AvatarLoader* ring = nullptr;
    int done = 0;
};

TEST_F(Ring, TimerEmptiesOverFifteenSecondsThenRunsItsActionAndStops) {
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->anim->enabled());  // off until a glow or mark needs it
    ring->StartLoad([this] { ++done; });
    EXPECT_FLOAT_EQ(Fill(), 1);
    // Half of the fifteen seconds leaves half of the ring: 1 - 7.5 / 15 = 0.5.
    RunFor(7.5);
    EXPECT_NEAR(Fill(), 0.5f, 0.02f);
    // The total is now 15.1 seconds, just past the end, so the action has run once and the tween
    // is gone.
    RunFor(7.6);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(Fill(), 0);
    EXPECT_FALSE(ring->myTween.IsActive());
}

TEST_F(Ring, StopLoadEndsTheTimerWithoutItsAction) {
    ring->StartLoad([this] { ++done; });
    RunFor(3);
    ring->StopLoad();
    EXPECT_FLOAT_EQ(Fill(), 0);
    // Runs past the moment the stopped timer would have ended, which shows that its action was
    // dropped and not just delayed.
    RunFor(15);
    EXPECT_EQ(done, 0);
    EXPECT_FLOAT_EQ(Fill(), 0);
}

TEST_F(Ring, StartLoadingRestartsARunningTimerFromFull) {
    int first = 0;
    ring->StartLoading(10, [&] { ++first; });
    RunFor(6);
    ring->StartLoading(10, [this] { ++done; });
    EXPECT_FLOAT_EQ(Fill(), 1);
    RunFor(6);  // the first run would have ended here
    EXPECT_EQ(first, 0);
    // Six of the second run's ten seconds are gone, so 1 - 6 / 10 = 0.4 is left.
    EXPECT_NEAR(Fill(), 0.4f, 0.02f);
    RunFor(4.2);
    EXPECT_EQ(done, 1);
}

TEST_F(Ring, StartLoadLeavesAnEarlierRunGoing) {
    int first = 0;
    ring->StartLoad([&] { ++first; });
    RunFor(5);
    ring->StartLoad([this] { ++done; });
    // At 5 + 10.2 = 15.2 seconds the first run has passed its end, while a second run of its own
    // would still have almost five seconds to go.
    RunFor(10.2);
    EXPECT_EQ(first, 1);  // the first run ends on time and stops the ring
    EXPECT_FLOAT_EQ(Fill(), 0);
}

TEST_F(Ring, BidBubblePopsWithTheBidAndHides) {
    ring->SetIndicator(true, "21");
    EXPECT_TRUE(ring->BidHolder->activeSelf());
    EXPECT_TRUE(ring->Border2->gameObject()->activeSelf());
    EXPECT_EQ(ring->BidTxt->text(), "21");
    // The bubble has grown to twice its size by 0.3 seconds, still has it at 0.5 and is back to
    // normal at 1.0.
    RunFor(0.3);
    EXPECT_NEAR(ring->BidHolder->transform()->localScale().x, 2, 0.05);
    RunFor(0.2);
    EXPECT_NEAR(ring->BidHolder->transform()->localScale().x, 2, 0.05);  // held
    RunFor(0.5);
    EXPECT_FLOAT_EQ(ring->BidHolder->transform()->localScale().x, 1);

    ring->SetIndicator(true, "24");  // a new pop starts over
    RunFor(0.1);
    ring->SetIndicator(false, "");
    EXPECT_FALSE(ring->BidHolder->activeSelf());
    EXPECT_FALSE(ring->Border2->gameObject()->activeSelf());
    // Hiding the bubble leaves its text alone: the empty string passed with false does not replace
    // "24".
    EXPECT_EQ(ring->BidTxt->text(), "24");
}

TEST_F(Ring, GlowAndDealerMarkSwitchTheRingsAnimation) {
    ring->ShowGlow(true);
    EXPECT_TRUE(ring->Glow->activeSelf());
    EXPECT_TRUE(ring->anim->enabled());
    EXPECT_EQ(ring->anim->currentState(), AvatarLoader::kGlowState);
    ring->ShowGlow(false);
    EXPECT_FALSE(ring->Glow->activeSelf());
    EXPECT_FALSE(ring->anim->enabled());

    ring->ShowDealer(true);
    // The dealer state is read after a frame, whereas the glow state above can be read at once.
    Step();
    EXPECT_TRUE(ring->Dealer->activeSelf());
    EXPECT_EQ(ring->anim->currentState(), AvatarLoader::kDealerTrigger);
    RunFor(0.6);
    EXPECT_FLOAT_EQ(ring->Dealer->transform()->localScale().x, 1);
    ring->ShowDealer(false);
    EXPECT_FALSE(ring->Dealer->activeSelf());
}

TEST_F(Ring, TopScorerBubbleSitsOnTheSideAsked) {
    // Taken before the first call. The sign of x tells the side, so both checks compare against
    // its absolute value.
    const float x = ring->BidHolder->transform()->anchoredPosition().x;
    ring->ShowTopScorerIndication(true, true);
    EXPECT_FLOAT_EQ(ring->BidHolder->transform()->anchoredPosition().x, -std::abs(x));
    ring->ShowTopScorerIndication(true, false);
    EXPECT_FLOAT_EQ(ring->BidHolder->transform()->anchoredPosition().x, std::abs(x));
    EXPECT_TRUE(ring->BidHolder->activeSelf());
}

}  // namespace

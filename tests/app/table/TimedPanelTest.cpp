/*
 * Tests the panel that gives a player limited time to double, bid or pass. A ring runs down while
 * the buttons are armed; when it empties the pass callback fires, and a tap on either button ends
 * the turn first. The main rule is that one turn produces exactly one outcome, even during the
 * slide-out or after time spent away. Counters record which callbacks ran.
 */
#include <gtest/gtest.h>

#include "app/table/KorvelNewCommonPanel.h"
#include "engine/core/GameObject.h"
#include "tests/support/UiTestHelpers.h"

using Korvel::KorvelNewCommonPanel;

namespace {

class TimedPanel : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = korvel::test::MakeCanvas("Table");
        panel = KorvelNewCommonPanel::Build(canvas->transform());
        Step();
    }
    // The half second spent sliding in already counts against the ring, so tests start with 9.5 of
    // the 10 seconds left.
    void ArmChallenge() {
        panel->SetDoubleButton([this] { ++actions; });
        panel->SetPassButton([this] { ++passes; });
        RunFor(0.5);  // slid in
    }
    float Fill() const { return panel->timerImage->fillAmount(); }

    engine::GameObject* canvas = nullptr;
    KorvelNewCommonPanel* panel = nullptr;
    int actions = 0;
    int passes = 0;
};

TEST_F(TimedPanel, UntouchedChallengePassesAfterTenSecondsAndHides) {
    ArmChallenge();
    EXPECT_EQ(panel->CommonButton->label()->text(), "Double");
    RunFor(8);
    EXPECT_TRUE(panel->PassButton->interactable());
    // At 9.8 s the Pass button is already disabled although the pass has not fired, so a late tap
    // cannot add a second pass to the automatic one at about 10 s.
    RunFor(1.3);  // the ring is all but empty
    EXPECT_LT(Fill(), 0.01f);
    EXPECT_FALSE(panel->PassButton->interactable());
    EXPECT_EQ(passes, 0);
    RunFor(0.3);
    EXPECT_EQ(passes, 1);
    RunFor(1);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(actions, 0);
}

TEST_F(TimedPanel, OnceTheTimeRanOutTheActionCannotFireWhileThePanelSlidesOut) {
    ArmChallenge();
    ASSERT_TRUE(RunUntil([&] { return passes == 1; }, 11));  // the ring ran out; the panel is on its way out
    ASSERT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(panel->CommonButton->interactable());
    // The click's result is not asserted, because the button is disabled by then; what matters is
    // that actions stays 0.
    Click(panel->CommonButton->gameObject());
    RunFor(1);
    EXPECT_EQ(actions, 0) << "a pass and the action may not both fire";

    panel->SetDoubleButton([this] { ++actions; });  // the same after time spent away
    panel->SetPassButton([this] { ++passes; });
    RunFor(0.5);
    // Being away longer than the time left fires the pass inside the call itself, without a frame
    // running.
    panel->UpdateTween(30);
    ASSERT_EQ(passes, 2);
    Click(panel->CommonButton->gameObject());
    RunFor(1);
    EXPECT_EQ(actions, 0);
}

TEST_F(TimedPanel, TappingTheActionStopsTheRingForGood) {
    ArmChallenge();
    RunFor(2);
    ASSERT_TRUE(Click(panel->CommonButton->gameObject()));
    EXPECT_EQ(actions, 1);
    const float fill = Fill();
    // Twelve seconds exceeds the whole ring, so a ring that was merely paused and resumed would
    // show up as a pass or a changed fill.
    RunFor(12);
    EXPECT_EQ(passes, 0);
    EXPECT_FLOAT_EQ(Fill(), fill);
    EXPECT_FALSE(panel->CommonButton->interactable());
    EXPECT_FALSE(panel->PassButton->interactable());
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(TimedPanel, PassTapRunsThePassOnce) {
    ArmChallenge();
    ASSERT_TRUE(Click(panel->PassButton->gameObject()));
    RunFor(12);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(actions, 0);
}

TEST_F(TimedPanel, BidStepsStayWithinTheirBoundsWithoutRestartingTheRing) {
    std::vector<int> confirmed;
    int extras = 0;
    panel->SetBidButton(
        16, [&](int bid) { confirmed.push_back(bid); }, [&] { ++extras; }, true);
    panel->SetPassButton([this] { ++passes; });
    RunFor(0.5);
    EXPECT_EQ(panel->ExtraInfo->text(), "Bid  16");
    EXPECT_FALSE(panel->BidMinusButton->interactable());
    EXPECT_TRUE(panel->BidPlusButton->interactable());
    RunFor(4.5);  // a quarter of the 20-second ring
    const float before = Fill();
    // Twelve steps from 16 reach the upper bound of 28, where Plus is disabled. At the opening bid
    // of 16 it was Minus that was disabled.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(Click(panel->BidPlusButton->gameObject()));
    EXPECT_EQ(panel->ExtraInfo->text(), "Bid  28");
    EXPECT_FALSE(panel->BidPlusButton->interactable());
    EXPECT_TRUE(panel->BidMinusButton->interactable());
    // Stepping changes the shown bid only; the lower bound stays at the opening value.
    EXPECT_EQ(panel->MinCall, 16);
    EXPECT_LT(Fill(), before);  // still running down, not refilled
    ASSERT_TRUE(Click(panel->BidMinusButton->gameObject()));
    ASSERT_TRUE(Click(panel->CommonButton->gameObject()));
    // One step back from 28 confirms 27, and the extra callback runs once with the confirmation,
    // not once per step.
    EXPECT_EQ(confirmed, std::vector<int>{27});
    EXPECT_EQ(extras, 1);
    RunFor(20);
    EXPECT_EQ(passes, 0);
}

TEST_F(TimedPanel, ResynchronisingTheRing) {
    ArmChallenge();  // 0.5 s of the 10 gone
    // With no time away the ring keeps its place: 0.5 of 10 seconds gone leaves 0.95. The pass
    // then still falls between 9.8 and 10.2 s.
    panel->UpdateTween(0);
    EXPECT_NEAR(Fill(), 0.95f, 0.01f);
    RunFor(9.3);
    EXPECT_EQ(passes, 0);
    RunFor(0.4);
    EXPECT_EQ(passes, 1);

    ArmChallenge();
    panel->UpdateTween(30);  // longer away than remained
    EXPECT_EQ(passes, 2);
    EXPECT_FLOAT_EQ(Fill(), 0);
    EXPECT_FALSE(panel->PassButton->interactable());
    // Long enough for the cancelled ring to have run out by itself, which would raise passes to 3.
    RunFor(12);
    EXPECT_EQ(passes, 2);  // the old ring does not pass again
}

}  // namespace

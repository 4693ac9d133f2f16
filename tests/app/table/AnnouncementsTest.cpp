/*
 * Drives three table announcements on a simulated clock: a marriage text panel, the per-seat
 * marriage icons and the seventh-card notice. The fixture builds a canvas and the panel, then
 * steps once before a test touches them. Tests advance time with RunFor and check visibility
 * through activeSelf, while callbacks bump counters that show how often an announcement handed
 * control on.
 */
#include <gtest/gtest.h>

#include "app/table/KorvelMarriageIcons.h"
#include "app/table/KorvelMarriagePanel.h"
#include "app/table/SeventhAnnouncement.h"
#include "engine/core/GameObject.h"
#include "tests/support/UiTestHelpers.h"

using namespace Korvel;

namespace {

class Announcements : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = korvel::test::MakeCanvas("Table");
        panel = KorvelMarriagePanel::Build(canvas->transform());
        Step();
    }
    // Visibility is read from the object that holds the panel's animation, and the same object
    // receives the taps.
    engine::GameObject* Shown() const { return panel->anim->gameObject(); }

    engine::GameObject* canvas = nullptr;
    KorvelMarriagePanel* panel = nullptr;
    int ended = 0;
};

TEST_F(Announcements, PairPanelClosesByItselfOneSecondAfterPlayingIn) {
    EXPECT_EQ(KorvelMarriagePanel::instance.get(), panel);
    panel->SetPanel(
        "Your Team has Marriage", "Bid Reduced to 18", [this] { ++ended; }, false);
    EXPECT_EQ(panel->text2->text(), "Bid Reduced to 18");
    // Playing in takes 0.35 s and the panel then holds for one second, so at 1.25 s it must still
    // show; the next 0.6 s reaches 1.85 s, past the hold and the closing.
    RunFor(0.35 + 0.9);
    EXPECT_TRUE(Shown()->activeSelf());
    RunFor(0.6);
    EXPECT_FALSE(Shown()->activeSelf());
    EXPECT_EQ(ended, 1);
}

TEST_F(Announcements, PairPanelWaitingForATapIgnoresAnEarlyOne) {
    panel->SetPanel(
        "Opponent Team has Marriage", "Bid Increased to 24", [this] { ++ended; }, true);
    Step();
    // The click is delivered but must not be remembered: five seconds later the panel is still
    // open, and only the second tap ends it.
    ASSERT_TRUE(Click(Shown()));  // still playing in
    RunFor(5);
    EXPECT_TRUE(Shown()->activeSelf());
    ASSERT_TRUE(Click(Shown()));
    RunFor(1);
    EXPECT_FALSE(Shown()->activeSelf());
    EXPECT_EQ(ended, 1);
}

TEST_F(Announcements, OneMarriageIconAtATime) {
    auto* icons = KorvelMarriageIcons::Build(canvas->transform());
    icons->ActivateMarriageOf(PlayerIdentity::RIGHT);
    icons->ActivateMarriageOf(PlayerIdentity::TOP);
    EXPECT_FALSE(icons->RightPlayerMarriageIcon->activeSelf());
    EXPECT_TRUE(icons->TopPlayerMarriageIcon->activeSelf());
    // 7 matches no seat, so the call has to clear the icon that was showing and light none.
    icons->ActivateMarriageOf(static_cast<PlayerIdentity>(7));
    for (auto* icon : {icons->ClientMarriageIcon.get(), icons->RightPlayerMarriageIcon.get(),
                       icons->TopPlayerMarriageIcon.get(), icons->LeftPlayerMarriageIcon.get()})
        EXPECT_FALSE(icon->activeSelf());
}

TEST_F(Announcements, SeventhCardCallsTheLatestStepOnceAndTurnsItsGlow) {
    auto* seventh = SeventhAnnouncement::Build(canvas->transform());
    Step();
    EXPECT_FALSE(seventh->gameObject()->activeSelf());
    EXPECT_EQ(SeventhAnnouncement::instance.get(), seventh);
    int first = 0, second = 0;
    seventh->Activate();
    seventh->AssignEvent([&] { ++first; });
    // Assigning again replaces the earlier callback instead of queueing behind it, which is why
    // first stays 0 at the end.
    seventh->AssignEvent([&] { ++second; });
    RunFor(1);
    EXPECT_LT(seventh->glow->localRotation(), -10);
    EXPECT_TRUE(seventh->glowTween.IsActive());
    RunFor(2);
    EXPECT_FALSE(seventh->gameObject()->activeSelf());
    EXPECT_FALSE(seventh->glowTween.IsActive());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Firing the animation's end event by hand after the announcement finished must not run the
    // step a second time.
    seventh->Anim_Event();
    EXPECT_EQ(second, 1);
}

}  // namespace

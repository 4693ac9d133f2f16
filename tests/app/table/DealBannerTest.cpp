/*
 * Checks the banner that announces dismissals, single hands, doubles and redoubles, and the
 * shields it leaves at the seats. An action string passed to SetPanel picks the layout, names set
 * beforehand fill its challenge line, and the end callback runs once per banner, whether by tap,
 * by time or because another banner replaces it. The banner and its shield object keep state
 * between calls, so several tests show banners back to back to see what is carried over and what
 * is reset.
 */
#include <gtest/gtest.h>

#include "app/table/DoubleRedoubleShield.h"
#include "app/table/KorvelDRSS.h"
#include "engine/core/GameObject.h"
#include "tests/support/UiTestHelpers.h"

using Korvel::DoubleRedoubleShield;
using Korvel::KorvelDRSS;

namespace {

class DealBanner : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = korvel::test::MakeCanvas("Table");
        banner = KorvelDRSS::Build(canvas->transform(), canvas->transform());
        Step();
    }
    // Banners shown through here share the ended counter, so a test that needs to tell one
    // banner's end from the others calls SetPanel directly with its own callback.
    void Show(const std::string& action, bool interactive, const std::string& t1 = "", const std::string& t2 = "") {
        banner->SetPanel(
            t1, t2, action, [this] { ++ended; }, interactive);
    }
    bool Shown() const { return banner->gameObject()->activeSelf(); }

    engine::GameObject* canvas = nullptr;
    KorvelDRSS* banner = nullptr;
    int ended = 0;
};

TEST_F(DealBanner, InteractiveDismissalEndsOnlyOnATap) {
    Show("GDISMISS", true, "DEAL DISMISSED", "Bid below 16");
    EXPECT_EQ(banner->text1->text(), "DEAL DISMISSED");
    EXPECT_EQ(banner->text2->text(), "Bid below 16");
    EXPECT_EQ(banner->image->sprite, banner->sprites[4]);
    EXPECT_FALSE(banner->glow->activeSelf());
    EXPECT_TRUE(banner->OldUI->activeSelf());
    // Ten seconds is far longer than the 1.5 s in which a non-interactive banner finishes, so a
    // still-visible banner proves that no timer is closing it.
    RunFor(10);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(ended, 0);
    ASSERT_TRUE(Click(banner->gameObject()));
    RunFor(1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ended, 1);
}

TEST_F(DealBanner, ContinueButtonEndsAnInteractiveBanner) {
    Show("GOVER", true);
    RunFor(1);
    ASSERT_TRUE(Click(banner->ContinueBtn->gameObject()));
    RunFor(1);
    EXPECT_EQ(ended, 1);
}

TEST_F(DealBanner, WithoutInteractionItPlaysThroughAndRestoresTheOldLayout) {
    // The name has to be stored before the banner is shown, because the single-hand line is
    // composed from it at that moment.
    banner->SetChallengerName("Ravi");
    Show("SINGLE", false);
    EXPECT_EQ(banner->SignelHandChallenger->text(), "Challenged by Ravi");
    EXPECT_FALSE(banner->OldUI->activeSelf());
    EXPECT_FALSE(banner->ContinueBtn->gameObject()->activeSelf());
    RunFor(1.5);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(banner->OldUI->activeSelf());
    EXPECT_FALSE(banner->NewSignleHand->activeSelf());
    // A banner that runs to its end clears the stored name, so it cannot leak into the next
    // round's line.
    EXPECT_EQ(banner->playerName, "");

    Show("SINGLE", false);  // the name was cleared at the end
    EXPECT_EQ(banner->SignelHandChallenger->text(), "Challenged by ");
}

TEST_F(DealBanner, DoubleAndRedoubleLayoutsAndTheirShields) {
    auto* shields = banner->shield.get();
    ASSERT_NE(shields, nullptr);
    // The second argument is the seat and the last one tells the doubler (true) from the redoubler
    // (false); the seats are used again when the redouble places its shields.
    banner->ChallengerPlayerName("Mira", 1, true);
    Show("DOUBLE", false);
    EXPECT_EQ(banner->DoubleTitle->text(), "DOUBLE ROUND");
    EXPECT_EQ(banner->DoubleSubTitle->text(), "Mira Challenged With Double (x2)");
    EXPECT_EQ(banner->x2Txt->text(), "x2");
    EXPECT_EQ(banner->x4Txt->text(), "");
    RunFor(1.5);
    // A plain double leaves no shields behind; they appear only once the redouble has run.
    EXPECT_TRUE(shields->shields.empty());

    banner->ChallengerPlayerName("You", 0, false);
    Show("REDOUBLE", false);
    EXPECT_EQ(banner->DoubleTitle->text(), "RE-DOUBLE ROUND");
    // The trailing space in the name matters, since the name is joined directly to the front of
    // the line already on screen.
    banner->ChallengerPlayerName("Mira ", 0, false);  // while showing: put in front of the line
    EXPECT_EQ(banner->DoubleSubTitle->text(), "Mira You Challenged With Re-Double (x4)");
    RunFor(2.5);
    // x4 shields fly to the doubler (seat 1) and the redoubler (seat 0).
    ASSERT_EQ(shields->shields.size(), 2u);
    // Shields are stored doubler first, so i = 0 is checked against seat 1 and i = 1 against seat
    // 0. Seat 0 is the local player and has its own scale; the other seat uses the opponent scale.
    for (int i = 0; i < 2; ++i) {
        const int seat = i == 0 ? 1 : 0;
        const auto target = shields->positions[static_cast<std::size_t>(seat)]->localPosition();
        const auto* placed = shields->shields[static_cast<std::size_t>(i)]->transform();
        EXPECT_NEAR(placed->localPosition().x, target.x, 0.5f);
        EXPECT_NEAR(placed->localPosition().y, target.y, 0.5f);
        const auto scale = seat == 0 ? shields->playerShildScale : shields->opponentShildScale;
        EXPECT_FLOAT_EQ(placed->localScale().x, scale.x);
    }

    shields->ClearOldShields();
    // One frame passes before the list is checked, after the clearing call.
    Step();
    EXPECT_TRUE(shields->shields.empty());
}

TEST_F(DealBanner, ABannerOverAnOpenRedoubleEndsItWithItsShieldsAndShowsItsOwnLines) {
    auto* shields = banner->shield.get();
    banner->ChallengerPlayerName("Mira", 3, true);
    banner->ChallengerPlayerName("You", 0, false);
    int first = 0;
    banner->SetPanel(
        "", "", "REDOUBLE", [&] { ++first; }, false);
    banner->SetChallengerName("Ravi");  // written for the next banner while the first still shows
    Show("SET", false, "FULL SET ROUND", "Round is worth 6 points");
    // Replacing an open banner ends it on the spot: its callback has run before any time passes.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(shields->shields.size(), 2u) << "the superseded redouble still places its shields";
    EXPECT_TRUE(banner->OldUI->activeSelf());
    EXPECT_FALSE(banner->NewDoubleReDouble->activeSelf());
    EXPECT_EQ(banner->text1->text(), "FULL SET ROUND");
    // The early end of the redouble must not wipe a name already written for a later banner,
    // unlike the normal end, which clears it.
    EXPECT_EQ(banner->playerName, "Ravi");

    Show("SINGLE", false);  // over the set banner: the single-hand layout with the kept name
    EXPECT_TRUE(banner->NewSignleHand->activeSelf());
    EXPECT_EQ(banner->SignelHandChallenger->text(), "Challenged by Ravi");
    Show("GOVER", false, "Single Hand Lost !");
    EXPECT_FALSE(banner->NewSignleHand->activeSelf());
    EXPECT_TRUE(banner->OldUI->activeSelf());
    RunFor(2);
    // Three banners went through Show: SET and SINGLE were each ended by their successor and GOVER
    // by time, giving 3. The redouble counted in first instead.
    EXPECT_EQ(ended, 3);
    // The later banners neither remove the redouble's two shields nor add more.
    EXPECT_EQ(shields->shields.size(), 2u);
}

TEST_F(DealBanner, ShieldIndicesOutsideTheSeatsPlaceNothing) {
    auto* shields = banner->shield.get();
    // The values cover one below the first seat, one just past seat 3 and one far outside; each
    // must be ignored without adding a shield.
    for (int index : {-1, 4, 9}) shields->SetShieldAtProfile(index, true);
    EXPECT_TRUE(shields->shields.empty());
}

// An unrecognised action string must not stall the game: the old layout stays up and the end
// callback still arrives on time.
TEST_F(DealBanner, UnknownActionKeepsTheLayoutAndStillRuns) {
    Show("WHATEVER", false, "a", "b");
    EXPECT_TRUE(banner->OldUI->activeSelf());
    RunFor(1.5);
    EXPECT_EQ(ended, 1);
}

}  // namespace

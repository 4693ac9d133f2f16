/*
 * Checks the team score marker: where the cover slides for a given score, which colour is shown,
 * the pulse after a change and the state label. Each test builds a view on the fixture's canvas,
 * sets points and runs the clock until the movement has settled.
 */
#include <gtest/gtest.h>

#include "app/table/KorvelTeamScoreView.h"
#include "engine/core/GameObject.h"
#include "tests/support/UiTestHelpers.h"

using Korvel::KorvelTeamScoreView;

namespace {

class ScoreMarker : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = korvel::test::MakeCanvas("Table");
    }
    engine::GameObject* canvas = nullptr;
};

TEST_F(ScoreMarker, CoverSitsAtTheRowOfTheAbsoluteScore) {
    struct Case {
        int points;
        bool topDown;
        float x, y, rotation;
        bool red;
    };
    // The row depends on the absolute score and the colour on its sign: -3 and 3 both give x =
    // -35, black and red. Zero counts as black. Without topDown, x and rotation change sign while
    // y stays, so 1 gives (15, -8) at -45 instead of (-15, -8) at 45.
    const Case cases[] = {
        {0, true, 0, 0, 0, false},    {-3, true, -35, 0, 0, false},  {3, true, -35, 0, 0, true},
        {1, true, -15, -8, 45, true}, {1, false, 15, -8, -45, true}, {7, true, -70, 0, 0, true},
        {9, false, 70, 0, 0, true},   {-8, true, -70, 0, 0, false},  {4, false, 0, -50, -90, true},
    };
    auto* view = KorvelTeamScoreView::Build(canvas->transform(), true, "Marker");
    Step();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        // The direction must be set before the points, since the target position is worked out
        // from it. One view serves all cases, so each move starts from the previous case's place.
        view->isTopDown = c.topDown;
        view->SetTeamPointInUI(c.points, true, false, false);
        RunFor(0.3);
        const auto cover = view->TeamScoreCover->localPosition();
        EXPECT_NEAR(cover.x, c.x, 0.01f);
        EXPECT_NEAR(cover.y, c.y, 0.01f);
        EXPECT_NEAR(view->TeamScoreCover->localRotation(), c.rotation, 0.01f);
        EXPECT_EQ(view->TeamRedPoint->activeSelf(), c.red);
        EXPECT_EQ(view->TeamBlackPoint->activeSelf(), !c.red);
    }
}

TEST_F(ScoreMarker, AChangePulsesTheMarkerAndTheStateLabelToggles) {
    auto* view = KorvelTeamScoreView::Build(canvas->transform(), false, "Marker");
    Step();
    view->SetTeamPointInUIMP(2, true, true, true);
    // The pulse is at its peak of double size here; by 1.6 s in total it has returned to 1.
    RunFor(0.3);
    EXPECT_NEAR(view->TeamScoreHolder->localScale().x, 2, 0.01f);
    RunFor(1.3);
    EXPECT_NEAR(view->TeamScoreHolder->localScale().x, 1, 0.01f);

    view->SetState("Bidding", true);
    EXPECT_EQ(view->State->text(), "Bidding");
    // The label's parent is what gets switched, so its surroundings disappear along with the text.
    EXPECT_TRUE(view->State->transform()->parent()->gameObject()->activeSelf());
    view->SetState("", false);
    EXPECT_FALSE(view->State->transform()->parent()->gameObject()->activeSelf());
}

}  // namespace

/*
 * Runs a SeventhCardPanel through whole showings on a test canvas. The fixture builds a panel and
 * lets it settle for one step; a test then calls SetCard with a continuation that counts into
 * ended, and moves the clock by hand through the opening and closing times. What is read back is
 * the panel's public state: the caption, the card placed under CardHolder, and the active flag of
 * the animated object. The static instance is shared between panels, so a separate test follows it
 * through a second Build and a destroy.
 */
#include <gtest/gtest.h>

#include "cardgame/kit/CardVisual.h"
#include "offline/table/SeventhCardInfoEvents.h"
#include "offline/table/SeventhCardPanel.h"
#include "tests/offline/table/panels/PanelFixture.h"

namespace {

using Korvel::SeventhCardPanel;
using ZUNDRA_KIT::CardType;

class SeventhCard : public korvel::test::PanelTable {
protected:
    void SetUp() override {
        PanelTable::SetUp();
        panel = SeventhCardPanel::Build(canvas->transform());
        Step();
    }
    engine::GameObject* Shown() const { return panel->anim->gameObject(); }
    // The time from SetCard until the continuation is due.
    static constexpr double kShowing = SeventhCardPanel::kOpenSeconds + SeventhCardPanel::kCloseSeconds;

    SeventhCardPanel* panel = nullptr;
    int ended = 0;
};

TEST_F(SeventhCard, ShowsTheSuitsTrumpCardThenClosesAndRunsTheContinuationOnce) {
    struct Case {
        CardType suit;
        int value;
        const char* info;
    };
    const Case cases[] = {
        {CardType::HEART, 14, "HEART TRUMP"}, {CardType::CLUB, 7, "CLUB TRUMP"}, {CardType::SPADE, 11, "SPADE TRUMP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info);
        ended = 0;
        // The same panel serves the three cases in turn, so SetCard has to replace the card left
        // by the previous showing.
        panel->SetCard(c.value, c.suit, [this] { ++ended; });
        Step();
        EXPECT_TRUE(Shown()->activeSelf());
        EXPECT_EQ(panel->Info->text(), c.info);
        ASSERT_TRUE(panel->Trumpcard);
        auto* view = panel->Trumpcard->GetComponent<ZUNDRA_KIT::CardVisual>();
        EXPECT_EQ(view->cardType, c.suit);
        EXPECT_EQ(view->cardValue, c.value);
        EXPECT_EQ(panel->Trumpcard->transform()->parent(), panel->CardHolder.get());
        EXPECT_EQ(panel->Trumpcard->transform()->localScale().x, 1);
        EXPECT_EQ(panel->CardHolder->childCount(), 1);  // the card of the earlier case is gone

        RunFor(SeventhCardPanel::kOpenSeconds);
        EXPECT_TRUE(Shown()->activeSelf());  // playing out
        EXPECT_EQ(ended, 0);
        // The extra 0.1 second carries the clock just past the end of the closing.
        RunFor(SeventhCardPanel::kCloseSeconds + 0.1);
        EXPECT_FALSE(Shown()->activeSelf());
        EXPECT_EQ(ended, 1);
        // A stray end event of the animation does not run it again.
        Shown()->GetComponent<Korvel::SeventhCardInfoEvents>()->BackwardEvent();
        RunFor(kShowing);
        EXPECT_EQ(ended, 1);
    }
}

TEST_F(SeventhCard, TheFirstPanelStaysTheInstance) {
    EXPECT_EQ(SeventhCardPanel::instance.get(), panel);
    SeventhCardPanel::Build(canvas->transform());
    Step();
    EXPECT_EQ(SeventhCardPanel::instance.get(), panel);
    engine::Object::Destroy(panel->gameObject());
    Step();
    // The second panel is still there, but it does not inherit the instance when the first one
    // goes.
    EXPECT_EQ(SeventhCardPanel::instance.get(), nullptr);
}

TEST_F(SeventhCard, ACardWithoutAViewStillLetsTheMatchGoOn) {
    panel->SetCard(1, CardType::DIAMOND, [this] { ++ended; });  // no such card
    EXPECT_FALSE(panel->Trumpcard);
    EXPECT_EQ(panel->Info->text(), "DIAMOND TRUMP");
    RunFor(kShowing + 0.1);
    EXPECT_EQ(ended, 1);
}

}  // namespace

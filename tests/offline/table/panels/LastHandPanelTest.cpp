/*
 * Checks the panel that shows the four cards of the last trick, built on a bare canvas. It starts
 * hidden; SetPanel fills the slots by index from an array of card references and brings it up, and
 * the close button hides it and adds a row to the stats. The tests let the clock run after opening
 * and closing, because both are animated.
 */
#include <gtest/gtest.h>

#include <array>

#include "cardgame/kit/CardVisual.h"
#include "offline/table/LastHandPanel.h"
#include "tests/offline/table/panels/PanelFixture.h"

namespace {

using Korvel::LastHandPanel;
using ZUNDRA_KIT::CardType;

class LastHand : public korvel::test::PanelTable {
protected:
    void SetUp() override {
        PanelTable::SetUp();
        panel = LastHandPanel::Build(canvas->transform());
        Step();
    }
    LastHandPanel* panel = nullptr;
};

TEST_F(LastHand, EachCardInItsSlotAndAnEmptyEntryLeavesItsSlotEmpty) {
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    const std::array<ZUNDRA_KIT::CardRef, 4> trick{Card(CardType::SPADE, 14), Card(CardType::SPADE, 9), nullptr,
                                                   Card(CardType::HEART, 11)};
    panel->SetPanel(trick);
    RunFor(0.4);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_GT(panel->window->localScale().x, 0.8f);
    ASSERT_EQ(panel->pCardsPos.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ZUNDRA_KIT::CardVisual* view = panel->pCardsPos[k].get();
        if (!trick[k]) {
            // An empty slot is shrunk to nothing, not removed, so its view is still there for the
            // next trick.
            EXPECT_EQ(view->transform()->localScale().x, 0);
            continue;
        }
        EXPECT_EQ(view->transform()->localScale().x, 1);
        EXPECT_EQ(view->cardType, trick[k]->GetCardType());
        EXPECT_EQ(view->cardValue, trick[k]->GetValue());
        EXPECT_TRUE(view->m_MiddleImage->gameObject()->activeSelf());  // the simple face
    }

    // The next trick fills the slot again.
    panel->SetPanel(std::array<ZUNDRA_KIT::CardRef, 4>{nullptr, nullptr, Card(CardType::CLUB, 10), nullptr});
    // Slot 2 was at scale 0 a moment ago and must be back at full size without a frame in between.
    EXPECT_EQ(panel->pCardsPos[2]->transform()->localScale().x, 1);
    EXPECT_EQ(panel->pCardsPos[2]->cardValue, 10);
    EXPECT_EQ(panel->pCardsPos[0]->transform()->localScale().x, 0);
}

TEST_F(LastHand, TheCloseButtonCountsTheCloseAndPutsThePanelAway) {
    // Has to exist before the click, since Rows gives an empty list while there is no controller.
    QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
    panel->SetPanel(std::array<ZUNDRA_KIT::CardRef, 4>{Card(CardType::DIAMOND, 7), nullptr, nullptr, nullptr});
    RunFor(0.4);
    ASSERT_TRUE(Click(panel->window->Find("Close")->gameObject()));
    RunFor(0.4);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    // Just the start of the row is compared, which leaves the fields after the name free.
    EXPECT_EQ(rows[0].rfind("button,1,last_hand_close,", 0), 0u) << rows[0];
}

}  // namespace

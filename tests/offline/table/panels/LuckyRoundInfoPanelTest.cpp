/*
 * Checks the panel that announces a lucky round: the texts it makes from a card, a bid and a
 * challenge word, and the delay before its play button can be used. SetPanel fills and opens it,
 * the button appears about a second and a half later, and pressing it calls the action given to
 * Build. The tests look just before and just after that moment on the fake clock.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "offline/table/LuckyRoundInfoPanel.h"
#include "tests/offline/table/panels/PanelFixture.h"

namespace {

using Korvel::LuckyRoundInfoPanel;
using ZUNDRA_KIT::CardType;

class LuckyCard : public korvel::test::PanelTable {
protected:
    void SetUp() override {
        PanelTable::SetUp();
        // The action closes the panel itself, so one press is counted first in played and then,
        // once the panel has gone, in closed.
        panel = LuckyRoundInfoPanel::Build(canvas->transform(), [this] {
            ++played;
            panel->HidePanel([this] { ++closed; });
        });
        Step();
    }
    LuckyRoundInfoPanel* panel = nullptr;
    int played = 0;
    int closed = 0;
};

TEST_F(LuckyCard, ReadsTheTrumpTheCallAndTheChallenge) {
    struct Case {
        CardType suit;
        int value;
        int bid;
        const char* word;
        const char* trump;
        const char* call;
        const char* challenge;
        const char* icon;  // empty: no challenge icon
    };
    // The word outranks the card and the bid: SINGLE HAND gives NO TRUMP and NO CALL even for a
    // heart with a bid of 20. A card without a suit reads JOKER when the word is FULL SET.
    const Case cases[] = {
        {CardType::HEART, 14, 20, "SINGLE HAND", "NO TRUMP", "NO CALL", "     SINGLE HAND", "icon/profile"},
        {CardType::NONE, 0, 24, "SINGLE HAND", "NO TRUMP", "NO CALL", "     SINGLE HAND", "icon/profile"},
        {CardType::SPADE, 11, 18, "NORMAL", "SPADE", "18", "NORMAL ROUND", ""},
        {CardType::CLUB, 9, 22, "DOUBLE", "CLUB", "22", "      DOUBLE ROUND", "icon/star"},
        {CardType::DIAMOND, 10, 26, "RE-DOUBLE", "DIAMOND", "26", "RE-DOUBLE ROUND", ""},
        {CardType::NONE, 0, 28, "FULL SET", "JOKER", "28", "FULL SET ROUND", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word + std::string(" ") + c.trump);
        panel->SetPanel(*Card(c.suit, c.value), c.bid, c.word);
        Step();
        EXPECT_EQ(panel->CardTypeTxt->text(), c.trump);
        EXPECT_EQ(panel->CallText->text(), c.call);
        EXPECT_EQ(panel->ChallengeTxt->text(), c.challenge);
        EXPECT_EQ(panel->ChallengeImage->gameObject()->activeSelf(), *c.icon != 0);
        if (*c.icon) {
            EXPECT_EQ(panel->ChallengeImage->sprite, c.icon);
        }
        ASSERT_EQ(panel->CardHolder->childCount(), 1);
        auto* view = panel->CardHolder->GetChild(0)->gameObject()->GetComponent<ZUNDRA_KIT::CardVisual>();
        EXPECT_EQ(view->cardType, c.suit);
        EXPECT_EQ(view->cardValue, c.value);
        Step();  // the card of this case goes at the end of the frame of the next
    }
}

TEST_F(LuckyCard, ThePlayButtonComesOnlyAfterASecondAndAHalf) {
    panel->SetPanel(*Card(CardType::HEART, 13), 16, "NORMAL");
    engine::GameObject* play = panel->PlayBtn->gameObject();
    RunFor(0.5);
    EXPECT_EQ(panel->PlayBtn->localScale().x, 0);
    // Click succeeds on the shrunken button, but the action must not run. The taps fall at 0.5,
    // 1.3 and 1.8 seconds, and the last alone counts.
    ASSERT_TRUE(Click(play));
    RunFor(0.8);
    ASSERT_TRUE(Click(play));
    EXPECT_EQ(played, 0);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(panel->PlayBtn->localScale().x, 1);
    ASSERT_TRUE(Click(play));
    EXPECT_EQ(played, 1);
    RunFor(0.4);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(LuckyCard, ClosedBeforeThePlayButtonCameItStaysAwayNextTimeUntilItsOwnDelay) {
    panel->SetPanel(*Card(CardType::HEART, 13), 16, "NORMAL");
    RunFor(1);
    panel->HidePanel([this] { ++closed; });
    RunFor(1);
    EXPECT_EQ(closed, 1);
    // Two seconds after SetPanel the delay is long over, so closing must have cancelled the
    // button's pending appearance.
    EXPECT_EQ(panel->PlayBtn->localScale().x, 0);
    panel->SetPanel(*Card(CardType::SPADE, 7), 17, "DOUBLE");
    // The second opening is timed from its own start: nothing at 1.2 seconds, full size by 1.8.
    RunFor(1.2);
    EXPECT_EQ(panel->PlayBtn->localScale().x, 0);
    RunFor(0.6);
    EXPECT_FLOAT_EQ(panel->PlayBtn->localScale().x, 1);
}

}  // namespace

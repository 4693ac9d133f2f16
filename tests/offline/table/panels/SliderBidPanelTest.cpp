// The older slider bid panel: its ticks, the bid text both ways, the buttons' single listeners and the hint's pop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/UiBuild.h"
#include "engine/core/Transform.h"
#include "offline/table/BidPanel.h"
#include "tests/offline/table/panels/PanelFixture.h"

namespace {

using Korvel::BidPanel;
using Korvel::UiBuild::Box;
using Korvel::UiBuild::Label;

// Puts the panel together by hand from plain boxes. Its fields are filled before the first Step,
// and no animator is given, so hiding takes effect immediately.
class SliderBidPanel : public korvel::test::PanelTable {
protected:
    void SetUp() override {
        PanelTable::SetUp();
        engine::GameObject* root = Box("BidPanel", canvas->transform(), {900, 500});
        panel = root->AddComponent<BidPanel>();
        panel->m_BidSlider = Box("Slider", root->transform(), {800, 60})->AddComponent<engine::Slider>();
        panel->bidEditText = Label(Box("Bid", root->transform(), {200, 80}, {0, 150}), "", 60, engine::Color::white());
        engine::GameObject* row = Box("Row", root->transform(), {800, 40}, {0, -80});
        panel->m_BidbitsHolder = row;
        // The pattern for the ticks: Init makes one for each bid, and the number goes into the
        // Text found among its children.
        engine::GameObject* tick = Box("Tick", row->transform(), {20, 40});
        Label(Box("Value", tick->transform(), {40, 30}), "", 24, engine::Color::white());
        panel->m_Bidbits = tick;
        // Iterates over the addresses of the four fields, so that the assignment reaches the panel
        // and not a copy.
        for (auto* button : {&panel->plusBtn, &panel->minusBtn, &panel->hintBtn, &panel->confirmBtn})
            *button = Box("Button", root->transform(), {80, 80})->AddComponent<engine::Button>();
        Step();
    }
    BidPanel* panel = nullptr;
};

TEST_F(SliderBidPanel, TicksAreLaidAlongTheRowAndTheBidTextReadsBothWays) {
    // Both ends are included: 16 to 20 gives five ticks.
    panel->Init(16, 20);
    ASSERT_EQ(panel->Bidbits.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        engine::GameObject* tick = panel->Bidbits[i].get();
        // The row is 800 wide and five ticks leave four gaps, so the step is 200. Half the tick's
        // width of 20 is taken off, which puts the ticks at -10, 190, 390, 590 and 790.
        EXPECT_FLOAT_EQ(tick->transform()->anchoredPosition().x, 200.0f * static_cast<float>(i) - 10.0f);
        EXPECT_EQ(tick->GetComponentInChildren<engine::Text>()->text(), std::to_string(16 + i));
    }
    EXPECT_EQ(panel->bidEditText->text(), "16");
    panel->Init(16, 18);  // a second set-up replaces the ticks
    EXPECT_EQ(panel->Bidbits.size(), 3u);

    // A bid of 0 is written as a word, and GetBid has to turn that word back into 0.
    panel->SetBidUI(0);
    EXPECT_EQ(panel->bidEditText->text(), "Nil");
    EXPECT_EQ(panel->GetBid(), 0);
    panel->SetBidUI(18);
    EXPECT_EQ(panel->GetBid(), 18);
    // The slider is moved without telling its listeners, so the handler is called directly. 17.8
    // becomes 17: the fraction is cut off, not rounded.
    panel->m_BidSlider->SetValueWithoutNotify(17.8f);
    panel->OnSliderUpdated();
    EXPECT_EQ(panel->bidEditText->text(), "17");
    // Text that is not a number reads as 0, the same result as for Nil.
    panel->ApplyBidText("x");
    EXPECT_EQ(panel->GetBid(), 0);
}

TEST_F(SliderBidPanel, EachButtonKeepsOnlyItsLastActionAndTheHintPopsTheBid) {
    std::vector<std::string> ran;
    // Applying an action replaces the earlier one. If listeners piled up instead, "first" and
    // "slider1" would turn up in ran too.
    panel->ApplyConfirmBtn([&] { ran.push_back("first"); });
    panel->ApplyConfirmBtn([&] { ran.push_back("confirm"); });
    panel->ApplySliderChange([&] { ran.push_back("slider1"); });
    panel->ApplySliderChange([&] { ran.push_back("slider"); });
    panel->confirmBtn->onClick.Invoke();
    panel->OnSliderPointerUp();
    EXPECT_EQ(ran, (std::vector<std::string>{"confirm", "slider"}));

    // The action runs within the click, before time moves. The pop is seen afterwards: the text is
    // near 1.5 times its size after 0.2 second and back to normal by 0.45.
    panel->ApplyHintBtn([&] { ran.push_back("hint"); });
    panel->hintBtn->onClick.Invoke();
    EXPECT_EQ(ran.back(), "hint");
    RunFor(0.2);
    EXPECT_NEAR(panel->bidEditText->transform()->localScale().x, 1.5f, 0.05f);
    RunFor(0.25);
    EXPECT_NEAR(panel->bidEditText->transform()->localScale().x, 1.0f, 0.01f);

    panel->HidePanel();  // no animator: away at once
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    panel->ShowPanel();
    EXPECT_TRUE(panel->gameObject()->activeSelf());
}

}  // namespace

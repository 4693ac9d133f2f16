// The trump choice panel, the rules card and the advert placeholder.

#include <gtest/gtest.h>

#include <vector>

#include "app/table/TrumpPanelAnimController.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/ui/Button.h"
#include "offline/table/KorvelNativeAd.h"
#include "offline/table/PanelFrame.h"
#include "offline/table/RulesPanel.h"
#include "tests/offline/table/panels/PanelFixture.h"

namespace {

using Korvel::TrumpPanelAnimController;

// Keeps two separate records: presses counts clicks that got through to a button's listener, while
// chosen holds the answers passed on by the panel's stored action. Comparing them tells a blocked
// click from a dropped action.
class TableWindows : public korvel::test::PanelTable {
protected:
    /// A trump panel as the table builds it: a full-screen root, a window with the five choice buttons.
    TrumpPanelAnimController* MakeTrumpPanel(bool animated) {
        using namespace Korvel::UiBuild;
        engine::GameObject* root = Stretch("TrumpPanel", canvas->transform());
        auto* panel = root->AddComponent<TrumpPanelAnimController>();
        engine::GameObject* window = Box("Window", root->transform(), {980, 700});
        Paint(window, kPanel);
        // Buttons 180 wide are centred at -400, -200, 0, 200 and 400, leaving gaps of 20. The
        // listener captures n by value, so each button keeps its own number after the loop ends.
        for (int n = 0; n < 5; ++n) {
            engine::Button* button = MakeButton("Choice" + std::to_string(n), window->transform(), {180, 120},
                                                {-400.0f + 200.0f * static_cast<float>(n), 0}, kGreen, "");
            button->onClick.AddListener([this, panel, n] {
                ++presses;
                panel->TrumpButtonClick(n);
            });
            buttons.push_back(button->gameObject());
        }
        // With no animator in anim, the panel closes as soon as a choice is made. The animated
        // form takes 0.3 second, which the 0.4 second waits in the tests outlast.
        if (animated) panel->anim = AddInOutAnimator(window, 0.3f, "", "");
        root->SetActive(false);
        return panel;
    }
    std::vector<engine::GameObject*> buttons;
    std::vector<int> chosen;
    int presses = 0;
};

TEST_F(TableWindows, TrumpChoiceRunsTheStoredActionOnceAndClosesThePanel) {
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated);
        // MakeTrumpPanel appends to buttons, so without this the second pass would click the
        // destroyed buttons of the first.
        buttons.clear();
        chosen.clear();
        presses = 0;
        auto* panel = MakeTrumpPanel(animated);
        panel->RunAnim("Forward", [this](int n) { chosen.push_back(n); });
        RunFor(0.4);
        ASSERT_TRUE(panel->gameObject()->activeSelf());
        ASSERT_TRUE(Click(buttons[2]));
        EXPECT_EQ(chosen, std::vector<int>{2});
        // The action is gone right after the answer, so a later choice cannot repeat it.
        EXPECT_FALSE(panel->TrumpSelectedAction);
        if (animated) {
            EXPECT_TRUE(panel->gameObject()->activeSelf());  // playing out
            Click(buttons[3]);                               // no second answer while it goes
            EXPECT_EQ(presses, 1);
            RunFor(0.4);
        }
        EXPECT_FALSE(panel->gameObject()->activeSelf());
        EXPECT_EQ(chosen, std::vector<int>{2});

        // Opened again as the table does, with no action: a choice only closes it.
        panel->RunAnim("Forward", [this](int n) { chosen.push_back(n); });
        // The null action replaces the one stored just before, so the click on button 4 closes the
        // panel and adds nothing to chosen.
        panel->RunAnim("Forward", nullptr);
        RunFor(0.4);
        ASSERT_TRUE(Click(buttons[4]));
        RunFor(0.4);
        EXPECT_FALSE(panel->gameObject()->activeSelf());
        EXPECT_EQ(chosen, std::vector<int>{2});
        // The old full-screen root is taken away before the next pass builds its own.
        engine::Object::Destroy(panel->gameObject());
        Step();
    }
}

TEST_F(TableWindows, ClosingTheTrumpPanelDropsTheAction) {
    auto* panel = MakeTrumpPanel(true);
    panel->RunAnim("Forward", [this](int n) { chosen.push_back(n); });
    RunFor(0.4);
    // Closing drops the action stored at opening and also the one passed with this call.
    panel->RunAnim("Backward", [this](int n) { chosen.push_back(n); });
    RunFor(0.4);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(panel->TrumpSelectedAction);
    // Calls the handler directly, because the hidden panel's buttons are not there to be clicked.
    panel->TrumpButtonClick(1);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(TableWindows, RulesCardOpensAndClosesThenRunsWhatFollowsOnce) {
    engine::GameObject* root = Korvel::UiBuild::Stretch("RulesMini", canvas->transform());
    auto* card = root->AddComponent<Korvel::RulesPanel>();
    Korvel::PanelFrame::Make(root, *card, {940, 1000}, {0, 0});
    card->ShowPanel();
    RunFor(0.4);
    EXPECT_TRUE(root->activeSelf());
    // Checks that the window has grown open without tying the test to its exact final size.
    EXPECT_GT(card->window->localScale().x, 0.8f);
    int after = 0;
    card->HidePanel([&] { ++after; });
    RunFor(0.4);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(after, 1);
    card->ShowPanel();
    RunFor(0.4);
    // Closed this time with nothing to follow: after stays at 1, so the earlier continuation was
    // not kept.
    card->HidePanel();
    RunFor(0.4);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(after, 1);
}

TEST_F(TableWindows, AdvertPlaceholderShowsOnlyWhenAsked) {
    auto* ad = Korvel::KorvelNativeAd::Build(canvas->transform());
    Step();
    EXPECT_FALSE(ad->gameObject()->activeSelf());
    ad->ShowBanner(true);
    EXPECT_TRUE(ad->gameObject()->activeSelf());
    ad->ShowBanner(false);
    EXPECT_FALSE(ad->gameObject()->activeSelf());
}

}  // namespace

/*
 * Checks three pieces of settings UI apart from the table's full flow: the on/off switch, the menu
 * that slides and turns, and the lobby wrapper around the settings panel. The three sets of tests
 * share a base fixture that supplies an empty canvas, and the derived fixtures add their own
 * objects and step a frame before the test begins. Motion is checked by running time to chosen
 * moments inside and after each delay, so the expected values depend on the timings given in the
 * set-up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/features/RateUs.h"
#include "app/table/BasicSettingsPanel.h"
#include "app/table/LobbySettings.h"
#include "app/table/SlideMenu.h"
#include "app/table/ToggleSlider.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "platform/device/Device.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/UiTestHelpers.h"

using namespace Korvel;
using engine::GameObject;
using engine::Vector3;

namespace {

class Widgets : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = korvel::test::MakeCanvas("Canvas");
    }
    GameObject* canvas = nullptr;
};

TEST_F(Widgets, ASwitchFlipsOnATapAndRaisesOnlyThen) {
    ToggleSlider* toggle = ToggleSlider::Build("Switch", canvas->transform(), {0, 0});
    int first = 0, second = 0;
    toggle->AddEventListener([&] { ++first; });
    toggle->AddEventListener([&] { ++second; });  // replaces the first
    Step();

    // Setting the value from code updates both pictures but stays silent; the two taps further
    // down are what bring the count to 2.
    toggle->SetValue(true);
    EXPECT_TRUE(toggle->m_OnState->activeSelf());
    EXPECT_FALSE(toggle->m_OffState->activeSelf());
    EXPECT_EQ(second, 0);

    ASSERT_TRUE(Click(toggle->gameObject()));
    EXPECT_FALSE(toggle->value);
    EXPECT_FALSE(toggle->m_OnState->activeSelf());
    EXPECT_TRUE(toggle->m_OffState->activeSelf());
    ASSERT_TRUE(Click(toggle->gameObject()));
    EXPECT_TRUE(toggle->value);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

class Slide : public Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        // The menu's parent stands off the canvas centre: targets are in the parent's space either way.
        GameObject* holder = UiBuild::Box("Holder", canvas->transform(), {600, 600}, {200, -300});
        // Both the holder and the menu are rotated, so a mix-up between local and world values
        // would show in the results.
        holder->transform()->SetLocalRotation(10);
        GameObject* go = UiBuild::Box("Menu", holder->transform(), {200, 200}, {-50, 40});
        go->transform()->SetLocalRotation(5);
        menu = go->AddComponent<SlideMenu>();
        // After the target come show delay, show duration, hide delay and hide duration. The move
        // shows from 0 to 0.4 s and hides from 0.1 to 0.3 s; the turn below shows from 0.2 to 0.4
        // s and hides from 0 to 0.2 s.
        menu->m_PositionAnimationProp = {true, {300, 100, 0}, 0, 0.4f, 0.1f, 0.2f};
        menu->m_RotationAnimationProp = {true, {0, 0, 90}, 0.2f, 0.2f, 0, 0.2f};
        // The scale of 2 is a marker: as the property is disabled, the menu must stay at 1.
        menu->m_ScaleAnimationProp = {false, {2, 2, 1}};
        Step();
    }
    engine::Transform* t() const { return menu->transform(); }
    SlideMenu* menu = nullptr;
};

TEST_F(Slide, ShowAndHideMoveAndTurnOnTheirOwnTimesAndEndWhereTheInstantOnesDo) {
    const Vector3 start = t()->localPosition();
    EXPECT_EQ(menu->initialPosition, start);
    EXPECT_FLOAT_EQ(menu->initialRotation.z, 5);

    menu->Show(false);
    RunFor(0.1);
    EXPECT_GT(t()->localPosition().x, start.x);
    EXPECT_FLOAT_EQ(t()->localRotation(), 5);  // the turn waits for its delay
    // This brings the time to 0.45 s, just past the 0.4 s at which both the move and the turn end.
    RunFor(0.35);
    EXPECT_NEAR(t()->localPosition().x, 300, 0.01f);
    EXPECT_NEAR(t()->localPosition().y, 100, 0.01f);
    EXPECT_NEAR(t()->localRotation(), 90, 0.01f);
    EXPECT_FLOAT_EQ(t()->localScale().x, 1);  // disabled property

    menu->Hide(false);
    RunFor(0.05);
    EXPECT_NEAR(t()->localPosition().x, 300, 0.01f);  // the move waits for its delay
    RunFor(0.3);
    EXPECT_NEAR(t()->localPosition().x, start.x, 0.01f);
    EXPECT_NEAR(t()->localPosition().y, start.y, 0.01f);
    EXPECT_NEAR(t()->localRotation(), 5, 0.01f);

    menu->Show(true);
    EXPECT_EQ(t()->localPosition(), (Vector3{300, 100, 0}));
    EXPECT_FLOAT_EQ(t()->localRotation(), 90);
    menu->Hide(true);
    EXPECT_EQ(t()->localPosition(), start);
    EXPECT_FLOAT_EQ(t()->localRotation(), 5);
}

TEST_F(Slide, AShowDuringAHideFinishesTheHideFirst) {
    menu->Show(false);
    RunFor(0.5);
    menu->Hide(false);
    // The hiding move begins after 0.1 s and takes 0.2 s, so at 0.15 s the menu is still on its
    // way back. That makes the jump to the resting place visible.
    RunFor(0.15);
    menu->Show(false);  // the hide is completed at once, then the show starts from the resting place
    EXPECT_NEAR(t()->localPosition().x, menu->initialPosition.x, 0.01f);
    RunFor(0.5);
    EXPECT_NEAR(t()->localPosition().x, 300, 0.01f);
}

class Lobby : public Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
        platform::Device::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        GameObject* root = UiBuild::Stretch("LobbySettings", canvas->transform());
        // The panel is built before the wrapper is added and is never assigned to it; the first
        // test expects the wrapper to have picked it up by itself.
        panel = BasicSettingsPanel::Build(root->transform());
        wrapper = root->AddComponent<LobbySettings>();
        auto button = [&](const char* name, float y) {
            return UiBuild::MakeButton(name, root->transform(), {300, 100}, {-300, y}, Palette::kBlue, name);
        };
        wrapper->m_PrivacyButton = button("Privacy", 600);
        wrapper->m_AboutButton = button("About", 450);
        wrapper->m_UpdateButton = button("Update", 300);
        wrapper->m_RateButton = button("Rate", 150);
        // A minimal state machine with the two triggers that the wrapper's Show and Hide have to
        // pull. The short clips do not loop, unlike Idle.
        wrapper->anim = root->AddComponent<engine::Animator>();
        wrapper->anim->AddState("Idle", engine::AnimationClip("Idle", 1, true));
        wrapper->anim->AddState("In", engine::AnimationClip("In", 0.1f));
        wrapper->anim->AddState("Out", engine::AnimationClip("Out", 0.1f));
        wrapper->anim->AddTriggerTransition("", "show", "In");
        wrapper->anim->AddTriggerTransition("", "hide", "Out");
        rate = GameObject::Create("Rate")->AddComponent<StandaloneFeatures::RateUs>();
        rate->storeLink = "https://korvel.example/store";
        Step();
    }
    void TearDown() override {
        // The opener captures this fixture, so it must be gone before the fixture is.
        platform::Device::SetUrlOpener({});
        UiFixture::TearDown();
        QZ::StatsController::clearInstance();
    }
    QZ::StatsController* stats = nullptr;
    BasicSettingsPanel* panel = nullptr;
    LobbySettings* wrapper = nullptr;
    StandaloneFeatures::RateUs* rate = nullptr;
    std::vector<std::string> opened;
};

TEST_F(Lobby, TheWrapperTakesItsPanelAndItsLinksCountOpenAndClose) {
    EXPECT_EQ(wrapper->BasicSettingsPanel.get(), panel);
    EXPECT_FALSE(wrapper->m_UpdateButton->interactable());

    panel->LoadSettingsPanel();
    RunFor(0.5);
    ASSERT_TRUE(Click(wrapper->m_PrivacyButton->gameObject()));
    EXPECT_FALSE(panel->shown);
    // The privacy link closed the panel, so it is opened again to prove that the about link closes
    // it too.
    panel->LoadSettingsPanel();
    RunFor(0.5);
    ASSERT_TRUE(Click(wrapper->m_AboutButton->gameObject()));
    EXPECT_FALSE(panel->shown);
    // Click succeeds even here, so it reports that the tap was made, not that a button reacted;
    // the list of opened links shows the difference.
    ASSERT_TRUE(Click(wrapper->m_UpdateButton->gameObject()));  // never interactive: nothing opens
    ASSERT_TRUE(Click(wrapper->m_RateButton->gameObject()));
    EXPECT_EQ(opened, (std::vector<std::string>{wrapper->m_PolicyURL, wrapper->m_AboutURL, rate->storeLink}));

    std::vector<std::string> links;
    // Keeps the rows of the two links and cuts them after the third field. "button,1," is 9
    // characters long, so searching from 9 finds the comma that ends the name.
    for (const auto& row : stats->GetRecordedRows())
        if (row.rfind("button,1,privacy_policy,", 0) == 0 || row.rfind("button,1,open_about,", 0) == 0)
            links.push_back(row.substr(0, row.find(',', 9)));
    EXPECT_EQ(links, (std::vector<std::string>{"button,1,privacy_policy", "button,1,open_about"}));

    wrapper->Show();
    // The trigger is acted on when the animator next updates, so the state is read after a frame.
    Step();
    EXPECT_EQ(wrapper->anim->currentState(), "In");
    wrapper->Hide();
    Step();
    EXPECT_EQ(wrapper->anim->currentState(), "Out");
}

}  // namespace

/*
 * Checks the shared panel, the popup and two kinds of toast by stepping time and reading alpha,
 * scale and position at chosen moments. Objects are built inside a registered scene, and a frame
 * is stepped before the tests use them. Many checks start a second action while the first is still
 * running, to pin down which animation wins and whose callback still runs.
 */
#include <gtest/gtest.h>

#include "app/ui/CommonPanel.h"
#include "app/ui/CommonPopup.h"
#include "app/ui/ToastNotification.h"
#include "app/ui/ToastUI.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "tests/support/UiTestHelpers.h"

using namespace Korvel;
using engine::GameObject;
using engine::Vector3;

namespace {

// Builds the objects as scene data, so that components wake after their fields are set.
void Build(const std::string& name, std::function<void()> builder) {
    // The builder is copied into the scene callback, but what it captures by reference must stay
    // alive until the scene has loaded.
    engine::SceneManager::RegisterScene(name, [builder](engine::Scene&) { builder(); });
    engine::SceneManager::LoadScene(name, engine::LoadMode::Additive);
}

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
    EXPECT_NEAR(actual.z, expected.z, 0.01f);
}

class TestPanel final : public CommonPanel {};

class Panel : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Build("panel", [this] {
            GameObject* root = korvel::test::MakeCanvas("Panel");
            group = root->AddComponent<engine::CanvasGroup>();
            panel = root->AddComponent<TestPanel>();
            panel->window = korvel::test::MakeRect("Window", root, {-300, -200, 600, 400})->transform();
        });
        Step();
    }
    TestPanel* panel = nullptr;
    engine::CanvasGroup* group = nullptr;
    int shown = 0;
};

TEST_F(Panel, ShowFadesInAndSpringsTheWindowToItsScaleThenCallsBack) {
    int particles = 0;
    // The event is static and the listener captures a local, so it has to be removed before the
    // test returns.
    const auto token = CommonPanel::hideAllParticles.Add([&] { ++particles; });
    panel->Show([this] { ++shown; });
    EXPECT_EQ(particles, 1);
    RunFor(0.15);
    EXPECT_GT(group->alpha(), 0.2f);
    EXPECT_LT(group->alpha(), 0.9f);
    EXPECT_EQ(shown, 0);
    RunFor(0.2);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    // The window's resting scale is 0.9, not 1, and the callback has run by the time it is
    // reached.
    ExpectNear(panel->window->localScale(), {0.9f, 0.9f, 1});
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_EQ(shown, 1);
    CommonPanel::hideAllParticles.Remove(token);
}

TEST_F(Panel, AnEarlyHideFadesOutButTheScaleInStillCompletes) {
    panel->Show([this] { ++shown; });
    // Hiding this early leaves the scale-in running, so it outlasts the hide and has the last word
    // on the window's scale. The show's callback still runs, once.
    RunFor(0.03);
    panel->Hide();
    RunFor(0.5);
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_FALSE(group->blocksRaycasts);
    ExpectNear(panel->window->localScale(), {0.9f, 0.9f, 1});  // the hide ended before the scale-in
    EXPECT_EQ(shown, 1);

    int hidden = 0;
    // With no scale-in left to compete, this hide takes the window down to zero and calls back.
    panel->Hide([&] { ++hidden; });
    RunFor(0.3);
    ExpectNear(panel->window->localScale(), {0, 0, 0});
    EXPECT_EQ(hidden, 1);
}

TEST_F(Panel, WithoutScalingTheWindowStandsAtItsScaleFromTheFirstFrame) {
    panel->Scale = false;
    panel->Show();
    Step();
    ExpectNear(panel->window->localScale(), {0.9f, 0.9f, 1});
}

class Popup : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Build("popup", [this] {
            GameObject* root = korvel::test::MakeCanvas("Popup");
            root->AddComponent<engine::CanvasGroup>();
            popup = root->AddComponent<CommonPopup>();
            popup->m_GraphicsRayCaster = root->GetComponent<engine::GraphicRaycaster>();
            // Covers the whole canvas and is added before the window, so the window lies on top
            // and takes the taps on itself. The window spans y from 400 to 700, which leaves the
            // centre of this object free for a tap outside.
            GameObject* outside = korvel::test::MakeRect("Outside", root, {-540, -960, 1080, 1920});
            outside->AddComponent<engine::Image>();
            popup->m_EventTrigger = outside->AddComponent<engine::EventTrigger>();
            GameObject* window = korvel::test::MakeRect("Window", root, {-300, 400, 600, 300});
            window->AddComponent<engine::Image>();
            popup->window = window->transform();
            GameObject* button = korvel::test::MakeRect("Button", window, {-100, -50, 200, 100});
            button->AddComponent<engine::Image>();
            popup->m_PrimaryButton = button->AddComponent<engine::Button>();
        });
        Step();
    }
    CommonPopup* popup = nullptr;
    int pressed = 0;
};

TEST_F(Popup, TheButtonRunsItsCallbackAndATapOutsideClosesWithoutIt) {
    EXPECT_EQ(CommonPopup::Instance(), popup);
    EXPECT_FALSE(popup->gameObject()->activeSelf());  // it hides itself when it wakes
    // The last argument lets a tap outside close the popup; the second showing passes false and
    // stays open.
    popup->Show(
        "Title", "Message", "OK", [this] { ++pressed; }, true);
    RunFor(0.4);
    ASSERT_TRUE(ClickPath("Popup/Window/Button"));
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(popup->gameObject()->activeSelf());  // the button does not close it
    ASSERT_TRUE(ClickPath("Popup/Outside"));
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_EQ(pressed, 1);

    popup->Show(
        "Title", "Message", "OK", [this] { ++pressed; }, false);  // listeners of the last showing are gone
    RunFor(0.4);
    ASSERT_TRUE(ClickPath("Popup/Window/Button"));
    // One more press, not two: a listener left from the first showing would have made it 3.
    EXPECT_EQ(pressed, 2);
    ASSERT_TRUE(ClickPath("Popup/Outside"));
    EXPECT_TRUE(popup->gameObject()->activeSelf());
}

class Toast : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Build("toast", [this] {
            GameObject* root = korvel::test::MakeCanvas("Toasts");
            // The target's centre is at y 795 + 5 = 800 and the toast's at 1010 + 70 = 1080, which
            // are kShown and kRest below.
            GameObject* target = korvel::test::MakeRect("Target", root, {-5, 795, 10, 10});
            toast = korvel::test::MakeRect("Toast", root, {-400, 1010, 800, 140})->AddComponent<ToastNotification>();
            toast->m_TargetPoint = target->transform();
        });
        Step();
    }
    Vector3 Position() const { return toast->transform()->localPosition(); }
    static constexpr Vector3 kRest{0, 1080, 0};
    static constexpr Vector3 kShown{0, 800, 0};
    ToastNotification* toast = nullptr;
    int first = 0, second = 0;
};

TEST_F(Toast, SlidesInCallsBackRestsAndSlidesBack) {
    // A duration of -1 gives the default rest of one second: the toast is still in place at 1.2 s
    // and back at its start by 1.65 s.
    toast->Show("Hello", true, -1, [this] { ++first; });
    RunFor(0.15);
    EXPECT_EQ(first, 0);
    RunFor(0.15);
    EXPECT_EQ(first, 1);
    ExpectNear(Position(), kShown);
    RunFor(0.9);
    ExpectNear(Position(), kShown);  // resting for a second
    RunFor(0.45);
    ExpectNear(Position(), kRest);

    toast->Show("Again", true, 0.5f, {});
    RunFor(1.2);
    ExpectNear(Position(), kRest);
}

TEST_F(Toast, ASecondToastEndsTheFirstAtItsRestingPlaceAndDropsItsCallbackAndSlideOut) {
    toast->Show("First", true, -1, [this] { ++first; });
    RunFor(0.1);
    toast->Show("Second", false, -1, [this] { ++second; });
    // No time has passed since the second Show, so the first slide-in was jumped to its end rather
    // than left at 0.1 s.
    ExpectNear(Position(), kShown);
    // Longer than the default rest and the slide-out together, so a slide-out left from the first
    // toast would have moved it by now.
    RunFor(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    ExpectNear(Position(), kShown);  // no auto-hide: the first's slide-out is gone

    toast->Show("Third", true, 1, {});
    RunFor(0.5);
    toast->Show("Fourth", false, -1, {});  // while resting
    RunFor(2);
    ExpectNear(Position(), kShown);
    toast->Hide();
    RunFor(0.4);
    ExpectNear(Position(), kRest);
}

TEST_F(Toast, BubbleWidthIsTheTextsPreferredWidthCappedByTheGivenMaximum) {
    ToastUI::Toast* bubbles = nullptr;
    Build("bubbles", [&] {
        GameObject* root = korvel::test::MakeCanvas("Bubbles");
        bubbles = root->AddComponent<ToastUI::Toast>();
        GameObject* bubble = korvel::test::MakeRect("Bubble", root, {-200, -50, 400, 100});
        auto* item = bubble->AddComponent<ToastUI::ToastItem>();
        item->canvasGroup = bubble->AddComponent<engine::CanvasGroup>();
        item->toast = bubble->transform();
        item->text = korvel::test::MakeRect("Text", bubble, {-200, -50, 400, 100})->AddComponent<engine::Text>();
        bubbles->toastItem = item;
        // The inactive bubble is the template: Show returns separate items, and the one child left
        // at the end is this object.
        bubble->SetActive(false);
    });
    Step();
    ToastUI::ToastItem* wide = bubbles->Show("A message that is rather long", 0);
    ASSERT_NE(wide, nullptr);
    const float preferred = wide->text->preferredWidth();
    // Keeps the cap used below above zero, since a maximum of 0 means no cap.
    ASSERT_GT(preferred, 150);
    EXPECT_FLOAT_EQ(wide->toast->rect().width, preferred + 100);
    EXPECT_FLOAT_EQ(wide->toast->rect().height, 100);
    // The cap applies to the text and the 100 of padding is added afterwards. With a preferred
    // width of 400, the first bubble is 500 wide and this one 250 + 100 = 350.
    ToastUI::ToastItem* capped = bubbles->Show("A message that is rather long", preferred - 150);
    EXPECT_FLOAT_EQ(capped->toast->rect().width, preferred - 50);

    RunFor(1);
    EXPECT_FLOAT_EQ(wide->canvasGroup->alpha(), 1);
    // This is 3.2 s in, 0.4 s into a fade of one second. Alpha is already under half, so the fade
    // is faster at first than a linear one.
    RunFor(2.2);
    EXPECT_LT(wide->canvasGroup->alpha(), 0.5f);  // fading out from 2.8 s
    RunFor(0.7);                                  // gone at 3.8 s
    EXPECT_EQ(bubbles->transform()->childCount(), 1);
}

}  // namespace

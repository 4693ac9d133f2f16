/*
 * Drives the emote panel with the network state under the test's control, and checks its overlay,
 * its open and close buttons, its fade and its slide. SetUp builds the panel in its closed state
 * and switches the connectivity checker off, so the state changes only when a test sets the flag
 * or raises the event. ShowPanel and HidePanel swap the buttons at once, while the fade and slide
 * need time, which is why tests run 0.4 seconds before they check the end values.
 */
#include <gtest/gtest.h>

#include "ads/features/InternetChecker.h"
#include "ads/features/SAFManager.h"
#include "app/chat/EmojiSlidePanel.h"
#include "app/chat/KVEmojiPanel.h"
#include "app/ui/ToastNotification.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/UiTestHelpers.h"

using namespace Korvel;
using korvel::test::MakeRect;

namespace {

// The table's emote panel with its buttons, one overlay, a connectivity checker and a toast.
class OfflinePanel : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto* hub = engine::GameObject::Create("Features");
        checker = hub->AddComponent<StandaloneFeatures::InternetChecker>();
        checker->SetEnabled(false);  // the test decides the network
        hub->AddComponent<StandaloneFeatures::SAFManager>();
        canvas = korvel::test::MakeCanvas("Table");
        auto* toastObject = MakeRect("Toast", canvas, {0, 0, 400, 80});
        toast = toastObject->AddComponent<ToastNotification>();
        toast->m_Text = toastObject->AddComponent<engine::Text>();

        auto* root = MakeRect("EmojiPanel", canvas, {0, 0, 1080, 1920});
        panel = root->AddComponent<KVEmojiPanel>();
        auto* box = MakeRect("Panel", root, {0, 0, 600, 700});
        group = box->AddComponent<engine::CanvasGroup>();
        auto* slide = box->AddComponent<EmojiSlidePanel>();
        slide->window = MakeRect("Window", box, {0, 0, 600, 700})->transform();
        panel->m_Panel = box->transform();
        auto* overlay = MakeRect("Overlay", box, {0, 0, 600, 80});
        overlay->AddComponent<engine::Image>();
        // The tap is forwarded to the panel here, so the toast test goes through a real click on
        // the overlay and not a direct call.
        overlay->AddComponent<engine::Button>()->onClick.AddListener([this] { panel->OnOverlayClick(); });
        overlay->SetActive(false);
        panel->m_InternetPanelOverlay.push_back(overlay);
        panel->m_BtnShow = MakeRect("Open", root, {900, 100, 100, 100})->AddComponent<engine::Button>();
        panel->m_BtnHide = MakeRect("Close", root, {900, 100, 100, 100})->AddComponent<engine::Button>();
        // The close button starts hidden, as in a panel that hasn't been opened; the two buttons
        // share the same rectangle.
        panel->m_BtnHide->gameObject()->SetActive(false);
        Step();
    }
    // Reads the first overlay, the only one SetUp adds.
    bool Overlay() const { return panel->m_InternetPanelOverlay[0]->activeSelf(); }

    StandaloneFeatures::InternetChecker* checker = nullptr;
    engine::GameObject* canvas = nullptr;
    ToastNotification* toast = nullptr;
    KVEmojiPanel* panel = nullptr;
    engine::CanvasGroup* group = nullptr;
};

TEST_F(OfflinePanel, OpeningOfflineCoversTheNetworkItemsAndGoingOnlineUncoversThem) {
    EXPECT_EQ(KVEmojiPanel::instance.get(), panel);
    checker->IsInternetAvailable = false;
    panel->ShowPanel();
    EXPECT_TRUE(Overlay());
    EXPECT_FALSE(panel->m_BtnShow->gameObject()->activeSelf());
    EXPECT_TRUE(panel->m_BtnHide->gameObject()->activeSelf());
    RunFor(0.4);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    // The flag stays false while the event says true, so the overlay's disappearance shows that an
    // open panel follows the value sent with the event.
    checker->OnInternetStateChange.Raise(true);
    EXPECT_FALSE(Overlay());
    checker->OnInternetStateChange.Raise(false);
    EXPECT_TRUE(Overlay());
}

TEST_F(OfflinePanel, TappingAnOverlayTellsThePlayerTheNetworkIsNeeded) {
    checker->IsInternetAvailable = false;
    panel->ShowPanel();
    // The tap is sent after the opening animation has had its time, so it meets the panel at rest.
    RunFor(0.4);
    ASSERT_TRUE(Click(panel->m_InternetPanelOverlay[0].get()));
    EXPECT_EQ(toast->m_Text->text(), KVEmojiPanel::kNoInternetText);
}

TEST_F(OfflinePanel, OpeningOnlineLeavesTheItemsUncovered) {
    checker->IsInternetAvailable = true;
    panel->ShowPanel();
    EXPECT_FALSE(Overlay());
}

TEST_F(OfflinePanel, ClosingBringsBackTheOpenButtonEvenWhenNeverOpened) {
    // Both buttons are now inactive, a state ShowPanel did not produce. HidePanel must still bring
    // the open button back and end with the group at alpha 0.
    panel->m_BtnShow->gameObject()->SetActive(false);
    panel->HidePanel();
    EXPECT_TRUE(panel->m_BtnShow->gameObject()->activeSelf());
    EXPECT_FALSE(panel->m_BtnHide->gameObject()->activeSelf());
    RunFor(0.4);
    EXPECT_FLOAT_EQ(group->alpha(), 0);
}

TEST_F(OfflinePanel, TheWindowSlidesUpToItsPlace) {
    auto* window = panel->m_Panel->GetComponent<EmojiSlidePanel>()->window.get();
    // The resting place has to be read before ShowPanel, because opening moves the window below it
    // at once, before any frame has run.
    const engine::Vector2 rest = window->anchoredPosition();
    panel->ShowPanel();
    EXPECT_LT(window->anchoredPosition().y, rest.y);
    RunFor(0.4);
    EXPECT_FLOAT_EQ(window->anchoredPosition().y, rest.y);
    EXPECT_FLOAT_EQ(window->localScale().x, 1);
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/features/AnalyticsManager.h"
#include "ads/features/RateUs.h"
#include "ads/features/SAFAppRating.h"
#include "ads/features/SAFManager.h"
#include "app/ui/NewRateUs.h"
#include "app/ui/ToastNotification.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/DateTime.h"
#include "engine/ui/Image.h"
#include "platform/device/Device.h"
#include "platform/vendors/AnalyticsStandIn.h"
#include "platform/vendors/StoreStandIn.h"
#include "sdk/base/ConfigFile.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/CounterRows.h"
#include "tests/support/UiTestHelpers.h"

using engine::GameObject;
using namespace StandaloneFeatures;
using Korvel::NewRateUs;

namespace {

// One day in milliseconds, 86,400,000, the unit the fake clock is set in.
constexpr std::int64_t kDay = 24LL * 3600 * 1000;
// Noon leaves twelve hours on either side, so adding n times kDay lands in the middle of the nth
// following date and never near a date change.
constexpr std::int64_t kJan1 = 1767268800000;  // 2026-01-01 12:00 UTC
constexpr const char* kForm = "https://forms.korvel.example/feedback";
constexpr const char* kOwnPage = "https://play.google.com/store/apps/details?id=org.korvel.game";

// Holds the fakes both panels need. The clock, config text and address opener are global, so
// whatever SetUp installs TearDown has to take out again, or it would leak into later tests.
class RatingPromptTest : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The address is spliced between two raw string pieces, which gives a Korvel object whose
        // FeedbackForm is kForm.
        QZ::ConfigFile::SetOverrideText(std::string(R"({"Korvel": {"FeedbackForm": ")") + kForm + R"("}})");
        QZ::ConfigFile::ResetForTests();
        engine::DateTime::SetFakeNow(kJan1);
        // The controller is shared and not owned by the fixture; the pointer is good until
        // TearDown clears the instance.
        stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
        platform::vendors::StoreStandIn::Shared().Reset();
        platform::vendors::AnalyticsStandIn::Shared().Reset();
        // Addresses land in opened instead of a browser, and true tells the caller that opening
        // worked. The lambda captures the fixture, so it must be removed before the fixture is
        // destroyed.
        platform::Device::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        platform::Device::SetUrlOpener({});
        UiFixture::TearDown();
        QZ::StatsController::clearInstance();
        engine::DateTime::SetFakeNow(std::nullopt);
        QZ::ConfigFile::SetOverrideText(std::nullopt);
        QZ::ConfigFile::ResetForTests();
    }
    /// Five stars, each a button in a group of its own: [back, star (fill, rim, label), glow, badge].
    template <class Panel>
    Panel* MakePanel(GameObject* root) {
        // The root is inactive while the fields are filled, so the panel first becomes active with
        // its five stars, buttons and form link in place. The caller activates it after adding its
        // own fields.
        root->SetActive(false);
        auto* panel = root->template AddComponent<Panel>();
        for (int i = 0; i < 5; ++i) {
            GameObject* group = GameObject::Create("Group" + std::to_string(i), root);
            GameObject::Create("Back", group)->AddComponent<engine::Image>();
            GameObject* star = GameObject::Create("Star", group);
            auto* button = star->AddComponent<engine::Button>();
            // The order matters: the kit panel test finds the fill as child 0 and the label as
            // child 2.
            for (const char* part : {"Fill", "Rim", "Label"})
                GameObject::Create(part, star)->AddComponent<engine::Image>();
            GameObject::Create("Glow", group)->AddComponent<engine::Image>();
            GameObject::Create("Badge", group)->AddComponent<engine::Image>();
            panel->StarButtonList.emplace_back(button);
        }
        panel->SubmitButton = GameObject::Create("Submit", root)->AddComponent<engine::Button>();
        panel->CloseButton = GameObject::Create("Close", root)->AddComponent<engine::Button>();
        panel->formLink = kForm;
        return panel;
    }
    SAFAppRating* StartKitPanel() {
        GameObject* root = GameObject::Create("SAFAppRating");
        // Visible reads this group's alpha and would dereference null without it.
        root->AddComponent<engine::CanvasGroup>();
        auto* panel = MakePanel<SAFAppRating>(root);
        panel->rateUsMenu = GameObject::Create("Menu", root)->transform();
        panel->storeLink = kOwnPage;
        root->SetActive(true);
        Step();
        return panel;
    }
    NewRateUs* StartGamePanel() {
        GameObject* root = GameObject::Create("NewRateUs");
        root->AddComponent<engine::CanvasGroup>();
        auto* panel = MakePanel<NewRateUs>(root);
        root->SetActive(true);
        Step();
        return panel;
    }
    // A panel counts as shown once its alpha passes one half, so a fade need not have finished.
    static bool Visible(const engine::Behaviour* panel) {
        return panel->gameObject()->GetComponent<engine::CanvasGroup>()->alpha() > 0.5f;
    }
    std::vector<std::string> Rows(const std::string& prefix) const { return korvel::test::CounterRows(*stats, prefix); }

    QZ::StatsController* stats = nullptr;
    std::vector<std::string> opened;
};

TEST_F(RatingPromptTest, DaysOfUseAreCountedOncePerDateAndTheFourthDayShowsThePrompt) {
    auto* first = StartKitPanel();
    EXPECT_EQ(engine::PlayerPrefs::GetString(RatePrompt::kDayKey), "01/01/2026");
    EXPECT_EQ(engine::PlayerPrefs::GetInt(RatePrompt::kDayCountKey), 1);
    EXPECT_FALSE(Visible(first));
    StartGamePanel();  // the same day, the other panel: counted once
    EXPECT_EQ(engine::PlayerPrefs::GetInt(RatePrompt::kDayCountKey), 1);
    // Two more dates take the count from 1 to 3, still short of the prompt. Each round starts a
    // fresh panel, as a new launch would.
    for (int day = 1; day <= 2; ++day) {
        engine::DateTime::SetFakeNow(kJan1 + day * kDay);
        EXPECT_FALSE(Visible(StartKitPanel()));
    }
    EXPECT_EQ(engine::PlayerPrefs::GetInt(RatePrompt::kDayCountKey), 3);
    engine::DateTime::SetFakeNow(kJan1 + 3 * kDay);
    auto* fourth = StartGamePanel();
    // The panel may need several frames to appear, so the test polls with a limit instead of
    // checking once.
    EXPECT_TRUE(RunUntil([&] { return Visible(fourth); }, 2));
    // The panel keeps the count that triggered it, 4, while the stored one has already gone back
    // to 0.
    EXPECT_EQ(fourth->newRateDayCount, 4);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(RatePrompt::kDayCountKey), 0);  // the stored count starts again
    EXPECT_EQ(engine::PlayerPrefs::GetString(RatePrompt::kDayKey), "01/04/2026");
}

TEST_F(RatingPromptTest, EachStarGoesToTheFormOrTheStoreAndTheStoreEndsThePrompts) {
    // One row of the table. The star is a zero-based button index, and starCount and the label
    // follow that index: the button at index 2 gives "2 star" and the form, the one at index 3
    // gives "3 star" and the store.
    struct Case {
        int star;
        const char* link;
        const char* label;
    };
    const std::vector<Case> cases{{0, kForm, "null"},
                                  {1, kForm, "1 star"},
                                  {2, kForm, "2 star"},
                                  {3, kOwnPage, "3 star"},
                                  {4, kOwnPage, "4 star"}};
    for (const Case& c : cases) {
        // Clears the star stored by the case before, so that the form cases can expect 0 under
        // kStarKey and each case begins as a first use.
        engine::PlayerPrefs::DeleteAll();
        opened.clear();
        auto* panel = StartGamePanel();
        panel->RateShow();
        panel->StarButtonList[c.star]->onClick.Invoke();
        EXPECT_EQ(panel->starCount, c.star);
        panel->SubmitButton->onClick.Invoke();
        EXPECT_EQ(opened, (std::vector<std::string>{c.link})) << c.star;
        // Rows pile up over the cases, so only the newest one belongs to this star.
        EXPECT_EQ(Rows("button,1,rating,").back(), std::string("button,1,rating,,") + c.label + ",,") << c.star;
        EXPECT_EQ(engine::PlayerPrefs::GetInt(RatePrompt::kStarKey), c.star >= 3 ? c.star : 0);
    }
    // After a store rating no prompt ever shows again, whatever the days.
    engine::PlayerPrefs::SetInt(RatePrompt::kDayCountKey, 10);
    // The prefs were not cleared after the last case, so its 4 is still under kStarKey. The new
    // date turns the planted 10 into 11, and the count is not put back to 0 as it is when the
    // prompt shows.
    engine::DateTime::SetFakeNow(kJan1 + 9 * kDay);
    auto* later = StartKitPanel();
    RunFor(0.5);
    EXPECT_EQ(later->newRateDayCount, 11);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(RatePrompt::kDayCountKey), 11);
}

TEST_F(RatingPromptTest, TheKitPanelLightsOneStarLogsItsRatingAndSubmitsNothingWithoutAStar) {
    auto* hubObject = GameObject::Create("SAFManager");
    auto* analytics = hubObject->AddComponent<AnalyticsManager>();
    hubObject->AddComponent<SAFManager>();
    Step();
    auto* panel = StartKitPanel();
    panel->Show();
    // No star is chosen yet, so this opens nothing and leaves the panel up for another try.
    panel->RateSubmit();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(Visible(panel));
    panel->StarButton(3);
    auto fill = [&](int star) {
        return panel->StarButtonList[star]->transform()->GetChild(0)->gameObject()->GetComponent<engine::Image>();
    };
    auto label = [&](int star) {
        return panel->StarButtonList[star]->transform()->GetChild(2)->gameObject()->GetComponent<engine::Image>();
    };
    EXPECT_EQ(fill(3)->color(), panel->starActiveColor);
    EXPECT_EQ(fill(2)->color(), panel->starDeactiveColor);
    EXPECT_EQ(label(3)->color(), engine::Color::white()) << "the last child is left as it is";
    // Choosing another star dims the one before; a single star is lit, not a row up to the choice.
    panel->StarButton(4);
    EXPECT_EQ(fill(3)->color(), panel->starDeactiveColor);
    panel->RateSubmit();
    EXPECT_FALSE(Visible(panel));
    EXPECT_EQ(platform::vendors::StoreStandIn::Shared().opened(), (std::vector<std::string>{"org.korvel.game"}));
    EXPECT_EQ(analytics->PendingCount(), 1u);  // "rating_btn_clicked", sent once analytics is ready
    RunFor(2.5);
    const auto& events = platform::vendors::AnalyticsStandIn::Shared().events();
    // Stops here on an empty list, since calling back on it would be undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "rating_btn_clicked");
    ASSERT_EQ(events.back().parameters.size(), 1u);
    EXPECT_EQ(events.back().parameters[0].name, "starcount");
}

TEST_F(RatingPromptTest, TheGamePanelToastsWithoutAStarAndCountsItsClose) {
    // The game panel reports a missing star through a toast, so one must exist before the submit.
    GameObject* toastObject = korvel::test::MakeRect("Toast", korvel::test::MakeCanvas("Toasts"), {0, 0, 800, 140});
    auto* toast = toastObject->AddComponent<Korvel::ToastNotification>();
    toast->m_Text = GameObject::Create("Text", toastObject)->AddComponent<engine::Text>();
    auto* panel = StartGamePanel();
    panel->RateShow();
    panel->RateSubmit();
    EXPECT_EQ(toast->m_Text->text(), "Please Choose a Rating");
    EXPECT_TRUE(opened.empty());
    panel->CloseButton->onClick.Invoke();
    EXPECT_EQ(Rows("button,1,cross,"), (std::vector<std::string>{"button,1,cross,,rate_btn,,"}));
    // The lobby's rate button opens the app's own store page.
    auto* rate = GameObject::Create("RateUs")->AddComponent<RateUs>();
    rate->OpenRateUSWindow();
    // Nothing was opened earlier in this test, so the exact match also proves that a single
    // address was opened.
    EXPECT_EQ(opened, (std::vector<std::string>{kOwnPage}));
}

}  // namespace

/*
 * Checks the coin panel and the daily-bonus popup by building them on test canvases and driving
 * them through public fields, button clicks and simulated time. In the collecting test the bonus
 * controller finds its popup through a static table of callbacks, a click on the collect button
 * reaches the wallet, and the coin total shows the outcome. The popup's parts and the callbacks
 * are set before the first step, so the components have them when frames begin to run.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/ui/CoinPanel.h"
#include "app/ui/DailyBonusPopup.h"
#include "app/ui/UiBuild.h"
#include "app/util/Utils.h"
#include "engine/core/SceneManager.h"
#include "lobby/economy/DailyBonusController.h"
#include "lobby/economy/EconomyController.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/UiTestHelpers.h"

using engine::GameObject;
using Korvel::UiBuild::MakeButton;

namespace {

class WalletPopupsTest : public korvel::test::UiFixture {
protected:
    void TearDown() override {
        // The table is static and one of its lambdas holds a raw pointer to a popup made by the
        // test. Left filled, it would carry that pointer into the next test.
        LOBBY::DailyBonusController::services = {};
        UiFixture::TearDown();
        QZ::StatsController::clearInstance();
    }
};

TEST_F(WalletPopupsTest, TheCoinPanelGroupsDigitsUpToAMillionThenCompresses) {
    GameObject* root = korvel::test::MakeCanvas("Coins");
    auto* panel = root->AddComponent<Korvel::CoinPanel>();
    panel->m_CoinsCount = root->AddComponent<engine::Text>();
    // The switch lies between the first two rows: 999999 is still grouped, 1000000 is already
    // shortened. One panel serves every row, so each call has to replace the earlier text.
    const std::pair<std::int64_t, const char*> cases[] = {
        {999999, "999,999"}, {1000000, "1M"}, {2500000, "2.5M"}, {0, "0"}};
    for (const auto& [coins, text] : cases) {
        panel->SetCoins(coins);
        EXPECT_EQ(panel->m_CoinsCount->text(), text) << coins;
    }
}

TEST_F(WalletPopupsTest, TheCollectButtonCreditsOnceAfterTwoOpeningsAndTheCloseButtonFollowsCollecting) {
    engine::SceneManager::RegisterScene("wallet", [](engine::Scene&) {});
    GameObject* managers = GameObject::Create("Managers");
    auto* wallet = managers->AddComponent<LOBBY::EconomyController>();
    auto* bonus = managers->AddComponent<LOBBY::DailyBonusController>();
    GameObject* canvas = korvel::test::MakeCanvas("DailyBonus", 10);
    auto* popup = canvas->AddComponent<Korvel::DailyBonusPopup>();
    popup->m_CollectPanel = korvel::test::MakeRect("Collect", canvas, {-300, -300, 600, 600});
    popup->m_TimerPanel = korvel::test::MakeRect("Timer", canvas, {-300, -300, 600, 600});
    popup->m_Collect = MakeButton("CollectButton", popup->m_CollectPanel.get(), {300, 100}, {0, 0}, {}, "Collect");
    popup->m_Close = MakeButton("Close", canvas, {100, 100}, {0, 400}, {}, "X");
    popup->m_Timer =
        korvel::test::MakeRect("TimerText", popup->m_TimerPanel.get(), {0, 0, 300, 80})->AddComponent<engine::Text>();
    LOBBY::DailyBonusController::services.dailyBonusPopup = [popup] { return popup; };
    LOBBY::DailyBonusController::services.lobbyOnScreen = [] { return true; };
    Step();

    const platform::json::Tree data = {{"lastRewardTime", Korvel::Utils::GetTime()}, {"reward", 100}};
    bonus->SetDailyBonusData(data, true);
    // A click handler attached anew at each opening would credit the reward twice: 1000 in the
    // wallet plus two rewards of 100 would give 1200, not the 1100 expected below.
    bonus->ShowDailyBonusPopup(true);  // a second opening
    wallet->SetEconomyData("A", platform::json::Tree::parse(R"({"A":10})"), true, 1000);
    Step();
    EXPECT_FALSE(popup->m_Close->gameObject()->activeSelf()) << "the collect popup cannot be closed";
    ASSERT_TRUE(Click(popup->m_Collect->gameObject()));
    EXPECT_EQ(wallet->GetCoins(), 1100);
    EXPECT_TRUE(popup->m_Close->gameObject()->activeSelf());
    EXPECT_FALSE(popup->m_CollectPanel->activeSelf());
    // A little over one second of frames, enough for the countdown to have written its text.
    RunFor(1.1);
    EXPECT_FALSE(popup->m_Timer->text().empty());
    ASSERT_TRUE(Click(popup->m_Close->gameObject()));
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_FALSE(bonus->CountdownRunning());
    EXPECT_EQ(wallet->GetCoins(), 1100);
}

TEST_F(WalletPopupsTest, TheDailyBonusGlowTurnsAtAQuarterOfItsSpeedWhileThePopupIsOpen) {
    GameObject* canvas = korvel::test::MakeCanvas("DailyBonus", 10);
    auto* popup = canvas->AddComponent<Korvel::DailyBonusPopup>();
    popup->m_GlowAnimator = Korvel::UiBuild::SpinningGlow("Glow", canvas, {300, 300}, {0, 0});
    engine::Transform* glow = popup->m_GlowAnimator->gameObject()->transform();
    canvas->SetActive(false);
    Step();
    popup->Init({}, {}, 100, true);
    EXPECT_FLOAT_EQ(popup->m_GlowAnimator->GetFloat("SpeedMultiplier"), 0.25f);
    const float opened = glow->localRotation();
    RunFor(4);  // a full turn takes 8 s; at a quarter of that speed 4 s turn it by an eighth
    // 360 degrees in 8 s is 45 a second; a quarter of that is 11.25, and 4 s of it make 45. The
    // angle falls as the glow turns, hence the minus sign.
    EXPECT_NEAR(glow->localRotation() - opened, -45, 1.5);

    popup->Hide();
    EXPECT_FLOAT_EQ(popup->m_GlowAnimator->GetFloat("SpeedMultiplier"), 1);
    canvas->SetActive(true);  // shown again without Init: the glow runs at its own speed
    const float hidden = glow->localRotation();
    RunFor(1);
    // At multiplier 1 a single second covers the same 45 degrees that took 4 s above.
    EXPECT_NEAR(glow->localRotation() - hidden, -45, 1.5);
    // The last argument is false this time, and the glow is slowed all the same.
    popup->Init({}, {}, 100, false);
    EXPECT_FLOAT_EQ(popup->m_GlowAnimator->GetFloat("SpeedMultiplier"), 0.25f);
}

}  // namespace

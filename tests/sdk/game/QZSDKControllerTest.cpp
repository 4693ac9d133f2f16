#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/core/QZSDK.h"
#include "sdk/game/QZSDKController.h"
#include "sdk/session/UserManager.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

using QZSDK_::QZSDKController;

namespace {

class QZSDKControllerTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        VerdoCache::ResetForTests();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        QZ::StatsController::clearInstance();
        VerdoCache::ResetForTests();
    }
    QZSDKController* Wake() { return engine::GameObject::Create("QZSDKController")->AddComponent<QZSDKController>(); }
};

TEST_F(QZSDKControllerTest, WakingStartsTheSdkAndTheRecorderAndStaysLoggedOut) {
    EXPECT_EQ(QZSDKController::instance.get(), nullptr);
    auto* sdk = Wake();
    EXPECT_EQ(QZSDKController::instance.get(), sdk);
    EXPECT_TRUE(sdk->IsInitialized());
    ASSERT_NE(engine::GameObject::Find("QZSDK"), nullptr);
    ASSERT_NE(QZ::QZSDK::StatsInstance(), nullptr);
    EXPECT_EQ(QZ::QZSDK::StatsInstance(), QZ::StatsController::GetInstance());
    EXPECT_FALSE(VerdoCache::Duid().empty());
    EXPECT_EQ(QZ::StatsController::GetInstance()->GetDuid(), VerdoCache::Duid());
    RunFor(2);
    EXPECT_FALSE(sdk->IsLoginDone());
    EXPECT_FALSE(QZ::UserManager::SharedController().IsOnlineLoggedIn());
    EXPECT_EQ(sdk->GetGameStart(), 0);
    // A later controller stays alive but is not the instance.
    auto* later = Wake();
    EXPECT_NE(later, nullptr);
    EXPECT_EQ(QZSDKController::instance.get(), sdk);
}

TEST_F(QZSDKControllerTest, CachedPlayerIdReachesTelemetryASecondAfterWaking) {
    engine::PlayerPrefs::SetString("qz:t:user_configuration_pid", "P42");
    Wake();
    EXPECT_EQ(QZ::StatsController::GetInstance()->GetPid(), "");
    RunFor(1.2);
    EXPECT_EQ(QZ::StatsController::GetInstance()->GetPid(), "P42");
    EXPECT_EQ(platform::vendors::CrashReporterStandIn::Shared().keys().at("pid"), "P42");
}

TEST_F(QZSDKControllerTest, ExperimentVariantsFallBackToStoredValuesWithoutLoginData) {
    auto* sdk = Wake();
    EXPECT_EQ(sdk->GetBannerAndNativeExperiment(), 0);
    EXPECT_EQ(sdk->GetStatsIssueExpVariant(), 0);
    engine::PlayerPrefs::SetInt("Korvel_banner_vs_native", 2);
    engine::PlayerPrefs::SetInt("Korvel_stat_issue", 3);
    EXPECT_EQ(sdk->GetBannerAndNativeExperiment(), 2);
    EXPECT_EQ(sdk->GetStatsIssueExpVariant(), 0);  // never read from the preferences
    EXPECT_EQ(sdk->getPlayerLoadResponse(), nullptr);
}

TEST_F(QZSDKControllerTest, GamesStartedComesFromThePreferenceOnlyWhenTheLoginHoldsNone) {
    engine::PlayerPrefs::SetInt("gameStart", 7);
    auto* sdk = Wake();
    EXPECT_EQ(sdk->GetGameStart(), 0);
}

TEST_F(QZSDKControllerTest, ProfileCountersAndTextsWaitForTheLogin) {
    auto* sdk = Wake();
    sdk->UpdateDataCounter("profile_data/total_win", 1);
    sdk->UpdateDataCounter("profile_data/total_win", 1);
    sdk->UpdateStrData("profile_data/last_five_match", "..../..../..../..../Drop");
    RunFor(1);
    ASSERT_EQ(sdk->PendingDataCounters().size(), 2u);
    EXPECT_EQ(sdk->PendingDataCounters()[0], (QZSDKController::UpdateData{"profile_data/total_win", 1}));
    EXPECT_FALSE(sdk->GetProfileData().has_value());
}

}  // namespace

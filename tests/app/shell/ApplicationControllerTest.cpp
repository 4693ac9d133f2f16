// The boot scene's start-up bookkeeping: start and foreground times, the identity cache, the cached player id
// handed to telemetry and the app-open row.

#include <gtest/gtest.h>

#include "app/shell/ApplicationController.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/DateTime.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

namespace {

class AppStart : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        VerdoCache::ResetForTests();
        QZ::StatsController::clearInstance();
        platform::vendors::CrashReporterStandIn::Shared().Reset();
    }
    void TearDown() override {
        QZ::StatsController::clearInstance();
        VerdoCache::ResetForTests();
        EngineFixture::TearDown();
    }
};

TEST_F(AppStart, WakingLoadsTheIdentityHandsAKnownPlayerIdToTelemetryAndCountsTheOpen) {
    struct Case {
        const char* storedPid;
        bool recorder;
    };
    const Case cases[] = {{"P7", true}, {"", true}, {"P7", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("pid '") + c.storedPid + "'" + (c.recorder ? "" : ", no recorder"));
        TearDown();
        SetUp();
        engine::DateTime::SetFakeNow(1'700'000'000'123);
        engine::PlayerPrefs::SetString("qz:t:user_configuration_pid", c.storedPid);
        engine::PlayerPrefs::SetString("qz:t:secure_unique_device_id", "dev-1");
        QZ::StatsController* stats =
            c.recorder ? QZ::StatsController::GetSharedController("", "dev-1", "", 15, 60) : nullptr;

        auto* app = engine::GameObject::Create("AppManagers")->AddComponent<Korvel::ApplicationController>();
        EXPECT_EQ(app->appStartTime_, 1'700'000'000);
        EXPECT_EQ(app->forgroundTime_, 1'700'000'000'123);
        EXPECT_TRUE(VerdoCache::Inited());
        EXPECT_EQ(VerdoCache::Duid(), "dev-1");
        if (stats) {
            EXPECT_EQ(stats->GetPid(), c.storedPid);
            const auto& keys = platform::vendors::CrashReporterStandIn::Shared().keys();
            EXPECT_EQ(keys.contains("pid"), *c.storedPid != '\0');
            // The open row goes out whether or not a player id is known.
            const auto opens = stats->GetQueuedOpenRows();
            ASSERT_EQ(opens.size(), 1u);
            EXPECT_NE(opens[0].find(",open,1,"), std::string::npos) << opens[0];
        }

        // Whole seconds: since waking (the clock's seconds) and since the foreground time (elapsed milliseconds).
        engine::DateTime::SetFakeNow(1'700'000'000'123 + 65'900);
        EXPECT_EQ(app->TimeSinceAppLoad(), 66);
        EXPECT_EQ(app->TimeSinceResume(), 65);
    }
}

}  // namespace

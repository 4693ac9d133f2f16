#include <gtest/gtest.h>

#include <string>

#include "engine/storage/FileIO.h"
#include "sdk/base/QZException.h"
#include "sdk/core/QZSDK.h"
#include "telemetry/notifications/LocalNotif.h"
#include "telemetry/stats/StatsController.h"
#include "telemetry/stats/StatsFileHandler.h"
#include "tests/support/EngineFixture.h"

namespace {

class QZSDKTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stats = QZ::StatsController::GetSharedController("p1", "d1", "", 15, 60);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        QZ::StatsController::clearInstance();
        QZ::LocalNotif::ResetForTests();
    }

    QZ::StatsController* stats = nullptr;
};

TEST_F(QZSDKTest, FacadeHandsOutTheSameRecorderAndNeedsInit) {
    EXPECT_EQ(QZ::QZSDK::StatsInstance(), stats);
    EXPECT_THROW(QZ::QZSDK::Instance(), QZ::QZException);
    QZ::QZSDK::Init();
    EXPECT_NO_THROW(QZ::QZSDK::Instance());
    EXPECT_EQ(QZ::QZSDK::InitQZStat("other", "other"), stats);
}

TEST_F(QZSDKTest, FacadeWritesBatchesOnItsDiskTickAndOpenRowsWhenTheAppPauses) {
    QZ::QZSDK::Init();
    stats->Count("a", 1, "", "", "", "", "", false);
    RunFor(14.9);
    EXPECT_TRUE(stats->GetBatchFile(0).empty());
    RunFor(0.3);
    EXPECT_TRUE(engine::FileIO::Exists(stats->GetBatchFile(0)));
    stats->Open("open", 1, 0, false);
    engine().SendApplicationPause(true);
    EXPECT_TRUE(engine::FileIO::Exists(QZ::StatsFileHandler::fileDirPath() + "/open"));
}

TEST_F(QZSDKTest, NotificationFacadeIsSetUpOnFirstUseWithTheSdkObjectAsHandler) {
    QZ::QZSDK::Init();
    QZ::LocalNotif& notifier = QZ::QZSDK::LNInstance();
    EXPECT_EQ(&notifier, QZ::LocalNotif::GetInstance());
    EXPECT_EQ(&QZ::QZSDK::LNInstance(), &notifier);
    EXPECT_EQ(notifier.gameObjectName(), "QZSDK");
}

}  // namespace

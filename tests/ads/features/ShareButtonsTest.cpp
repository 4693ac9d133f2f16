#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/features/AnalyticsManager.h"
#include "ads/features/AndroidShare.h"
#include "ads/features/SAFManager.h"
#include "engine/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/vendors/AnalyticsStandIn.h"
#include "platform/vendors/StoreStandIn.h"
#include "sdk/base/ConfigFile.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ShareRecorder.h"

using namespace StandaloneFeatures;

namespace {

class ShareButtonsTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        QZ::ConfigFile::SetOverrideText(korvel::test::ShareLinkSettings());
        // The override text is set first and the reset follows; TearDown repeats the pair with no
        // text, so these links do not reach other tests.
        QZ::ConfigFile::ResetForTests();
        stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
        platform::vendors::AnalyticsStandIn::Shared().Reset();
        platform::vendors::StoreStandIn::Shared().Reset();
        auto* hubObject = engine::GameObject::Create("SAFManager");
        analytics = hubObject->AddComponent<AnalyticsManager>();
        hubObject->AddComponent<SAFManager>();
        share = engine::GameObject::Create("Share")->AddComponent<AndroidShare>();
        // One frame passes before the first press, so that the new components have started.
        Step();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // The stats controller is shared, so it is cleared here, or the rows of one test would add
        // to the counts of the next.
        QZ::StatsController::clearInstance();
        QZ::ConfigFile::SetOverrideText(std::nullopt);
        QZ::ConfigFile::ResetForTests();
    }
    std::size_t Rows(const std::string& prefix) const {
        std::size_t n = 0;
        // Each comparison adds 1 or 0. Only the start of a row is compared, so whatever follows
        // the prefix does not matter.
        for (const auto& row : stats->GetRecordedRows()) n += row.starts_with(prefix);
        return n;
    }

    QZ::StatsController* stats = nullptr;
    AnalyticsManager* analytics = nullptr;
    AndroidShare* share = nullptr;
    korvel::test::ShareRecorder device;
};

TEST_F(ShareButtonsTest, TwoPressesInOneFrameAreBothCountedAndOpenOneShareSheet) {
    share->OnAndroidShareButtonClicked();
    share->OnAndroidShareButtonClicked();
    EXPECT_TRUE(device.shares.empty()) << "the sheet opens at the end of the frame";
    Step();
    EXPECT_EQ(device.Lines(),
              (std::vector<std::string>{"Korvel|https://play.google.com/store/apps/details?id=org.korvel.game|"}));
    // The flag must be down again once the sheet has opened, or the press in the later frame could
    // not open a second one.
    EXPECT_FALSE(share->shareProcessRunning);
    EXPECT_EQ(Rows("button,1,share,,,,,"), 2u);
    EXPECT_EQ(analytics->PendingCount(), 2u);  // "lobby_share_btn_clicked" twice, before analytics is ready
    share->OnAndroidShareButtonClicked();      // a later frame shares again
    Step();
    EXPECT_EQ(device.shares.size(), 2u);
}

TEST_F(ShareButtonsTest, OffThePhoneTheStoreLinkOpensAndTheOtherButtonsOpenTheirLinks) {
    share->onAndroid = false;
    share->OnAndroidShareButtonClicked();
    Step();
    EXPECT_TRUE(device.shares.empty());
    share->JoinFacebook();
    share->DownLoadTessil();
    EXPECT_EQ(device.opened,
              (std::vector<std::string>{"https://play.google.com/store/apps/details?id=org.korvel.game",
                                        "https://fans.korvel.example/group",
                                        "https://play.google.com/store/apps/details?id=org.korvel.tessil"}));
    // Three links were opened but only two lead to the store, which records the bare id from each;
    // the group link in the middle leaves no entry here.
    EXPECT_EQ(platform::vendors::StoreStandIn::Shared().opened(),
              (std::vector<std::string>{"org.korvel.game", "org.korvel.tessil"}));
    EXPECT_EQ(Rows("button,1,facebookbtn,,,,,"), 1u);
    EXPECT_EQ(Rows("button,1,tessilbtn,,,,,"), 1u);
}

}  // namespace

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ads/features/RemoteConfig.h"
#include "engine/core/GameObject.h"
#include "engine/routine/WorkerPool.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Storage.h"
#include "platform/vendors/RemoteConfigStandIn.h"
#include "platform/vendors/VendorSettings.h"
#include "tests/support/EngineFixture.h"

using namespace StandaloneFeatures;
using platform::vendors::LastFetchStatus;
using platform::vendors::RemoteConfigStandIn;

namespace {

class RemoteConfigTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        platform::vendors::VendorSettings::Reset();
        // Reset before any component exists, since an answer or a fetch count left by an earlier
        // test would change what the next start sees.
        RemoteConfigStandIn::Shared().Reset();
    }
    void TearDown() override {
        RemoteConfigStandIn::Shared().Reset();
        platform::vendors::VendorSettings::Reset();
        EngineFixture::TearDown();
    }
    /// Starts the component and waits until the service has been asked once and its answer is handled.
    RemoteConfig* StartAndSettle() {
        auto* config = engine::GameObject::Create("RemoteConfig")->AddComponent<RemoteConfig>();
        // Frames with the workers' fetch and activation finished in between, so that their continuations run.
        for (int i = 0; i < 6; ++i) {
            engine::WorkerPool::Shared().WaitIdle();
            Step();
        }
        EXPECT_EQ(RemoteConfigStandIn::Shared().fetchCount(), 1);
        return config;
    }
    static std::vector<int> Stored() {
        // The fallback -1 marks a key that was never written. A 0 in the result is therefore a
        // stored value and not a missing one.
        return {engine::PlayerPrefs::GetInt(RemoteConfig::kAllNativeAds, -1),
                engine::PlayerPrefs::GetInt(RemoteConfig::kExitPanelNativeAd, -1),
                engine::PlayerPrefs::GetInt(RemoteConfig::kSettingsNativeAd, -1)};
    }
};

TEST_F(RemoteConfigTest, FetchedSwitchesAreStoredAsOneOrZeroAfterActivation) {
    RemoteConfigStandIn::Shared().SetServer(LastFetchStatus::Success, {{RemoteConfig::kAllNativeAds, "true"},
                                                                       {RemoteConfig::kExitPanelNativeAd, "false"},
                                                                       {RemoteConfig::kSettingsNativeAd, "true"}});
    auto* config = StartAndSettle();
    EXPECT_EQ(Stored(), (std::vector<int>{1, 0, 1}));
    EXPECT_TRUE(config->Enable_All_Native_Ads);
    EXPECT_FALSE(config->Enable_Exit_Panel_NativeAd);
    EXPECT_EQ(RemoteConfigStandIn::Shared().lastCacheAge(), 0.0);  // every start asks the server
    EXPECT_EQ(config->defaults.size(), 3u);
}

TEST_F(RemoteConfigTest, FailedOrPendingFetchesLeaveEverySwitchAtZeroEvenAfterAnEarlierRunWroteOne) {
    for (LastFetchStatus status : {LastFetchStatus::Failure, LastFetchStatus::Pending}) {
        // Ones are planted as if an earlier run had enabled everything, so the zeros expected
        // below must have been written by this run.
        for (const char* key :
             {RemoteConfig::kAllNativeAds, RemoteConfig::kExitPanelNativeAd, RemoteConfig::kSettingsNativeAd})
            engine::PlayerPrefs::SetInt(key, 1);
        RemoteConfigStandIn::Shared().Reset();
        // The server does hold "true" for one switch, which shows that its value is ignored unless
        // the fetch succeeded.
        RemoteConfigStandIn::Shared().SetServer(status, {{RemoteConfig::kAllNativeAds, "true"}});
        StartAndSettle();
        EXPECT_EQ(Stored(), (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(RemoteConfigStandIn::Shared().lastFetchStatus(), status);
    }
}

TEST_F(RemoteConfigTest, KeysMissingOnTheServerTakeTheDefaults) {
    // The fetch succeeds but brings none of the three switches, so the zeros come from the
    // defaults.
    RemoteConfigStandIn::Shared().SetServer(LastFetchStatus::Success, {{"game_version", "1.5"}});
    StartAndSettle();
    EXPECT_EQ(Stored(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(RemoteConfigStandIn::Shared().GetString("game_version"), "1.5");
    EXPECT_EQ(RemoteConfigStandIn::Shared().GetValue(RemoteConfig::kAllNativeAds), "false");  // the default
}

TEST_F(RemoteConfigTest, TheServersAnswerComesFromTheVendorSettingsFile) {
    // The file has to exist before the component starts. Its switch is a JSON boolean, not the
    // text "true" that the other tests use, and must still be stored as 1.
    ASSERT_TRUE(engine::FileIO::WriteAllText(
        engine::Storage::persistentDataPath() + "/vendors.json",
        R"({"remoteconfig": {"fetch": "success", "values": {"Enable_Settings_NativeAd": true, "game_version": "2.1"}},
            "admob": {"banner": {"fill": false}}})"));
    StartAndSettle();
    EXPECT_EQ(Stored(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(RemoteConfigStandIn::Shared().GetString("game_version"), "2.1");
    EXPECT_FALSE(platform::vendors::VendorSettings::For("admob", "banner").fill);  // ad records still read
}

}  // namespace

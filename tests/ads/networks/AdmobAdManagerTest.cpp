/*
 * Runs the AdMob manager against a simulated ad network and checks its app-open adverts,
 * background-time record, top banner, interstitials and settings. Two clocks matter: Advance moves
 * the faked date, from which load times and expiry are measured, while Step and RunFor run the
 * frames in which delayed loads complete. The first app-open load goes out while StartManager
 * runs, so a test that wants to shape it must change the vendor settings beforehand. Results are
 * read from the manager's fields and from the recorded stats rows, which AdRows hands out piece by
 * piece.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/networks/AdmobAdManager.h"
#include "ads/networks/IronSourceAdManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/FileIO.h"
#include "engine/time/DateTime.h"
#include "engine/time/Time.h"
#include "platform/vendors/AdNetworkStandIns.h"
#include "platform/vendors/AdScreen.h"
#include "platform/vendors/VendorSettings.h"
#include "sdk/base/ConfigFile.h"
#include "telemetry/stats/StatsController.h"
#include "telemetry/stats/StatsFileHandler.h"
#include "tests/support/EngineFixture.h"

using namespace StandaloneFeatures;
using platform::vendors::AdNetworkStandIn;
using platform::vendors::AdScreen;
using platform::vendors::AppState;
using platform::vendors::VendorSettings;

namespace {

// The row helper cuts each row at its first ",17", which is how a stamp near this date begins; a
// field starting with 17 ahead of the stamp would be cut there too.
constexpr std::int64_t kNow = 1767225600000;  // 2026-01-01 00:00:00 UTC
constexpr std::int64_t kMinute = 60 * 1000, kHour = 60 * kMinute;

class AdmobTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SetNow(kNow);
        stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
        // The stats' start-up pass reads the settings on a worker; the tests replace the settings after it.
        if (QZ::StatsFileHandler* files = QZ::StatsFileHandler::Existing()) files->WaitForStartupPass();
        // The launch number is static and outlives the manager, so it is zeroed here and again in
        // TearDown.
        AdmobAdManager::launchNumber = 0;
        // No initialiser runs in these tests, so its static flag is raised by hand.
        AdmobInitialiser::admobInitialised = true;
    }
    void TearDown() override {
        // The engine is torn down while the stats controller still exists; the shared instance is
        // cleared only afterwards.
        EngineFixture::TearDown();
        QZ::StatsController::clearInstance();
        AdmobInitialiser::admobInitialised = false;
        AdmobAdManager::launchNumber = 0;
        // The fake date and the settings text are process-wide and would otherwise carry over into
        // the next test.
        engine::DateTime::SetFakeNow(std::nullopt);
        QZ::ConfigFile::SetOverrideText(std::nullopt);
        QZ::ConfigFile::ResetForTests();
    }
    // Keeps its own copy of the faked time, because Advance needs a base to add to.
    void SetNow(std::int64_t ms) {
        now = ms;
        engine::DateTime::SetFakeNow(ms);
    }
    // Moves the date only and runs no frame: a pending load does not complete until Step or RunFor
    // follows.
    void Advance(std::int64_t ms) { SetNow(now + ms); }
    // The single Step lets the component start, so on return the first app-open request has
    // already been made, and has even finished if no delay was set.
    AdmobAdManager* StartManager() {
        auto* manager = engine::GameObject::Create("AdmobAdManager")->AddComponent<AdmobAdManager>();
        Step();
        return manager;
    }
    /// The "ads" rows since the last call, without their time stamps and the banner loads.
    std::vector<std::string> AdRows() {
        std::vector<std::string> out;
        const auto rows = stats->GetRecordedRows();
        // Starts at the cursor, so rows reported by an earlier call are not seen twice.
        for (std::size_t i = seen; i < rows.size(); ++i)
            if (rows[i].starts_with("ads,") && !rows[i].starts_with("ads,1,complete,,admob,banner"))
                out.push_back(rows[i].substr(0, rows[i].find(",17")));
        // The cursor counts all recorded rows, including those filtered out above. Tests also call
        // AdRows just to discard what has gathered so far.
        seen = rows.size();
        return out;
    }
    static AdNetworkStandIn& Network() { return AdNetworkStandIn::Shared(); }

    QZ::StatsController* stats = nullptr;
    std::int64_t now = 0;
    // Index into the full list of recorded rows, not into the filtered ads rows.
    std::size_t seen = 0;
};

TEST_F(AdmobTest, AppOpenAdvertShowsWithinItsValidityAndIsReplacedAfterItCloses) {
    // Set before the manager starts, since the first request reads it.
    VendorSettings::Set("admob", "appopen", {.loadDelay = 3});
    auto* admob = StartManager();
    EXPECT_EQ(admob->currentAppOpenAdState, AppOpenAdState::loading);
    // The date must move before the load completes: the load time is the difference between two
    // faked dates, so it comes out as exactly 3 although the frames below run for 3.1 s.
    Advance(3000);
    RunFor(3.1);
    EXPECT_EQ(admob->currentAppOpenAdState, AppOpenAdState::loaded);
    EXPECT_EQ(admob->timeTakenToLoadAppOpenAd, 3);
    auto rows = AdRows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "ads,1,request,appopen,1,loading,"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "ads,1,request,appopen,1,loaded,3"), rows.end());

    // 3 h 59 min after the load: shown on the return to the foreground, counted with the scene.
    admob->m_CurrentLoadedScene = "lobby_scene";
    // This is 239 minutes after the load, one short of the four hours at which the second half of
    // the test finds the advert too old.
    Advance(3 * kHour + 59 * kMinute);
    Network().RaiseAppState(AppState::Foreground);
    ASSERT_NE(AdScreen::Current(), nullptr);
    EXPECT_EQ(AdScreen::Current()->format, "appopen");
    // The show row comes before the Foreground row, whose 3 is the load time in seconds. Its last
    // field is False here and True when opening the advert fails, as in the next test.
    EXPECT_EQ(AdRows(),
              (std::vector<std::string>{"ads,1,show,,admob,appopen,lobby_scene", "ads,1,Foreground,loaded,3,0,False"}));

    // Closing it loads the next one at once.
    AdScreen::Close();
    // Request 1 was made at start-up, request 2 by the close.
    EXPECT_EQ(admob->appOpenAdRequestCount, 2);
    EXPECT_EQ(AdRows(), (std::vector<std::string>{"ads,1,request,appopen,2,loading,"}));
    RunFor(3.1);
    EXPECT_EQ(admob->currentAppOpenAdState, AppOpenAdState::loaded);
    AdRows();

    // Four hours after its load it stays held but is no longer shown.
    Advance(4 * kHour);
    // The date did not move while the second advert loaded, so its age is exactly four hours: the
    // limit itself already counts as expired.
    Network().RaiseAppState(AppState::Foreground);
    EXPECT_EQ(AdScreen::Current(), nullptr);
    EXPECT_EQ(AdRows(), (std::vector<std::string>{"ads,1,Foreground,loaded,0,0,False"}));
    EXPECT_EQ(admob->currentAppOpenAdState, AppOpenAdState::loaded);
}

TEST_F(AdmobTest, AppOpenFailuresReloadOnlyWhenTheyMust) {
    // A failed load waits for connectivity to come back.
    VendorSettings::Set("admob", "appopen", {.loadError = 3});
    auto* admob = StartManager();
    // Without a delay the load fails within the start-up step, so no loading state is left to
    // observe.
    EXPECT_EQ(admob->currentAppOpenAdState, AppOpenAdState::failed);
    EXPECT_EQ(admob->errorCode, 3);
    // A minute of frames shows that no timer repeats the request.
    RunFor(60);
    EXPECT_EQ(admob->appOpenAdRequestCount, 1);
    VendorSettings::Set("admob", "appopen", {.showError = 9});
    // A loss followed by a return of the connection brings exactly one new request. The settings
    // were replaced first, so this load succeeds and only the opening will fail.
    admob->OnConnectionChange(false);
    admob->OnConnectionChange(true);
    EXPECT_EQ(admob->appOpenAdRequestCount, 2);
    EXPECT_EQ(admob->currentAppOpenAdState, AppOpenAdState::loaded);
    AdRows();

    // A failure to open is counted twice and reloads at once.
    Network().RaiseAppState(AppState::Foreground);
    // The failed opening gives one show row and one row for request 2 with error 9. Request 3 has
    // no delay and finishes inside the same call, so the closing Foreground row already reads
    // loaded again.
    EXPECT_EQ(AdRows(),
              (std::vector<std::string>{"ads,1,failed,,admob,appopen,", "ads,1,request,appopen,2,failed,9",
                                        "ads,1,request,appopen,3,loading,", "ads,1,request,appopen,3,loaded,0",
                                        "ads,1,Foreground,loaded,0,0,True"}));
}

TEST_F(AdmobTest, BackgroundTimeIsKeptInItsFileAcrossRuns) {
    auto* admob = StartManager();
    const std::string file = dataDir() + "/KV_AppBgTimeSave.txt";
    EXPECT_EQ(admob->newDataLocation, file);
    // Starting the manager writes nothing; the first move to the background creates the file.
    EXPECT_FALSE(engine::FileIO::Exists(file));
    AdRows();
    Network().RaiseAppState(AppState::Background);
    EXPECT_EQ(AdmobAdManager::launchNumber, 1);
    ASSERT_TRUE(engine::FileIO::Exists(file));
    const auto text = engine::FileIO::ReadAllText(file);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"dataWritten\": true"), std::string::npos) << *text;
    EXPECT_NE(text->find("\"bgTime\": \"2026-01-01T"), std::string::npos) << *text;
    // These 90 seconds come back in the second Background row, which counts from the previous move
    // to the background.
    Advance(90 * 1000);
    Network().RaiseAppState(AppState::Foreground);
    Network().RaiseAppState(AppState::Background);
    // The field before the last is the launch number. A Background row carries its value from
    // before the increment, so the first reads 0 although the number is 1 afterwards.
    EXPECT_EQ(AdRows(),
              (std::vector<std::string>{"ads,1,Background,loaded,0,0,0", "ads,1,show,,admob,appopen,",
                                        "ads,1,Foreground,loaded,0,1,False", "ads,1,Background,loaded,0,1,90"}));

    // A later run reads the last background time of the previous one.
    engine::Object::DestroyImmediate(admob->gameObject());
    // A new process would start with the static at zero.
    AdmobAdManager::launchNumber = 0;
    Advance(30 * 1000);
    admob = StartManager();
    EXPECT_TRUE(admob->_saveData.dataWritten);
    AdRows();
    Network().RaiseAppState(AppState::Background);
    EXPECT_EQ(AdRows(), (std::vector<std::string>{"ads,1,Background,loaded,0,0,30"}));

    // An unreadable file leaves the fresh record, so the next move carries 0 seconds.
    for (const char* broken : {"not json", "{\"bgTime\": 7, \"dataWritten\": true}", ""}) {
        SCOPED_TRACE(broken);
        ASSERT_TRUE(engine::FileIO::WriteAllText(file, broken));
        // In the second text dataWritten is valid but bgTime has the wrong type; the load rejects
        // the record as a whole and does not keep the good half.
        EXPECT_FALSE(admob->LoadSaveData());
        EXPECT_FALSE(admob->_saveData.dataWritten);
    }
    AdRows();
    Network().RaiseAppState(AppState::Background);
    EXPECT_EQ(AdRows(), (std::vector<std::string>{"ads,1,Background,loaded,0,1,0"}));
}

TEST_F(AdmobTest, TopBannerFollowsTheLoadedScene) {
    for (const char* name : {"lobby_scene", "korvel_game_scene", "other_scene"})
        engine::SceneManager::RegisterScene(name, [](engine::Scene&) {});
    auto* admob = StartManager();
    // Loading a scene destroys the objects of the old one, and the manager has to live through all
    // the loads below.
    engine::Object::DontDestroyOnLoad(admob->gameObject());
    Step();  // the banners load on the first frame past their refresh time
    ASSERT_TRUE(admob->hasBannerView());
    EXPECT_FALSE(admob->IsTopBannerVisible()) << "loaded outside the table: hidden";
    // The order of the steps matters: other_scene is entered with the banner showing and keeps it,
    // the lobby hides it, and the game scene brings it back.
    const struct {
        const char* scene;
        bool visible;
    } steps[] = {
        {"korvel_game_scene", true}, {"other_scene", true}, {"lobby_scene", false}, {"korvel_game_scene", true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.scene);
        engine::SceneManager::LoadScene(s.scene);
        Step();
        EXPECT_EQ(admob->m_CurrentLoadedScene, s.scene);
        EXPECT_EQ(admob->IsTopBannerVisible(), s.visible);
    }
    // A banner that loads while the table is open shows at once.
    admob->DestroyAd();
    // The loop ended in korvel_game_scene, so this load completes with the table as the current
    // scene.
    admob->LoadBannerAd();
    EXPECT_TRUE(admob->IsTopBannerVisible());
    for (const char* name : {"lobby_scene", "korvel_game_scene", "other_scene"})
        engine::SceneManager::UnregisterScene(name);
}

TEST_F(AdmobTest, StandInLoadsCompleteAfterTheirDelayOnUnscaledTime) {
    auto* admob = StartManager();
    // Set after the start, so it applies to the interstitial request below.
    VendorSettings::Set("admob", "interstitial", {.loadDelay = 2});
    engine::Time::SetTimeScale(0);  // the game's time is frozen; the network's is not
    admob->LoadInterstitial();
    // 1.9 s is just short of the 2 s delay; the further 0.2 s below passes it.
    RunFor(1.9);
    EXPECT_FALSE(admob->IsInterstitialAvailable());
    EXPECT_TRUE(Network().interstitial.IsLoading());
    RunFor(0.2);
    EXPECT_TRUE(admob->IsInterstitialAvailable());
    // A second load destroys the first; only the newest completion counts.
    VendorSettings::Set("admob", "interstitial", {.loadError = 4, .loadDelay = 1});
    // Both requests are set to fail after 1 s. The interstitial that was ready is given up by the
    // new load, so afterwards none is available.
    admob->LoadInterstitial();
    admob->LoadInterstitial();
    RunFor(1.1);
    EXPECT_FALSE(admob->IsInterstitialAvailable());
    EXPECT_EQ(Network().interstitial.log().back(), "load failed 4");
    // The time scale is global to the engine, so it is put back.
    engine::Time::SetTimeScale(1);
}

TEST_F(AdmobTest, AdUnitIdsAndAppKeysComeFromTheSettingsResource) {
    QZ::ConfigFile::SetOverrideText(R"({"QZSDK": {"game_id": "korvel"},
        "IronSource": {"AppKeyDebug": "debug-key", "AppKeyRelease": "release-key"},
        "AdMob": {"BannerAdUnitId": "b", "SquareBannerAdUnitId": "s", "InterstitialAdUnitId": "i",
                  "NativeAdUnitId": "n", "AppOpenAdUnitId": "o"}})");
    // Comes between the override and the first read, so that the ids are taken from the new text
    // and not from settings read earlier in SetUp.
    QZ::ConfigFile::ResetForTests();
    auto* admob = StartManager();
    EXPECT_EQ(admob->_adUnitId, "b");
    EXPECT_EQ(admob->_squareAdUnitId, "s");
    EXPECT_EQ(admob->_interstitialAdUnit, "i");
    EXPECT_EQ(admob->_nativeAdUnit, "n");
    EXPECT_EQ(admob->_appOpenAdUnit, "o");
    // The argument selects the debug key when true and the release key when false.
    EXPECT_EQ(IronSourceAdManager::AppKey(true), "debug-key");
    EXPECT_EQ(IronSourceAdManager::AppKey(false), "release-key");
    // A missing key reads empty instead of stopping the network.
    QZ::ConfigFile::SetOverrideText(R"({"QZSDK": {"game_id": "korvel"}})");
    QZ::ConfigFile::ResetForTests();
    EXPECT_EQ(IronSourceAdManager::AppKey(false), "");
}

}  // namespace

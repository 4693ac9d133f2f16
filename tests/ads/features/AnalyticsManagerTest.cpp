#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/features/AnalyticsManager.h"
#include "ads/features/InternetChecker.h"
#include "ads/features/RateUs.h"
#include "ads/features/SAFManager.h"
#include "ads/networks/AdManager.h"
#include "ads/networks/IronSourceAdManager.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/DateTime.h"
#include "engine/ui/Screen.h"
#include "platform/device/Device.h"
#include "platform/vendors/AdNetworkStandIns.h"
#include "platform/vendors/AnalyticsStandIn.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "platform/vendors/VendorSettings.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestHttpServer.h"

using namespace StandaloneFeatures;
using platform::vendors::AnalyticsStandIn;

namespace {

constexpr std::int64_t kNow = 1767225600000;  // 2026-01-01 00:00:00 UTC

class FeaturesTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::DateTime::SetFakeNow(kNow);
        AnalyticsStandIn::Shared().Reset();
        platform::vendors::CrashReporterStandIn::Shared().Reset();
        AnalyticsManager::isFirebeseAnalyticsReady = false;
        // Fetched after the clock is faked. The connectivity test reads its network rows back
        // through this pointer.
        stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
        platform::Device::SetReachabilityForTests(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // Cleared after the base teardown, so whatever runs while the engine shuts down can still
        // find the recorder.
        QZ::StatsController::clearInstance();
        AnalyticsManager::isFirebeseAnalyticsReady = false;
        platform::Device::SetReachabilityForTests(std::nullopt);
    }
    // The object stays inactive until all five components are attached, so none of them wakes
    // before its siblings exist. Activating it and taking one step then starts them together, but
    // the timed start-up still needs RunFor.
    SAFManager* StartHub() {
        auto* object = engine::GameObject::Create("SAFManager");
        object->SetActive(false);
        object->AddComponent<AnalyticsManager>();
        object->AddComponent<InternetChecker>();
        object->AddComponent<AdManager>();
        object->AddComponent<IronSourceAdManager>();
        auto* hub = object->AddComponent<SAFManager>();
        object->SetActive(true);
        Step();
        return hub;
    }
    static std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (const auto& e : AnalyticsStandIn::Shared().events()) names.push_back(e.name);
        return names;
    }

    // Borrowed, not owned; it must not be used after clearInstance in TearDown.
    QZ::StatsController* stats = nullptr;
};

// Two events and one crash key wait in the same queue, hence a pending count of 3. Once the
// service is ready, open_app goes first and the queued events follow in call order, while the key
// goes to the crash reporter and so adds no event name.
TEST_F(FeaturesTest, EventsBeforeTheServiceIsReadyAreSentAfterTheStartEventsInOrder) {
    auto* hub = StartHub();
    ASSERT_EQ(SAFManager::instance.get(), hub);
    hub->AnalyticsManager->LogEvent("match_start", {ParamPair<>("mode", std::string("CLASSIC"))});
    hub->AnalyticsManager->LogEvent("lead_complete");
    hub->AnalyticsManager->SetCrashlyticsKey("ad", "failedtoshow");
    EXPECT_TRUE(EventNames().empty());
    EXPECT_EQ(hub->AnalyticsManager->PendingCount(), 3u);
    RunFor(2.1);
    EXPECT_TRUE(AnalyticsManager::isFirebeseAnalyticsReady);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"open_app", "match_start", "lead_complete"}));
    const auto& open = AnalyticsStandIn::Shared().events().front().parameters;
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(std::get<std::string>(open[0].value), platform::Device::DeviceUniqueId());
    EXPECT_EQ(hub->AnalyticsManager->PendingCount(), 0u);
    EXPECT_EQ(platform::vendors::CrashReporterStandIn::Shared().keys().at("ad"), "failedtoshow");
    // No install time was stored beforehand, so the first start writes the current fake time.
    EXPECT_EQ(engine::PlayerPrefs::GetString("app_install_time"), "2026-01-01T00:00:00.000Z");
    hub->AnalyticsManager->LogEvent("emote_click");
    EXPECT_EQ(EventNames().back(), "emote_click");
}

// Six parameters go in and four come out in their order: the bool and the empty value are dropped.
// Whole numbers arrive as 64-bit, which 9000000000 needs because it does not fit in 32 bits, and
// the float arrives as a double; 1.5 is exact in both, so plain equality works.
TEST_F(FeaturesTest, ParametersKeepTextsWholeNumbersAndFloatsOnly) {
    auto* hub = StartHub();
    RunFor(2.1);
    hub->AnalyticsManager->LogEvent(
        "custom", {ParamPair<>("s", std::string("x")), ParamPair<>("i", 7), ParamPair<>("l", 9000000000LL),
                   ParamPair<>("f", 1.5f), ParamPair<>("b", true), ParamPair<>("none", std::any())});
    const auto& params = AnalyticsStandIn::Shared().events().back().parameters;
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(std::get<std::string>(params[0].value), "x");
    EXPECT_EQ(std::get<std::int64_t>(params[1].value), 7);
    EXPECT_EQ(std::get<std::int64_t>(params[2].value), 9000000000LL);
    EXPECT_EQ(std::get<double>(params[3].value), 1.5);
}

// The install time is nine hours before the fake midnight, which falls in day 1, so d1 follows
// open_app and 1 is stored as the last day sent.
TEST_F(FeaturesTest, RetentionDayIsSentOnceFromTheInstallTime) {
    engine::PlayerPrefs::SetString("app_install_time", "2025-12-31 15:00:00");  // nine hours ago
    StartHub();
    RunFor(2.1);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"open_app", "d1"}));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("day_count_event_margin"), 1);
    // The rows fit day = (hours + 16) / 24 in whole numbers: 31 gives 47 / 24 = 1 and 32 gives 48
    // / 24 = 2. Results 0, 8 and 15 have no event and give -1, as 176 hours does with 192 / 24 =
    // 8. The pairs 31/32, 175/176 and 343/344 pin the edges.
    const struct {
        long long hours;
        int day;
    } cases[] = {{0, -1}, {8, 1}, {20, 1}, {31, 1}, {32, 2}, {175, 7}, {176, -1}, {320, 14}, {343, 14}, {344, -1}};
    for (const auto& c : cases) EXPECT_EQ(AnalyticsManager::GetEventMargin(c.hours), c.day) << c.hours;
}

// A day is sent only when it is greater than the stored one: 32 hours is day 2 against a stored 1,
// so d2 goes out. At 9 hours the day is 1 against a stored 3, so nothing is sent and the 3 stays.
// At 176 hours there is no day at all, and the stored value is again left alone.
TEST_F(FeaturesTest, RetentionDaysAreSentOnlyAboveTheStoredOne) {
    const struct {
        long long hoursAgo;
        int stored;
        const char* sent;  // "" for none
        int storedAfter;
    } cases[] = {{31, 1, "", 1}, {32, 1, "d2", 2}, {320, 7, "d14", 14}, {176, 2, "", 2}, {9, 3, "", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hoursAgo);
        AnalyticsStandIn::Shared().Reset();
        // SetUp runs once for the whole table, so each case has to clear the flag itself or it
        // would start with the service already marked ready.
        AnalyticsManager::isFirebeseAnalyticsReady = false;
        // Counts back from the fake time: 32 hours ago becomes 2025-12-30 16:00:00.
        engine::PlayerPrefs::SetString(
            "app_install_time",
            engine::DateTime::FromUnixMilliseconds(kNow - c.hoursAgo * 3600 * 1000).Format("yyyy-MM-dd HH:mm:ss"));
        engine::PlayerPrefs::SetInt("day_count_event_margin", c.stored);
        auto* object = engine::GameObject::Create("Analytics");
        // Calls the initialisation directly, so these cases need neither the hub nor its start-up
        // wait.
        object->AddComponent<AnalyticsManager>()->FirebeseAnalyticsInit();
        Step();
        // Removed at once, so that no component from this case is still alive during the next one.
        engine::Object::DestroyImmediate(object);
        std::vector<std::string> expected{"open_app"};
        if (*c.sent) expected.push_back(c.sent);
        EXPECT_EQ(EventNames(), expected);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("day_count_event_margin"), c.storedAfter);
    }
}

TEST_F(FeaturesTest, AFailedDependencyCheckKeepsTheQueueAndSendsNothing) {
    AnalyticsStandIn::Shared().SetAvailable(false);
    auto* hub = StartHub();
    hub->AnalyticsManager->LogEvent("match_start");
    hub->AnalyticsManager->SetCrashlyticsKey("ad", "failedtoshow");
    RunFor(2.1);
    EXPECT_FALSE(AnalyticsManager::isFirebeseAnalyticsReady);
    EXPECT_TRUE(EventNames().empty());
    EXPECT_EQ(hub->AnalyticsManager->PendingCount(), 2u);
    EXPECT_FALSE(platform::vendors::CrashReporterStandIn::Shared().keys().contains("ad"));
    RunFor(5.1);  // the hub's services run on without analytics
}

TEST_F(FeaturesTest, ConnectivityIsPolledEveryFiveSecondsAndItsReturnRequestsAdverts) {
    auto* hub = StartHub();
    std::vector<bool> changes;
    hub->InternetChecker->OnInternetStateChange.Add([&](bool state) { changes.push_back(state); });
    // Stops just short of the first check at five seconds; the next 0.2 seconds cross it. That
    // first check counts as a change even though the network was up from the start.
    RunFor(4.9);
    EXPECT_TRUE(changes.empty());
    RunFor(0.2);
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_EQ(IronSourceAdManager::instance->interstitial.loadRequests(), 1);
    platform::Device::SetReachabilityForTests(platform::NetworkReachability::NotReachable);
    RunFor(5.1);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    // Covers further checks that all find the network still down; only a change of state raises
    // the event, so the list stays at two.
    RunFor(10.2);
    EXPECT_EQ(changes.size(), 2u);
    std::vector<std::string> rows;
    // Each row is cut before ",17", where its time begins (the fake time starts with 17 in seconds
    // as in milliseconds), so the comparison does not depend on the exact moment of the check.
    for (const auto& row : stats->GetRecordedRows())
        if (row.starts_with("network,")) rows.push_back(row.substr(0, row.find(",17")));
    EXPECT_EQ(rows, (std::vector<std::string>{"network,1,unknown,connected,,,", "network,1,unknown,not_connected,,,"}));
}

TEST_F(FeaturesTest, EachReturnOfTheNetworkRequestsTheBottomBannerAndInterstitials) {
    // Without fill, no interstitial request yields an advert, so a loaded one cannot stand in the
    // way of the request at the next return.
    platform::vendors::VendorSettings::Set("ironsource", "interstitial", {.fill = false});
    platform::Device::SetReachabilityForTests(platform::NetworkReachability::NotReachable);
    StartHub();
    auto& network = platform::vendors::MediationStandIn::Shared();
    // Taken after the hub has started, so any loads made during start-up are left out and only the
    // growth is compared.
    const int banners = network.banner.loadRequests(), interstitials = network.interstitial.loadRequests();
    RunFor(10.2);
    EXPECT_EQ(network.banner.loadRequests(), banners) << "nothing is raised until a check finds a network";
    EXPECT_EQ(network.interstitial.loadRequests(), interstitials);
    // Each 5.1-second run is longer than the polling period, so at least one check falls inside
    // it. A round goes up, stays up, then goes down, and only the first part may add a request, so
    // after round 3 both counts are 3 above their start.
    for (int back = 1; back <= 3; ++back) {
        SCOPED_TRACE(back);
        platform::Device::SetReachabilityForTests(platform::NetworkReachability::ReachableViaCarrierDataNetwork);
        RunFor(5.1);
        EXPECT_EQ(network.banner.loadRequests(), banners + back);
        EXPECT_EQ(network.interstitial.loadRequests(), interstitials + back);
        EXPECT_TRUE(network.banner.IsVisible());
        RunFor(5.1);
        EXPECT_EQ(network.interstitial.loadRequests(), interstitials + back)
            << "a network that stays up requests nothing";
        platform::Device::SetReachabilityForTests(platform::NetworkReachability::NotReachable);
        RunFor(5.1);
    }
}

TEST_F(FeaturesTest, TheHubStartsItsServicesInOrderAndKeepsTheScreenAwake) {
    std::vector<std::string> order;
    SAFManager::notificationsInit = [&] { order.push_back("notifications"); };
    SAFManager::pushInit = [&] { order.push_back("push"); };  // no engagement service registered: skipped
    // Set away from NeverSleep first, so that the final check can only pass if the hub changed it.
    engine::Screen::SetSleepTimeout(engine::Screen::SystemSetting);
    auto* hub = StartHub();
    // The hooks are static and capture the local list by reference, so they must be cleared before
    // the test returns.
    SAFManager::notificationsInit = nullptr;
    SAFManager::pushInit = nullptr;
    EXPECT_EQ(order, (std::vector<std::string>{"notifications", "push"}));
    EXPECT_EQ(hub->InternetChecker->OnInternetStateChange.Count(), 2u) << "the hub and the ad network joined";
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
}

// The feed and its pictures were fetched without any TLS requirement: only https addresses are fetched, and the
// peer is verified.
TEST_F(FeaturesTest, TheFeaturesFeedIsFetchedOverVerifiedHttpsOnly) {
    korvel::test::TestCertificate certificate;
    // Both servers get the same replies, so the address scheme is the only thing that can explain
    // why the plain one receives no request.
    korvel::test::TestHttpServer secure(&certificate), plain;
    const std::string withStore =
        R"({"app_update_info": {"title": "New", "version": 1.5, "appStoreURL": "https://store/app",
            "appearCountPerUser": 5}, "notification_info": {"intentId": 2}})";
    for (auto* server : {&secure, &plain}) {
        server->Reply("GET", "/feed", 200, withStore);
        server->Reply("GET", "/nostore", 200, R"({"app_update_info": {"title": "New", "appearCountPerUser": 9}})");
        server->Reply("GET", "/broken", 200, "not json");
    }
    auto* hub = StartHub();
    hub->caFile = certificate.certFile();
    std::vector<std::optional<AppUpdateInfo>> raised;
    // The event is static and the handler refers to a local list, so the handler is removed again
    // before the test ends.
    auto joined =
        SAFManager::AppUpdateData.Add([&](const std::optional<AppUpdateInfo>& info) { raised.push_back(info); });
    // Returns the first value raised. An empty result is still a delivered answer saying there is
    // no update, because the wait inside fails the test if nothing is raised at all.
    auto fetch = [&](const std::string& url) {
        raised.clear();
        hub->dataUrl = url;
        hub->InitializeData();
        EXPECT_TRUE(RunUntil([&] { return !raised.empty(); }, 1e5));  // the answer comes from a worker
        return raised.empty() ? std::nullopt : raised.front();
    };
    const auto update = fetch(secure.url("/feed"));
    ASSERT_TRUE(update);
    EXPECT_EQ(update->title, "New");
    EXPECT_EQ(update->version, 1.5f);
    EXPECT_EQ(hub->UpdatePopupShowCount, 5);
    // A marker that differs from the 5 just read and from the 9 in the feed without a store
    // address. It must survive every later fetch, since a feed that yields no update may not
    // change the count.
    hub->UpdatePopupShowCount = 2;
    EXPECT_FALSE(fetch(secure.url("/nostore")));
    EXPECT_FALSE(fetch(secure.url("/broken")));
    EXPECT_FALSE(fetch(secure.url("/missing")));
    EXPECT_EQ(hub->UpdatePopupShowCount, 2);
    // One request each for the feed, the one without a store address, the broken one and the
    // missing one.
    EXPECT_EQ(secure.Requests().size(), 4u);
    // Plain http is never requested; an untrusted peer is refused.
    EXPECT_FALSE(fetch(plain.url("/feed")));
    EXPECT_TRUE(plain.Requests().empty());
    hub->caFile.clear();
    EXPECT_FALSE(fetch(secure.url("/feed")));
    EXPECT_EQ(hub->UpdatePopupShowCount, 2);
    SAFManager::AppUpdateData.Remove(joined);

    // Parsed directly, without the hub: 2 maps to UNFIN, and the absent cross-promotion section
    // leaves its count at 0.
    const auto feed = JsonData::Parse(withStore);
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->notification_info.intentId, IntentIDEnums::UNFIN);
    EXPECT_EQ(feed->cross_promo_info.appearCountPerUser, 0);
}

TEST_F(FeaturesTest, SecondHubDestroysItselfAndRatePopupOnlyRunsTheCallback) {
    auto* hub = StartHub();
    // The newcomer removes its whole object, not just its component, and the first hub stays the
    // instance.
    engine::GameObject::Create("Later")->AddComponent<SAFManager>();
    Step();
    EXPECT_EQ(SAFManager::instance.get(), hub);
    EXPECT_EQ(engine::GameObject::Find("Later"), nullptr);
    int calls = 0;
    RateUs::ShowRateUSPopup([&] { ++calls; });
    // A null callback is accepted and does nothing, so the count stays at 1.
    RateUs::ShowRateUSPopup(nullptr);
    EXPECT_EQ(calls, 1);
    SAFManager::SetBool("flag", true);
    EXPECT_TRUE(SAFManager::GetBool("flag"));
    EXPECT_FALSE(SAFManager::GetBool("never"));
}

}  // namespace

// The launch-intent check and the push facade: a tap read once per intent, the push extras by "DataKeys", the
// redirect's schemes, the token handed to the session, and the desktop helper's notifications that fell due while
// the app was away.

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/storage/Resources.h"
#include "engine/time/DateTime.h"
#include "platform/device/AndroidBackgroundThread.h"
#include "platform/device/Device.h"
#include "platform/device/LaunchIntent.h"
#include "platform/json/Record.h"
#include "platform/vendors/PushServiceStandIn.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/QZObservable.h"
#include "sdk/session/UserManager.h"
#include "telemetry/notifications/LocalNotif.h"
#include "telemetry/notifications/LocalNotificationController.h"
#include "telemetry/notifications/PushNotif.h"
#include "telemetry/notifications/QZLocalNotification.h"
#include "telemetry/notifications/QZNotificationUtils.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

using QZ::QZNotificationUtils;

namespace {

// Puts each test on a frozen clock with an empty intent, empty push settings and one helper
// keeping its state under the test's data folder. Messages of both observables end up in seen as
// prefixed strings, so one comparison covers kind, content and order.
class NotificationTapTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::DateTime::SetFakeNow(1767225600000);
        // The helper asks for the time through the lambda at each call, so a later SetFakeNow()
        // moves the helper's clock together with the engine's.
        helper = std::make_unique<platform::AndroidBackgroundThread>(
            dataDir() + "/notifications.json", [] { return engine::DateTime::UtcNow().ToUnixMilliseconds(); });
        // Only a raw pointer is handed over; the fixture stays the owner and has to withdraw it
        // before the helper is destroyed.
        QZ::QZLocalNotification::SetHelper(helper.get());
        QZ::LocalNotif::ResetForTests();
        QZ::PushNotif::ResetForTests();
        QZ::QZObservable::Instance().ResetForTests();
        platform::vendors::PushServiceStandIn::Shared().Reset();
        platform::LaunchIntent::Current().Clear();
        Settings("", "");
        // A fatal assertion in SetUp() makes gtest skip the test body, though TearDown() still
        // runs, so the cleanup must cope with a half-finished setup.
        ASSERT_TRUE(QZ::LocalNotif::InitializeQZNotification(nullptr));
        // Registered after the observable's reset. The callbacks capture this, which is why
        // TearDown() resets the observable again while the fixture is still alive.
        for (auto type : {QZ::QZObservableType::LocalNotif, QZ::QZObservableType::PushNotif})
            QZ::QZObservable::Instance().RegisterListener({this, "seen", [this](const std::any& a) { Take(a); }}, type);
    }
    void TearDown() override {
        // Teardown runs from use to ownership: the helper is stopped first, its pointer is taken
        // back from QZLocalNotification further down, and only then is it destroyed.
        helper->Stop();
        QZ::LocalNotif::ResetForTests();
        QZ::PushNotif::ResetForTests();
        QZ::QZObservable::Instance().ResetForTests();
        platform::vendors::PushServiceStandIn::Shared().Reset();
        platform::LaunchIntent::Current().Clear();
        // The redirect test installs an opener that captures a local vector by reference. That
        // vector is gone once the test body returns, so the opener must not outlive the test.
        platform::Device::SetUrlOpener({});
        QZ::ConfigFile::SetOverrideText(std::nullopt);
        QZ::ConfigFile::ResetForTests();
        QZ::UserManager::SharedController().ResetForTests();
        QZ::QZLocalNotification::SetHelper(nullptr);
        helper.reset();
        EngineFixture::TearDown();
    }
    // Builds the configuration by joining text, so neither argument may hold a quote or a
    // backslash. Settings("", "a,b") gives {"QZ_PN": {"RedirectKey": "", "DataKeys": "a,b"}}.
    static void Settings(const std::string& redirectKey, const std::string& dataKeys) {
        QZ::ConfigFile::ResetForTests();
        QZ::ConfigFile::SetOverrideText(R"({"QZ_PN": {"RedirectKey": ")" + redirectKey + R"(", "DataKeys": ")" +
                                        dataKeys + R"("}})");
    }
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. A message
    // therefore adds at most one entry, and a type not listed here adds none.
    void Take(const std::any& a) {
        if (auto* ln = std::any_cast<QZ::LNBackgroundMsgCls>(&a)) seen.push_back("ln:" + ln->data);
        if (auto* pn = std::any_cast<QZ::PNBackgroundMsgCls>(&a)) seen.push_back("pn:" + pn->data);
        if (auto* token = std::any_cast<QZ::PNTokenReceivedCls>(&a)) seen.push_back("token:" + token->token.Token);
        if (auto* message = std::any_cast<QZ::PNForegroundMsgCls>(&a)) seen.push_back("msg:" + message->args.From);
    }
    // Puts on the intent the three extras a tapped local notification carries, the id as decimal
    // text. It does not clear the intent first, so extras from an earlier step stay.
    static void Tapped(const std::string& payload, int id) {
        auto& intent = platform::LaunchIntent::Current();
        intent.PutExtra("notificationData", payload);
        intent.PutExtra("statsMsg", "{}");
        intent.PutExtra("notifId", std::to_string(id));
    }

    std::unique_ptr<platform::AndroidBackgroundThread> helper;
    // In order of arrival; a test that expects a single message compares the whole vector, which
    // also catches a message raised twice.
    std::vector<std::string> seen;
};

// The pause call must leave the tap unread, or the foreground call after it would find nothing.
// The first foreground call raises the message, counts it and marks the intent with isProcessed;
// the second stops at that mark.
TEST_F(NotificationTapTest, ATapIsReadOncePerIntentCountedInTheCacheAndKeptForTheLobby) {
    QZ::LocalNotif::Options options;
    options.id = 0;
    // Sending first creates the cache entry for id 0 that the tap is counted on. With the clock
    // standing still the notification never falls due here, so the tap comes from the intent
    // alone.
    QZ::LocalNotif::GetInstance()->SendNotification(60000, "t", "m", "{}", options);
    Tapped(R"({"notifType":0})", 0);

    QZNotificationUtils::CheckNotification(true);  // a pause reads nothing
    EXPECT_TRUE(seen.empty());
    QZNotificationUtils::CheckNotification(false);
    QZNotificationUtils::CheckNotification(false);  // a second return to the foreground finds it read
    EXPECT_EQ(seen, std::vector<std::string>{R"(ln:{"notifType":0})"});
    // One, not two, after two foreground calls: the count is tied to the read mark.
    EXPECT_EQ(QZ::LocalNotif::GetInstance()->GetLNInfoById(0)->interactCount, 1);
    ASSERT_TRUE(QZ::LocalNotif::getLaunchData().has_value());  // no scheduler yet: the lobby's load takes it
    EXPECT_EQ(platform::LaunchIntent::Current().GetStringExtra("isProcessed"), "true");
}

// Counterpart of the test above: with a scheduler in place the tap is consumed at once, so no
// launch data is left over and an interact row goes to the stats recorder.
TEST_F(NotificationTapTest, TheSchedulerCountsATapWhileTheAppRuns) {
    // Resources are read from the source tree, so this test needs KORVEL_SOURCE_DIR in its
    // environment.
    engine::Resources::SetRoot(std::string(std::getenv("KORVEL_SOURCE_DIR")) + "/resources");
    // Made before the tap, so that the interact row has a recorder to land in.
    auto* stats = QZ::StatsController::GetSharedController("p1", "d1", "", 15, 60);
    auto* scheduler =
        engine::GameObject::Create("LocalNotificationController")->AddComponent<QZ::LocalNotificationController>();
    Step();
    // Set by hand, as the test loads no scene.
    scheduler->isSceneloaded = true;
    Tapped(R"({"notifType":4})", 4);
    QZNotificationUtils::CheckNotification(false);
    EXPECT_FALSE(QZ::LocalNotif::getLaunchData().has_value());
    const auto rows = stats->GetRecordedRows();
    // Compares only the start of the row, leaving time, device and session fields out, and asks
    // for exactly one match so that a tap counted twice fails as well.
    EXPECT_EQ(
        std::count_if(rows.begin(), rows.end(),
                      [](const std::string& r) { return r.starts_with("local_notif,1,interact,LapserDayThree"); }),
        1);
    // The recorder and the resource root are shared by the whole process and this fixture's own
    // TearDown() leaves them alone, so they are put back here. A fatal assertion added above would
    // skip these lines.
    QZ::StatsController::clearInstance();
    engine::Resources::SetRoot("");
}

// An extra is gathered when DataKeys lists it; the one named "key" is gathered even when DataKeys
// is empty.
TEST_F(NotificationTapTest, PushDataIsGatheredFromTheConfiguredExtrasAndTheKey) {
    struct Case {
        std::string dataKeys;
        std::vector<std::pair<std::string, std::string>> extras;
        std::string pnData;  // "" when no push data is found
    };
    // In the third case the extras are put as b, key, a but come out as a, b, key, and the empty a
    // is kept because it is present. In the first and last cases the only extra is not configured,
    // so there is no push data.
    const std::vector<Case> cases = {
        {"", {{"a", "1"}}, ""},
        {"", {{"key", "k"}}, R"({"key":"k"})"},
        {"a,b", {{"b", "2"}, {"key", "k"}, {"a", ""}}, R"({"a":"","b":"2","key":"k"})"},
        {"a,b", {{"c", "3"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataKeys);
        // Drops the extras of the case before, which would otherwise leak into this one.
        platform::LaunchIntent::Current().Clear();
        Settings("", c.dataKeys);
        for (const auto& [key, value] : c.extras) platform::LaunchIntent::Current().PutExtra(key, value);
        const auto map = QZNotificationUtils::GetDataOnNotificationClicked(false);
        ASSERT_TRUE(map.has_value());
        // The local fields are in the map even without a local notification: no data, id "-1" and
        // isLN "true". So isLN alone does not tell that a local notification was tapped. at()
        // throws on a missing key, so these lines prove presence too.
        EXPECT_FALSE(map->at("lnData").has_value());
        EXPECT_EQ(map->at("lnDataId"), "-1");
        EXPECT_EQ(map->at("isLN"), "true");
        if (c.pnData.empty()) {
            // Without push data the entry is absent, not "false", so callers have to test for the
            // key.
            EXPECT_FALSE(map->contains("isPN"));
        } else {
            EXPECT_EQ(map->at("pnData"), c.pnData);
            EXPECT_EQ(map->at("isPN"), "true");
        }
    }
}

TEST_F(NotificationTapTest, PushLaunchDataWaitsForTheFirstListenerOnlyBeforeTheFacadeExists) {
    Settings("", "");
    platform::LaunchIntent::Current().PutExtra("key", "offer");
    QZNotificationUtils::CheckNotification(false);
    EXPECT_EQ(seen, std::vector<std::string>{R"(pn:{"key":"offer"})"});
    // The fixture's listener sits on the observable, not on the facade, so receiving the message
    // there does not use up the kept copy.
    ASSERT_TRUE(QZ::PushNotif::getLaunchData().has_value());
    std::vector<std::string> late;
    // GetInstance() brings the facade into being, and the kept data is delivered inside
    // AddListener() itself: the next line checks it without a frame in between.
    QZ::PushNotif::GetInstance().AddListener(
        {&late, "late", [&late](const std::any& a) { late.push_back(std::any_cast<QZ::PNBackgroundMsgCls>(a).data); }});
    EXPECT_EQ(late, std::vector<std::string>{R"({"key":"offer"})"});
    EXPECT_FALSE(QZ::PushNotif::getLaunchData().has_value());
    QZ::PushNotif::setLaunchData({"later"});  // the facade stands: only raised, never kept
    EXPECT_FALSE(QZ::PushNotif::getLaunchData().has_value());
}

// The table fixes these rules: the scheme is compared without regard to case, plain http and other
// schemes are refused, a blank inside the link refuses it, and https needs something after the
// slashes.
TEST_F(NotificationTapTest, ARedirectOpensOnlyHttpsAndStoreLinks) {
    for (const auto& [link, safe] : std::vector<std::pair<std::string, bool>>{{"https://example.org/offer", true},
                                                                              {"market://details?id=app", true},
                                                                              {"HTTPS://example.org", true},
                                                                              {"http://example.org", false},
                                                                              {"javascript:alert(1)", false},
                                                                              {"file:///etc/passwd", false},
                                                                              {"intent://x#Intent;end", false},
                                                                              {"https://a b", false},
                                                                              {"https://", false}}) {
        EXPECT_EQ(QZNotificationUtils::IsSafeRedirect(link), safe) << link;
    }
    std::vector<std::string> opened;
    platform::Device::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // RedirectKey names the extra that holds the link, here "redirect".
    Settings("redirect", "");
    platform::LaunchIntent::Current().PutExtra("redirect", "http://example.org/plain");
    QZNotificationUtils::CheckNotification(false);
    // An intent is read once, so without clearing it the second link would be passed over as
    // already read.
    platform::LaunchIntent::Current().Clear();
    platform::LaunchIntent::Current().PutExtra("redirect", "https://example.org/offer");
    QZNotificationUtils::CheckNotification(false);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/offer"});
}

TEST_F(NotificationTapTest, TheTokenReachesTheSessionAndMessagesAreRaised) {
    EXPECT_EQ(QZ::UserManager::getPNToken(), "");
    auto& service = platform::vendors::PushServiceStandIn::Shared();
    // Registering passes on the token the service already has, without waiting for a renewal; a
    // later renewal replaces it in the session.
    QZ::PushNotif::GetInstance().RegisterFCMHandler();
    const std::string first = service.Token();
    EXPECT_EQ(QZ::UserManager::getPNToken(), first);
    service.RenewToken("renewed");
    EXPECT_EQ(QZ::UserManager::getPNToken(), "renewed");
    service.DeliverMessage({"sender-1", {{"k", "v"}}, "t", "b"});
    // Both tokens are raised as messages besides being stored, in the order they came. Of the
    // delivered message only the sender is checked.
    EXPECT_EQ(seen, (std::vector<std::string>{"token:" + first, "token:renewed", "msg:sender-1"}));
}

// Due times are 1000 and 5000 ms after the start and the clock jumps to 10000, so both are overdue
// when the helper starts. The later one, id 3, becomes the tap on the intent; id 0 is merely
// shown.
TEST_F(NotificationTapTest, ANotificationDueWhileAwayOpensTheNextStartAsATap) {
    QZ::LocalNotif::Options options;
    options.id = 0;
    QZ::LocalNotif::GetInstance()->SendNotification(1000, "resume", "m", R"({"notifType":0})", options);
    options.id = 3;
    QZ::LocalNotif::GetInstance()->SendNotification(5000, "lapser", "m", R"({"notifType":3})", options);
    engine::DateTime::SetFakeNow(1767225600000 + 10000);  // the app was away past both

    QZNotificationUtils::StartHelper(std::chrono::hours(1));
    auto& intent = platform::LaunchIntent::Current();
    EXPECT_EQ(intent.GetStringExtra("notificationData"), R"({"notifType":3})");  // the latest one
    EXPECT_EQ(intent.GetIntExtra("notifId", -1), 3);
    // Fatal, because the next line indexes the first element.
    ASSERT_EQ(helper->Showing().size(), 1u);
    EXPECT_EQ(helper->Showing()[0].id, 0);
    Step();  // a start from a tap reads the intent only: no message reaches the app
    QZNotificationUtils::CheckNotification(false);
    EXPECT_EQ(seen, std::vector<std::string>{R"(ln:{"notifType":3})"});
    // The tap is counted on id 3, the id taken from the intent, in the entry made by
    // SendNotification() above.
    EXPECT_EQ(QZ::LocalNotif::GetInstance()->GetLNInfoById(3)->interactCount, 1);
}

}  // namespace

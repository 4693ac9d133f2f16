// Install attribution: the start from the settings, events queued until the start and a login's player id, the
// first-launch event and its flag, the deep-link parameters reaching the router, and invitation links, each
// request on its own with a time-out.

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/routine/WorkerPool.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/device/LaunchIntent.h"
#include "platform/vendors/AttributionStandIn.h"
#include "platform/vendors/PushServiceStandIn.h"
#include "sdk/api/OrbekApiCalls.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/QZObservable.h"
#include "sdk/core/QZSDK.h"
#include "sdk/session/UserManager.h"
#include "telemetry/attribution/AppsFlyerManager.h"
#include "telemetry/attribution/URIHandler.h"
#include "telemetry/notifications/PushNotif.h"
#include "tests/sdk/api/BackendServices.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeBackend.h"

using QZ::AppsFlyerManager;
using Params = AppsFlyerManager::Params;

namespace {

class AttributionTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AppsFlyerManager::ResetForTests();
        QZ::QZObservable::Instance().ResetForTests();
        QZ::URIHandler::getInstance().ResetForTests();
        platform::LaunchIntent::Current().Clear();
    }
    void TearDown() override {
        // Lets pool work finish first, so that no job still running meets the singletons while
        // they are being reset.
        engine::WorkerPool::Shared().WaitIdle();
        AppsFlyerManager::ResetForTests();
        QZ::QZObservable::Instance().ResetForTests();
        QZ::URIHandler::getInstance().ResetForTests();
        // Without this the player id set by LoggedInAs would carry over, and the next test's
        // events would no longer wait for a login.
        QZ::UserManager::SharedController().ResetForTests();
        platform::LaunchIntent::Current().Clear();
        EngineFixture::TearDown();
    }
    static platform::vendors::AttributionStandIn& service() { return platform::vendors::AttributionStandIn::Shared(); }
    static std::vector<std::string> SentNames() {
        std::vector<std::string> names;
        // Joining name and user id lets one comparison check order and id together; `at` throws,
        // and so fails the test, when an event went out without a userid.
        for (const auto& e : service().events()) names.push_back(e.name + ":" + e.values.at("userid"));
        return names;
    }
    static void LoggedInAs(const std::string& pid) {
        // The record is set before the listeners are told, so a listener that asks for the player
        // id finds it. The queue's flush follows on the main thread, so callers Step before
        // looking at the events.
        QZ::UserManager::SharedController().SetLoginRecordForTests(pid, "token");
        QZ::QZObservable::Instance().ExecuteListener(std::string("login"), QZ::QZObservableType::Login);
    }
};

TEST_F(AttributionTest, EventsWaitForTheStartAndALoginAndThenGoOutInOrderWithTheUserId) {
    AppsFlyerManager& manager = AppsFlyerManager::getInstance();
    bool firstSent = false;
    // The callback reports the sending, not the queuing: firstSent stays false through the start
    // and turns true only after the login's flush.
    manager.sendEvent("af_first_launch", Params{}, [&] { firstSent = true; });
    manager.InitAppsFlyer("dev-key", "app-id", false);
    EXPECT_TRUE(service().started());
    EXPECT_EQ(service().devKey(), "dev-key");
    EXPECT_FALSE(service().debug());
    EXPECT_FALSE(manager.getAppsFlyerId().empty());
    manager.sendEvent("af_ad_watched", Params{{"af_revenue", "0.01"}});  // started, no player id yet
    EXPECT_TRUE(service().events().empty());
    EXPECT_FALSE(firstSent);
    EXPECT_EQ(manager.queuedEvents().size(), 2u);

    LoggedInAs("P-7");
    Step();  // the login's flush runs on the main thread
    // Both events were queued before any player id existed, so the id must be filled in when they
    // are sent, not when they are queued.
    EXPECT_EQ(SentNames(), (std::vector<std::string>{"af_first_launch:P-7", "af_ad_watched:P-7"}));
    EXPECT_TRUE(firstSent);
    EXPECT_TRUE(manager.queuedEvents().empty());
    EXPECT_EQ(service().events()[1].values.at("af_revenue"), "0.01");

    // With the start and the login both done, the event skips the queue: the count goes from 2 to
    // 3 without a Step.
    manager.sendEvent("af_ad_watched", std::nullopt);  // now at once
    EXPECT_EQ(SentNames().size(), 3u);
    // The manager fills in "userid" itself, so a caller's own value is refused with an exception.
    EXPECT_THROW(manager.sendEvent("x", Params{{"userid", "me"}}), std::invalid_argument);
}

TEST_F(AttributionTest, WithoutAStartEveryEventStaysQueued) {
    AppsFlyerManager& manager = AppsFlyerManager::getInstance();
    LoggedInAs("P-1");
    Step();
    manager.sendEvent("af_ad_watched", std::nullopt);
    // Even an explicit flush must keep the event queued, not drop it, while the service has not
    // started.
    manager.flushQueuedEvents();
    EXPECT_TRUE(service().events().empty());
    EXPECT_EQ(manager.queuedEvents().size(), 1u);
}

TEST_F(AttributionTest, TheFirstLaunchFlagIsSetOnlyOnceTheEventHasGone) {
    // The flag is a stored preference; deleting it makes Init treat this run as a first launch.
    engine::PlayerPrefs::DeleteKey(QZ::QZSDK::kFirstLaunchKey);
    QZ::QZSDK::Init();
    // A first install has no player id at the start: the event waits and the flag stays unset.
    EXPECT_TRUE(service().started());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(QZ::QZSDK::kFirstLaunchKey, 0), 0);
    ASSERT_EQ(AppsFlyerManager::getInstance().queuedEvents().size(), 1u);
    LoggedInAs("P-new");
    Step();
    EXPECT_EQ(SentNames(), std::vector<std::string>{"af_first_launch:P-new"});
    // The flag changes with the sending, so a launch that ends before any login leaves it at 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(QZ::QZSDK::kFirstLaunchKey, 0), 1);
    engine::Object::DestroyImmediate(engine::GameObject::Find("QZSDK"));
}

TEST_F(AttributionTest, TheLaunchLinkComesBackAsAttributionParametersForTheRouter) {
    std::vector<Params> routed;
    // The link's path is "join", so it is the campaign value, "private_room", that selects this
    // callback.
    QZ::URIHandler::getInstance().registerPathPrefixAndCallback("private_room",
                                                                [&](const Params& p) { routed.push_back(p); });
    int raised = 0;
    QZ::URIHandler::getInstance().AddListener({this, "deep", [&](const std::any&) { ++raised; }});
    // The link has to be in the intent before InitAppsFlyer, because the start is what hands it
    // on.
    platform::LaunchIntent::Current().SetData("korvel://join?deep_link_value=AB1CD2EF&campaign=private_room");
    AppsFlyerManager::getInstance().InitAppsFlyer("k", "a", false);
    EXPECT_EQ(raised, 1);
    ASSERT_TRUE(QZ::URIHandler::getInstance().HasPending());
    QZ::URIHandler::getInstance().checkAndParseURI();
    ASSERT_EQ(routed.size(), 1u);
    EXPECT_EQ(routed[0].at("deep_link_value"), "AB1CD2EF");

    // Fewer than two parameters, or no object, reach nothing; a deep-link answer's "deepLink" object does.
    AppsFlyerManager::getInstance().onAppOpenAttribution(R"({"campaign": "private_room"})");
    AppsFlyerManager::getInstance().onAppOpenAttribution("not json");
    EXPECT_FALSE(QZ::URIHandler::getInstance().HasPending());
    AppsFlyerManager::getInstance().onDeepLinking(
        R"({"status": "FOUND", "deepLink": {"deep_link_value": "ZZ9YY8XX", "campaign": "private_room", "n": null}})");
    QZ::URIHandler::getInstance().checkAndParseURI();
    ASSERT_EQ(routed.size(), 2u);
    EXPECT_EQ(routed[1].at("deep_link_value"), "ZZ9YY8XX");
    // A JSON null keeps its key and arrives as an empty string.
    EXPECT_EQ(routed[1].at("n"), "");
}

TEST_F(AttributionTest, EachLinkRequestGetsItsOwnLinkWithTheTwoAddedParameters) {
    std::vector<std::function<void(std::string)>> answers;
    service().SetLinkAnswer([&](const std::string&, const Params&, std::function<void(std::string)> deliver) {
        // Keeping the callbacks lets the test choose when, and in which order, the requests are
        // answered.
        answers.push_back(std::move(deliver));
    });
    AppsFlyerManager& manager = AppsFlyerManager::getInstance();
    auto first = manager.generateInviteLink("AbCd", {{"deep_link_value", "ROOM0001"}});
    auto second = manager.generateInviteLink("AbCd", {{"deep_link_value", "ROOM0002"}});
    EXPECT_TRUE(manager.link_generation_in_progress);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(service().linkRequests()[0],
              (Params{{"deep_link_value", "ROOM0001"}, {"iscache", "false"}, {"is_retargeting", "true"}}));
    EXPECT_EQ(service().inviteTemplateId(), "AbCd");
    // Answered in reverse order: a result shared between requests would give both callers the same
    // link.
    answers[1]("https://link.test/2");
    answers[0]("https://link.test/1");
    Step();
    ASSERT_TRUE(first.IsDone() && second.IsDone());
    EXPECT_EQ(first.Result(), "https://link.test/1");
    EXPECT_EQ(second.Result(), "https://link.test/2");
    EXPECT_FALSE(manager.link_generation_in_progress);
    // invitelink holds the link delivered last, here the first request's, not that of the newest
    // request.
    EXPECT_EQ(manager.invitelink, "https://link.test/1");

    // "iscache" is one of the two parameters the manager adds; passing it yields a request that
    // has already failed, not an exception.
    auto refused = manager.generateInviteLink("AbCd", {{"iscache", "true"}});
    EXPECT_TRUE(refused.Failed());
}

TEST_F(AttributionTest, ALinkThatNeverComesEndsWithAnErrorAfterTheTimeOut) {
    service().SetLinkAnswer([](const std::string&, const Params&, std::function<void(std::string)>) {});
    AppsFlyerManager& manager = AppsFlyerManager::getInstance();
    auto link = manager.generateInviteLink("AbCd", {{"roomCode", "ROOM0001"}});
    // Checks both sides of the limit: still open one second before it, failed half a second after
    // it.
    RunFor(AppsFlyerManager::kLinkTimeoutSeconds - 1);
    EXPECT_FALSE(link.IsDone());
    RunFor(1.5);
    ASSERT_TRUE(link.IsDone());
    EXPECT_TRUE(link.Failed());
    EXPECT_FALSE(manager.link_generation_in_progress);
}

TEST_F(AttributionTest, TheLinkStatusWaitEndsOnceNoRequestIsOpenAnsweredOrTimedOut) {
    std::vector<std::function<void(std::string)>> answers;
    service().SetLinkAnswer([&](const std::string&, const Params&, std::function<void(std::string)> deliver) {
        answers.push_back(std::move(deliver));
    });
    AppsFlyerManager& manager = AppsFlyerManager::getInstance();
    const auto waitFor = [&] { return manager.StartRoutine(manager.CheckLinkGenerationStatus()); };

    const auto idle = waitFor();  // nothing open: done at once
    Step();
    EXPECT_FALSE(manager.IsRoutineRunning(idle));

    auto answered = manager.generateInviteLink("AbCd", {{"deep_link_value", "ROOM0001"}});
    auto unanswered = manager.generateInviteLink("AbCd", {{"deep_link_value", "ROOM0002"}});
    const auto wait = waitFor();
    RunFor(1);
    EXPECT_TRUE(manager.IsRoutineRunning(wait));
    answers[0]("https://link.test/1");
    RunFor(1);
    EXPECT_TRUE(answered.IsDone());
    EXPECT_TRUE(manager.IsRoutineRunning(wait));  // the second request is still open
    // Two seconds have already run since the request, so this ends two seconds past its time-out.
    // The failed request must release the waiting routine just as an answer would.
    RunFor(AppsFlyerManager::kLinkTimeoutSeconds);
    EXPECT_TRUE(unanswered.Failed());
    EXPECT_FALSE(manager.link_generation_in_progress);
    EXPECT_FALSE(manager.IsRoutineRunning(wait));
}

TEST_F(AttributionTest, ALoginCarriesThePushTokenAndTheAttributionId) {
    korvel::test::FakeBackend backend;
    korvel::test::PointBackendAt(backend.url());
    QZ::PushNotif::ResetForTests();
    platform::vendors::PushServiceStandIn::Shared().Reset();
    // The push handler and the attribution start come before the login, so that the token and the
    // id exist when its request is built.
    QZ::PushNotif::GetInstance().RegisterFCMHandler();
    AppsFlyerManager::getInstance().InitAppsFlyer("k", "a", false);
    AppsFlyerManager::getInstance().sendEvent("af_first_launch", Params{});

    auto login = QZ::UserManager::SharedController().Login(QZ::LoginModes::LOGIN_ANONYMOUS, true);
    // The login alternates between pool work and main-thread steps, so each round runs both. The
    // cap of 200 rounds turns a stalled login into a failed assertion instead of a hang.
    for (int i = 0; i < 200 && !login.IsDone(); ++i) {
        engine::WorkerPool::Shared().WaitIdle();
        Step();
    }
    ASSERT_TRUE(login.IsDone());
    Step();
    const auto calls = backend.Calls("/userLoadOrCreate");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].body["auditInfo"]["PNToken"], platform::vendors::PushServiceStandIn::Shared().Token());
    EXPECT_EQ(calls[0].body["appsFlyerID"], AppsFlyerManager::getInstance().getAppsFlyerId());
    EXPECT_EQ(SentNames(), std::vector<std::string>{"af_first_launch:" + QZ::UserManager::SharedController().GetPid()});

    // The fixture's TearDown does not reset the push service, the configuration override or the
    // backend services, so this test does it.
    QZ::PushNotif::ResetForTests();
    platform::vendors::PushServiceStandIn::Shared().Reset();
    QZ::ConfigFile::SetOverrideText(std::nullopt);
    korvel::test::ResetBackendServices();
}

}  // namespace

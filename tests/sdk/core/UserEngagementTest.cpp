/*
 * Runs the engagement SDK against a fake backend and an in-process vendor service. SendEvent rows
 * collect in a channel, are grouped into batches and posted as one payload, while immediate
 * events, charged events and profile properties go directly to the vendor service. Settings has to
 * run before the manager or the engine component is created, because both take their configuration
 * at that moment. The manager, login record, configuration and vendor service are process-wide, so
 * the fixture resets them around the tests. Most checks compare what reached the backend, the
 * vendor service or the log.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/FileIO.h"
#include "platform/net/PeriodicTimer.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "platform/vendors/EngagementServiceStandIn.h"
#include "sdk/api/OrbekRecords.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/QZLogger.h"
#include "sdk/core/QZSDK.h"
#include "sdk/core/QZUserEngagment.h"
#include "sdk/core/UserEngagementPTS.h"
#include "sdk/session/UserManager.h"
#include "telemetry/stats/ChannelTime.h"
#include "tests/sdk/api/BackendServices.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/ThrownMessage.h"

using namespace std::chrono_literals;
using korvel::test::BackendReply;

namespace {

constexpr const char* kPath = "/userEngagementMethodCall";

class UserEngagementTest : public korvel::test::EngineFixture {
protected:
    // The base fixture comes up first, and then the process-wide objects are emptied. The vendor
    // service is cleared here and not in TearDown, so counts such as its number of channels start
    // afresh for each test. No configuration is written here, since each test chooses its own
    // through Settings.
    void SetUp() override {
        EngineFixture::SetUp();
        korvel::test::ResetBackendServices();
        QZ::UserManager::SharedController().ResetForTests();
        QZ::QZUserEngagmentMgr::ResetForTests();
        platform::vendors::EngagementServiceStandIn::Shared().Reset();
        QZLogger::Init(0);
    }
    // The manager goes first, while the engine beneath it is still running, and the base fixture
    // goes last. The engagement id source is cleared because it would otherwise stay installed for
    // login records built by later tests.
    void TearDown() override {
        QZ::QZUserEngagmentMgr::ResetForTests();
        QZ::AuditInfo::SetEngagementIdSource({});
        QZ::ConfigFile::SetOverrideText(std::nullopt);
        korvel::test::ResetBackendServices();
        QZ::UserManager::SharedController().ResetForTests();
        QZLogger::ResetForTests();
        EngineFixture::TearDown();
    }
    /// The engagement section replaced by `section` (a JSON object's members), the backend at `url`. Reloaded,
    /// the shipped keys come back beside them; kept in process, the section holds only them.
    static void Settings(const std::string& url, const std::string& section, bool reload = true) {
        // Begins with a newly built configuration, because some tests call this several times in
        // one body and a key from the previous case must not survive.
        QZ::ConfigFile::ResetForTests();
        QZ::ConfigFile::SetOverrideText(std::nullopt);
        QZ::ConfigFile& config = QZ::ConfigFile::getInstance();
        config.deleteSection("QZ_UserEngagment");
        config.UpdateData("QZ_Orbek", "CurrentServerDetails", url);
        auto tree = platform::json::Parse("{" + section + "}");
        ASSERT_TRUE(tree);
        // Values have to be JSON strings, even for numbers and switches ("864000", "1"), because
        // get<std::string>() throws on other types.
        for (const auto& [key, value] : tree.Value().items())
            config.UpdateData("QZ_UserEngagment", key, value.get<std::string>());
        // The in-process variant has to leave before the reset: reading the configuration again
        // would bring the shipped keys back, and a case about an absent key would then find it.
        if (!reload) return;
        QZ::ConfigFile::ResetForTests();
        QZ::OrbekApiCalls::ResetForTests();
    }
    // JSON members without the enclosing braces, which Settings adds, so that a case can append
    // further members after a comma.
    static constexpr const char* kAccount = R"("CleverTapAccountID": "acc", "CleverTapAccountToken": "tok",
                                               "CTMaxAgeForOldSessionFiles": "864000")";

    /// Finishes two groups of batches on the channel, so that an upload pass sends them.
    static void FinishGroup(QZ::QZPushToServer& channel) {
        // The events sent so far sit in the batch with key 0, which is part of a finished group
        // after these calls; that is why the tests look for key 0 after a flush.
        for (int i = 0; i < 5; ++i) channel.AddNewQueueToListOfPTSQueues();
    }

    // Built anew with the fixture object for each test, so recorded calls start at none but add up
    // within one test.
    korvel::test::FakeBackend backend;
};

TEST_F(UserEngagementTest, EventsMakeTheBatchTextAndOneBodyCarriesItToTheBackend) {
    Settings(backend.url(), kAccount);
    QZ::UserManager::SharedController().SetLoginRecordForTests("P-9", "token-9");
    QZ::QZUserEngagmentMgr* manager = QZ::QZUserEngagmentMgr::CreateUserEngagmentInstance(nullptr);
    // A row is the event name, a tilde and the properties as compact JSON: "a" with level 3 gives
    // a~{"level":3}, and "b" without properties gives b~.
    manager->SendEvent("a", platform::json::Tree{{"level", 3}});
    manager->SendEvent("b");
    QZ::QZPushToServer& channel = *QZ::QZUserEngagmentMgr::PushToServer();
    EXPECT_EQ(channel.RowTexts(), (std::vector<std::string>{R"(a~{"level":3})", "b~"}));
    FinishGroup(channel);
    channel.TryFlushToServer();

    const auto calls = backend.Calls(kPath);
    // Five more queues were opened by FinishGroup, yet a single call is expected, for the one
    // batch that holds events.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].problem, "");
    EXPECT_EQ(calls[0].body["pid"], "P-9");
    EXPECT_EQ(calls[0].body["accessToken"], "token-9");
    EXPECT_EQ(calls[0].body["method"], "sendEvents");
    // The payload puts a bar before each row and none after the last, so the two rows become
    // |a~{"level":3}|b~.
    EXPECT_EQ(calls[0].body["payload"], R"(|a~{"level":3}|b~)");
    EXPECT_FALSE(channel.FindBatch(0));  // "status" true: delivered
}

// The same batch meets three upload passes: one without a player, one with a player but no server
// address, and one with both. It has to stay under key 0 through the first two and leave only
// after the delivered third.
TEST_F(UserEngagementTest, WithoutAPlayerOrABaseUrlTheBatchIsKeptAndSentOnceBothExist) {
    Settings("", kAccount);
    QZ::QZUserEngagmentMgr::CreateUserEngagmentInstance(nullptr)->SendEvent("a");
    QZ::QZPushToServer& channel = *QZ::QZUserEngagmentMgr::PushToServer();
    FinishGroup(channel);
    channel.TryFlushToServer();  // no player
    EXPECT_TRUE(channel.FindBatch(0));

    QZ::UserManager::SharedController().SetLoginRecordForTests("P-9", "token-9");
    korvel::test::LogCapture log;
    channel.TryFlushToServer();  // no base URL
    EXPECT_TRUE(channel.FindBatch(0));
    EXPECT_NE(log.Text().find("Server URL for QZUser is not initialized"), std::string::npos);
    EXPECT_TRUE(backend.Calls(kPath).empty());

    // The address is changed in the live configuration, with no reload and no new manager, so the
    // channel has to pick it up on the next attempt.
    QZ::ConfigFile::getInstance().UpdateData("QZ_Orbek", "CurrentServerDetails", backend.url());
    channel.TryFlushToServer();
    ASSERT_EQ(backend.Calls(kPath).size(), 1u);
    EXPECT_EQ(backend.Calls(kPath)[0].body["payload"], "|a~");
    EXPECT_FALSE(channel.FindBatch(0));
}

// Calls the request handler directly, without a manager or channel. Its boolean result is what
// matters to a batch: true means delivered, false means keep it.
TEST_F(UserEngagementTest, AStatusFalseMissingOrUnreadableKeepsTheBatch) {
    Settings(backend.url(), kAccount);
    QZ::UserManager::SharedController().SetLoginRecordForTests("P-9", "token-9");
    QZ::UserEngagementPTSRequestHandler handler;
    // Made after the login record is set, then reused for all replies, so the cases differ in
    // nothing but the answer.
    const std::any body = handler.CreateRequestBody("|a~");
    struct Case {
        BackendReply reply;
        // The two flags are separate because a readable "status" of false is an ordinary refusal
        // and logs no failure, while a reply with no status, or one that is not JSON, is logged as
        // a failed request. The text "true" counts as delivered just like the boolean.
        bool delivered, failureLogged;
    };
    const Case cases[] = {
        {BackendReply::Json({{"status", false}}), false, false},
        {BackendReply::Json({{"ok", true}, {"accessToken", "secret-1"}}), false, true},
        {BackendReply{200, "not json"}, false, true},
        {BackendReply::Json({{"status", "true"}}), true, false},
        {BackendReply::Json({{"status", true}, {"accessToken", "secret-1"}}), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body);
        backend.Answer(kPath, c.reply);
        korvel::test::LogCapture log;
        EXPECT_EQ(handler.SendAndReceiveResponse(body), c.delivered);
        EXPECT_EQ(log.Text().find("Request Failed") != std::string::npos, c.failureLogged);
        // Neither the token in a reply nor the one from the login record may appear in the log,
        // whether the request succeeds or fails.
        EXPECT_EQ(log.Text().find("secret-1"), std::string::npos);
        EXPECT_EQ(log.Text().find("token-9"), std::string::npos);
    }

    // With the section holding the server address gone, sending must still return false and log
    // the failure instead of throwing, so the batch would be kept.
    QZ::ConfigFile::getInstance().deleteSection("QZ_Orbek");
    korvel::test::LogCapture log;
    EXPECT_FALSE(handler.SendAndReceiveResponse(body));
    EXPECT_NE(log.Text().find("Request Failed"), std::string::npos);
}

// Each case writes a settings section, adds the engine component and compares the component's own
// switches with what it passed to the vendor service. Absent switches read as off and an absent
// level as 0.
TEST_F(UserEngagementTest, TheEngineReadsItsSwitchesFromTheSettingsAndSetsTheAccountUp) {
    auto& service = platform::vendors::EngagementServiceStandIn::Shared();
    struct Case {
        std::string section;
        bool personalization, inbox;
        int level;
        bool errorLogged;
        bool reload = true;  // false: none of the optional keys
    };
    // In the last case the level "x" is no number: it becomes 0 and is logged, while the
    // personalization switch from the same section still takes effect.
    const Case cases[] = {
        {kAccount, false, false, 0, false},
        {R"("CleverTapAccountID": "acc", "CleverTapAccountToken": "tok")", false, false, 0, false, false},
        {std::string(kAccount) + R"(, "CleverTapPersonalizationEnabled": "1", "InitializeCleverTapInbox": "yes",
                                      "CleverTapDebugLevel": "2")",
         true, true, 2, false},
        {std::string(kAccount) + R"(, "CleverTapPersonalizationEnabled": "1", "CleverTapDebugLevel": "x")", true, false,
         0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        Settings(backend.url(), c.section, c.reload);
        // Without this the channels of the previous case could be counted too; the three expected
        // below have to come from this case's component.
        service.Reset();
        korvel::test::LogCapture log;
        auto* holder = engine::GameObject::Create("EngagementEngine");
        // No frame runs between here and the checks, so adding the component must by itself read
        // the settings, set the account and create the channels.
        auto* engagement = holder->AddComponent<QZ::EngagementEngine>();
        EXPECT_EQ(engagement->CLEVERTAP_ENABLE_PERSONALIZATION, c.personalization);
        EXPECT_EQ(engagement->CLEVERTAP_INITIALIZE_INBOX, c.inbox);
        EXPECT_EQ(engagement->CLEVERTAP_DEBUG_LEVEL, c.level);
        EXPECT_EQ(service.personalization(), c.personalization);
        EXPECT_EQ(service.inbox(), c.inbox);
        EXPECT_EQ(log.Text().find("Error while reading CLEVERTAP_DEBUG_LEVEL") != std::string::npos, c.errorLogged);
        EXPECT_EQ(service.accountId(), "acc");
        EXPECT_EQ(service.accountToken(), "tok");
        ASSERT_EQ(service.channels().size(), 3u);
        EXPECT_EQ(service.channels()[1].id, "ImportantChannel");
        EXPECT_EQ(service.channels()[1].importance, 5);
        // The frame that follows lets the engine finish with the object before the next case
        // creates one of the same name.
        engine::Object::Destroy(holder);
        Step();
    }
}

TEST_F(UserEngagementTest, TheChannelSettingsFallBackOnBadNumbersAndFailWithABadCount) {
    // "abc" cannot be read, so the disk interval falls back to 15, whereas "90.5" is a valid
    // server interval and keeps its fraction.
    Settings(backend.url(), std::string(kAccount) + R"(, "CTFlushToDisk": "abc", "CTFlushStatsToServer": "90.5")");
    QZ::QZUserEngagmentMgr::CreateUserEngagmentInstance(nullptr);
    EXPECT_EQ(QZ::QZUserEngagmentMgr::PushToServer()->dispatchTimeToDisk(), 15);
    EXPECT_EQ(QZ::QZUserEngagmentMgr::PushToServer()->dispatchTimeToServer(), 90.5f);
    EXPECT_TRUE(engine::FileIO::DirExists(dataDir() + "/userEngagementPTSDir"));

    // The first manager has to go, or the second creation would not run under the new settings.
    // The refused count then throws out of the creation and leaves no instance behind.
    QZ::QZUserEngagmentMgr::ResetForTests();
    Settings(backend.url(), std::string(kAccount) + R"(, "CTMaxOldSessionCount": "40000")");
    EXPECT_ANY_THROW(QZ::QZUserEngagmentMgr::CreateUserEngagmentInstance(nullptr));
    EXPECT_FALSE(QZ::QZUserEngagmentMgr::GetInstance());
}

TEST_F(UserEngagementTest, AnAgeLimitThatIsNoNumberIsTenDaysAndAMissingAccountOrAgeLimitFailsTheEngagementStart) {
    QZ::UserManager::SharedController().SetLoginRecordForTests("P-9", "token-9");
    const std::string dir = dataDir() + "/userEngagementPTSDir";
    // The file name begins with its time in seconds, here 20000 s ago. Under a limit of 10000 the
    // file is old enough to be sent and removed; "abc" falls back to ten days, 10 * 86400 = 864000
    // s, so it stays.
    const std::string old = dir + "/" + std::to_string(QZ::NowSeconds() - 20000) + "_pts_0";
    for (const auto& [limit, sent] : {std::pair{"10000", true}, {"abc", false}}) {
        SCOPED_TRACE(limit);
        // The backend is shared by both rounds, so the number of uploads is taken as a difference.
        const std::size_t before = backend.Calls(kPath).size();
        // The directory and file must exist before the manager is created, because its startup
        // pass is what looks for old files.
        ASSERT_TRUE(engine::FileIO::CreateDirectory(dir));
        ASSERT_TRUE(engine::FileIO::WriteAllText(old, "|old~"));
        // kAccount already holds an age limit, so the key appears twice in the text; the round
        // with 10000 works only because the later value wins.
        Settings(backend.url(), std::string(kAccount) + R"(, "CTMaxAgeForOldSessionFiles": ")" + limit + "\"");
        QZ::QZUserEngagmentMgr::CreateUserEngagmentInstance(nullptr);
        // The startup pass has to be over before the counts and the file are checked, otherwise
        // the outcome would depend on timing.
        QZ::QZUserEngagmentMgr::PushToServer()->fileHandler().WaitForStartupPass();
        EXPECT_EQ(backend.Calls(kPath).size() - before, sent ? 1u : 0u);
        EXPECT_EQ(engine::FileIO::Exists(old), !sent);  // younger than 864000 s: left for a later start
        QZ::QZUserEngagmentMgr::ResetForTests();
    }

    // The shipped settings hold the keys, so the section is kept in process without them. Without the account
    // id the engine's wake-up fails; without the age limit the manager does.
    const std::pair<const char*, const char*> missing[] = {
        {R"("CleverTapAccountToken": "tok", "CTMaxAgeForOldSessionFiles": "864000")",
         "Key CleverTapAccountID not found"},
        {R"("CleverTapAccountID": "acc", "CleverTapAccountToken": "tok")", "Key CTMaxAgeForOldSessionFiles not found"},
    };
    for (const auto& [section, error] : missing) {
        SCOPED_TRACE(error);
        Settings(backend.url(), section, false);
        // A start that fails must surface the original key error and leave neither manager nor
        // channel, so a later getter reports an uninitialized engagement instead of handing out a
        // half-built one.
        EXPECT_EQ(korvel::test::ThrownMessage([] { QZ::QZSDK::InitEngagement(); }), error);
        EXPECT_FALSE(QZ::QZUserEngagmentMgr::GetInstance());
        EXPECT_FALSE(QZ::QZUserEngagmentMgr::PushToServer());
        EXPECT_EQ(korvel::test::ThrownMessage([] { QZ::QZSDK::GetUserEngagementInstance(); }),
                  "Please Initialize UserEngagement");
    }
}

TEST_F(UserEngagementTest, TheFacadeStartsTheEngineOnceAndItsIdReachesTheLoginRecord) {
    Settings(backend.url(), kAccount);
    QZ::QZUserEngagmentMgr* manager = QZ::QZSDK::InitEngagement();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->GetUserEngagementID(), "");  // before the engine's start
    EXPECT_EQ(QZ::AuditInfo("", "", "").userEngagementId, "");
    // The engine's start happens in this frame and not in InitEngagement. It logs in with the
    // device id, and the id it obtains then shows in both the manager and newly built AuditInfo
    // records.
    Step();
    auto& service = platform::vendors::EngagementServiceStandIn::Shared();
    EXPECT_EQ(service.loginProperties().at("duid"), QZ::UserManager::GenerateDuid());
    EXPECT_EQ(manager->GetUserEngagementID(), "engagement-user-1");
    EXPECT_EQ(QZ::AuditInfo("", "", "").userEngagementId, "engagement-user-1");
    EXPECT_EQ(QZ::QZSDK::InitEngagement(), manager);
    EXPECT_EQ(&QZ::QZSDK::GetUserEngagementInstance(), manager);
    EXPECT_EQ(service.channels().size(), 3u);  // set up once

    // Immediate events reach the vendor service without a frame or a flush. An event sent without
    // properties carries JSON null, not an empty object.
    manager->SendImmediateEvent("now", platform::json::Tree{{"x", 1}});
    manager->SendImmediateEvent("bare");
    ASSERT_EQ(service.events().size(), 2u);
    EXPECT_EQ(service.events()[0].properties["x"], 1);
    EXPECT_TRUE(service.events()[1].properties.is_null());
    const std::map<std::string, std::string> props{{"tier", "gold"}};
    manager->AddOrUpdateUserProps(&props);
    // A null map is accepted and leaves the profile as it was, so the tier set just before is
    // still there.
    manager->AddOrUpdateUserProps(nullptr);
    EXPECT_EQ(service.profile().at("tier"), "gold");

    auto& crashes = platform::vendors::CrashReporterStandIn::Shared();
    crashes.Reset();
    // Crash reporting is switched on around these three calls only, and off again so that later
    // tests do not write to the reporter.
    QZLogger::InitCrashlytics(true);
    // In the nested braces the outer pair is the item list, the next one an item object and the
    // inner one a name and value, which makes an array with one item.
    manager->RecordChargedEventWithDetailsAndItems(platform::json::Tree{{"Amount", 99}},
                                                   platform::json::Tree::array({{{"Name", "deck"}}}));
    manager->SendEvent("queued");
    manager->SendImmediateEvent("now");
    QZLogger::InitCrashlytics(false);
    ASSERT_EQ(service.chargedEvents().size(), 1u);
    EXPECT_EQ(service.chargedEvents()[0].properties["details"]["Amount"], 99);
    EXPECT_EQ(service.chargedEvents()[0].properties["items"][0]["Name"], "deck");
    EXPECT_EQ(crashes.lines(), (std::vector<std::string>{"UserEngagement_RecordChargedEventWithDetailsAndItems",
                                                         "UserEngagement_SendEvent : queued",
                                                         "UserEngagement_SendImmediateEvent : now"}));
    crashes.Reset();
}

TEST_F(UserEngagementTest, PausingTheAppStopsTheChannelsTimersResumingRestartsThemAndQuittingStopsThem) {
    Settings(backend.url(), kAccount);
    // Created before the start so that the channel's timers run on this hand-driven clock.
    platform::ManualTimerSource ticks;
    QZ::QZSDK::InitEngagement();
    Step();
    QZ::QZPushToServer& channel = *QZ::QZUserEngagmentMgr::PushToServer();
    engine().SendApplicationPause(true);
    // Sixty seconds are four times the 15 that open a new batch after the resume below, so an
    // unchanged key shows that the timers stood still.
    ticks.Advance(60s);
    EXPECT_EQ(channel.highestKeyofPTS(), 0);
    engine().SendApplicationPause(false);
    ticks.Advance(15s);
    EXPECT_EQ(channel.highestKeyofPTS(), 1);
    engine().Quit();  // the quit stops them too
    ticks.Advance(60s);
    EXPECT_EQ(channel.highestKeyofPTS(), 1);
    channel.WaitForWorkers();
    // Done here rather than left to TearDown, because the local clock is destroyed when the test
    // body ends and the manager's timers must be gone by then.
    QZ::QZUserEngagmentMgr::ResetForTests();
}

}  // namespace

/*
 * Drives the session manager against a fake HTTP backend and checks three things side by side: the
 * requests that arrive, the events on the bus and the session record saved on disk. Each test
 * scripts the backend's answers, starts a task and pumps workers and frames until it is done. The
 * manager, caches, bus and worker pool are shared by the process, so the fixture puts them back
 * after each test. A simulated restart clears memory and keeps the files, which is how the
 * saved-session check is reached.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "engine/routine/WorkerPool.h"
#include "engine/storage/FileIO.h"
#include "platform/vendors/InstallReferrerStandIn.h"
#include "sdk/api/HttpUtils.h"
#include "sdk/api/OrbekApiCalls.h"
#include "sdk/api/QZServerConfigMgr.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/DiskCacheHandler.h"
#include "sdk/base/QZException.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/QZObservable.h"
#include "sdk/base/QZSecurity.h"
#include "sdk/session/UserManager.h"
#include "telemetry/stats/StatsController.h"
#include "tests/sdk/api/BackendServices.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeBackend.h"

namespace {

using korvel::test::BackendReply;
using korvel::test::FakeBackend;
using korvel::test::LoginAnswer;
using platform::json::Tree;
using QZ::AnswerPtr;
using QZ::LoginModes;
using QZ::UserManager;

/// What the session announced on the bus, in order: "login:<mode>", "method:<name>" or "error:<text>".
struct Events {
    // The listener holds a raw pointer to this object, so the object must stay at its address for
    // as long as the bus can call it.
    Events() {
        QZ::QZObservable::Instance().RegisterListener({this, "events", [this](const std::any& data) { Take(data); }},
                                                      QZ::QZObservableType::Login);
    }
    // Resets the whole bus, which also drops the listener that points at this object; a later
    // announcement would otherwise reach a dead one.
    ~Events() { QZ::QZObservable::Instance().ResetForTests(); }
    // Tries the payload types in turn, since the pointer form of any_cast gives null on a
    // mismatch. A payload of another type leaves no entry in seen.
    void Take(const std::any& data) {
        if (auto* login = std::any_cast<QZ::LoginResponse>(&data)) {
            seen.push_back("login:" + login->loginMode);
            logins.push_back(login->orbekResponse);
        } else if (auto* method = std::any_cast<QZ::MethodCallResponse>(&data)) {
            seen.push_back("method:" + method->methodName);
        } else if (auto* error = std::any_cast<QZ::ErrorResponse>(&data)) {
            seen.push_back("error:" + error->error);
        }
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        // rfind with position 0 can match at the start alone, so this is a prefix test, and the
        // bool adds 0 or 1. With "login:" it counts logins of every mode.
        for (const auto& s : seen) n += s.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<std::string> seen;
    std::vector<AnswerPtr> logins;
};

// Holds one engine, one backend and one event record for each test. A test first sets the
// backend's answers, then acts through users() and Await, since the tasks make progress only while
// workers and frames are pumped.
class UserManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QZLogger::Init(0);
        PointAt(backend.url());
    }
    // Workers are drained and a frame is stepped first, so that no late result lands in a manager
    // that has already been reset.
    void TearDown() override {
        engine::WorkerPool::Shared().WaitIdle();
        harness.Step();
        // The referrer answer goes back to its default before the manager is reset, because a
        // restart asks that service again.
        platform::vendors::InstallReferrerStandIn::Shared().SetAnswerForTests(std::nullopt);
        users().ResetForTests();
        ResetServices();
        QZ::ConfigFile::SetOverrideText(std::nullopt);
        QZ::StatsController::clearInstance();
        QZLogger::ResetForTests();
    }
    static void ResetServices() { korvel::test::ResetBackendServices(); }
    static void PointAt(const std::string& url) { korvel::test::PointBackendAt(url); }
    /// A restart: the session manager and the caches forget what they hold; the files stay.
    void Restart() {
        // The manager forgets its session before the services under it are reset, and the backend
        // address is set last because it has to hold after that reset.
        users().ResetForTests();
        ResetServices();
        PointAt(backend.url());
    }
    static UserManager& users() { return UserManager::SharedController(); }

    /// Frames until the task is done, letting the worker tasks finish between them.
    template <class T>
    const T& Await(const engine::Task<T>& task) {
        // The bound of 200 rounds turns a task that never finishes into a failed expectation
        // instead of an endless loop. WaitIdle comes before Step so that a frame can pick up what
        // the workers have just finished.
        for (int i = 0; i < 200 && !task.IsDone(); ++i) {
            engine::WorkerPool::Shared().WaitIdle();
            harness.Step();
        }
        // An ASSERT macro returns without a value and would not compile in a function that returns
        // one, hence EXPECT.
        EXPECT_TRUE(task.IsDone());
        // The reference must not outlive the task. A temporary task lives to the end of the full
        // expression, so callers copy the pointer out at once. A failed task throws here.
        return task.Result();
    }
    AnswerPtr GuestLogin() { return Await(users().Login(LoginModes::LOGIN_ANONYMOUS, true)); }
    std::string Saved(const std::string& entry) {
        return QZ::DiskCacheHandler::getInstance().Value("QZ_Login", entry, "<none>");
    }
    static LoginAnswer Answer(const std::string& token, std::int64_t expiry) {
        LoginAnswer answer;
        answer.accessToken = token;
        answer.expiryTime = expiry;
        return answer;
    }
    static BackendReply WithTopLevelToken(const LoginAnswer& answer, const std::string& topLevel) {
        Tree json = answer.Json();
        json["accessToken"] = topLevel;
        return BackendReply::Json(json);
    }

    // Members are destroyed in reverse order: the event record leaves the bus first, then the
    // backend goes, and the engine goes last.
    korvel::test::TestEngine harness;
    FakeBackend backend;
    Events events;
};

TEST_F(UserManagerTest, FirstGuestLoginTakesThePlayerDataTokenSavesTheSessionAndTellsTheRecorder) {
    auto* stats = QZ::StatsController::GetSharedController("", "device", "korvel", 15, 60);
    ASSERT_TRUE(stats);
    LoginAnswer answer = Answer("token-A", 50);
    Tree json = answer.Json();
    // The answer now carries two different tokens, so the checks below show which is used:
    // "token-A" from the player data, not this one.
    json["accessToken"] = "stale-top-level";
    json["playerData"]["audit"] = {{"serverCountry", "India"}, {"serverCountryCode", "IN"}, {"serverCity", "Pune"}};
    json["configs"] = {{"unregistered", {{"version", 2}}}};
    backend.Answer("/userLoadOrCreate", BackendReply::Json(json));

    auto task = users().Login(LoginModes::LOGIN_ANONYMOUS, true);
    // The task has been started but no frame has run yet, so the login is in progress and must not
    // count as a session.
    EXPECT_FALSE(users().IsOnlineLoggedIn()) << "a login being prepared is not a login";
    EXPECT_TRUE(users().isLoginInProgress());
    AnswerPtr result = Await(task);
    ASSERT_TRUE(result);
    // The fake backend notes what it finds wrong with a request; an empty text means that it
    // accepted this one.
    EXPECT_EQ(backend.Calls("/userLoadOrCreate").at(0).problem, "");
    EXPECT_EQ(result->accessToken, "token-A");
    EXPECT_EQ(users().GetPlayerObject()->accessToken, "token-A");
    EXPECT_TRUE(users().IsOnlineLoggedIn());
    EXPECT_EQ(users().GetPid(), "P-1");
    EXPECT_EQ(events.seen, std::vector<std::string>{"login:LOGIN_ANONYMOUS"});
    EXPECT_EQ(Saved("login_mode"), "LOGIN_ANONYMOUS");
    EXPECT_EQ(Saved("pid"), "P-1");
    EXPECT_EQ(Saved("access_token"), "token-A");
    EXPECT_EQ(Saved("duid"), UserManager::GenerateDuid());
    EXPECT_EQ(stats->GetPid(), "P-1");
    EXPECT_EQ(stats->GetCountry(), "IN");
    const auto rows = stats->GetRecordedRows();
    // The prefix match leaves the rest of the row free, while the count of exactly 1 also catches
    // a login that is recorded twice.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const std::string& row) { return row.rfind("preloader,1,guestlogin,", 0) == 0; }),
              1);
    EXPECT_EQ(users().getServerCountry(), "India");
    EXPECT_TRUE(engine::FileIO::Exists(QZ::QZServerConfigMgr::getInstance().filePath()));
    // The country now travels with later requests.
    Await(users().callGameMethod("getShopData", nullptr));
    EXPECT_EQ(backend.Calls("/methodCall").at(0).body["auditInfo"]["serverCity"], "Pune");
}

TEST_F(UserManagerTest, TheInstallReferrerDetailsTravelWithTheGuestLogin) {
    using platform::vendors::InstallReferrerAnswer;
    // The log line that stands for no referrer details. Each case below says how often a restart
    // must write it.
    const char* noLink = "error getting referrer data: possibly installed without link";
    const Tree fromStore = {{"installReferrer", "utm_source=invite"},
                            {"referrerClickTimestampSeconds", 1700000000},
                            {"installBeginTimestampSeconds", 1700000060},
                            {"installVersion", "1.0"},
                            {"googlePlayInstant", false},
                            {"error", "dropped"}};
    // For each referrer answer: how many no-link lines are logged, which exception text is logged
    // (empty for none), and the exact JSON sent with the login.
    const struct {
        const char* name;
        std::optional<InstallReferrerAnswer> answer;
        int noLinkLines;
        const char* exception;
        const char* sent;
    } cases[] = {
        {"the desktop's answer", std::nullopt, 1, "", "null"},
        {"the store's details", InstallReferrerAnswer{fromStore, "", ""}, 0, "",
         R"({"InstallReferrer":"utm_source=invite","ReferrerClickTimestampSeconds":1700000000,)"
         R"("InstallBeginTimestampSeconds":1700000060,"ReferrerClickTimestampServerSeconds":null,)"
         R"("InstallBeginTimestampServerSeconds":null,"InstallVersion":"1.0","GooglePlayInstant":false,"Error":null})"},
        {"an error from an exception", InstallReferrerAnswer{std::nullopt, "SERVICE_DISCONNECTED", "store closed"}, 1,
         "Exception message: store closed", "null"},
        {"details that do not read", InstallReferrerAnswer{Tree{{"referrerClickTimestampSeconds", "soon"}}, "", ""}, 1,
         "Exception message: ", "null"},
    };
    (void)users();  // made before the first restart, which alone is to ask
    // The answer is set before the restart because the service is asked during it; set afterwards,
    // it would come too late for that case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::vendors::InstallReferrerStandIn::Shared().SetAnswerForTests(c.answer);
        std::string logged;
        {
            // The capture spans the restart alone, so lines logged by the guest login further down
            // cannot change the counts.
            korvel::test::LogCapture log;
            Restart();  // a new process asks the service once
            logged = log.Text();
        }
        const auto count = [&](const std::string& text) {
            int n = 0;
            // Searching on from at + 1 finds each occurrence once and ends when find gives npos.
            for (auto at = logged.find(text); at != std::string::npos; at = logged.find(text, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count(noLink), c.noLinkLines);
        EXPECT_EQ(count("Exception message: "), *c.exception ? 1 : 0);
        // An empty text would match at every position of the log, so the cases without an
        // exception skip this count.
        if (*c.exception) {
            EXPECT_EQ(count(c.exception), 1);
        }
        ASSERT_TRUE(GuestLogin());
        // Calls pile up across the cases, so the latest one is read. Comparing the dumped text
        // checks key order and nulls as well: the two server timestamps the store left out go as
        // null, and its "error" text is not passed on.
        EXPECT_EQ(backend.Calls("/userLoadOrCreate").back().body["installReferrerDetails"].dump(), c.sent);
    }
}

// Starting from expiry 50, an answer with 50 or 40 leaves token-A in place, and 51 replaces it. An
// equal expiry therefore does not count as later.
TEST_F(UserManagerTest, TheTokenOfTheLaterExpiryIsKept) {
    backend.AnswerLogin(Answer("token-A", 50));
    ASSERT_TRUE(GuestLogin());
    const struct {
        const char* token;
        std::int64_t expiry;
        const char* kept;
    } answers[] = {{"token-B", 50, "token-A"}, {"token-C", 40, "token-A"}, {"token-D", 51, "token-D"}};
    for (const auto& step : answers) {
        backend.Answer("/methodCall", BackendReply::Login(Answer(step.token, step.expiry)));
        AnswerPtr answer = Await(users().callGameMethod("getShopData", nullptr));
        ASSERT_TRUE(answer) << step.token;
        // The answer handed to the caller carries the kept token too, not the one the backend
        // sent: for token-B it reads token-A.
        EXPECT_EQ(answer->accessToken, step.kept) << step.token;
        EXPECT_EQ(users().GetPlayerObject()->accessToken, step.kept) << step.token;
    }
    // The last request left before its own answer brought token-D, so it still carries token-A.
    EXPECT_EQ(backend.Calls("/methodCall").back().body["accessToken"], "token-A");
}

TEST_F(UserManagerTest, RefusalsAndFailuresOfTheGuestLogin) {
    backend.AnswerLogin(Answer("token-A", 50));
    ASSERT_TRUE(GuestLogin());
    // The refusal comes after a login that worked, so the checks below also show that a failed
    // guest login ends the earlier session and clears its saved record.
    backend.Refuse("/userLoadOrCreate", QZ::ApiErrorCode::Not_allowed);
    std::vector<AnswerPtr> calledBack;
    users().RegisterLoginCallBack([&](const AnswerPtr& a) { calledBack.push_back(a); });
    EXPECT_EQ(GuestLogin(), nullptr);
    EXPECT_FALSE(users().IsOnlineLoggedIn());
    EXPECT_EQ(users().GetLoginMode(), LoginModes::NONE);
    EXPECT_EQ(Saved("pid"), "<none>");
    // A refusal by the backend reaches the login callback as null but puts no ErrorResponse on the
    // bus, unlike the dropped connection below.
    EXPECT_EQ(events.Count("error:"), 0);
    EXPECT_EQ(calledBack, std::vector<AnswerPtr>{nullptr});

    // A dropped connection, and player data without the token: an ErrorResponse each.
    PointAt(backend.droppingUrl());
    EXPECT_EQ(GuestLogin(), nullptr);
    EXPECT_EQ(events.Count("error:"), 1);
    PointAt(backend.url());
    Tree json = LoginAnswer{}.Json();
    // The player data stays present and lacks just its token, so the answer reads as JSON and
    // still cannot serve as a login.
    json["playerData"].erase("accessToken");
    backend.Answer("/userLoadOrCreate", BackendReply::Json(json));
    EXPECT_EQ(GuestLogin(), nullptr);
    EXPECT_EQ(events.Count("error:"), 2);
    EXPECT_FALSE(users().IsOnlineLoggedIn());
    EXPECT_FALSE(users().isLoginInProgress());
}

TEST_F(UserManagerTest, ALoginWhileOneRunsGivesNullAtOnce) {
    // With the answer held back, the first login is certain to be still running when the second
    // one is asked for.
    backend.Hold("/userLoadOrCreate");
    auto first = users().Login(LoginModes::LOGIN_ANONYMOUS, true);
    auto second = users().Login(LoginModes::LOGIN_ANONYMOUS, true);
    // No frame has run since the call, so the second task was finished when it was returned.
    ASSERT_TRUE(second.IsDone());
    EXPECT_EQ(second.Result(), nullptr);
    // Waiting until the request has arrived proves that the first login really was at the backend
    // before the answer is let go.
    ASSERT_TRUE(backend.WaitForCalls(1, "/userLoadOrCreate"));
    backend.Release();
    EXPECT_TRUE(Await(first));
    EXPECT_EQ(backend.Calls("/userLoadOrCreate").size(), 1u);
    EXPECT_EQ(events.seen, std::vector<std::string>{"login:LOGIN_ANONYMOUS"});
}

TEST_F(UserManagerTest, AutoLoginWithoutAUsableSavedSession) {
    EXPECT_EQ(Await(users().AutoLogin()), nullptr);
    // With no record at all the failed cache lookup is announced as an error. The records below
    // exist but cannot be used, and they give null without an event.
    EXPECT_EQ(events.seen, std::vector<std::string>{"error:Key:QZ_Login not found"});
    EXPECT_FALSE(users().IsOnlineLoggedIn());

    auto& cache = QZ::DiskCacheHandler::getInstance();
    // An unknown mode, an empty mode, and a known mode without a duid. The pid and token are
    // filled in each time, so the entry under test alone makes the record unusable.
    const std::pair<const char*, const char*> saved[] = {
        {"LOGIN_SOMETHING", "device"}, {"", "device"}, {"LOGIN_ANONYMOUS", ""}};
    for (const auto& [mode, duid] : saved) {
        cache.UpdateData("QZ_Login", "login_mode", mode);
        cache.UpdateData("QZ_Login", "pid", "P-1");
        cache.UpdateData("QZ_Login", "access_token", "token-A");
        cache.UpdateData("QZ_Login", "duid", duid);
        EXPECT_EQ(Await(users().AutoLogin()), nullptr) << mode << "/" << duid;
        EXPECT_FALSE(users().IsOnlineLoggedIn());
    }
    // None of the four attempts may reach the backend; an unusable record is turned down before a
    // request is made.
    EXPECT_TRUE(backend.Calls().empty());
    EXPECT_EQ(events.seen.size(), 1u);
}

TEST_F(UserManagerTest, TheSavedSessionIsCheckedAfterARestart) {
    backend.AnswerLogin(Answer("token-A", 50));
    ASSERT_TRUE(GuestLogin());
    Restart();
    EXPECT_FALSE(users().IsOnlineLoggedIn());
    // The check answers with a new token and a later expiry, so the saved entry, which stays
    // token-A, can be told apart from the answer.
    backend.Answer("/login", BackendReply::Login(Answer("token-B", 60)));
    AnswerPtr answer = Await(users().ReloadUser());
    ASSERT_TRUE(answer);
    auto checks = backend.Calls("/login");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].problem, "");
    EXPECT_EQ(checks[0].body["pid"], "P-1");
    EXPECT_EQ(checks[0].body["accessToken"], "token-A");
    EXPECT_EQ(checks[0].body["duid"], UserManager::GenerateDuid());
    EXPECT_TRUE(users().IsOnlineLoggedIn());
    EXPECT_EQ(users().GetPid(), "P-1");
    // One from the guest login before the restart and one from the reload; the event record is not
    // cleared by a restart.
    EXPECT_EQ(events.Count("login:LOGIN_ANONYMOUS"), 2);
    EXPECT_EQ(Saved("access_token"), "token-A");  // the check saves the session as it was read

    // A refused session falls back to one full login; a connection failure keeps the saved record.
    Restart();
    backend.AnswerLogin(Answer("token-C", 70));
    backend.Refuse("/login", QZ::ApiErrorCode::Not_allowed);
    std::vector<AnswerPtr> calledBack;
    users().RegisterLoginCallBack([&](const AnswerPtr& a) { calledBack.push_back(a); });
    // The events so far are dropped so that the list below holds the fallback's announcements
    // alone.
    events.seen.clear();
    ASSERT_TRUE(Await(users().ReloadUser()));
    // One call from the first guest login and one from the fallback; the backend's call list
    // survives a restart.
    EXPECT_EQ(backend.Calls("/userLoadOrCreate").size(), 2u);
    EXPECT_EQ(Saved("access_token"), "token-C");
    // The full login and the reload each announce the answer and call back.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"login:LOGIN_ANONYMOUS", "login:LOGIN_ANONYMOUS"}));
    ASSERT_EQ(calledBack.size(), 2u);
    // Comparing the pointers shows that both callbacks receive the same answer object and not two
    // equal ones.
    EXPECT_EQ(calledBack[0], calledBack[1]);
    users().RegisterLoginCallBack(nullptr);

    Restart();
    PointAt(backend.droppingUrl());
    // The count is taken first, so the check looks for exactly one more error whatever came
    // before.
    const int errors = events.Count("error:");
    EXPECT_EQ(Await(users().AutoLogin()), nullptr);
    EXPECT_EQ(events.Count("error:"), errors + 1);
    EXPECT_FALSE(users().IsOnlineLoggedIn()) << "a failed check is not a login";
    // A refused full login clears the saved record, but a connection failure must not: the session
    // may still be good when the network is back.
    EXPECT_EQ(Saved("access_token"), "token-C");
    EXPECT_EQ(Saved("pid"), "P-1");
}

TEST_F(UserManagerTest, ARefusedSessionWhoseFullLoginFailsCallsBackFromBoth) {
    backend.AnswerLogin(Answer("token-A", 50));
    ASSERT_TRUE(GuestLogin());
    Restart();
    std::vector<AnswerPtr> calledBack;
    users().RegisterLoginCallBack([&](const AnswerPtr& a) { calledBack.push_back(a); });
    // Both steps are refused: the session check leads to a full login, and that login then fails
    // as well.
    backend.Refuse("/login", QZ::ApiErrorCode::Not_allowed);
    backend.Refuse("/userLoadOrCreate", QZ::ApiErrorCode::Bad_Params);
    EXPECT_EQ(Await(users().ReloadUser()), nullptr);
    // The full login calls back with its null, then the reload with its own.
    EXPECT_EQ(calledBack, (std::vector<AnswerPtr>{nullptr, nullptr}));
    EXPECT_EQ(events.Count("login:"), 1);  // the first login's only
    EXPECT_EQ(Saved("pid"), "<none>");     // the failed full login logged out
    EXPECT_FALSE(users().IsOnlineLoggedIn());
    EXPECT_EQ(users().GetLoginMode(), LoginModes::NONE);
}

TEST_F(UserManagerTest, TheSessionCheckDoesNotHoldTheCallingThread) {
    backend.AnswerLogin(Answer("token-A", 50));
    ASSERT_TRUE(GuestLogin());
    // The hold keeps the check unanswered, so if ReloadUser waited for its answer, the test would
    // hang here instead of passing by luck.
    backend.Hold("/login");
    auto reload = users().ReloadUser();  // returns while the backend holds the answer
    EXPECT_FALSE(reload.IsDone());
    EXPECT_FALSE(users().IsOnlineLoggedIn());
    ASSERT_TRUE(backend.WaitForCalls(1, "/login"));
    // A frame can run while the answer is held. The session counts as logged in only after the
    // answer is released and delivered.
    harness.Step();
    backend.Release();
    EXPECT_TRUE(Await(reload));
    EXPECT_TRUE(users().IsOnlineLoggedIn());
}

TEST_F(UserManagerTest, GameMethodsNeedASessionAndSendTheirPayloadInOrder) {
    // Without a session the task comes back already failed, so no Await is needed; reading its
    // result throws the stored exception.
    auto early = users().callGameMethod("getShopData", nullptr);
    ASSERT_TRUE(early.IsDone());
    ASSERT_TRUE(early.Failed());
    try {
        early.Result();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "At callGameMethod : Please login first");
    }
    EXPECT_EQ(events.seen, std::vector<std::string>{"error:Please login first"});
    EXPECT_TRUE(backend.Calls().empty());

    ASSERT_TRUE(GuestLogin());
    // The keys are added in an order that is not alphabetical, so the dumped text below would
    // differ if they were sorted on the way.
    Tree payload = Tree::object();
    payload["type"] = "avatar";
    payload["id"] = 4;
    payload["playerid"] = 0;
    ASSERT_TRUE(Await(users().callGameMethod("shopUsingItem", payload)));
    auto calls = backend.Calls("/methodCall");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].problem, "");
    EXPECT_EQ(calls[0].body["method"], "shopUsingItem");
    EXPECT_EQ(calls[0].body["payload"].dump(), R"({"type":"avatar","id":4,"playerid":0})");
    EXPECT_EQ(events.seen.back(), "method:shopUsingItem");

    // An answer with empty data carries the last full one.
    Tree empty = LoginAnswer{}.Json();
    // The data object is present but empty. It must not wipe what the login brought, so the answer
    // and the stored player data both keep the earlier content.
    empty["data"] = Tree::object();
    backend.Answer("/methodCall", BackendReply::Json(empty));
    AnswerPtr answer =
        Await(users().callGameMethod("updateDataCount", {{"profileDataKey", "k"}, {"profileDataValue", 1}}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->data, LoginAnswer::DefaultData());
    EXPECT_EQ(users().GetPlayerLoadResponseData(), LoginAnswer::DefaultData());

    // Calls in flight together each complete.
    auto a = users().callGameMethod("getShopData", nullptr);
    auto b = users().callGameMethod("restartShopData", nullptr);
    EXPECT_TRUE(Await(a));
    EXPECT_TRUE(Await(b));
    EXPECT_EQ(backend.Calls("/methodCall").size(), 4u);
}

TEST_F(UserManagerTest, ATokenNoLongerAllowedRenewsOnceAndRetries) {
    backend.AnswerLogin(Answer("token-A", 50));
    ASSERT_TRUE(GuestLogin());
    backend.Answer("/userLoadOrCreate", BackendReply::Login(Answer("token-B", 60)));
    // The script refuses one call, and the retry after it gets the normal answer. The login answer
    // above was changed first because the renewal will ask for it.
    backend.Script("/methodCall", {BackendReply::Refusal(QZ::ApiErrorCode::Not_allowed, "expired", 401, 401)});
    events.seen.clear();
    AnswerPtr answer = Await(users().callGameMethod("getShopData", nullptr));
    ASSERT_TRUE(answer);
    auto calls = backend.Calls("/methodCall");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].body["accessToken"], "token-A");
    // The retry must carry the renewed token; sending token-A again would only repeat the refused
    // request.
    EXPECT_EQ(calls[1].body["accessToken"], "token-B");
    EXPECT_EQ(backend.Calls("/userLoadOrCreate").size(), 2u);
    // The renewal announces itself as an ordinary login, and the method is announced once, for the
    // retry that worked.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"login:LOGIN_ANONYMOUS", "method:getShopData"}));

    // Refused twice: one renewal, then null with the retry's failure alone.
    backend.Refuse("/methodCall", QZ::ApiErrorCode::Not_allowed, "expired", 401, 401);
    events.seen.clear();
    EXPECT_EQ(Await(users().callGameMethod("getShopData", nullptr)), nullptr);
    EXPECT_EQ(backend.Calls("/userLoadOrCreate").size(), 3u);
    EXPECT_EQ(backend.Calls("/methodCall").size(), 4u);
    ASSERT_EQ(events.seen.size(), 2u);
    EXPECT_EQ(events.seen[0], "login:LOGIN_ANONYMOUS");
    EXPECT_NE(events.seen[1].find("expired"), std::string::npos) << events.seen[1];

    // The renewal refused: "Not able to authenticate" twice, and the failed renewal logged the session out.
    backend.Refuse("/userLoadOrCreate", QZ::ApiErrorCode::Bad_Params);
    events.seen.clear();
    EXPECT_EQ(Await(users().callGameMethod("getShopData", nullptr)), nullptr);
    EXPECT_EQ(events.seen,
              (std::vector<std::string>{"error:Not able to authenticate", "error:Not able to authenticate"}));
    EXPECT_FALSE(users().IsOnlineLoggedIn());
    EXPECT_EQ(Saved("pid"), "<none>");
    backend.AnswerLogin(Answer("token-E", 80));

    // Another error: no renewal, "Not able to authenticate".
    ASSERT_TRUE(GuestLogin());
    // This refusal is not Not_allowed, so a new login would not help and none may be made.
    backend.Refuse("/methodCall", QZ::ApiErrorCode::Bad_Params);
    events.seen.clear();
    EXPECT_EQ(Await(users().callGameMethod("getShopData", nullptr)), nullptr);
    // The first guest login, two renewals that worked, one that was refused and the guest login
    // just above make 5; the failed method adds none.
    EXPECT_EQ(backend.Calls("/userLoadOrCreate").size(), 5u);  // the guest login's only
    ASSERT_EQ(events.seen.size(), 2u);
    EXPECT_EQ(events.seen[0], "error:Not able to authenticate");
    EXPECT_EQ(events.seen[1], "error:Not able to authenticate");
}

TEST_F(UserManagerTest, AMethodAnswerThatIsNoJsonObjectGoesToTheCallsHandlerAlone) {
    ASSERT_TRUE(GuestLogin());
    // A text that is no JSON, an array where an object is needed, and an object whose pid is a
    // number. All three count as unreadable answers, not as refusals.
    for (const char* body : {"<html>busy</html>", "[1,2]", R"({"pid": 7})"}) {
        backend.Answer("/methodCall", BackendReply{200, body});
        events.seen.clear();
        EXPECT_EQ(Await(users().callGameMethod("getShopData", nullptr)), nullptr) << body;
        // One ErrorResponse with the reader's text: no renewal, no "Not able to authenticate".
        ASSERT_EQ(events.seen.size(), 1u) << body;
        EXPECT_EQ(events.Count("error:Not able to authenticate"), 0) << body;
        // A garbled answer says nothing about the session, so the player stays logged in.
        EXPECT_TRUE(users().IsOnlineLoggedIn()) << body;
    }
    EXPECT_EQ(backend.Calls("/userLoadOrCreate").size(), 1u);
}

TEST_F(UserManagerTest, TheTestSeamSetsTheLoginRecord) {
    // Sets the record without a request to the backend. The method call below shows that it serves
    // as a full session, since its pid and token are sent.
    users().SetLoginRecordForTests("P-42", "seam-token");
    EXPECT_TRUE(users().IsOnlineLoggedIn());
    EXPECT_EQ(users().GetPid(), "P-42");
    EXPECT_EQ(users().GetPlayerObject()->accessToken, "seam-token");
    ASSERT_TRUE(Await(users().callGameMethod("getShopData", nullptr)));
    EXPECT_EQ(backend.Calls("/methodCall").at(0).body["pid"], "P-42");
    EXPECT_EQ(backend.Calls("/methodCall").at(0).body["accessToken"], "seam-token");
}

TEST_F(UserManagerTest, TheReloadSeamAnswersOnAWorkerAndPutsItsAnswerInPlace) {
    users().SetLoginRecordForTests("P-1", "old");
    // The order matters: the empty answer comes first, while the record still says P-1, and the
    // throw comes last, so the checks after the loop show that it leaves P-2 in place.
    std::vector<std::string> answers = {"", "fresh", "throw"};
    for (const std::string& token : answers) {
        // The token is captured by value because the function runs later, on a worker.
        users().SetReloadForTests([token]() -> AnswerPtr {
            if (token == "throw") throw QZ::QZException("no session");
            if (token.empty()) return nullptr;
            auto answer = std::make_shared<QZ::PlayerLoadResponse>();
            answer->pid = "P-2";
            answer->accessToken = token;
            return answer;
        });
        auto reload = users().ReloadUser();
        EXPECT_FALSE(reload.IsDone()) << token;  // the answer comes from a worker
        // The same loop as in Await, written out because Await ends by reading the result, which
        // would throw in the last case before it could be checked.
        for (int i = 0; i < 200 && !reload.IsDone(); ++i) {
            engine::WorkerPool::Shared().WaitIdle();
            harness.Step();
        }
        ASSERT_TRUE(reload.IsDone()) << token;
        if (token == "throw") {
            EXPECT_THROW(reload.Result(), QZ::QZException);
        } else if (token.empty()) {
            EXPECT_EQ(reload.Result(), nullptr);
            EXPECT_EQ(users().GetPid(), "P-1");  // no answer leaves the record as it was
        } else {
            ASSERT_TRUE(reload.Result());
            EXPECT_EQ(reload.Result()->accessToken, "fresh");
        }
    }
    EXPECT_EQ(users().GetPid(), "P-2");
    EXPECT_EQ(users().GetPlayerObject()->accessToken, "fresh");
    // With the seam in place its function stands in for the whole session check, so the backend
    // sees no request.
    EXPECT_TRUE(backend.Calls("/login").empty());

    users().SetReloadForTests(nullptr);  // back to the saved-session check: without a saved session, no answer
    EXPECT_EQ(Await(users().ReloadUser()), nullptr);
}

}  // namespace

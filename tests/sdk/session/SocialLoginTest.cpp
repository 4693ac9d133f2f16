#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/routine/MainThreadQueue.h"
#include "engine/routine/WorkerPool.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "platform/vendors/SocialLoginStandIn.h"
#include "sdk/base/DiskCacheHandler.h"
#include "sdk/base/QZException.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/QZObservable.h"
#include "sdk/session/FBLogin.h"
#include "sdk/session/UserManager.h"
#include "telemetry/stats/StatsController.h"
#include "tests/sdk/api/BackendServices.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/ThrownMessage.h"

namespace {

using namespace std::chrono_literals;
using korvel::test::BackendReply;
using korvel::test::FakeBackend;
using korvel::test::LoginAnswer;
using platform::json::Tree;
using platform::vendors::SocialGraphResult;
using platform::vendors::SocialLoginStandIn;
using QZ::FBLogin;
using QZ::LoginModes;
using QZ::UserManager;

// Has the shape of the graph answer: the picture's address and size sit one level down, under
// data, and the parsed profile keeps that nesting.
const Tree kProfile = {{"first_name", "Ada"},
                       {"last_name", "Quill"},
                       {"email", "ada@example.org"},
                       {"id", "10001"},
                       {"picture", {{"data", {{"height", 256}, {"width", 256}, {"url", "https://pics/ada.png"}}}}}};

class SocialLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        QZLogger::Init(0);
        korvel::test::PointBackendAt(backend.url());
        sdk().Reset();
        fb().ResetForTests();
        // The second value limits how long a sign-in may wait for its answer; the timeout test
        // shortens it to 20 ms.
        fb().SetWaitForTests(1ms, 5s);
        users().ResetForTests();
        stats = QZ::StatsController::GetSharedController("", "device", "korvel", 15, 60);
        QZ::QZObservable::Instance().RegisterListener({this, "events",
                                                       [this](const std::any& data) {
                                                           // Events arrive as std::any, and the pointer form of
                                                           // any_cast gives null for another type, so events
                                                           // that are not an ErrorResponse are skipped without
                                                           // an exception.
                                                           if (auto* e = std::any_cast<QZ::ErrorResponse>(&data))
                                                               errors.push_back(e->error);
                                                       }},
                                                      QZ::QZObservableType::Login);
    }
    // Outstanding frames and worker jobs run first, while everything they may call still exists.
    // The observer reset matters because the registered listener captures this fixture.
    void TearDown() override {
        Frames(5);
        engine::WorkerPool::Shared().WaitIdle();
        QZ::QZObservable::Instance().ResetForTests();
        users().ResetForTests();
        fb().ResetForTests();
        sdk().Reset();
        korvel::test::ResetBackendServices();
        QZ::StatsController::clearInstance();
        QZLogger::ResetForTests();
    }
    static SocialLoginStandIn& sdk() { return SocialLoginStandIn::Shared(); }
    static FBLogin& fb() { return FBLogin::GetInstance(); }
    static UserManager& users() { return UserManager::SharedController(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) harness.Step();
    }
    /// Frames until the task is done; the social SDK answers on frames while its waits poll on workers.
    template <class T>
    engine::Task<T> Await(engine::Task<T> task) {
        // With a sleep of 1 ms per round, 5000 rounds last at least five seconds, as long as the
        // sign-in limit set in SetUp.
        for (int i = 0; i < 5000 && !task.IsDone(); ++i) {
            harness.Step();
            std::this_thread::sleep_for(1ms);
        }
        // An EXPECT, because a fatal assertion cannot be used in a function that returns a value.
        // Callers therefore check Failed or Result themselves.
        EXPECT_TRUE(task.IsDone());
        return task;
    }
    // Gives the two texts, or nullopt after a cancel. A failed task is rethrown, so an unexpected
    // error ends the test instead of looking like a cancel.
    FBLogin::LoginList SignIn() {
        fb().InitilizeFBLogin();
        const auto task = Await(fb().FacebookLogin());
        if (task.Failed()) std::rethrow_exception(task.Error());
        return task.Result();
    }
    // Counts rows that start with the prefix, leaving the rest of each row unchecked.
    int Rows(const std::string& prefix) const {
        const auto rows = stats->GetRecordedRows();
        return static_cast<int>(
            std::count_if(rows.begin(), rows.end(), [&](const std::string& r) { return r.rfind(prefix, 0) == 0; }));
    }
    std::string Saved(const std::string& entry) {
        return QZ::DiskCacheHandler::getInstance().Value("QZ_Login", entry, "<none>");
    }
    void ScriptProfile() { sdk().ScriptGraph(FBLogin::kProfileQuery, SocialGraphResult{"", false, kProfile}); }

    korvel::test::TestEngine harness;
    FakeBackend backend;
    korvel::test::LogCapture log;
    QZ::StatsController* stats = nullptr;
    std::vector<std::string> errors;
};

TEST_F(SocialLoginTest, ASignInGivesTheLoginDataAndTheProfileAndNeverLogsTheToken) {
    sdk().ScriptLogin(true);
    ScriptProfile();
    const auto list = SignIn();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    auto auth = QZ::FBAuthData::CreateFromJSON(list->at(0));
    ASSERT_TRUE(auth);
    EXPECT_EQ(auth->access_token, "social-token");
    auto user = QZ::FBUserData::CreateFromJSON(list->at(1));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, "10001");
    EXPECT_EQ(user->picture.data.url, "https://pics/ada.png");
    EXPECT_EQ(user->picture.data.height, 256);
    // The vector comparison also fixes the order in which the permissions are asked for.
    EXPECT_EQ(sdk().askedPermissions(), (std::vector<std::string>{"public_profile", "email", "user_friends"}));
    EXPECT_EQ(log.Text().find("social-token"), std::string::npos);
    // Text that cannot be parsed gives null rather than an exception.
    EXPECT_EQ(QZ::FBUserData::CreateFromJSON("not json"), nullptr);
}

TEST_F(SocialLoginTest, AlreadySignedInBuildsTheLoginDataFromTheTokenAndStillReadsTheProfile) {
    fb().InitilizeFBLogin();
    // Lets the SDK finish its start-up before the test marks the player as signed in.
    Frames(2);
    sdk().SetLoggedIn(true);
    ScriptProfile();
    const auto list = SignIn();
    ASSERT_TRUE(list);
    for (const auto& line : sdk().log()) EXPECT_NE(line.rfind("LogIn", 0), 0u) << "no sign-in dialog";
    EXPECT_NE(std::find(sdk().log().begin(), sdk().log().end(), std::string("GET ") + FBLogin::kProfileQuery),
              sdk().log().end());
    auto auth = QZ::FBAuthData::CreateFromJSON(list->at(0));
    ASSERT_TRUE(auth);
    EXPECT_EQ(auth->access_token, "social-token");
    EXPECT_EQ(auth->user_id, "10001");
    // The expiry is carried as text, not as a number.
    EXPECT_EQ(auth->expiration_timestamp, "1900000000");
    EXPECT_EQ(auth->granted_permissions.size(), 3u);
    EXPECT_EQ(log.Text().find("social-token"), std::string::npos);
}

TEST_F(SocialLoginTest, AFailedProfileRequestStillEndsTheLoginWithAnEmptyProfile) {
    sdk().ScriptLogin(true);  // no profile scripted: the graph request fails
    const auto list = SignIn();
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->at(0).empty());
    // The second entry stays in the list as empty text, so the list keeps its two positions and
    // readers can still index it.
    EXPECT_EQ(list->at(1), "");
}

TEST_F(SocialLoginTest, ACancelGivesNoListNotTheLoginDataOfAnEarlierLogin) {
    sdk().ScriptLogin(true);
    ScriptProfile();
    ASSERT_TRUE(SignIn());
    // Signing out first is needed: a player who is still signed in would skip the dialog, and the
    // scripted cancel would never be met.
    fb().FacebookLogout();
    sdk().ScriptLogin(false);
    EXPECT_EQ(SignIn(), std::nullopt);
    EXPECT_TRUE(log.Text().find("User cancelled login") != std::string::npos);
}

TEST_F(SocialLoginTest, ASignInErrorFailsWithItsTextAfterABreadcrumbAndTheSessionLoginGivesNull) {
    auto& crashes = platform::vendors::CrashReporterStandIn::Shared();
    crashes.Reset();
    // Turns on forwarding to the crash reporter, whose lines are checked below. The setting is
    // shared, so the test turns it off again at its end.
    QZLogger::InitCrashlytics(true);
    sdk().ScriptLoginError("network unreachable");
    fb().InitilizeFBLogin();
    const auto task = Await(fb().FacebookLogin());
    ASSERT_TRUE(task.Failed());
    EXPECT_EQ(korvel::test::ThrownMessage([&] { std::rethrow_exception(task.Error()); }), "network unreachable");
    // Checked before the session login below, which meets the same scripted error.
    EXPECT_EQ(crashes.lines(), (std::vector<std::string>{"network unreachable"}));

    const auto login = Await(users().Login(LoginModes::LOGIN_FACEBOOK, true));
    ASSERT_FALSE(login.Failed());
    // The session turns the failure into a null result of a task that did not fail, so callers
    // must test the result and not only Failed.
    EXPECT_EQ(login.Result(), nullptr);
    EXPECT_EQ(Rows("fb_connect,1,ingame_login_fail,"), 1);
    EXPECT_TRUE(backend.Calls("/userLoadOrCreate").empty());
    QZLogger::InitCrashlytics(false);
    crashes.Reset();
}

TEST_F(SocialLoginTest, AGameRequestNeedsASignedInPlayer) {
    fb().InitilizeFBLogin();
    Frames(2);
    fb().FacebookGameRequest("Korvel", "Join my table");
    Frames(2);
    EXPECT_TRUE(sdk().requests().empty());
    sdk().SetLoggedIn(true);
    fb().FacebookGameRequest("Korvel", "Join my table");
    Frames(2);
    // One request and not two: the one made before the sign-in was dropped, not kept for later.
    ASSERT_EQ(sdk().requests().size(), 1u);
    EXPECT_EQ(sdk().requests()[0].message, "Join my table");
    EXPECT_EQ(sdk().requests()[0].title, "Korvel");
}

TEST_F(SocialLoginTest, AShareOpensTheShareDialogForTheGamesPageAndLogsItsOutcome) {
    std::vector<bool> shown;
    // Registers the callback that tells the game when it is hidden or shown, which lets the test
    // record the effect of each dialog.
    sdk().Init(nullptr, [&](bool isGameShown) { shown.push_back(isGameShown); });
    Frames(2);
    struct Case {
        std::optional<platform::vendors::SocialShareResult> answer;
        std::string logged;
    };
    const Case cases[] = {
        {std::nullopt, "Shared, post post-1"},
        {platform::vendors::SocialShareResult{"", true, ""}, "Share cancelled"},
        {platform::vendors::SocialShareResult{"network down", false, ""}, "Share failed: network down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        if (c.answer) sdk().ScriptShare(*c.answer);
        // A capture per case, so that an outcome logged by an earlier share cannot satisfy a later
        // check.
        korvel::test::LogCapture outcome;
        fb().FacebookShare();
        Frames(2);
        EXPECT_NE(outcome.Text().find(c.logged), std::string::npos);
    }
    ASSERT_EQ(sdk().shares().size(), 3u);
    const auto& shared = sdk().shares()[0];
    EXPECT_EQ(shared.contentURL, FBLogin::kShareLink);
    EXPECT_EQ(shared.contentTitle, FBLogin::kShareTitle);
    EXPECT_EQ(shared.contentDescription, FBLogin::kShareDescription);
    EXPECT_EQ(shared.photoURL, FBLogin::kSharePicture);
    // Each of the three shares hides the game and then shows it again, giving three pairs of false
    // and true.
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true, false, true}));  // the dialog covers the game
}

TEST_F(SocialLoginTest, ALoginWithoutAnAnswerTimesOut) {
    fb().SetWaitForTests(1ms, 20ms);
    fb().InitilizeFBLogin();
    Frames(2);
    sdk().ScriptLogin(true);
    auto task = fb().FacebookLogin();
    // Drains only the main-thread queue instead of stepping frames. That is enough for the login
    // to reach the SDK, seen by the permissions being asked, but its answer needs a frame and
    // stays out.
    for (int i = 0; i < 1000 && sdk().askedPermissions().empty(); ++i) {
        engine::WorkerPool::Shared().WaitIdle();
        engine::MainThreadQueue::Main().Drain();
    }
    engine::WorkerPool::Shared().WaitIdle();  // no frame: the sign-in's answer does not come in time
    // Await gets a copy of the task handle; the original refers to the same work and shows its
    // outcome below.
    Await(task);
    ASSERT_TRUE(task.Failed());
    EXPECT_THROW(std::rethrow_exception(task.Error()), QZ::QZException);
    try {
        std::rethrow_exception(task.Error());
    } catch (const QZ::QZException& e) {
        EXPECT_STREQ(e.what(), "FB Login Failed from FBSDK side");
    }
}

TEST_F(SocialLoginTest, TheSessionsSocialLoginLogsInToTheBackendInTheSocialModeAndSavesIt) {
    sdk().ScriptLogin(true);
    ScriptProfile();
    backend.AnswerLogin(LoginAnswer{});
    // The test does not start the SDK itself here; the session's login takes care of that.
    const auto task = Await(users().Login(LoginModes::LOGIN_FACEBOOK, true));
    ASSERT_FALSE(task.Failed());
    ASSERT_TRUE(task.Result());
    const auto call = backend.Calls("/userLoadOrCreate").at(0);
    EXPECT_EQ(call.problem, "");
    // The player's social id comes from the profile. Profile and login data travel as JSON texts
    // inside the body, so the checks below parse them again.
    EXPECT_EQ(call.body["snid"], "10001");
    EXPECT_EQ(call.body["snidType"], "1");
    EXPECT_EQ(QZ::FBUserData::CreateFromJSON(call.body["fbData"].get<std::string>())->first_name, "Ada");
    EXPECT_EQ(QZ::FBAuthData::CreateFromJSON(call.body["fbAuthData"].get<std::string>())->access_token, "social-token");
    EXPECT_EQ(Saved("login_mode"), "LOGIN_FACEBOOK");
    EXPECT_EQ(Rows("preloader,1,fblogin,"), 1);
    EXPECT_EQ(Rows("fb_connect,1,ingame_login_success,"), 1);
    EXPECT_TRUE(log.Text().find("FB_User_Data_id: 10001") != std::string::npos);
    EXPECT_EQ(log.Text().find("social-token"), std::string::npos);
    // The session token from the backend must stay out of the log just like the social one.
    EXPECT_EQ(log.Text().find("token-1"), std::string::npos);

    users().Logout();  // out of the social network too
    EXPECT_FALSE(sdk().IsLoggedIn());
}

TEST_F(SocialLoginTest, ACancelledSocialLoginLeavesTheSavedSessionAndAnEmptyRecordFails) {
    backend.AnswerLogin(LoginAnswer{});
    ASSERT_TRUE(Await(users().Login(LoginModes::LOGIN_ANONYMOUS, true)).Result());
    sdk().ScriptLogin(false);
    const auto cancelled = Await(users().Login(LoginModes::LOGIN_FACEBOOK, true));
    EXPECT_EQ(cancelled.Result(), nullptr);
    EXPECT_EQ(Saved("pid"), "P-1");
    // The only request is that of the anonymous login; a cancelled sign-in ends before the backend
    // is asked.
    EXPECT_EQ(backend.Calls("/userLoadOrCreate").size(), 1u);
    EXPECT_FALSE(users().isLoginInProgress());

    // Empty login data is refused even when a complete profile stands beside it.
    EXPECT_EQ(users().SendFbDataToOrbek({"", kProfile.dump()}), nullptr);
    EXPECT_EQ(users().SendFbDataToOrbek({"{}"}), nullptr);  // fewer than two texts
    EXPECT_EQ(Rows("fb_connect,1,ingame_login_fail,"), 2);
    EXPECT_TRUE(log.Text().find("Fb login failed or Cancelled by user.") != std::string::npos);
}

TEST_F(SocialLoginTest, FriendsCallsNeedASessionAndAKnownName) {
    EXPECT_EQ(users().OrbekAddFriend("P-2"), nullptr);
    EXPECT_EQ(users().OrbekProcessPayment("t", "coins", "x", "gplay", "1.00", "EUR"), nullptr);
    const auto noSession = Await(users().callOrbekMethod("OrbekFetchFriends", ""));
    ASSERT_TRUE(noSession.Failed());
    // Exactly one event for the three calls above: the two direct calls only return null, while
    // the asynchronous one also fails its task.
    EXPECT_EQ(errors, std::vector<std::string>{"Please login first"});
    EXPECT_EQ(backend.Calls().size(), 0u);

    users().SetLoginRecordForTests("P-1", "token-1");
    // Forgets the earlier event, so the comparison below covers the unknown name alone.
    errors.clear();
    const auto unknown = Await(users().callOrbekMethod("OrbekPoke", "P-2"));
    ASSERT_TRUE(unknown.Failed());
    try {
        std::rethrow_exception(unknown.Error());
    } catch (const QZ::QZException& e) {
        EXPECT_STREQ(e.what(), "Not able to authenticate");
    }
    EXPECT_EQ(errors, std::vector<std::string>{"Not able to authenticate"});

    struct Case {
        const char* method;
        const char* path;
        Tree body;
    };
    // Adding a friend makes the player the sender. Accepting and cancelling name P-2 as the
    // sender, because there the request came from the other side. Fetching ignores the argument,
    // so its body has no second player.
    const Case cases[] = {
        {"OrbekFetchFriends", "/fetchFriends", {{"pid", "P-1"}, {"accessToken", "token-1"}}},
        {"OrbekAddFriend",
         "/sendFriendRequest",
         {{"pidSender", "P-1"}, {"pidReceiver", "P-2"}, {"accessToken", "token-1"}}},
        {"OrbekAcceptFriend",
         "/acceptFriendRequest",
         {{"pidSender", "P-2"}, {"pidReceiver", "P-1"}, {"accessToken", "token-1"}}},
        {"OrbekCancelFriendRequest",
         "/cancelFriendRequest",
         {{"pidSender", "P-2"}, {"pidReceiver", "P-1"}, {"accessToken", "token-1"}}},
        {"OrbekRemoveFriend",
         "/removeFriend",
         {{"pidSelf", "P-1"}, {"pidToRemove", "P-2"}, {"accessToken", "token-1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const auto done = Await(users().callOrbekMethod(c.method, "P-2"));
        ASSERT_FALSE(done.Failed());
        EXPECT_TRUE(done.Result());
        const auto calls = backend.Calls(c.path);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].problem, "");
        // Compares the complete body, so swapped or additional ids fail the case.
        EXPECT_EQ(calls[0].body, c.body);
    }

    ASSERT_TRUE(users().OrbekProcessPayment("purchase-1", "coins_100", "tx-1", "gplay", "1.00", "EUR"));
    const auto payment = backend.Calls("/processPayment").at(0);
    EXPECT_EQ(payment.problem, "");
    EXPECT_EQ(payment.body["productId"], "coins_100");
    EXPECT_EQ(payment.body["accessToken"], "token-1");
}

TEST_F(SocialLoginTest, AFriendsCallWithATokenNoLongerAllowedRenewsTheSessionOnce) {
    backend.AnswerLogin(LoginAnswer{});
    ASSERT_TRUE(Await(users().Login(LoginModes::LOGIN_ANONYMOUS, true)).Result());
    LoginAnswer renewed;
    renewed.accessToken = "token-2";
    renewed.expiryTime = 2000;
    // Replaced only after the first login is done, so that login gets token-1 and the renewal gets
    // token-2.
    backend.AnswerLogin(renewed);
    // A scripted reply is used up by one request, after which the standing answer set below
    // applies: the first call is refused and the second succeeds.
    backend.Script("/fetchFriends", {BackendReply::Refusal(QZ::ApiErrorCode::Not_allowed, "expired", 401, 401)});
    Tree friends = {{"pid", "P-1"}, {"friends", {{"guestFriends", {{"P-2", {{"pid", "P-2"}, {"isOnline", true}}}}}}}};
    backend.Answer("/fetchFriends", BackendReply::Json(friends));
    const auto done = Await(users().callOrbekMethod("OrbekFetchFriends", ""));
    ASSERT_FALSE(done.Failed());
    EXPECT_TRUE(done.Result()->friends.guestFriends.at("P-2").isOnline);
    const auto calls = backend.Calls("/fetchFriends");
    // Two calls mean a single retry, and the tokens show that the session was renewed between them
    // rather than the old request being repeated.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].body["accessToken"], "token-1");
    EXPECT_EQ(calls[1].body["accessToken"], "token-2");
    EXPECT_TRUE(log.Text().find("Retrying Orbek Method call") != std::string::npos);
}

}  // namespace

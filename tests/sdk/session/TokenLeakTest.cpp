// The session token must reach no log line, breadcrumb, crash report, event text, telemetry row or plain file,
// through a login, a renewal, a session check and failures.

#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/routine/WorkerPool.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/api/OrbekApiCalls.h"
#include "sdk/api/QZServerConfigMgr.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/DiskCacheHandler.h"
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
using korvel::test::LoginAnswer;
using QZ::UserManager;

// The last loop looks for these two by plain substring, so each must be a text that nothing else
// in the run writes, and neither may contain the other.
constexpr const char* kFirst = "tok-first-9f3a";
constexpr const char* kRenewed = "tok-renewed-51c2";

// Clears the session and the caches in memory while the saved files stay, so the next ReloadUser
// starts from disk as after a restart.
void Reset() {
    UserManager::SharedController().ResetForTests();
    korvel::test::ResetBackendServices();
}

TEST(SessionToken, ReachesNoLogBreadcrumbEventRowOrPlainFile) {
    korvel::test::TestEngine harness;
    korvel::test::FakeBackend backend;
    auto& crash = platform::vendors::CrashReporterStandIn::Shared();
    // The reporter is shared by the whole process. Emptying it first makes the breadcrumb check
    // near the end count lines from this run alone.
    crash.Reset();
    QZLogger::Init(0);
    QZLogger::InitCrashlytics(true);
    korvel::test::PointBackendAt(backend.url());
    auto* stats = QZ::StatsController::GetSharedController("", "device", "korvel", 15, 60);
    ASSERT_TRUE(stats);
    std::vector<std::string> eventTexts;
    // The listener writes to eventTexts through a reference, so the bus must be reset before that
    // vector goes out of scope.
    QZ::QZObservable::Instance().RegisterListener({&eventTexts, "texts",
                                                   [&](const std::any& data) {
                                                       // The pointer form of any_cast gives null for
                                                       // another payload type, so login and method answers
                                                       // are passed over and error texts alone are kept.
                                                       if (auto* e = std::any_cast<QZ::ErrorResponse>(&data))
                                                           eventTexts.push_back(e->error);
                                                   }},
                                                  QZ::QZObservableType::Login);
    korvel::test::LogCapture log;
    auto& users = UserManager::SharedController();
    // Results arrive over frames, so each round lets the workers finish and then steps one frame,
    // 200 rounds at most. The assertion inside ends just the lambda; the test itself goes on.
    const auto await = [&](const auto& task) {
        for (int i = 0; i < 200 && !task.IsDone(); ++i) {
            engine::WorkerPool::Shared().WaitIdle();
            harness.Step();
        }
        ASSERT_TRUE(task.IsDone());
    };

    LoginAnswer first;
    first.accessToken = kFirst;
    first.expiryTime = 10;
    backend.AnswerLogin(first);
    await(users.Login(QZ::LoginModes::LOGIN_ANONYMOUS, true));
    ASSERT_TRUE(users.IsOnlineLoggedIn());

    // A renewal: the method is refused once, the new login brings the renewed token.
    LoginAnswer renewed = first;
    renewed.accessToken = kRenewed;
    // The session keeps the token of the later expiry, so 20 against the first login's 10 lets the
    // renewed one take over.
    renewed.expiryTime = 20;
    backend.Answer("/userLoadOrCreate", BackendReply::Login(renewed));
    backend.Script("/methodCall", {BackendReply::Refusal(QZ::ApiErrorCode::Not_allowed, "expired", 401, 401)});
    await(users.callGameMethod("getShopData", nullptr));
    // Failures: a refused method, a refused session check and its fallback, a dropped check after a restart.
    backend.Refuse("/methodCall", QZ::ApiErrorCode::Bad_Params, "bad");
    await(users.callGameMethod("getShopData", nullptr));
    backend.Refuse("/login", QZ::ApiErrorCode::Not_allowed);
    await(users.ReloadUser());
    Reset();
    korvel::test::PointBackendAt(backend.droppingUrl());
    await(users.ReloadUser());
    // The refused method and the dropped check both announce an ErrorResponse. Without this count
    // the search through eventTexts could pass on an empty list.
    EXPECT_GE(eventTexts.size(), 2u);

    for (const std::string& token : {std::string(kFirst), std::string(kRenewed)}) {
        EXPECT_EQ(log.Text().find(token), std::string::npos) << token;
        for (const auto& line : crash.lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
        for (const auto& report : crash.nonFatals()) EXPECT_EQ(report.find(token), std::string::npos) << report;
        for (const auto& [key, value] : crash.keys()) EXPECT_EQ(value.find(token), std::string::npos) << key;
        for (const auto& text : eventTexts) EXPECT_EQ(text.find(token), std::string::npos) << text;
        for (const auto& row : stats->GetRecordedRows()) EXPECT_EQ(row.find(token), std::string::npos) << row;
        for (const std::string& folder : {engine::Storage::persistentDataPath(), engine::Storage::stateDataPath(),
                                          engine::Storage::temporaryCachePath()}) {
            // recursive_directory_iterator throws on a folder that does not exist, so such a
            // folder is skipped.
            if (folder.empty() || !std::filesystem::exists(folder)) continue;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
                if (!entry.is_regular_file()) continue;
                // The session does save its token to disk, so this holds only if the saved file
                // does not show it as readable text.
                const std::string content = engine::FileIO::ReadAllText(entry.path().string()).value_or("");
                EXPECT_EQ(content.find(token), std::string::npos) << entry.path();
            }
        }
    }
    // With no breadcrumbs at all, the token search above would pass without having looked at
    // anything.
    EXPECT_FALSE(crash.lines().empty()) << "the failures left breadcrumbs";

    QZ::QZObservable::Instance().ResetForTests();
    Reset();
    QZ::ConfigFile::SetOverrideText(std::nullopt);
    QZ::StatsController::clearInstance();
    QZLogger::ResetForTests();
    crash.Reset();
}

}  // namespace

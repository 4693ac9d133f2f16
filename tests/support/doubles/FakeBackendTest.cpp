/*
 * Tests the fake HTTP backend by posting to it with the real HttpClient and then reading what it
 * recorded. Request bodies are built from the backend's own member lists, so a well-formed record
 * follows those lists when they change. Each test owns a backend, and looks at both sides of a
 * call: the answer the client got, and the recorded call with its body, files and problem text. An
 * empty problem means that the body matched the record expected for its path.
 */
#include <gtest/gtest.h>

#include "platform/json/Json.h"
#include "platform/net/HttpClient.h"
#include "tests/support/FakeBackend.h"

using korvel::test::BackendReply;
using korvel::test::FakeBackend;
using korvel::test::LoginAnswer;
using platform::HttpClient;
using platform::json::Tree;

namespace {

platform::HttpOptions Quick() {
    return {.connectTimeout = std::chrono::seconds(2),
            .totalTimeout = std::chrono::seconds(5),
            .headers = {},
            .caFile = {}};
}

/// A request record of the path with every member present, the device record included.
Tree RecordOf(const std::string& path) {
    Tree body = Tree::object();
    for (const auto& member : FakeBackend::RecordMembers(path)) body[member] = "x";
    // The loop above has set this member to "x" like the others. It is replaced by an object here
    // because the backend checks the device record's own members too, and null values are enough
    // for that.
    if (body.contains("auditInfo")) {
        Tree audit = Tree::object();
        for (const auto& member : FakeBackend::AuditInfoMembers()) audit[member] = nullptr;
        body["auditInfo"] = audit;
    }
    return body;
}

Tree Parsed(const std::string& text) {
    auto tree = platform::json::Parse(text);
    // Text that does not parse gives a default Tree, so a bad body shows up as a failed
    // expectation in the calling test.
    return tree ? tree.Value() : Tree();
}

}  // namespace

TEST(FakeBackend, EveryPathRecordsItsRecordAndAnswersItsDefault) {
    FakeBackend backend;
    for (const auto& path : FakeBackend::Paths()) {
        SCOPED_TRACE(path);
        auto response =
            HttpClient::PostJson(backend.url() + path, platform::json::WriteCompact(RecordOf(path)), Quick());
        ASSERT_TRUE(response.Success()) << response.error;
        auto answer = Parsed(response.body);
        // These four paths answer with a session, so the token and its expiry are checked by type
        // only. The remaining paths need no more than an object, apart from the one that reports a
        // status.
        if (path == "/userLoadOrCreate" || path == "/login" || path == "/methodCall" || path == "/processPayment") {
            EXPECT_TRUE(answer["playerData"]["accessToken"].is_string());
            EXPECT_TRUE(answer["playerData"]["expiryTime"].is_number_integer());
        } else if (path == "/userEngagementMethodCall") {
            EXPECT_EQ(answer["status"], true);
        } else {
            EXPECT_TRUE(answer.is_object());
        }
        auto calls = backend.Calls(path);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].problem, "");
        EXPECT_EQ(calls[0].body, RecordOf(path));
    }
    // Every path was posted once, so the total also shows that no call was recorded under a path
    // outside the list.
    EXPECT_EQ(backend.Calls().size(), FakeBackend::Paths().size());
}

TEST(FakeBackend, ARecordThatDiffersIsNamedAsAProblem) {
    FakeBackend backend;
    struct Case {
        const char* name;
        Tree body;
        const char* problemHas;
    };
    Tree missing = RecordOf("/login");
    missing.erase("appLoadEvent");
    Tree extra = RecordOf("/fetchFriends");
    extra["snid"] = "";
    Tree reordered = Tree::object();
    // The token goes in before the pid, so the members differ from the record in their order. The
    // expected text quotes them in the order they were sent.
    reordered["accessToken"] = "t";
    reordered["pid"] = "p";
    Tree badAudit = RecordOf("/methodCall");
    badAudit["auditInfo"].erase("PNToken");
    const std::vector<std::pair<std::string, Case>> cases = {
        {"/login", {"a member missing", missing, "[pid, accessToken, duid, appLoadEvent"}},
        {"/fetchFriends", {"a member too many", extra, "snid"}},
        {"/fetchLeaderboards", {"members out of order", reordered, "[accessToken, pid]"}},
        {"/methodCall", {"a device record member missing", badAudit, "auditInfo"}},
        {"/removeFriend", {"not an object", Tree::array(), "not a JSON object"}},
    };
    for (const auto& [path, c] : cases) {
        SCOPED_TRACE(c.name);
        // Counting before the post ties the check to this case's call, which must be the newest
        // one recorded for the path.
        const auto before = backend.Calls(path).size();
        // The response is ignored on purpose: the subject is the recorded problem, not the answer.
        HttpClient::PostJson(backend.url() + path, platform::json::WriteCompact(c.body), Quick());
        auto calls = backend.Calls(path);
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_NE(calls.back().problem.find(c.problemHas), std::string::npos) << calls.back().problem;
    }
}

TEST(FakeBackend, AnswersPerTestRefusalsAndScriptsInTurn) {
    FakeBackend backend;
    LoginAnswer login;
    login.pid = "P-9";
    login.accessToken = "tok-9";
    login.expiryTime = 77;
    login.coins = 1234;
    backend.AnswerLogin(login);
    // An empty object is not a valid login record, yet it is answered as usual. The mismatch
    // appears only in the recorded problem, which is checked below.
    auto answer = Parsed(HttpClient::PostJson(backend.url("/login"), "{}", Quick()).body);
    EXPECT_EQ(answer["pid"], "P-9");
    EXPECT_EQ(answer["playerData"]["accessToken"], "tok-9");
    EXPECT_EQ(answer["playerData"]["expiryTime"], 77);
    EXPECT_EQ(answer["playerData"]["economy"]["coins"], 1234);
    EXPECT_TRUE(answer["data"].contains("experimentData"));
    EXPECT_EQ(backend.Calls("/login")[0].problem,
              "the body has the members [], not [pid, accessToken, duid, "
              "appLoadEvent, auditInfo, appsFlyerID, configVersions, isDebugEnv]");

    // The refusal must reach the client twice, as the HTTP status and as httpCode inside the JSON
    // body.
    backend.Refuse("/userLoadOrCreate", QZ::ApiErrorCode::Bad_Params, "no such device", 422, 422);
    auto refused = HttpClient::PostJson(backend.url("/userLoadOrCreate"), "{}", Quick());
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(Parsed(refused.body), Parsed(R"({"errorCode":1,"errorMessage":"no such device","httpCode":422})"));

    backend.Script("/methodCall", {BackendReply::Refusal(QZ::ApiErrorCode::Not_allowed, "expired", 401),
                                   BackendReply::Json({{"n", 2}})});
    std::vector<long> statuses;
    for (int i = 0; i < 3; ++i)
        statuses.push_back(HttpClient::PostJson(backend.url("/methodCall"), "{}", Quick()).status);
    // Three posts meet two scripted replies. The refusal arrives with status 400 although it was
    // built with 401, the second reply is a plain 200, and the third post finds the script used up
    // and gets the default answer.
    EXPECT_EQ(statuses, (std::vector<long>{400, 200, 200}));
    // The default answer of this path carries the pid set through AnswerLogin, which shows that
    // the login settings reach beyond /login.
    EXPECT_EQ(Parsed(HttpClient::PostJson(backend.url("/methodCall"), "{}", Quick()).body)["pid"], "P-9");
}

TEST(FakeBackend, AHeldPathOutlastsTheClientsTimeOutUntilReleased) {
    FakeBackend backend;
    backend.Hold("/login");
    platform::HttpOptions shortWait = Quick();
    // The wait is kept short because the test sits through all of it before the time-out is
    // reported.
    shortWait.totalTimeout = std::chrono::milliseconds(300);
    auto late = HttpClient::PostJson(backend.url("/login"), "{}", shortWait);
    EXPECT_EQ(late.failure, platform::HttpFailure::Timeout);
    // The call is recorded even though its client has given up and no answer was sent.
    EXPECT_TRUE(backend.WaitForCalls(1, "/login"));
    // Holding one path must leave the others answering.
    EXPECT_TRUE(HttpClient::PostJson(backend.url("/fetchFriends"), "{}", Quick()).Success());
    backend.Release();
    EXPECT_TRUE(HttpClient::PostJson(backend.url("/login"), "{}", Quick()).Success());
}

TEST(FakeBackend, TheDroppingUrlClosesWithoutAnAnswer) {
    FakeBackend backend;
    auto dropped = HttpClient::PostJson(backend.droppingUrl() + "/login", "{}", Quick());
    EXPECT_EQ(dropped.failure, platform::HttpFailure::ConnectionFailed);
    // The request was dropped, so it must leave no trace among the recorded calls.
    EXPECT_TRUE(backend.Calls().empty());
}

TEST(FakeBackend, AMultipartMethodCallIsReadBackIntoItsRecord) {
    FakeBackend backend;
    Tree record = RecordOf("/methodCall");
    record["payload"] = {{"profileDataKey", "wins"}, {"profileDataValue", 3}};
    std::vector<platform::FormField> fields;
    // Strings go into the form as they are and other values as JSON text. The backend must undo
    // this: the payload comes back as an object whose profileDataValue is the number 3, while
    // method stays the string "x".
    for (const auto& [name, value] : record.items())
        fields.push_back({name, value.is_string() ? value.get<std::string>() : platform::json::WriteIndented(value)});
    platform::FilePart file{"picture", "a.png", "image/png", {1, 2, 3}};
    auto response = HttpClient::PostMultipart(backend.url("/methodCall"), fields, {file}, Quick());
    ASSERT_TRUE(response.Success()) << response.error;
    auto calls = backend.Calls("/methodCall");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].problem, "");
    EXPECT_EQ(calls[0].body["payload"]["profileDataValue"], 3);
    EXPECT_EQ(calls[0].body["method"], "x");
    ASSERT_EQ(calls[0].files.size(), 1u);
    EXPECT_EQ(calls[0].files[0].fileName, "a.png");
    // The length is given explicitly so that the comparison is on exactly three raw bytes.
    EXPECT_EQ(calls[0].files[0].content, std::string("\x01\x02\x03", 3));
}

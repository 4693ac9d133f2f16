#pragma once
// The in-house backend as the tests script it: every POST path of the backend on a TestHttpServer (127.0.0.1,
// ephemeral port), each call recorded with its JSON request record and checked against that path's record, each
// answered per test: a login answer, any JSON, a refusal with the error body, a held answer (for time-outs) or a
// script of answers in turn. A dropping server stands beside it for connections closed without an answer.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "sdk/base/ApiError.h"
#include "tests/support/TestHttpServer.h"

namespace korvel::test {

/// A login answer ("/userLoadOrCreate", "/login", "/methodCall"): "pid", "playerData" with "accessToken" and a
/// numeric "expiryTime" beside the player's members, the game's login "data" and "configs".
struct LoginAnswer {
    std::string pid = "P-1";
    std::string accessToken = "token-1";
    std::int64_t expiryTime = 1000;
    std::string username = "Guest";
    std::int64_t coins = 500;
    int gameStart = 0;
    bool isNewUser = false;
    platform::json::Tree shop = platform::json::Tree::object();
    platform::json::Tree dailyBonus = platform::json::Tree::object();
    platform::json::Tree profileData = platform::json::Tree::object();
    /// The game's login values; DefaultData() unless a test replaces them.
    platform::json::Tree data = DefaultData();
    platform::json::Tree configs = platform::json::Tree::object();

    static platform::json::Tree DefaultData();
    platform::json::Tree Json() const;
};

/// One answer of the fake: a status and a JSON body.
struct BackendReply {
    int status = 200;
    std::string body;

    static BackendReply Json(const platform::json::Tree& body, int status = 200);
    static BackendReply Login(const LoginAnswer& answer = {});
    /// An HTTP error status carrying {"errorCode", "errorMessage", "httpCode"}.
    static BackendReply Refusal(QZ::ApiErrorCode code, const std::string& message, int httpCode = 400,
                                int status = 400);
};

/// One request as the backend saw it.
struct BackendCall {
    std::string path;
    /// The request record: the JSON body, or a multipart form's text fields put back into one object (fields that
    /// hold JSON read as JSON).
    platform::json::Tree body;
    std::vector<RecordedFile> files;
    /// "" when the body is the path's request record (its members, in order, nothing more); else what differs.
    std::string problem;
};

class FakeBackend {
public:
    /// Every path answers its default: the login paths and the payment a login answer, the engagement path
    /// {"status": true}, the friends paths an empty friends answer, the leaderboards empty boards.
    FakeBackend();
    FakeBackend(const FakeBackend&) = delete;
    FakeBackend& operator=(const FakeBackend&) = delete;
    ~FakeBackend();

    /// The base URL ("http://127.0.0.1:<port>"), the value of "QZ_Orbek" "CurrentServerDetails".
    std::string url(const std::string& path = "") const { return server_->url(path); }
    /// A base URL whose connections are accepted and closed at once, without an answer.
    std::string droppingUrl() const { return dropper_.url("http", ""); }
    TestHttpServer& server() { return *server_; }

    /// The backend's paths.
    static const std::vector<std::string>& Paths();
    /// The request record's members of a path, in order; empty for a path the backend does not have.
    static const std::vector<std::string>& RecordMembers(const std::string& path);
    /// The members of the device record ("auditInfo"), in order.
    static const std::vector<std::string>& AuditInfoMembers();

    /// Every later call of the path gets this answer.
    void Answer(const std::string& path, BackendReply reply);
    /// The three login paths answer this login.
    void AnswerLogin(const LoginAnswer& answer);
    /// Refuses every later call of the path.
    void Refuse(const std::string& path, QZ::ApiErrorCode code, const std::string& message = "refused",
                int httpCode = 400, int status = 400);
    /// The next calls of the path get these answers in turn; then the path's standing answer again.
    void Script(const std::string& path, std::vector<BackendReply> replies);
    /// Calls of the path wait for Release() before they are answered (past a client's time-out).
    void Hold(const std::string& path);
    void Release();

    std::vector<BackendCall> Calls(const std::string& path = "") const;
    /// Waits until `count` calls of the path (any path when "") have arrived; false when the time ran out first.
    bool WaitForCalls(std::size_t count, const std::string& path = "",
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

private:
    void Serve(const std::string& path, const httplib::Request& request, httplib::Response& response);

    std::unique_ptr<TestHttpServer> server_;
    TestDroppingServer dropper_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, BackendReply> standing_;
    std::map<std::string, std::deque<BackendReply>> scripts_;
    std::set<std::string> held_;
    bool released_ = false;
    bool closing_ = false;
    std::vector<BackendCall> calls_;
};

}  // namespace korvel::test

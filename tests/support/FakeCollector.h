#pragma once
// A telemetry collector of the tests' own on 127.0.0.1: it takes URL-encoded form posts of exactly one field,
// "p" (a counter upload: prefix, rows and heartbeat joined by "|") or "o" (app-open rows), answers each with
// {"success": true} unless a test scripted otherwise, and records every post with the answer it got.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/TestHttpServer.h"

namespace korvel::test {

class FakeCollector {
public:
    /// How one post is answered.
    enum class Answer {
        Success,  ///< 200 {"success": true}
        Refuse,   ///< 200 {"success": false}
        NotJson,  ///< 200 with a body that is not JSON
        Error,    ///< 500 {"success": true}: the status alone must fail the post
    };

    struct Post {
        std::string field;  ///< "p" or "o"; empty when the post was not one field of those
        std::string value;  ///< the field's decoded text
        Answer answer = Answer::Success;
        bool accepted() const { return answer == Answer::Success; }
        /// The value split on "|".
        std::vector<std::string> Parts() const;
    };

    static constexpr const char* kPath = "/stats";

    FakeCollector();
    FakeCollector(const FakeCollector&) = delete;
    FakeCollector& operator=(const FakeCollector&) = delete;
    ~FakeCollector();

    /// The stats URL to configure.
    std::string url() const { return server_.url(kPath); }
    TestHttpServer& server() { return server_; }

    /// The answer of every post not scripted by Next or Script.
    void SetDefault(Answer answer);
    /// The answers of the next posts, in order, before the default applies again.
    void Next(std::initializer_list<Answer> answers);
    /// Decides each post's answer from the post itself (after the scripted ones are used up).
    void Script(std::function<Answer(const Post&)> decide);

    /// Posts that arrive from now on wait (recorded, unanswered) until ReleasePosts.
    void HoldPosts();
    void ReleasePosts();

    std::vector<Post> Posts() const;
    /// Posts of that field.
    std::vector<Post> Posts(const std::string& field) const;
    /// Waits until at least `count` posts have arrived (held ones included); false when the time ran out.
    bool WaitForPosts(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    /// The counter rows of the accepted "p" posts, in arrival order, without their prefix and heartbeat rows.
    std::vector<std::string> AcceptedCounterRows() const;
    /// The values of the accepted "o" posts, in arrival order.
    std::vector<std::string> AcceptedOpenRows() const;

private:
    void Handle(const httplib::Request& req, httplib::Response& res);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Post> posts_;
    std::deque<Answer> scripted_;
    std::function<Answer(const Post&)> decide_;
    Answer default_ = Answer::Success;
    bool held_ = false;
    bool closing_ = false;
    TestHttpServer server_;  // last: stopped first, while the handlers' state still stands
};

}  // namespace korvel::test

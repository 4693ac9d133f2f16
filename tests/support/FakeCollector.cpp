/*
 * Plays the stats endpoint for tests. The server's threads enter Handle, which parses a post,
 * chooses its answer, appends both to posts_ and then, perhaps after a hold, writes the response.
 * Test threads script the answers and read the record under the same mutex_. Two kinds of waiter
 * share changed_, WaitForPosts for arrivals and Handle for release or shutdown, so it is signalled
 * with notify_all.
 */
#include "tests/support/FakeCollector.h"

#include "telemetry/stats/FileNameParts.h"

namespace korvel::test {

std::vector<std::string> FakeCollector::Post::Parts() const {
    return QZ::Split(value, '|');
}

FakeCollector::FakeCollector() {
    server_.On("POST", kPath, [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
}

// closing_ is set before the members go: a handler still held would otherwise keep a server thread
// waiting, and stopping server_ would not finish.
FakeCollector::~FakeCollector() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
}

void FakeCollector::SetDefault(Answer answer) {
    std::lock_guard lock(mutex_);
    default_ = answer;
}

void FakeCollector::Next(std::initializer_list<Answer> answers) {
    std::lock_guard lock(mutex_);
    scripted_.insert(scripted_.end(), answers.begin(), answers.end());
}

// Handle calls decide with mutex_ held, so decide must not call methods of this object that lock
// it.
void FakeCollector::Script(std::function<Answer(const Post&)> decide) {
    std::lock_guard lock(mutex_);
    decide_ = std::move(decide);
}

void FakeCollector::HoldPosts() {
    std::lock_guard lock(mutex_);
    held_ = true;
}

void FakeCollector::ReleasePosts() {
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    changed_.notify_all();
}

void FakeCollector::Handle(const httplib::Request& req, httplib::Response& res) {
    Post post;
    const bool urlEncoded = req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
    httplib::Params fields;
    if (urlEncoded) httplib::detail::parse_query_text(req.body, fields);
    if (fields.size() == 1 && (fields.begin()->first == "p" || fields.begin()->first == "o")) {
        post.field = fields.begin()->first;
        post.value = fields.begin()->second;
    }
    std::unique_lock lock(mutex_);
    // Precedence is malformed post, queued answers, decide_, default. A malformed post therefore
    // does not use up a queued answer.
    if (post.field.empty()) {
        post.answer = Answer::Error;
    } else if (!scripted_.empty()) {
        post.answer = scripted_.front();
        scripted_.pop_front();
    } else if (decide_) {
        post.answer = decide_(post);
    } else {
        post.answer = default_;
    }
    const std::size_t index = posts_.size();
    posts_.push_back(post);
    changed_.notify_all();
    // The post is already recorded and signalled, so WaitForPosts sees it while it is held.
    // Waiting gives up mutex_, which lets other posts arrive meanwhile.
    changed_.wait(lock, [this] { return !held_ || closing_; });
    // Looked up by index because posts_ may have reallocated during the wait.
    const Answer answer = posts_[index].answer;
    lock.unlock();
    switch (answer) {
        case Answer::Success:
            res.status = 200;
            res.set_content(R"({"success": true})", "application/json");
            break;
        case Answer::Refuse:
            res.status = 200;
            res.set_content(R"({"success": false})", "application/json");
            break;
        case Answer::NotJson:
            res.status = 200;
            res.set_content("<html>busy</html>", "text/html");
            break;
        case Answer::Error:
            res.status = post.field.empty() ? 400 : 500;
            res.set_content(R"({"success": true})", "application/json");
            break;
    }
}

std::vector<FakeCollector::Post> FakeCollector::Posts() const {
    std::lock_guard lock(mutex_);
    return posts_;
}

std::vector<FakeCollector::Post> FakeCollector::Posts(const std::string& field) const {
    std::vector<Post> matching;
    for (auto& post : Posts())
        if (post.field == field) matching.push_back(std::move(post));
    return matching;
}

bool FakeCollector::WaitForPosts(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return posts_.size() >= count; });
}

std::vector<std::string> FakeCollector::AcceptedCounterRows() const {
    std::vector<std::string> rows;
    for (const Post& post : Posts("p")) {
        if (!post.accepted()) continue;
        // For "a|r1|r2|h" the loop takes indexes 1 and 2. Fewer than three parts give no row, and
        // comparing i + 1 avoids subtracting from an unsigned size of zero.
        const auto parts = post.Parts();
        // parts: prefix, rows..., heartbeat
        for (std::size_t i = 1; i + 1 < parts.size(); ++i) rows.push_back(parts[i]);
    }
    return rows;
}

std::vector<std::string> FakeCollector::AcceptedOpenRows() const {
    std::vector<std::string> rows;
    for (const Post& post : Posts("o"))
        if (post.accepted()) rows.push_back(post.value);
    return rows;
}

}  // namespace korvel::test

/*
 * Posts the files of a telemetry folder to a stats URL and removes from disk what the server has
 * taken. setAppState creates or ends a timer whose passes run UploadNow, which can also be called
 * directly. The folder itself is the queue: whatever is not accepted stays there for a later pass.
 * One mutex guards the settings, the timer and the value map; a pass copies its settings under it
 * and does file and network work unlocked.
 */
#include "platform/device/BackgroundStatsUploader.h"

#include <filesystem>
#include <sstream>
#include <vector>

#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "platform/json/Json.h"
#include "platform/net/Url.h"

namespace platform {

namespace {

// Only a JSON object whose "success" is the boolean true counts. {"success": 1}, {"success":
// "true"}, an array or unparsable text all give false, and the rows stay on disk.
bool Accepted(const std::string& body) {
    auto reply = json::Parse(body);
    if (!reply || !reply->is_object()) return false;
    auto success = reply->find("success");
    return success != reply->end() && success->is_boolean() && success->get<bool>();
}

}  // namespace

BackgroundStatsUploader& BackgroundStatsUploader::Instance() {
    static BackgroundStatsUploader uploader;
    return uploader;
}

// The timer is moved out under the lock but destroyed after its release. A pass in progress needs
// the same lock to copy its settings, so destroying the timer while holding it could deadlock.
BackgroundStatsUploader::~BackgroundStatsUploader() {
    std::unique_ptr<PeriodicTimer> timer;
    {
        std::lock_guard lock(mutex_);
        timer = std::move(timer_);
    }
}

void BackgroundStatsUploader::initialize(const std::string& folder, const std::string& statsUrl) {
    std::lock_guard lock(mutex_);
    folder_ = folder;
    statsUrl_ = statsUrl;
}

void BackgroundStatsUploader::setAppState(bool inBackground, const std::string& folder, const std::string& statsUrl) {
    std::unique_ptr<PeriodicTimer> stopped;
    {
        std::lock_guard lock(mutex_);
        folder_ = folder;
        statsUrl_ = statsUrl;
        // A repeated background call keeps the running timer and only changes the folder and URL,
        // which the next pass picks up. The zero delay makes the first pass start at once.
        if (inBackground && !timer_) {
            timer_ = std::make_unique<PeriodicTimer>([this] { UploadNow(); }, std::chrono::milliseconds(0), interval_);
        } else if (!inBackground) {
            stopped = std::move(timer_);
        }
    }
    // A pass in progress finishes before the timer is gone; it runs outside the lock it takes.
}

// True while the timer exists, also between passes when nothing is being sent.
bool BackgroundStatsUploader::Uploading() const {
    std::lock_guard lock(mutex_);
    return timer_ != nullptr;
}

// Read only when a timer is created, so a running one keeps its old interval until the app has
// left the background and entered it again.
void BackgroundStatsUploader::SetInterval(std::chrono::milliseconds interval) {
    std::lock_guard lock(mutex_);
    interval_ = interval;
}

void BackgroundStatsUploader::SetHttpOptions(HttpOptions options) {
    std::lock_guard lock(mutex_);
    http_ = std::move(options);
}

int BackgroundStatsUploader::UploadNow() {
    std::string folder, url;
    HttpOptions options;
    {
        std::lock_guard lock(mutex_);
        folder = folder_;
        url = statsUrl_;
        options = http_;
    }
    if (folder.empty() || url.empty()) return 0;
    auto files = engine::FileIO::ListFiles(folder);
    if (!files) return 0;
    int delivered = 0;
    for (const auto& path : *files) {
        const std::string name = std::filesystem::path(path).filename().string();
        // "open" must match exactly, while "_counter_" may stand anywhere in the name:
        // "a_counter_7" is sent as "p". Other files are left untouched.
        const char* field = name == "open" ? "o" : name.find("_counter_") != std::string::npos ? "p" : nullptr;
        if (!field) continue;
        auto content = engine::FileIO::ReadAllText(path);
        if (!content || content->empty()) continue;
        // The open file holds one app-open row a line and each goes in its own "o" post; a counter file is one "p".
        std::vector<std::string> posts;
        if (*field == 'o') {
            std::istringstream lines(*content);
            for (std::string line; std::getline(lines, line);)
                if (!line.empty()) posts.push_back(line);
        } else {
            posts.push_back(*content);
        }
        // Counts the leading posts that were accepted. With three rows and the second refused it
        // ends at 1, so rows two and three are kept.
        std::size_t taken = 0;
        bool failed = false;
        for (; taken < posts.size(); ++taken) {
            auto response = HttpClient::PostForm(url, {{field, posts[taken]}}, options);
            if (!response.Success()) {
                engine::Debug::LogWarning(
                    "Background upload to " + RedactUrl(url) +
                    " failed: " + (response.Answered() ? "status " + std::to_string(response.status) : response.error));
                failed = true;
                break;
            }
            // A refusal ends this file only and the pass goes on to the next one; a failed request
            // sets `failed` and ends the whole pass.
            if (!Accepted(response.body)) break;
        }
        // A file that changed while its upload was in flight is kept (sent again later) rather than lose rows.
        if (taken > 0 && engine::FileIO::ReadAllText(path) == content) {
            if (taken == posts.size()) {
                (void)engine::FileIO::Delete(path);
                ++delivered;
            } else {
                // Reached only for the open file, since a counter file has a single post and is
                // taken whole or not at all. Such a file does not count as delivered.
                std::string rest;
                for (std::size_t i = taken; i < posts.size(); ++i) rest += posts[i] + "\n";
                (void)engine::FileIO::WriteAllText(path, rest);
            }
        }
        if (failed) break;  // the next pass tries again
    }
    if (delivered > 0) engine::Debug::Log("Background upload: " + std::to_string(delivered) + " files delivered");
    return delivered;
}

std::map<std::string, std::string> BackgroundStatsUploader::Values() const {
    std::lock_guard lock(mutex_);
    return values_;
}

void BackgroundStatsUploader::Set(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
}

}  // namespace platform

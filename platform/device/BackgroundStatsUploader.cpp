#include "platform/device/BackgroundStatsUploader.h"

#include <filesystem>

#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "platform/json/Json.h"
#include "platform/net/Url.h"

namespace platform {

BackgroundStatsUploader& BackgroundStatsUploader::Instance() {
    static BackgroundStatsUploader uploader;
    return uploader;
}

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
        if (inBackground && !timer_) {
            timer_ = std::make_unique<PeriodicTimer>([this] { UploadNow(); }, std::chrono::milliseconds(0), interval_);
        } else if (!inBackground) {
            stopped = std::move(timer_);
        }
    }
    // A pass in progress finishes before the timer is gone; it runs outside the lock it takes.
}

bool BackgroundStatsUploader::Uploading() const {
    std::lock_guard lock(mutex_);
    return timer_ != nullptr;
}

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
        const char* field = name == "open" ? "o" : name.find("_counter_") != std::string::npos ? "p" : nullptr;
        if (!field) continue;
        auto content = engine::FileIO::ReadAllText(path);
        if (!content || content->empty()) continue;
        auto response = HttpClient::PostForm(url, {{field, *content}}, options);
        if (!response.Success()) {
            engine::Debug::LogWarning(
                "Background upload to " + RedactUrl(url) +
                " failed: " + (response.Answered() ? "status " + std::to_string(response.status) : response.error));
            break;  // the next pass tries again
        }
        auto reply = json::Parse(response.body);
        bool accepted = false;
        if (reply && reply->is_object()) {
            auto success = reply->find("success");
            accepted = success != reply->end() && success->is_boolean() && success->get<bool>();
        }
        if (!accepted) continue;
        // A file that changed while its upload was in flight is kept (sent again later) rather than lose rows.
        if (engine::FileIO::ReadAllText(path) == content) {
            (void)engine::FileIO::Delete(path);
            ++delivered;
        }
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

#pragma once
// The desktop form of the phone's background telemetry uploader: while the app is in the background a worker
// posts the telemetry folder's files to the stats URL (counter batches "*_counter_*" in the form field "p", the
// app-open file "open", one row a line, a row to each "o" post) and deletes each file whose upload the server
// answered with "success": true (an open file keeps the rows not taken yet).

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/net/HttpClient.h"
#include "platform/net/PeriodicTimer.h"

namespace platform {

class BackgroundStatsUploader {
public:
    static BackgroundStatsUploader& Instance();

    BackgroundStatsUploader() = default;
    ~BackgroundStatsUploader();
    BackgroundStatsUploader(const BackgroundStatsUploader&) = delete;
    BackgroundStatsUploader& operator=(const BackgroundStatsUploader&) = delete;

    void initialize(const std::string& folder, const std::string& statsUrl);
    /// In the background the uploads start at once and repeat every interval; in the foreground they stop.
    void setAppState(bool inBackground, const std::string& folder, const std::string& statsUrl);
    bool Uploading() const;
    void SetInterval(std::chrono::milliseconds interval);
    void SetHttpOptions(HttpOptions options);

    /// One pass over the folder; returns how many files were delivered and deleted.
    int UploadNow();

    void UpdateSessionId(const std::string& v) { Set("sessionId", v); }
    void UpdateServerUrl(const std::string& v) { Set("serverUrl", v); }
    void UpdateNetworkState(const std::string& v) { Set("networkState", v); }
    void UpdateDuid(const std::string& v) { Set("duid", v); }
    void UpdateCarrier(const std::string& v) { Set("carrier", v); }
    void UpdateLocale(const std::string& v) { Set("locale", v); }
    void UpdateLanguage(const std::string& v) { Set("language", v); }
    void UpdateModel(const std::string& v) { Set("model", v); }
    void UpdateOsVersion(const std::string& v) { Set("osVersion", v); }
    void UpdateOs(const std::string& v) { Set("os", v); }
    void UpdateClientVersion(const std::string& v) { Set("clientVersion", v); }
    void UpdateCity(const std::string& v) { Set("city", v); }
    void UpdateIsp(const std::string& v) { Set("isp", v); }
    std::map<std::string, std::string> Values() const;

private:
    void Set(const std::string& key, const std::string& value);

    mutable std::mutex mutex_;
    std::string folder_;
    std::string statsUrl_;
    std::chrono::milliseconds interval_{60'000};
    HttpOptions http_;
    std::map<std::string, std::string> values_;
    std::unique_ptr<PeriodicTimer> timer_;
};

}  // namespace platform

/*
 * Builds heartbeat rows and posts counter and app-open rows to the collector, turning each reply
 * into a taken or not-taken result. A counter upload first draws a heartbeat from process-wide
 * counts and the recorder's fields, then goes out as one post. Open rows go out one by one and
 * stop at the first failure. Both paths judge replies through one helper that returns false for a
 * refusal and throws when there is no usable answer, and each path handles those two outcomes in
 * its own way.
 */
#include "telemetry/stats/StatsUploads.h"

#include <mutex>
#include <sstream>
#include <stdexcept>

#include "engine/time/DateTime.h"
#include "platform/json/Json.h"
#include "platform/net/HttpClient.h"
#include "sdk/base/QZLogger.h"
#include "telemetry/stats/GlobalVariables.h"
#include "telemetry/stats/StatsController.h"

namespace QZ {

namespace {

std::mutex heartBeatMutex;
// Guarded by heartBeatMutex. The order is counter number, counter total, open number, open total.
HeartBeatStat::Counts counts{0, 0, 0, 0};

// Whether the reply is a JSON object whose "success" is true; throws when it is not a JSON object with one.
bool Accepted(const platform::HttpResponse& response) {
    // Checked before the status, so a failed connection reports its own error text and not a
    // status number.
    if (!response.Answered()) throw std::runtime_error(response.error);
    if (!response.Success()) throw std::runtime_error("status " + std::to_string(response.status));
    auto reply = platform::json::Parse(response.body);
    if (!reply || !reply->is_object()) throw std::runtime_error("the reply is not a JSON object");
    auto success = reply->find("success");
    // A "success" of 1 or "true" also throws, because only a JSON boolean counts as an answer.
    if (success == reply->end() || !success->is_boolean()) throw std::runtime_error("the reply has no \"success\"");
    return success->get<bool>();
}

// Separators plus one: "a|b" gives 2, and an empty text still gives 1.
std::size_t PartCount(const std::string& text) {
    std::size_t parts = 1;
    for (char c : text) parts += c == '|';
    return parts;
}

}  // namespace

// Number and total change under one lock, so concurrent rows cannot mix them: counter calls with 3
// and then 2 give number 1, total 3 and number 2, total 5. Every kingdom other than "counter" uses
// the open pair.
std::string HeartBeatStat::GenerateHeartBeatStat(int lastHeartBeatStatCount, const std::string& kingdom) {
    std::int32_t seqNo, total;
    {
        std::lock_guard lock(heartBeatMutex);
        if (kingdom == "counter") {
            seqNo = ++counts.counterSeqNo;
            total = counts.counterTotal += lastHeartBeatStatCount;
        } else {
            seqNo = ++counts.openSeqNo;
            total = counts.openTotal += lastHeartBeatStatCount;
        }
    }
    const std::string sep = GlobalVariables::STATS_FIELD_SEPARATOR;
    std::string row = "heartbeat" + sep + std::to_string(seqNo) + sep + kingdom + sep + std::to_string(total) + sep +
                      std::to_string(lastHeartBeatStatCount) + sep + "Foreground" + sep + sep +
                      std::to_string(engine::DateTime::UtcNow().ToUnixSeconds()) + sep;
    try {
        // Held through the reads, so that the recorder is not deleted under them (the start-up pass runs on a
        // worker of its own).
        row += StatsController::WithInstance([&sep](const StatsController* stats) {
            if (!stats) throw std::runtime_error("the stats recorder does not exist");
            return stats->GetCountry() + sep + stats->GetCity() + sep + stats->GetIsp() + sep +
                   stats->GetClientVersion() + sep + stats->GetSessoinId();
        });
    } catch (const std::exception& e) {
        // A throw comes before += touches the row, so the placeholders follow an intact prefix and
        // the row is still returned.
        row += "'','','','',''";
        QZLogger::sendCrashException(e);
        QZLogger::error("Stats", std::string(e.what()));
    }
    return row;
}

HeartBeatStat::Counts HeartBeatStat::Current() {
    std::lock_guard lock(heartBeatMutex);
    return counts;
}

void HeartBeatStat::ResetForTests() {
    std::lock_guard lock(heartBeatMutex);
    counts = {0, 0, 0, 0};
}

bool HttpCounterStatsUtil::HttpPostCounterStatsAsync(const std::string& text, const std::string& /*statsServerUrl*/) {
    // Drawn before the URL check, so an empty URL uses up a number too. The parts are counted
    // before the heartbeat is joined on, so it does not count itself.
    const std::string heartbeat = HeartBeatStat::GenerateHeartBeatStat(static_cast<int>(PartCount(text)), "counter");
    const std::string url = GlobalVariables::STATS_SERVER_URL.Get();
    if (url.empty()) return false;
    try {
        std::vector<platform::FormField> form{{"p", {}}};
        form[0].value.reserve(text.size() + 1 + heartbeat.size());
        form[0].value.append(text).append(1, '|').append(heartbeat);
        if (Accepted(platform::HttpClient::PostForm(url, form))) return true;
    } catch (const std::exception&) {
        return false;  // no connection, an error status or a reply without "success": silent
    }
    // Reached only when a well-formed reply says "success" is false; that refusal is reported,
    // unlike the silent failures above.
    QZLogger::sendCrashLogs("Http Post Request to Stats server failed");
    QZLogger::error("Stats", "Http Post Request for counter stats to Stats server failed");
    return false;
}

std::optional<std::vector<std::string>> HttpOpenStatsUtil::HttpPostOpenStats(const std::string& url,
                                                                             const std::vector<FormMap>* postValues,
                                                                             const std::string& serializedOpenStats) {
    std::vector<std::string> rows;
    std::istringstream lines(serializedOpenStats);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) rows.push_back(line);
    if (postValues) {
        for (const FormMap& values : *postValues) {
            auto o = values.find("o");
            if (o != values.end() && !o->second.empty()) rows.push_back(o->second);
        }
    }
    if (rows.empty()) return std::nullopt;
    // One row a post: a post's "o" is exactly one row, so rows never run into each other. The first failure
    // keeps that row and every later one for the next attempt.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        try {
            // Thrown inside the try so that a missing URL takes the same path as a failed post:
            // every row is returned.
            if (url.empty()) throw std::runtime_error("no stats URL");
            if (Accepted(platform::HttpClient::PostForm(url, {{"o", rows[i]}}))) continue;
            QZLogger::error("Stats", "requestFailed for uploading stats");
        } catch (const std::exception& e) {
            QZLogger::error("Stats", std::string("requestFailed for uploading open Stats ") + e.what());
        }
        QZLogger::sendCrashLogs("requestFailed for uploading stats");
        // With rows a, b and c and b refused, this returns b and c; a was taken and is not sent
        // again.
        return std::vector<std::string>(rows.begin() + static_cast<std::ptrdiff_t>(i), rows.end());
    }
    return std::nullopt;
}

}  // namespace QZ

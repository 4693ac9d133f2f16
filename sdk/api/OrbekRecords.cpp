/*
 * Builds the device record from raw inputs when it is constructed. Device text is split into
 * lines, the app version comes from the settings, and the session and engagement ids come from
 * other services. A missing line, version, recorder or source leaves a default, so the record can
 * still be sent. The engagement source is process-wide state under its own lock.
 */
#include "sdk/api/OrbekRecords.h"

#include <mutex>
#include <sstream>
#include <vector>

#include "sdk/base/ConfigFile.h"
#include "telemetry/stats/StatsController.h"

namespace QZ {

namespace {

std::mutex sourceMutex;
std::function<std::string()> engagementIdSource;

// Blank lines are kept as empty entries, so later lines hold their index: "a", "" and "b" give
// three.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

}  // namespace

void AuditInfo::SetEngagementIdSource(std::function<std::string()> source) {
    std::lock_guard lock(sourceMutex);
    engagementIdSource = std::move(source);
}

AuditInfo::AuditInfo(const std::string& deviceText, const std::string& phone, const std::string& pnToken)
    : phoneNo(phone), PNToken(pnToken) {
    const std::vector<std::string> lines = Lines(deviceText);
    const auto line = [&](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };
    // Keeps the first word, so "Android OS 13" gives "Android"; without a space, find returns npos
    // and the whole line stays.
    lastLoadOS = line(0).substr(0, line(0).find(' '));
    lastLoadDevice = line(1) + " " + line(2) + " " + line(3);
    try {
        // A missing key yields "0", while a missing section or non-numeric text throws and ends as
        // 0. stod stops at the second dot, so "1.2.3" becomes 1.2.
        lastLoadAppVersion = std::stod(ConfigFile::getInstance().Value("QZSDK", "AppVersion", "0"));
    } catch (const std::exception&) {
        lastLoadAppVersion = 0;
    }
    if (StatsController* stats = StatsController::GetInstance()) sessionId = stats->GetSessoinId();
    // The source is copied out and called without the lock, so a slow one blocks nobody and one
    // that sets a new source cannot deadlock.
    std::function<std::string()> source;
    {
        std::lock_guard lock(sourceMutex);
        source = engagementIdSource;
    }
    if (source) {
        try {
            userEngagementId = source();
        } catch (const std::exception&) {
            userEngagementId.clear();
        }
    }
}

}  // namespace QZ

#include "platform/vendors/CrashReporterStandIn.h"

#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "engine/time/DateTime.h"

namespace platform::vendors {

CrashReporterStandIn& CrashReporterStandIn::Shared() {
    static CrashReporterStandIn reporter;
    return reporter;
}

void CrashReporterStandIn::SetCustomKey(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    keys_[key] = value;
}

void CrashReporterStandIn::Log(const std::string& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
    if (lines_.size() > kMaxLines) lines_.pop_front();
}

void CrashReporterStandIn::RecordNonFatal(const std::string& message) {
    std::string record =
        "non-fatal " + engine::DateTime::UtcNow().Format("yyyy-MM-dd HH:mm:ss") + " UTC: " + message + "\n";
    {
        std::lock_guard lock(mutex_);
        nonFatals_.push_back(message);
        for (const auto& [key, value] : keys_) record += "  key " + key + " = " + value + "\n";
        for (const auto& line : lines_) record += "  log " + line + "\n";
    }
    std::lock_guard lock(fileMutex_);
    (void)engine::FileIO::AppendText(RecordPath(), record);
}

std::map<std::string, std::string> CrashReporterStandIn::keys() const {
    std::lock_guard lock(mutex_);
    return keys_;
}

std::vector<std::string> CrashReporterStandIn::lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

std::vector<std::string> CrashReporterStandIn::nonFatals() const {
    std::lock_guard lock(mutex_);
    return nonFatals_;
}

std::string CrashReporterStandIn::RecordPath() {
    return engine::Storage::stateDataPath() + "/" + kRecordFile;
}

void CrashReporterStandIn::Reset() {
    std::lock_guard lock(mutex_);
    keys_.clear();
    lines_.clear();
    nonFatals_.clear();
}

}  // namespace platform::vendors

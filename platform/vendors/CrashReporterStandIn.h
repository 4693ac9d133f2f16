#pragma once
// A desktop stand-in for the crash reporter: custom keys, breadcrumb lines and non-fatal reports, kept in memory
// for inspection and, for each non-fatal report, a record appended to "crash_reports.log" in the state folder
// (one text a line, the file bounded in size).
// Safe to call from any thread (the SDK logger forwards from worker threads).

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace platform::vendors {

class CrashReporterStandIn {
public:
    /// Breadcrumb lines kept, oldest dropped first.
    static constexpr std::size_t kMaxLines = 256;
    static constexpr const char* kRecordFile = "crash_reports.log";
    /// A record that would take the file past this size first moves it to kRecordFile + ".1" (replacing that).
    static constexpr std::size_t kMaxRecordBytes = 1 << 20;

    static CrashReporterStandIn& Shared();

    void SetCustomKey(const std::string& key, const std::string& value);
    void Log(const std::string& line);
    /// A report of a non-fatal event with its message; the app goes on. The record in the state folder holds the
    /// message, the custom keys and the breadcrumbs at that moment.
    void RecordNonFatal(const std::string& message);

    std::map<std::string, std::string> keys() const;
    std::vector<std::string> lines() const;
    std::vector<std::string> nonFatals() const;
    /// The state folder's record file.
    static std::string RecordPath();
    /// Forgets everything it was sent; the record file stays (tests).
    void Reset();

private:
    mutable std::mutex mutex_;
    std::mutex fileMutex_;
    std::map<std::string, std::string> keys_;
    std::deque<std::string> lines_;
    std::vector<std::string> nonFatals_;
};

}  // namespace platform::vendors

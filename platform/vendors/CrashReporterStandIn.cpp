/*
 * Keeps custom keys, a bounded queue of breadcrumb lines and the reported messages behind one
 * mutex, and turns each non-fatal report into a text record in the state folder. The record is put
 * together under mutex_, and the disk work then runs under fileMutex_ alone, so a slow write does
 * not hold up Log or SetCustomKey. The two locks are not held together, which leaves no lock order
 * to respect.
 */
#include "platform/vendors/CrashReporterStandIn.h"

#include <filesystem>
#include <system_error>

#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "engine/time/DateTime.h"

namespace platform::vendors {

namespace {

// Every text of a record stays on its own line: a line break inside it is written as "\n" or "\r".
std::string OneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

}  // namespace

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
    // Each call adds one line, so one pop is enough to keep the bound: the 257th line pushes out
    // the first.
    if (lines_.size() > kMaxLines) lines_.pop_front();
}

void CrashReporterStandIn::RecordNonFatal(const std::string& message) {
    std::string record =
        "non-fatal " + engine::DateTime::UtcNow().Format("yyyy-MM-dd HH:mm:ss") + " UTC: " + OneLine(message) + "\n";
    {
        std::lock_guard lock(mutex_);
        nonFatals_.push_back(message);
        for (const auto& [key, value] : keys_) record += "  key " + OneLine(key) + " = " + OneLine(value) + "\n";
        for (const auto& line : lines_) record += "  log " + OneLine(line) + "\n";
    }
    const std::string path = RecordPath();
    // The size test, the move and the append form one step under this lock. Without it two threads
    // could both find the file full, and the second move would replace the older file that the
    // first had just made.
    std::lock_guard lock(fileMutex_);
    std::error_code error;
    // With no file yet, file_size sets the error, and the size test below is skipped.
    const auto size = std::filesystem::file_size(path, error);
    // With 1048000 bytes in the file, a record of 576 bytes still fits exactly (1048576), while
    // one of 600 bytes causes the move first.
    if (!error && size + record.size() > kMaxRecordBytes) {
        // The full file becomes the one older record file, so the two never pass twice the bound.
        (void)engine::FileIO::Delete(path + ".1");
        (void)engine::FileIO::Move(path, path + ".1");
    }
    (void)engine::FileIO::AppendText(path, record);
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

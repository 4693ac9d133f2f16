/*
 * Filters log lines by severity and writes them to the engine log, and forwards breadcrumbs and
 * non-fatal reports to the crash reporter. The public overloads funnel into Dispatch, which picks
 * the current writer and calls the method for the severity; FileLogger then compares that severity
 * with the shared LogLevel. Init must run before lines are formatted and filtered. Crash
 * forwarding has its own switch and depends on neither the writer nor the threshold.
 */
#include "sdk/base/QZLogger.h"

#include <mutex>

#include "engine/storage/Log.h"
#include "platform/vendors/CrashReporterStandIn.h"

namespace {

// The writer is replaced only by Init; readers on other threads take their own reference.
std::mutex contextMutex;
// Null until Init and again after ResetForTests; Dispatch and IsConfigured take null to mean
// unconfigured.
std::shared_ptr<QZLogger::LogBase> context;

// Returning a shared_ptr by value keeps the writer alive for the caller even if Init replaces it
// right after the lock is released.
std::shared_ptr<QZLogger::LogBase> Context() {
    std::lock_guard lock(contextMutex);
    return context;
}

std::string LevelName(int level) {
    switch (level) {
        case 0:
            return "Debug";
        case 1:
            return "Info";
        case 2:
            return "Warn";
        case 3:
            return "Error";
        case 4:
            return "Fatal";
        default:
            return std::to_string(level);
    }
}

}  // namespace

// The threshold is static, so constructing a logger changes it for the whole process, including
// the isXxxEnabled checks. Level 2 lets Warn, Error and Fatal through; 5 silences all five and is
// announced as "5"; a negative level lets everything through.
QZLogger::FileLogger::FileLogger(int level) {
    LogLevel = level;
    engine::Debug::Log("[QZSDK]: All logs with criticality \"" + LevelName(level) + "\" and above will be recorded");
}

// Module "Cache" at level "WARN" with message "slow" gives "[WARN]: [QZSDK/Cache]: slow".
void QZLogger::FileLogger::WriteLog(const std::string& module, const char* level, const std::string& message) {
    engine::Debug::Log(std::string("[") + level + "]: [QZSDK/" + module + "]: " + message);
}

void QZLogger::FileLogger::_Debug(const std::string& module, const std::string& message) {
    if (LogLevel <= 0) WriteLog(module, "DEBUG", message);
}
void QZLogger::FileLogger::_Info(const std::string& module, const std::string& message) {
    if (LogLevel <= 1) WriteLog(module, "INFO", message);
}
void QZLogger::FileLogger::_Warn(const std::string& module, const std::string& message) {
    if (LogLevel <= 2) WriteLog(module, "WARN", message);
}
void QZLogger::FileLogger::_Error(const std::string& module, const std::string& message) {
    if (LogLevel <= 3) WriteLog(module, "ERROR", message);
}
void QZLogger::FileLogger::_Fatal(const std::string& module, const std::string& message) {
    if (LogLevel <= 4) WriteLog(module, "FATAL", message);
}

void QZLogger::Init(int level) {
    // Built before the lock is taken, so the engine log call in the constructor does not run under
    // contextMutex. The new threshold therefore applies slightly before the new writer is in
    // place.
    auto writer = std::make_shared<FileLogger>(level);
    std::lock_guard lock(contextMutex);
    context = std::move(writer);
}

bool QZLogger::IsConfigured() {
    return Context() != nullptr;
}

void QZLogger::ResetForTests() {
    {
        std::lock_guard lock(contextMutex);
        context.reset();
    }
    LogLevel = 0;
    crashlyticsEnabled = false;
}

// Without a writer the message still reaches the engine log, unfiltered and without its module,
// after an error line saying why. Otherwise the local reference keeps the writer valid for the
// whole call.
void QZLogger::Dispatch(Severity severity, const std::string& module, const std::string& message) {
    std::shared_ptr<LogBase> writer = Context();
    if (!writer) {
        engine::Debug::LogError("Logger is not configured");
        engine::Debug::Log(message);
        return;
    }
    switch (severity) {
        case Severity::Debug:
            writer->_Debug(module, message);
            break;
        case Severity::Info:
            writer->_Info(module, message);
            break;
        case Severity::Warn:
            writer->_Warn(module, message);
            break;
        case Severity::Error:
            writer->_Error(module, message);
            break;
        case Severity::Fatal:
            writer->_Fatal(module, message);
            break;
    }
}

void QZLogger::debug(const std::string& module, const std::string& message) {
    Dispatch(Severity::Debug, module, message);
}
void QZLogger::info(const std::string& module, const std::string& message) {
    Dispatch(Severity::Info, module, message);
}
void QZLogger::warn(const std::string& module, const std::string& message) {
    Dispatch(Severity::Warn, module, message);
}
void QZLogger::error(const std::string& module, const std::string& message) {
    Dispatch(Severity::Error, module, message);
}
void QZLogger::fatal(const std::string& module, const std::string& message) {
    Dispatch(Severity::Fatal, module, message);
}

// String literals and what() texts choose this overload over the std::string one. The null test
// matters because building a std::string from a null pointer is undefined behaviour.
void QZLogger::debug(const std::string& module, const char* message) {
    if (message) Dispatch(Severity::Debug, module, message);
}
void QZLogger::info(const std::string& module, const char* message) {
    if (message) Dispatch(Severity::Info, module, message);
}
void QZLogger::warn(const std::string& module, const char* message) {
    if (message) Dispatch(Severity::Warn, module, message);
}
void QZLogger::error(const std::string& module, const char* message) {
    if (message) Dispatch(Severity::Error, module, message);
}
void QZLogger::fatal(const std::string& module, const char* message) {
    if (message) Dispatch(Severity::Fatal, module, message);
}

// The stack is taken here, at the logging call, so it shows where the exception was logged and not
// where it was thrown. It is collected before the threshold is checked, even for a line that is
// then dropped.
void QZLogger::error(const std::string& module, const std::exception& e) {
    Dispatch(Severity::Error, module, std::string(e.what()) + "\n" + engine::Debug::StackTrace());
}
void QZLogger::fatal(const std::string& module, const std::exception& e) {
    Dispatch(Severity::Fatal, module, std::string(e.what()) + "\n" + engine::Debug::StackTrace());
}

void QZLogger::sendCrashLogs(const std::string& message) {
    if (crashlyticsEnabled) platform::vendors::CrashReporterStandIn::Shared().Log(message);
}

// Only the text of what() is passed on; the exception's type and any further fields are not.
void QZLogger::sendCrashException(const std::exception& e) {
    if (crashlyticsEnabled) platform::vendors::CrashReporterStandIn::Shared().RecordNonFatal(e.what());
}

#pragma once
// The SDK's leveled logger. Lines "[LEVEL]: [QZSDK/module]: message" go to the engine log when the threshold set
// by Init is at most the line's severity. Breadcrumbs and exceptions reach the crash reporter once forwarding is on.

#include <atomic>
#include <exception>
#include <memory>
#include <string>

class QZLogger {
public:
    enum class Level { Debug = 0, Info = 1, Warn = 2, Error = 3, Fatal = 4 };

    class LogBase {
    public:
        virtual ~LogBase() = default;
        virtual void _Debug(const std::string& module, const std::string& message) = 0;
        virtual void _Info(const std::string& module, const std::string& message) = 0;
        virtual void _Warn(const std::string& module, const std::string& message) = 0;
        virtual void _Error(const std::string& module, const std::string& message) = 0;
        virtual void _Fatal(const std::string& module, const std::string& message) = 0;
    };

    class FileLogger final : public LogBase {
    public:
        explicit FileLogger(int level);
        void _Debug(const std::string& module, const std::string& message) override;
        void _Info(const std::string& module, const std::string& message) override;
        void _Warn(const std::string& module, const std::string& message) override;
        void _Error(const std::string& module, const std::string& message) override;
        void _Fatal(const std::string& module, const std::string& message) override;

    private:
        static void WriteLog(const std::string& module, const char* level, const std::string& message);
    };

    /// Replaces the writer and the threshold (a value outside the enumeration is kept as it is).
    static void Init(int level);
    static void Init(Level level) { Init(static_cast<int>(level)); }

    static void debug(const std::string& module, const std::string& message);
    static void info(const std::string& module, const std::string& message);
    static void warn(const std::string& module, const std::string& message);
    static void error(const std::string& module, const std::string& message);
    static void fatal(const std::string& module, const std::string& message);
    /// A null message writes nothing.
    static void debug(const std::string& module, const char* message);
    static void info(const std::string& module, const char* message);
    static void warn(const std::string& module, const char* message);
    static void error(const std::string& module, const char* message);
    static void fatal(const std::string& module, const char* message);
    /// An exception is written as its text followed by the stack of the logging thread.
    static void error(const std::string& module, const std::exception& e);
    static void fatal(const std::string& module, const std::exception& e);

    static bool isDebugEnabled() { return LogLevel <= 0; }
    static bool isInfoEnabled() { return LogLevel <= 1; }
    static bool isWarnEnabled() { return LogLevel <= 2; }
    static bool isErrorEnabled() { return LogLevel <= 3; }
    static bool isFatalEnabled() { return LogLevel <= 4; }

    static void InitCrashlytics(bool status) { crashlyticsEnabled = status; }
    /// A breadcrumb line of the crash reporter, when forwarding is on.
    static void sendCrashLogs(const std::string& message);
    /// A non-fatal report of the crash reporter, when forwarding is on.
    static void sendCrashException(const std::exception& e);

    static bool IsConfigured();
    /// Back to the unconfigured logger with forwarding off (tests).
    static void ResetForTests();

    static inline std::atomic<int> LogLevel{0};
    static inline std::atomic<bool> crashlyticsEnabled{false};

private:
    enum class Severity { Debug, Info, Warn, Error, Fatal };
    static void Dispatch(Severity severity, const std::string& module, const std::string& message);
};

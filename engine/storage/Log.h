#pragma once
// The engine's debug log: one line per message, "[<level>] <message>", to standard error and to "korvel.log"
// in the state folder. Safe to call from any thread.

#include <exception>
#include <functional>
#include <string>

namespace engine {

class Debug {
public:
    enum class Level { Info, Warning, Error, Exception };
    /// Receives each written line with its level, after the level filter.
    using Sink = std::function<void(Level, const std::string&)>;

    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    /// Logs the exception's type and text at the Exception level.
    static void LogException(const std::exception& e);
    static void Write(Level level, const std::string& message);

    /// Messages below `minimum` are dropped everywhere. Default: Info.
    static void SetLevel(Level minimum);
    static Level GetLevel();
    /// An extra receiver of the lines (tests capture with it); an empty function removes it. Once it returns the
    /// replaced sink is neither running nor called again on any thread, so its owner may go. A sink must not call
    /// SetSink.
    static void SetSink(Sink sink);
    /// Turns the copy on standard error on or off. Default: on.
    static void SetStderr(bool enabled);
    /// Appends the caller's stack to every line of every level. Default: off.
    static void SetStackTraces(bool enabled);
    static bool StackTraces();

    static const char* LevelName(Level level);
    /// The line for a message: newlines in the message are escaped, so one message is always one line.
    static std::string FormatLine(Level level, const std::string& message);
    /// The calling thread's stack as text, one frame a line, innermost first.
    static std::string StackTrace();
};

}  // namespace engine

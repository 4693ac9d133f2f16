#include "engine/storage/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "engine/storage/Storage.h"

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::atomic<int> minimum{static_cast<int>(Debug::Level::Info)};
    std::atomic<bool> toStderr{true};
    std::atomic<bool> stackTraces{false};
    // Held while the sink runs and while it is replaced, so that a replaced sink is never running or about to run
    // once SetSink returns; sink calls from several threads take turns.
    std::mutex sinkMutex;
    Debug::Sink sink;
    std::FILE* file = nullptr;
    std::string filePath;  // the file that is open, or that failed to open and was warned about once
};

// Never destroyed, so that logging from static destructors stays safe; each line is flushed as written.
LogState& state() {
    static LogState* s = new LogState;
    return *s;
}

thread_local bool inSink = false;

std::string demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

std::string utcStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
    return text;
}

// Opens the log file of the current state folder; a folder change closes the old file. Returns the warning
// to show when opening failed for the first time. Called with the mutex held.
std::string openFile(LogState& s) {
    const std::string folder = Storage::stateFolder();
    const std::string path = (std::filesystem::path(folder) / "korvel.log").string();
    if (path == s.filePath) return {};
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.filePath = path;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    s.file = std::fopen(path.c_str(), "ae");
    if (s.file) return {};
    const int err = errno;
    char reason[256];
    const std::string why = strerror_r(err, reason, sizeof reason);
    return Debug::FormatLine(Debug::Level::Warning, "Log file " + path + " could not be opened (" + why + ")");
}

}  // namespace

const char* Debug::LevelName(Level level) {
    switch (level) {
        case Level::Info:
            return "Info";
        case Level::Warning:
            return "Warning";
        case Level::Error:
            return "Error";
        case Level::Exception:
            return "Exception";
    }
    return "Info";
}

std::string Debug::FormatLine(Level level, const std::string& message) {
    std::string line;
    line.reserve(message.size() + 12);
    line += '[';
    line += LevelName(level);
    line += "] ";
    for (char c : message) {
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else {
            line += c;
        }
    }
    return line;
}

void Debug::Write(Level level, const std::string& message) {
    LogState& s = state();
    if (static_cast<int>(level) < s.minimum.load()) return;
    const std::string line = FormatLine(level, s.stackTraces.load() ? message + "\n" + StackTrace() : message);
    std::string warning;
    {
        std::lock_guard lock(s.mutex);
        warning = openFile(s);
        if (s.toStderr.load()) {
            if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        if (s.file) {
            std::fprintf(s.file, "%s %s\n", utcStamp().c_str(), line.c_str());
            std::fflush(s.file);
        }
    }
    // A sink that logs again is not called again for its own lines.
    if (inSink) return;
    std::lock_guard calling(s.sinkMutex);
    if (!s.sink) return;
    inSink = true;
    struct Leave {
        ~Leave() { inSink = false; }
    } leave;
    if (!warning.empty()) s.sink(Level::Warning, warning);
    s.sink(level, line);
}

void Debug::Log(const std::string& message) {
    Write(Level::Info, message);
}
void Debug::LogWarning(const std::string& message) {
    Write(Level::Warning, message);
}
void Debug::LogError(const std::string& message) {
    Write(Level::Error, message);
}

void Debug::LogException(const std::exception& e) {
    Write(Level::Exception, demangled(typeid(e).name()) + ": " + e.what());
}

void Debug::SetLevel(Level minimum) {
    state().minimum.store(static_cast<int>(minimum));
}

Debug::Level Debug::GetLevel() {
    return static_cast<Level>(state().minimum.load());
}

void Debug::SetSink(Sink sink) {
    LogState& s = state();
    {
        std::lock_guard lock(s.sinkMutex);
        std::swap(s.sink, sink);
    }
    // The replaced sink goes outside the lock: what it holds may log as it goes.
}

void Debug::SetStackTraces(bool enabled) {
    state().stackTraces.store(enabled);
}

bool Debug::StackTraces() {
    return state().stackTraces.load();
}

void Debug::SetStderr(bool enabled) {
    state().toStderr.store(enabled);
}

std::string Debug::StackTrace() {
    void* frames[64];
    const int count = backtrace(frames, 64);
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    std::string out;
    // Frame 0 is this function.
    for (int i = 1; i < count; ++i) {
        std::string symbol = symbols ? symbols.get()[i] : "?";
        // "module(mangled+0x1f) [0x...]": demangle the part between '(' and '+'.
        const auto open = symbol.find('(');
        const auto plus = symbol.find('+', open == std::string::npos ? 0 : open);
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            const std::string name = symbol.substr(open + 1, plus - open - 1);
            symbol = symbol.substr(0, open + 1) + demangled(name.c_str()) + symbol.substr(plus);
        }
        out += '#';
        out += std::to_string(i - 1);
        out += ' ';
        out += symbol;
        out += '\n';
    }
    return out;
}

}  // namespace engine

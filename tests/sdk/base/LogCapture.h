#pragma once
// Captures the engine log's lines for the SDK base tests; the text of a thrown failure comes with it.

#include <functional>
#include <string>
#include <vector>

#include "engine/storage/Log.h"
#include "tests/support/ThrownMessage.h"

namespace korvel::test {

// Its own inline namespace: the support library has another LogCapture, and tests link both; one name for two
// classes would let the linker join their members.
inline namespace log_lines {

class LogCapture {
public:
    LogCapture() {
        engine::Debug::SetSink([this](engine::Debug::Level level, const std::string& line) {
            lines.push_back(line);
            levels.push_back(level);
        });
    }
    ~LogCapture() { engine::Debug::SetSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(const std::string& text) const {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    int Count(const std::string& text) const {
        int n = 0;
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    std::vector<std::string> lines;
    std::vector<engine::Debug::Level> levels;
};

}  // namespace log_lines

}  // namespace korvel::test

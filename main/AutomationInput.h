#pragma once
// Lines of standard input read on a thread of their own, handed to the frame loop without blocking it.

#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace korvel {

class AutomationInput {
public:
    /// Starts reading standard input until it ends.
    void Start();
    /// The next complete line, if one came.
    std::optional<std::string> Next();
    /// True once standard input ended and every line was taken.
    bool ended();

private:
    std::mutex mutex_;
    std::deque<std::string> lines_;
    bool eof_ = false;
};

}  // namespace korvel

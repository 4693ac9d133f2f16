#pragma once
// Lines of standard input read on a thread of their own, handed to the frame loop without blocking it.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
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
    /// The next line, waiting up to `limit` for one; none when the limit passed or the input ended.
    std::optional<std::string> Wait(std::chrono::milliseconds limit);
    /// True once standard input ended and every line was taken.
    bool ended();

private:
    // Shared with the reader, which may outlive this object while it waits for input.
    struct Lines {
        std::mutex mutex;
        std::condition_variable arrived;
        std::deque<std::string> lines;
        bool eof = false;
    };
    std::shared_ptr<Lines> lines_ = std::make_shared<Lines>();
};

}  // namespace korvel

#pragma once
// Actions posted from any thread and run on the main thread at the start of the next frame.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class MainThreadQueue {
public:
    using Action = std::function<void()>;

    /// The queue the running engine drains each frame.
    static MainThreadQueue& Main();

    void Post(Action action);
    /// Called on the posting thread after each post: wakes a main loop that sleeps between frames.
    void SetWake(std::function<void()> wake);

    /// Runs up to `limit` queued actions in order (0 = all that were queued when the call began).
    /// An action that throws is logged and skipped. Returns how many ran.
    std::size_t Drain(std::size_t limit = 0);

    std::size_t Pending() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::deque<Action> actions_;
    std::function<void()> wake_;
};

}  // namespace engine

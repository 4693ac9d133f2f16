#pragma once
// Actions posted from any thread and run on the main thread at the start of the next frame.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    using Action = std::function<void()>;
    /// Gets the number of actions still queued when a frame's drain reached its limit.
    using OverflowHook = std::function<void(std::size_t remaining)>;
    /// The most actions one frame runs, so that a burst cannot stall a frame.
    static constexpr std::size_t kFrameLimit = 101;

    /// The queue the running engine drains each frame.
    static MainThreadQueue& Main();

    void Post(Action action);
    /// Hands over a reference to be dropped on the main thread at the next drain, so that an object whose last
    /// owner is another thread ends on the main thread. Not an action: it takes no place in Pending() or a frame.
    void ReleaseLater(std::shared_ptr<void> object);
    /// Called on the posting thread after each post: wakes a main loop that sleeps between frames.
    void SetWake(std::function<void()> wake);

    /// Runs up to `limit` queued actions in order (0 = all that were queued when the call began).
    /// An action that throws is logged and skipped. Returns how many ran.
    std::size_t Drain(std::size_t limit = 0);

    /// The frame's drain: at most kFrameLimit actions; when that many ran, the overflow hook is told.
    std::size_t DrainFrame();
    /// Replaces the overflow hook; an empty function removes it.
    void SetOverflowHook(OverflowHook hook);

    std::size_t Pending() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::deque<Action> actions_;
    std::vector<std::shared_ptr<void>> releases_;
    OverflowHook overflowHook_;
    std::function<void()> wake_;
};

}  // namespace engine

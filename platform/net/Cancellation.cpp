/*
 * A source and its tokens share one State; cancelling sets its flag under the mutex and wakes
 * sleepers, and a token without a State is never cancelled.
 */
#include "platform/net/Cancellation.h"

namespace platform {

bool CancellationToken::IsCancellationRequested() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
}

bool CancellationToken::SleepFor(std::chrono::milliseconds duration) const {
    if (!state_) {
        std::this_thread::sleep_for(duration);
        return true;
    }
    std::unique_lock lock(state_->mutex);
    // The predicate is tested before waiting and after each wake, so an earlier cancel returns
    // false at once and a spurious wake doesn't end the sleep.
    return !state_->cv.wait_for(lock, duration, [this] { return state_->cancelled; });
}

CancellationSource::CancellationSource() : state_(std::make_shared<CancellationToken::State>()) {}

void CancellationSource::Cancel() {
    {
        std::lock_guard lock(state_->mutex);
        state_->cancelled = true;
    }
    state_->cv.notify_all();
}

void RunCancellable(std::function<void(const CancellationToken&)> work, CancellationToken token,
                    engine::WorkerPool& pool) {
    pool.Submit([work = std::move(work), token = std::move(token)] {
        if (!token.IsCancellationRequested()) work(token);
    });
}

}  // namespace platform

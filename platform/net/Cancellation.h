#pragma once
// Cooperative cancellation for work on the worker pool: a source cancels, its tokens are asked.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/routine/WorkerPool.h"

namespace platform {

class CancellationToken {
public:
    /// A token that is never cancelled.
    CancellationToken() = default;

    bool IsCancellationRequested() const;

    /// Waits for the time given, or less when cancelled meanwhile. Returns false when cancelled.
    bool SleepFor(std::chrono::milliseconds duration) const;

private:
    friend class CancellationSource;
    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        bool cancelled = false;
    };
    explicit CancellationToken(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

class CancellationSource {
public:
    CancellationSource();
    CancellationToken Token() const { return CancellationToken(state_); }
    /// Asks every token's holder to stop and wakes those sleeping in SleepFor.
    void Cancel();
    bool IsCancellationRequested() const { return Token().IsCancellationRequested(); }

private:
    std::shared_ptr<CancellationToken::State> state_;
};

/// Runs `work` on the pool with the token; skipped when cancellation came before it started.
void RunCancellable(std::function<void(const CancellationToken&)> work, CancellationToken token,
                    engine::WorkerPool& pool = engine::WorkerPool::Shared());

}  // namespace platform

/*
 * Passes work from other threads to whichever thread calls Drain. Post and ReleaseLater append
 * under one mutex and then call the wake callback; Drain runs the actions in posting order and
 * afterwards drops the held objects. DrainFrame does the same with a limit per call and reports
 * when that limit is reached. Actions, the wake callback and the overflow hook run with the mutex
 * free, so they can call back into the queue.
 */
#include "engine/routine/MainThreadQueue.h"

#include <cstdio>
#include <exception>

namespace engine {

MainThreadQueue& MainThreadQueue::Main() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::Post(Action action) {
    if (!action) return;
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        actions_.push_back(std::move(action));
        // Copied under the lock because SetWake may replace it at the same time.
        wake = wake_;
    }
    if (wake) wake();
}

void MainThreadQueue::ReleaseLater(std::shared_ptr<void> object) {
    if (!object) return;
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        releases_.push_back(std::move(object));
        wake = wake_;
    }
    if (wake) wake();
}

void MainThreadQueue::SetWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

std::size_t MainThreadQueue::Drain(std::size_t limit) {
    std::size_t budget;
    {
        std::lock_guard lock(mutex_);
        // The count is fixed up front, so actions posted by running actions wait for a later call.
        // With 5 queued, limit 3 runs 3 and limit 0 runs all 5.
        budget = actions_.size();
    }
    if (limit != 0 && limit < budget) budget = limit;
    std::size_t ran = 0;
    while (ran < budget) {
        Action action;
        {
            std::lock_guard lock(mutex_);
            // Clear or another Drain may have emptied the queue since the count was taken.
            if (actions_.empty()) break;
            action = std::move(actions_.front());
            actions_.pop_front();
        }
        // Counted before the call, so an action that throws still uses up budget.
        ++ran;
        try {
            action();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "[error] main-thread action failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "[error] main-thread action failed\n");
        }
    }
    std::vector<std::shared_ptr<void>> releases;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that destructors run after the lock is gone, when the local vector ends;
        // the limit does not apply to releases.
        releases.swap(releases_);
    }
    return ran;
}

std::size_t MainThreadQueue::DrainFrame() {
    const std::size_t ran = Drain(kFrameLimit);
    if (ran < kFrameLimit) return ran;
    OverflowHook hook;
    {
        std::lock_guard lock(mutex_);
        hook = overflowHook_;
    }
    if (hook) hook(Pending());
    return ran;
}

void MainThreadQueue::SetOverflowHook(OverflowHook hook) {
    std::lock_guard lock(mutex_);
    overflowHook_ = std::move(hook);
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return actions_.size();
}

void MainThreadQueue::Clear() {
    // Declared before the lock, so it is destroyed after the unlock and the objects' destructors
    // can use the queue.
    std::vector<std::shared_ptr<void>> releases;
    std::lock_guard lock(mutex_);
    actions_.clear();
    releases.swap(releases_);
}

}  // namespace engine

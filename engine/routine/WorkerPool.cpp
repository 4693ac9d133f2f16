/*
 * Runs submitted jobs on a fixed set of threads that share one queue under one mutex. Submit wakes
 * a single worker, and the destructor lets the workers empty the queue before it joins them.
 */
#include "engine/routine/WorkerPool.h"

#include <cstdio>
#include <exception>

namespace engine {

WorkerPool::WorkerPool(std::size_t threads) {
    if (threads == 0) threads = 1;
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool(4);
    return pool;
}

void WorkerPool::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
}

void WorkerPool::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // An empty queue here means the pool is stopping; while jobs remain, a stopping worker
            // still takes them.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Counted under the same lock as the removal, so WaitIdle cannot see an empty queue
            // while a job is in hand.
            ++busy_;
        }
        // An exception leaving a thread's function would end the process.
        try {
            job();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "[error] worker job failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "[error] worker job failed\n");
        }
        {
            std::lock_guard lock(mutex_);
            --busy_;
            if (jobs_.empty() && busy_ == 0) idle_.notify_all();
        }
    }
}

}  // namespace engine

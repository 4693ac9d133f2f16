#pragma once
// Jobs one owner hands to the shared worker pool, counted so that the owner can wait until they have all ended.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

#include "engine/routine/WorkerPool.h"

namespace QZ {

class WorkerJobs {
public:
    using ErrorSink = std::function<void(const std::exception&)>;
    explicit WorkerJobs(ErrorSink onError) : onError_(std::move(onError)) {}

    /// Runs the job on a worker; an exception it throws goes to the error sink.
    void Run(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            ++running_;
        }
        engine::WorkerPool::Shared().Submit([this, job = std::move(job)] {
            try {
                job();
            } catch (const std::exception& e) {
                onError_(e);
            }
            std::lock_guard lock(mutex_);
            if (--running_ == 0) idle_.notify_all();
        });
    }
    /// Blocks until every job handed over has ended.
    void WaitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return running_ == 0; });
    }

private:
    ErrorSink onError_;
    std::mutex mutex_;
    std::condition_variable idle_;
    int running_ = 0;
};

}  // namespace QZ

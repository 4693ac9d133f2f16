#pragma once
// Work run on the worker pool whose result comes back on the main thread.
// A routine can `co_await` a task; other code can chain with Then.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/routine/MainThreadQueue.h"
#include "engine/routine/WorkerPool.h"

namespace engine {

template <class T>
class Task {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State {
        bool done = false;  // touched on the main thread only
        std::optional<Value> value;
        std::exception_ptr error;
        std::vector<std::function<void(const Task&)>> continuations;
    };

public:
    /// Runs `work` on the pool; completion is published on the main thread's queue.
    static Task Run(std::function<T()> work, WorkerPool& pool = WorkerPool::Shared(),
                    MainThreadQueue& main = MainThreadQueue::Main()) {
        Task task;
        auto state = task.state_;
        pool.Submit([state, work = std::move(work), &main]() mutable {
            std::optional<Value> value;
            std::exception_ptr error;
            try {
                if constexpr (std::is_void_v<T>) {
                    work();
                    value.emplace();
                } else {
                    value.emplace(work());
                }
            } catch (...) {
                error = std::current_exception();
            }
            main.Post([state, value = std::move(value), error]() mutable {
                state->value = std::move(value);
                state->error = error;
                Finish(state);
            });
        });
        return task;
    }

    /// The completing side of a task that other code finishes on the main thread (a chain of tasks, a callback).
    class Source {
    public:
        Source() : task_() {}
        const Task& task() const { return task_; }
        /// Completes the task once; later calls do nothing.
        void SetResult(Value value) const {
            if (task_.state_->done) return;
            task_.state_->value = std::move(value);
            Finish(task_.state_);
        }
        void SetError(std::exception_ptr error) const {
            if (task_.state_->done) return;
            task_.state_->error = std::move(error);
            Finish(task_.state_);
        }

    private:
        Task task_;
    };

    /// A task that is already done with this value.
    static Task FromResult(Value value) {
        Task task;
        task.state_->value = std::move(value);
        task.state_->done = true;
        return task;
    }

    bool IsDone() const { return state_->done; }
    bool Failed() const { return state_->done && state_->error != nullptr; }
    std::exception_ptr Error() const { return state_->error; }

    /// The result; rethrows the work's exception. Only valid once done.
    const Value& Result() const {
        if (!state_->done) throw std::logic_error("task not finished");
        if (state_->error) std::rethrow_exception(state_->error);
        return *state_->value;
    }

    /// Runs on the main thread when the task is done (at once if it already is).
    void Then(std::function<void(const Task&)> next) const {
        if (state_->done) {
            next(*this);
        } else {
            state_->continuations.push_back(std::move(next));
        }
    }

    // Awaiting from a routine: waits for completion, then yields the result (or rethrows).
    bool await_ready() const { return IsDone(); }
    template <class H>
    void await_suspend(H handle) const {
        handle.promise().wait.kind = std::decay_t<decltype(handle.promise().wait)>::Kind::Predicate;
        handle.promise().wait.frame = -1;
        auto state = state_;
        handle.promise().wait.pred = [state] { return state->done; };
    }
    decltype(auto) await_resume() const {
        if constexpr (std::is_void_v<T>) {
            Result();
        } else {
            return Result();
        }
    }

private:
    Task() : state_(std::make_shared<State>()) {}

    static void Finish(const std::shared_ptr<State>& state) {
        state->done = true;
        Task self;
        self.state_ = state;
        auto next = std::move(state->continuations);
        for (auto& fn : next) fn(self);
    }

    std::shared_ptr<State> state_;
};

}  // namespace engine

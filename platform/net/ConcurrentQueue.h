/*
 * Guards a deque with one mutex, so each operation is atomic by itself but not together with the
 * next; consumers poll, since popping from an empty queue returns nothing at once instead of
 * waiting.
 */
#pragma once
// A first-in first-out queue shared between threads.

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

template <class T>
class ConcurrentQueue {
public:
    void Push(T value) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(value));
    }

    std::optional<T> TryPop() {
        std::lock_guard lock(mutex_);
        if (items_.empty()) return std::nullopt;
        T value = std::move(items_.front());
        items_.pop_front();
        return value;
    }

    /// Takes everything queued so far, oldest first.
    std::vector<T> PopAll() {
        std::deque<T> taken;
        {
            std::lock_guard lock(mutex_);
            // The swap leaves the queue empty and keeps the lock short; the items are moved into
            // the vector after it is released, so pushes need not wait for that.
            taken.swap(items_);
        }
        return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
    }

    /// A copy of everything queued, oldest first.
    std::vector<T> Snapshot() const {
        std::lock_guard lock(mutex_);
        return {items_.begin(), items_.end()};
    }

    std::size_t Size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    bool Empty() const { return Size() == 0; }
    void Clear() {
        std::lock_guard lock(mutex_);
        items_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::deque<T> items_;
};

}  // namespace platform

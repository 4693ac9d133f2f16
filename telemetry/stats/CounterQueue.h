#pragma once
// One numbered batch of rows, written to its group file and uploaded as a unit. Rows are appended without a lock
// from any thread; the batch text is made once, after the batch is sealed, so that no row joins it afterwards.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "telemetry/stats/IPushToServerEvents.h"

namespace QZ {

/// A first-in first-out list that any thread appends to without a lock; reading follows the links appended so far.
template <class T>
class AppendList {
public:
    AppendList() = default;
    AppendList(const AppendList&) = delete;
    AppendList& operator=(const AppendList&) = delete;
    ~AppendList() {
        for (Link* link = head_.next.load(std::memory_order_acquire); link;) {
            Link* next = link->next.load(std::memory_order_relaxed);
            delete static_cast<Node*>(link);
            link = next;
        }
    }

    void Push(T value) {
        auto* node = new Node(std::move(value));
        Link* previous = tail_.exchange(node, std::memory_order_acq_rel);
        previous->next.store(node, std::memory_order_release);
    }

    template <class F>
    void ForEach(F&& visit) const {
        for (const Link* link = head_.next.load(std::memory_order_acquire); link;
             link = link->next.load(std::memory_order_acquire))
            visit(static_cast<const Node*>(link)->value);
    }

private:
    struct Link {
        std::atomic<Link*> next{nullptr};
    };
    struct Node : Link {
        explicit Node(T v) : value(std::move(v)) {}
        T value;
    };
    Link head_;
    std::atomic<Link*> tail_{&head_};
};

class CounterQueue {
public:
    using Row = std::shared_ptr<const IPushToServerEvents>;

    /// Appends the row; false once the batch is sealed (the caller takes the batch being filled instead).
    bool Add(Row row) {
        writers_.fetch_add(1);
        if (sealed_.load()) {
            writers_.fetch_sub(1);
            return false;
        }
        cQueue.Push(std::move(row));
        size_.fetch_add(1, std::memory_order_relaxed);
        writers_.fetch_sub(1);
        return true;
    }

    /// The batch text ("|" before every row), made once: the batch is sealed first and every append in flight
    /// lands before the text is made. Called only from the passes. The text never changes once made, so the
    /// reference holds while the batch lives.
    const std::string& Text() {
        std::lock_guard lock(mutex);
        if (!serializeData) {
            sealed_.store(true);
            while (writers_.load() != 0) std::this_thread::yield();
            std::string text;
            cQueue.ForEach([&text](const Row& row) { text += "|" + row->serialize(); });
            serializeData = std::move(text);
        }
        return *serializeData;
    }

    std::size_t Size() const { return size_.load(std::memory_order_relaxed); }
    /// The rows' texts so far, in recording order.
    std::vector<std::string> RowTexts() const {
        std::vector<std::string> rows;
        cQueue.ForEach([&rows](const Row& row) { rows.push_back(row->serialize()); });
        return rows;
    }

    // Held by the passes (never by the recording thread) around the fields below.
    std::mutex mutex;
    bool isAddedToFile = false;
    std::optional<std::string> filePath;
    bool isUploadedToServer = false;
    std::optional<std::string> serializeData;

private:
    AppendList<Row> cQueue;
    std::atomic<std::size_t> size_{0};
    std::atomic<int> writers_{0};
    std::atomic<bool> sealed_{false};
};

}  // namespace QZ

#pragma once
// The numbered batches of a batching channel and the mechanics of its two passes: rows join the batch being
// filled; the disk tick starts a new batch, after which the finished ones are written to their group files (five
// batches to a group); the upload pass sends every finished group in one text and, once the server took it,
// deletes the groups' files and removes their batches. Safe for lookups, insertions, removals and key snapshots
// from the recording thread and both tick threads.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/ConcurrentMap.h"
#include "telemetry/stats/CounterQueue.h"

namespace QZ {

class BatchTable {
public:
    using Row = CounterQueue::Row;
    using ErrorSink = std::function<void(const std::string& text)>;
    static constexpr int kGroupSize = 5;

    /// Starts with the empty batch 0 being filled.
    explicit BatchTable(ErrorSink onError = {});

    static int GroupOf(int key) { return key / kGroupSize; }

    /// Adds the row to the batch being filled; false (the row is lost, an error logged) when there is none.
    bool Append(Row row);
    /// Finishes the batch being filled and starts the next one. A key already taken is logged and the new batch
    /// goes after the largest key of the table; the failure's text is returned then, for the crash reporter.
    std::optional<std::string> AddNewQueue();
    /// Puts an empty batch under `key` without making it the batch being filled (tests).
    void InsertForTests(int key) { table_.TryAdd(key, std::make_shared<CounterQueue>()); }
    int HighestKey() const { return highest_.load(); }
    /// The keys, in the order the batches were made.
    std::vector<int> Keys() const { return table_.Keys(); }
    std::shared_ptr<CounterQueue> Find(int key) const { return table_.TryGet(key).value_or(nullptr); }

    /// The disk pass: writes each finished batch not on disk yet with `write` (text, key) → its file, or nullopt
    /// when the write failed (written again by a later pass). An empty batch gets its file without a write.
    void SaveFinished(const std::function<std::optional<std::string>(const std::string& text, int key)>& write);

    struct Upload {
        std::string text;       ///< the prefix, then the finished groups' batch texts, oldest first
        std::vector<int> keys;  ///< the batches it holds, empty ones included
    };
    /// The batches of every finished group (the group being filled stays), their text after `prefix`.
    Upload CollectFinishedGroups(const std::string& prefix = {}) const;
    /// After an accepted upload: deletes each batch's file with `deleteFile` and removes the batches.
    void RemoveUploaded(const std::vector<int>& keys, const std::function<void(const std::string& path)>& deleteFile);

    /// Drops the oldest finished batches while more than `maxRows` rows are held; returns how many rows went.
    /// Their rows leave the group files as well: a file no batch left in the table holds is deleted, and from
    /// the others the dropped batches' texts are cut out.
    std::size_t DropOldestOver(std::size_t maxRows);
    /// Rows held in all batches.
    std::size_t RowCount() const;
    /// Every row's text, oldest batch first.
    std::vector<std::string> RowTexts() const;

private:
    void Error(const std::string& text) const;

    platform::ConcurrentMap<int, std::shared_ptr<CounterQueue>> table_;
    std::atomic<int> highest_{0};
    std::mutex addMutex_;    // the disk tick's insertions and the drops, never the recording thread
    std::mutex filesMutex_;  // the group files' writes, deletions and trims, taken before a batch's mutex
    ErrorSink onError_;
};

}  // namespace QZ

/*
 * Collects telemetry rows in numbered batches and moves finished ones to disk and to the server.
 * AddNewQueue moves the filling point on, SaveFinished writes the batches behind it, and
 * CollectFinishedGroups and RemoveUploaded bracket an upload. DropOldestOver bounds the rows held
 * when uploads don't keep up. Where several locks are needed, the order is addMutex_, filesMutex_,
 * then the batch's mutex.
 */
#include "telemetry/stats/BatchTable.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/storage/FileIO.h"

namespace QZ {

BatchTable::BatchTable(ErrorSink onError) : onError_(std::move(onError)) {
    table_.TryAdd(0, std::make_shared<CounterQueue>());
}

void BatchTable::Error(const std::string& text) const {
    if (onError_) onError_(text);
}

bool BatchTable::Append(Row row) {
    for (;;) {
        const int key = highest_.load();
        std::shared_ptr<CounterQueue> batch = Find(key);
        if (!batch) {
            Error("No batch " + std::to_string(key) + " is being filled; a row is lost");
            return false;
        }
        // Passes a copy, so the row is still there to retry when a sealed batch refuses it.
        if (batch->Add(row)) return true;
        // Sealed by a pass after the disk tick moved on: the row goes to the new batch.
    }
}

std::optional<std::string> BatchTable::AddNewQueue() {
    std::lock_guard lock(addMutex_);
    const int next = highest_.load() + 1;
    if (table_.TryAdd(next, std::make_shared<CounterQueue>())) {
        // Stored only after the insertion, so that Append finds a batch under the key it reads.
        highest_.store(next);
        return std::nullopt;
    }
    const auto keys = table_.Keys();
    // With batch 3 being filled and keys 4 and 9 already taken, next is 4, largest is 9 and the
    // new batch gets key 10.
    const int largest = keys.empty() ? next : std::max(next, *std::max_element(keys.begin(), keys.end()));
    const std::string failure = "An item with the same key has already been added. Key: " + std::to_string(next);
    Error(failure);
    table_.TryAdd(largest + 1, std::make_shared<CounterQueue>());
    highest_.store(largest + 1);
    return failure;
}

void BatchTable::SaveFinished(
    const std::function<std::optional<std::string>(const std::string& text, int key)>& write) {
    for (int key : Keys()) {
        if (key == highest_.load()) continue;
        std::shared_ptr<CounterQueue> batch = Find(key);
        if (!batch) continue;
        try {
            // Text() locks the batch's mutex itself, and that mutex is not recursive, so the text
            // must be made before the lock below is taken.
            const std::string& text = batch->Text();
            std::lock_guard files(filesMutex_);
            std::lock_guard lock(batch->mutex);
            // Checked under both locks because an upload or a drop may have removed the batch
            // since Find; writing it now would put its rows back into a file.
            if (batch->isUploadedToServer || batch->isAddedToFile) continue;
            batch->filePath = write(text, key);
            // A failed write leaves the batch unmarked, so the next pass tries it again.
            batch->isAddedToFile = batch->filePath.has_value();
        } catch (const std::exception& e) {
            Error(std::string("Error while saving to file") + e.what());
        }
    }
}

BatchTable::Upload BatchTable::CollectFinishedGroups(const std::string& prefix) const {
    Upload upload;
    std::vector<std::shared_ptr<CounterQueue>> batches;
    std::size_t size = prefix.size();
    for (int key : Keys()) {
        // Whole groups only, because a group shares one file: while batch 7 is being filled,
        // batches 0 to 4 go and 5 and 6 wait.
        if (GroupOf(key) == GroupOf(highest_.load())) continue;
        std::shared_ptr<CounterQueue> batch = Find(key);
        if (!batch) continue;
        {
            std::lock_guard lock(batch->mutex);
            // The lock ends with this block, since Text() below takes it again.
            if (batch->isUploadedToServer) continue;
        }
        size += batch->Text().size();
        batches.push_back(std::move(batch));
        upload.keys.push_back(key);
    }
    if (batches.empty()) return upload;
    upload.text.reserve(size);
    upload.text += prefix;
    for (const auto& batch : batches) upload.text += batch->Text();
    return upload;
}

void BatchTable::RemoveUploaded(const std::vector<int>& keys,
                                const std::function<void(const std::string& path)>& deleteFile) {
    std::set<std::string> deleted;
    for (int key : keys) {
        std::optional<std::shared_ptr<CounterQueue>> batch = table_.TryRemove(key);
        // A batch dropped by DropOldestOver during the upload is no longer in the table and is
        // skipped.
        if (!batch || !*batch) continue;
        std::lock_guard files(filesMutex_);
        std::lock_guard lock((*batch)->mutex);
        (*batch)->isUploadedToServer = true;  // a disk pass holding it already writes nothing more
        // The batches of a group name the same file, so the set lets it be deleted once.
        if ((*batch)->filePath && deleted.insert(*(*batch)->filePath).second && deleteFile)
            deleteFile(*(*batch)->filePath);
    }
}

std::size_t BatchTable::DropOldestOver(std::size_t maxRows) {
    std::lock_guard lock(addMutex_);
    std::lock_guard files(filesMutex_);  // no disk pass writes a batch between the drop and the files' edits
    std::size_t dropped = 0;
    std::size_t held = RowCount();
    std::map<std::string, std::vector<std::string>> written;  // group file → texts of the dropped batches in it
    for (int key : Keys()) {
        // The batch being filled is not dropped, even if it alone exceeds maxRows. With finished
        // batches of 40 and 30 rows, 20 in the current one and maxRows 60, the first goes, 50
        // remain and 40 is returned.
        if (held <= maxRows || key == highest_.load()) break;
        std::optional<std::shared_ptr<CounterQueue>> batch = table_.TryRemove(key);
        if (!batch || !*batch) continue;
        const std::size_t size = (*batch)->Size();
        // A row may have landed after RowCount, so the subtraction is capped to keep the unsigned
        // count from wrapping.
        held -= std::min(held, size);
        dropped += size;
        std::lock_guard batchLock((*batch)->mutex);
        (*batch)->isUploadedToServer = true;  // a disk pass holding it writes nothing more
        if ((*batch)->isAddedToFile && (*batch)->filePath)
            written[*(*batch)->filePath].push_back((*batch)->serializeData.value_or(""));
    }
    // None of the dropped batches had reached a file, so there is nothing to edit.
    if (written.empty()) return dropped;
    std::set<std::string> stillUsed;
    for (int key : Keys())
        if (auto batch = Find(key)) {
            std::lock_guard batchLock(batch->mutex);
            if (batch->filePath) stillUsed.insert(*batch->filePath);
        }
    for (const auto& [path, texts] : written) {
        if (!stillUsed.contains(path)) {
            (void)engine::FileIO::Delete(path);
            continue;
        }
        // The group's later batches stay: cut the dropped texts out, each ending where a row or the file ends.
        std::optional<std::string> content = engine::FileIO::ReadAllText(path);
        if (!content) continue;
        for (const std::string& text : texts) {
            if (text.empty()) continue;
            for (std::size_t at = content->find(text); at != std::string::npos; at = content->find(text, at + 1)) {
                const std::size_t end = at + text.size();
                // Guards against cutting into a longer row: for "|a" in "|ab|a|c" the match at 0
                // is followed by 'b' and passed over, the one at 3 is cut, and "|ab|c" remains.
                if (end == content->size() || (*content)[end] == '|') {
                    content->erase(at, text.size());
                    // One copy is cut for each dropped batch, so an equal text from a batch that
                    // stays is kept.
                    break;
                }
            }
        }
        if (auto rewritten = engine::FileIO::WriteAllText(path, *content); !rewritten)
            Error("Error while trimming " + path + ": " + rewritten.Message());
    }
    return dropped;
}

std::size_t BatchTable::RowCount() const {
    std::size_t rows = 0;
    for (int key : Keys())
        if (auto batch = Find(key)) rows += batch->Size();
    return rows;
}

std::vector<std::string> BatchTable::RowTexts() const {
    std::vector<std::string> rows;
    for (int key : Keys())
        if (auto batch = Find(key))
            for (auto& row : batch->RowTexts()) rows.push_back(std::move(row));
    return rows;
}

}  // namespace QZ

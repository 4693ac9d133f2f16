#pragma once
// Fetches the player's leaderboards from the backend: all current boards at once, or one board by type, the
// running one or the previous (closed) one. Previous boards no longer change: they are kept in memory and in
// "prevLBCache.json" in the temporary cache folder, and a request for one is answered from there while the latest
// refresh of all boards names the same previous board for its type. Requests run on worker tasks; callbacks run
// where their continuation does (the main thread). Each map has its own lock, never held together with the other.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/routine/Task.h"
#include "sdk/leaderboard/LBRecords.h"

namespace QZ {

class LBManager {
public:
    static constexpr const char* CACHE_FILE_NAME = "prevLBCache.json";
    static constexpr const char* CACHE_KEY_TYPE_TO_ID = "typeToPrevLBidMap";
    static constexpr const char* CACHE_KEY_ID_TO_LB = "prevLBidToLBMap";
    static constexpr const char* kModule = "Leaderboards";

    using Callback = std::function<void(const LBFetchResponse&)>;

    static LBManager& Get();

    /// Fetches all current boards, keeps the answer and passes it to the callback (which may be empty). No
    /// session or a failed request: an error line and no callback.
    engine::Task<void> RefreshAllLeaderboards(Callback onLBResponse);
    /// One board of the type, the previous one when `previous`: from the cache when the last refresh names the
    /// cached previous board, else from the backend.
    engine::Task<void> FetchLeaderboard(const std::string& type, bool previous, Callback onLBResponse);
    /// The answer of the last successful refresh; null before one.
    std::shared_ptr<const LBFetchResponse> GetLeaderBoardsData() const;
    /// Writes the cache file on a worker; the task ends when the file is written.
    engine::Task<void> WritePrevLbCacheToFile();
    /// Replaces both maps with the cache file's content; a missing file changes nothing.
    void ReadPrevLbCacheFromFile();

    static std::string CachePath();
    /// Back to a new process's state (tests): nothing in memory, the file not read yet.
    void ResetForTests();

private:
    LBManager() = default;
    void StorePrevious(const std::string& type, const std::shared_ptr<const LBFetchResponse>& answer);
    void FinishFetch(bool stored);

    mutable std::mutex lastLock_;  // guards lastLBFetchResponse between worker and main thread
    std::shared_ptr<const LBFetchResponse> lastLBFetchResponse;
    std::map<std::string, std::string> typeToPrevLBidMap;
    std::map<std::string, std::shared_ptr<const LBFetchResponse>> prevLBidToLBMap;
    mutable std::mutex typeToPrevLock;
    mutable std::mutex prevToIdLock;
    std::atomic<bool> hasReadCache{false};
    std::atomic<int> fetchLbCallCount{0};
};

}  // namespace QZ

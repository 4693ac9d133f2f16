/*
 * Asks the backend for leaderboards and remembers two things: the answer of the last refresh,
 * swapped as a whole, and closed boards, held in two maps that lead from type to id and from id to
 * answer. A request for a previous board is served from those maps when the last refresh names the
 * same id, so a refresh has to succeed before the cache can be used. Otherwise the backend is
 * asked, its answer goes into the maps, and the file is rewritten once no fetch is in flight.
 */
#include "sdk/leaderboard/LBManager.h"

#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "sdk/api/OrbekApiCalls.h"
#include "sdk/api/OrbekRecords.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/Utility.h"
#include "sdk/session/UserManager.h"

namespace QZ {

namespace {

void CountError(const std::string& operation, const std::string& text) {
    Utility::sendStats("QZSDK.error", 1, operation, text, "", "", "");
}

// Rethrowing is the way to reach the exception behind the pointer. The pointer must not be null,
// since std::rethrow_exception requires a real exception; something thrown that is no
// std::exception gives the fixed text.
std::string TextOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

}  // namespace

// The continuations below capture this, which works because the one instance lives until the
// process ends.
LBManager& LBManager::Get() {
    static LBManager lbManager;
    return lbManager;
}

std::string LBManager::CachePath() {
    return engine::Storage::temporaryCachePath() + "/" + CACHE_FILE_NAME;
}

std::shared_ptr<const LBFetchResponse> LBManager::GetLeaderBoardsData() const {
    // The caller gets its own share of a const answer, so it can read on without the lock while a
    // refresh puts another answer in its place.
    std::lock_guard lock(lastLock_);
    return lastLBFetchResponse;
}

engine::Task<void> LBManager::RefreshAllLeaderboards(Callback onLBResponse) {
    auto player = UserManager::SharedController().GetPlayerObject();
    if (!player) {
        QZLogger::error(kModule, "Unable to refresh Leaderboards, player not available");
        // A finished task instead of an error: callers can chain on it the same way, and the
        // missing callback is their sign that nothing came.
        return engine::Task<void>::FromResult({});
    }
    OrbekLBFetchRequest request{player->pid, player->accessToken};
    engine::Task<void>::Source source;
    OrbekApiCalls::GetInstance()
        .callAsync<OrbekLBFetchRequest, LBFetchResponse>(request, "/fetchLeaderboards")
        .Then([this, source, onLBResponse](const engine::Task<LBFetchResponse>& done) {
            try {
                // Rethrown here so that a failed request and a throwing callback end in the same
                // catch, are counted there and still let the task finish below.
                if (done.Failed()) std::rethrow_exception(done.Error());
                auto answer = std::make_shared<const LBFetchResponse>(done.Result());
                {
                    // The lock ends before the callback runs: a callback that calls
                    // GetLeaderBoardsData would otherwise wait for a mutex its own thread holds.
                    std::lock_guard lock(lastLock_);
                    lastLBFetchResponse = answer;
                }
                if (onLBResponse) onLBResponse(*answer);
            } catch (...) {
                CountError("LBManager.RefreshAllLeaderboards", TextOf(std::current_exception()));
                QZLogger::error(kModule, "refresh Leaderboards failed");
            }
            source.SetResult({});
        });
    return source.task();
}

engine::Task<void> LBManager::FetchLeaderboard(const std::string& type, bool previous, Callback onLBResponse) {
    // exchange returns the old value, so the first previous request alone reads the file. The flag
    // is set before the read, and an unreadable file is therefore not tried again.
    if (previous && !hasReadCache.exchange(true)) ReadPrevLbCacheFromFile();
    if (previous) {
        // The shared pointer keeps this answer alive, so board and namedNow stay valid below even
        // if a refresh replaces the kept answer meanwhile. With no answer or no board of this
        // type, nothing can confirm a cached id and the backend is asked.
        const auto last = GetLeaderBoardsData();
        const LeaderboardResponse* board = nullptr;
        if (last)
            if (const auto it = last->leaderboards.find(type); it != last->leaderboards.end()) board = &it->second;
        if (board) {
            const std::string& namedNow = board->lBRef.prev_lbid;
            std::string cachedId;
            bool cached = false;
            {
                std::lock_guard lock(typeToPrevLock);
                if (const auto it = typeToPrevLBidMap.find(type); it != typeToPrevLBidMap.end()) {
                    cachedId = it->second;
                    cached = true;
                }
            }
            // Example: with "w41" cached for the type, a refresh that names "w41" as prev_lbid
            // gives the cached answer, while one that names "w42" drops both entries and goes on
            // to the backend.
            if (cached && cachedId == namedNow) {
                std::shared_ptr<const LBFetchResponse> answer;
                {
                    std::lock_guard lock(prevToIdLock);
                    if (const auto it = prevLBidToLBMap.find(cachedId); it != prevLBidToLBMap.end())
                        answer = it->second;
                }
                // An id can stand without an answer, as the type map is filled before the id map;
                // the request then goes to the backend.
                if (answer) {
                    QZLogger::info(kModule, "Found prev lb for " + type + " in cache id: " + cachedId);
                    if (onLBResponse) onLBResponse(*answer);
                    return engine::Task<void>::FromResult({});
                }
            } else if (cached) {
                QZLogger::info(kModule,
                               "Found old entry for prev lb for " + type + " in cache id: " + cachedId + ". Removing");
                {
                    std::lock_guard lock(prevToIdLock);
                    prevLBidToLBMap.erase(cachedId);
                }
                std::lock_guard lock(typeToPrevLock);
                typeToPrevLBidMap.erase(type);
            }
        }
    }
    auto player = UserManager::SharedController().GetPlayerObject();
    if (!player) {
        QZLogger::error(kModule, "Unable to refresh Leaderboards, player not available");
        return engine::Task<void>::FromResult({});
    }
    // Counted here, after the early returns, because each count is taken back by the FinishFetch
    // in the continuation.
    ++fetchLbCallCount;
    OrbekLBSingleFetchRequest request{player->pid, player->accessToken, type, previous};
    engine::Task<void>::Source source;
    OrbekApiCalls::GetInstance()
        .callAsync<OrbekLBSingleFetchRequest, LBFetchResponse>(request, "/fetchLeaderboard")
        .Then([this, source, type, previous, onLBResponse](const engine::Task<LBFetchResponse>& done) {
            std::shared_ptr<const LBFetchResponse> answer;
            try {
                if (done.Failed()) std::rethrow_exception(done.Error());
                answer = std::make_shared<const LBFetchResponse>(done.Result());
                // answer is set before the callback runs, so a throwing callback does not keep a
                // previous board from being stored.
                if (onLBResponse) onLBResponse(*answer);
            } catch (...) {
                CountError("LBManager.FetchLeaderboard", TextOf(std::current_exception()));
                QZLogger::error(kModule, "refresh Leaderboards failed");
            }
            bool stored = false;
            // Boards still running are left out, because their points can change; after a failed
            // request answer is null.
            if (previous && answer && !answer->leaderboards.empty()) {
                StorePrevious(type, answer);
                stored = answer->leaderboards.count(type) > 0;
            }
            // Called after a failure too; otherwise the count would stay above zero and no later
            // fetch would write the file.
            FinishFetch(stored);
            // The task ends without waiting for the file.
            source.SetResult({});
        });
    return source.task();
}

// An answer without a board of the requested type is not kept: there is no id to keep it under.
void LBManager::StorePrevious(const std::string& type, const std::shared_ptr<const LBFetchResponse>& answer) {
    const auto board = answer->leaderboards.find(type);
    if (board == answer->leaderboards.end()) {
        QZLogger::warn(kModule, "Previous board answer holds no board of type " + type);
        return;
    }
    // The key is the board's own lbid. A later refresh names the same id in prev_lbid, which is
    // what FetchLeaderboard compares.
    const std::string id = board->second.lBRef.lbid;
    {
        std::lock_guard lock(typeToPrevLock);
        typeToPrevLBidMap[type] = id;
    }
    std::lock_guard lock(prevToIdLock);
    prevLBidToLBMap[id] = answer;
}

void LBManager::FinishFetch(bool stored) {
    // The decrement gives the new value atomically, so when three fetches are in flight their ends
    // see 2, 1 and 0, and just the last may start a write.
    const int inFlight = --fetchLbCallCount;
    if (stored && inFlight == 0) WritePrevLbCacheToFile();
}

engine::Task<void> LBManager::WritePrevLbCacheToFile() {
    // The maps are copied under their own locks, one after the other, so that the worker reads no map that
    // another request changes.
    std::map<std::string, std::string> types;
    // Copying the map copies shared pointers, not boards; the answers are const, so the worker can
    // read them without a lock.
    std::map<std::string, std::shared_ptr<const LBFetchResponse>> answers;
    {
        std::lock_guard lock(typeToPrevLock);
        types = typeToPrevLBidMap;
    }
    {
        std::lock_guard lock(prevToIdLock);
        answers = prevLBidToLBMap;
    }
    return engine::Task<void>::Run([types = std::move(types), answers = std::move(answers)] {
        try {
            platform::json::Tree typeToId = platform::json::Tree::object();
            platform::json::Tree idToBoard = platform::json::Tree::object();
            for (const auto& [type, id] : types) {
                const auto answer = answers.find(id);
                // Types without a stored board are skipped, so each id in the written type table
                // also has its board. ReadPrevLbCacheFromFile depends on that: it stops at the
                // first id without one.
                if (answer == answers.end() || !answer->second) continue;
                const auto board = answer->second->leaderboards.find(type);
                if (board == answer->second->leaderboards.end()) continue;
                typeToId[type] = id;
                idToBoard[id] = platform::json::ToTree(board->second);
                QZLogger::info(kModule,
                               "LB cache wrote " + id + " : " + platform::json::WriteCompact(idToBoard[id]) + " ");
            }
            // Resulting shape for one type "weekly":
            // {"typeToPrevLBidMap":{"weekly":"w41"},"prevLBidToLBMap":{"w41":{...}}}.
            platform::json::Tree file = platform::json::Tree::object();
            file[CACHE_KEY_TYPE_TO_ID] = std::move(typeToId);
            file[CACHE_KEY_ID_TO_LB] = std::move(idToBoard);
            QZLogger::info(kModule, "WritePrevLbCacheToFile");
            if (auto written = engine::FileIO::WriteAllText(CachePath(), platform::json::WriteIndented(file)); !written)
                throw std::runtime_error(written.Message());
        } catch (const std::exception& e) {
            QZLogger::error(kModule, std::string("Error writing prev lb cache: ") + e.what());
        }
    });
}

void LBManager::ReadPrevLbCacheFromFile() {
    const std::string path = CachePath();
    if (!engine::FileIO::Exists(path)) return;
    QZLogger::info(kModule, "Path " + path);
    try {
        const auto text = engine::FileIO::ReadAllText(path);
        if (!text) throw std::runtime_error("unreadable");
        auto parsed = platform::json::Parse(*text);
        // The checks up to here come before the maps are cleared, so an unreadable or malformed
        // file leaves memory as it was.
        if (!parsed || !parsed.Value().is_object()) throw std::runtime_error("not a JSON object");
        const platform::json::Tree& file = parsed.Value();
        {
            std::lock_guard lock(typeToPrevLock);
            typeToPrevLBidMap.clear();
        }
        {
            std::lock_guard lock(prevToIdLock);
            prevLBidToLBMap.clear();
        }
        const auto types = file.find(CACHE_KEY_TYPE_TO_ID);
        const auto boards = file.find(CACHE_KEY_ID_TO_LB);
        if (types == file.end() || !types->is_object()) return;
        for (const auto& [type, idTree] : types->items()) {
            const std::string id = idTree.get<std::string>();
            {
                std::lock_guard lock(typeToPrevLock);
                // The id goes in before its board is read. If the board is missing or unreadable,
                // the entries read so far stay, the rest of the file is not read, and this type is
                // fetched from the backend.
                typeToPrevLBidMap[type] = id;
            }
            auto answer = std::make_shared<LBFetchResponse>();
            // operator[] creates the empty board that FromTree then fills in place. The rebuilt
            // answer holds this one board and an empty pid, because the file keeps boards and not
            // whole answers.
            LeaderboardResponse& board = answer->leaderboards[type];
            if (boards == file.end() || !boards->is_object() || !boards->contains(id))
                throw std::runtime_error("no board under " + id);
            if (auto read = platform::json::FromTree((*boards)[id], board); !read)
                throw std::runtime_error(read.Message());
            {
                std::lock_guard lock(prevToIdLock);
                prevLBidToLBMap[id] = answer;
            }
            QZLogger::info(kModule, "LB cache read " + type + " " + id + " : " +
                                        platform::json::WriteCompact((*boards)[id]) + " ");
        }
    } catch (const std::exception& e) {
        QZLogger::error(kModule, std::string("Error Reading prev lb cache: ") + e.what());
    }
}

// The cache file is left on disk and is read again by the next previous request. Call this with no
// fetch in flight: a late FinishFetch would take the zeroed count to -1.
void LBManager::ResetForTests() {
    {
        std::lock_guard lock(lastLock_);
        lastLBFetchResponse.reset();
    }
    {
        std::lock_guard lock(typeToPrevLock);
        typeToPrevLBidMap.clear();
    }
    {
        std::lock_guard lock(prevToIdLock);
        prevLBidToLBMap.clear();
    }
    hasReadCache = false;
    fetchLbCallCount = 0;
}

}  // namespace QZ

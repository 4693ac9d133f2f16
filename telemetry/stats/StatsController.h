#pragma once
// The telemetry recorder: turns each telemetry call into a counter row and keeps the rows in numbered batches.
// Two periodic timers drive it on worker threads: the disk tick finishes the batch being filled, writes the
// finished batches to the session's group files and sends waiting app-open and immediate rows; the server tick
// uploads the finished groups of five with a heartbeat row, and a reply with "success" true deletes them.
// Recording never waits for a post: rows are appended without a lock and the posts share one atomic flag.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "platform/net/ConcurrentQueue.h"
#include "platform/net/PeriodicTimer.h"
#include "telemetry/stats/BatchTable.h"
#include "telemetry/stats/CounterRow.h"
#include "telemetry/stats/StatsCounter.h"
#include "telemetry/stats/WorkerJobs.h"

namespace QZ {

class StatsController {
public:
    /// Rows held in memory at most while there is no player id or uploads keep failing; past it the oldest
    /// finished batches are dropped and one "debug" row counts the rows that went.
    static constexpr std::size_t kMaxRowsInMemory = 50'000;

    /// Makes the shared recorder on the first call; later calls return it and ignore their arguments.
    static StatsController* GetSharedController(const std::string& pid, const std::string& duid,
                                                const std::string& gameId, float dispatchTimeToDisk,
                                                float dispatchTimeToServer);
    /// The shared recorder; null before it was made. Callers test for null before counting.
    static StatsController* GetInstance();
    /// Runs `use` with the shared recorder (null when there is none), which clearInstance does not delete
    /// meanwhile: for threads that are not the recorder's own, such as the start-up pass.
    template <class F>
    static decltype(auto) WithInstance(F&& use) {
        std::shared_lock lock(instanceMutex_);
        return use(m_controller.load());
    }
    /// Drops the shared recorder and deletes it once no WithInstance call uses it.
    static void clearInstance();
    /// Drops the shared recorder for good (its owner is going away); its timers end.
    static void ReleaseReference() { clearInstance(); }

    ~StatsController();

    /// Records one counter row; nothing while capture is off. Never fails toward the caller.
    void Count(const std::string& counter, int count, const std::string& kingdom, const std::string& phylum,
               const std::string& classs, const std::string& family, const std::string& genus, bool dispatchImmediate);
    void Count(const CounterRow& row) {
        Count(row.counter, row.count, row.kingdom, row.phylum, row.classs, row.family, row.genus,
              row.dispatchImmediate);
    }
    /// Records an app-open row and posts it, with the queued earlier ones, on a worker.
    void Open(const std::string& eevent, int duration, int shortDuration, bool smaple);

    void setPid(const std::string& pid);
    std::string GetPid() const;
    void setDuid(const std::string& value);
    void SetSessoinId(const std::string& sessionId);
    std::string GetSessoinId() const;
    /// Sets the upload URL.
    void SetServerUrl(const std::string& url);
    void SetNetworkState(const std::string& value);
    void SetCarrier(const std::string& value);
    void SetLocale(const std::string& value);
    void SetLanguage(const std::string& value);
    void SetClientVersion(const std::string& value);
    void SetOs(const std::string& value);
    void SetOsVersion(const std::string& value);
    void SetModel(const std::string& value);
    void SetCountry(const std::string& value);
    void SetCity(const std::string& value);
    void SetIsp(const std::string& value);
    std::string GetNetworkState() const;
    std::string GetDuid() const;
    std::string GetCarrier() const;
    std::string GetLocale() const;
    std::string GetLanguage() const;
    std::string GetModel() const;
    std::string GetOsVersion() const;
    std::string GetOs() const;
    std::string GetClientVersion() const;
    std::string GetCountry() const;
    std::string GetCity() const;
    std::string GetIsp() const;

    void DisableStatsCapturing() { m_enabled = false; }
    void EnableStatsCapturing() { m_enabled = true; }
    bool IsStatsCapturingEnabled() const { return m_enabled; }
    bool IsInitialized() const { return m_initialized; }
    bool IsCounterStatPaused() const;
    /// Holds both counter passes for that many seconds more (rows are still recorded).
    void PauseCounterStat(int pauseTimeSeconds);
    void ResumeCounterStat();
    std::int64_t counterResumeTimestamp() const;
    float dispatchTimeToDisk() const { return dispatchTimeToDisk_; }
    float dispatchTimeToServer() const { return dispatchTimeToServer_; }

    /// pid "," os: the prefix of every counter upload and counter file.
    std::string GetStaticStatsPrefix() const;
    static std::string CheckAndResizeStatVal(const std::string& val, std::size_t length);
    static std::string SanitizeStatVal(std::string text);

    // Batches and ticks.
    void AppendToStatsCounterQueue(std::shared_ptr<StatsBase> row);
    /// Finishes the batch being filled and starts a new one.
    void AddNewQueueToListOfCounterQueues();
    /// Both timers' running state: false stops them, true starts them again with a full period.
    void EnableStatsTimers(bool isAppInForeground);
    /// The disk tick: a new batch, the disk pass, then the waiting open rows and immediate rows on workers.
    void OnTimerEventForSavingToDisk();
    /// The server tick: the upload pass on a worker, unless a post is running.
    void OnTimerEventToDipatchStatsToServer();
    /// Writes the finished batches that are not on disk yet.
    void TrySaveQueuesToDisk();
    /// Sends the finished groups of five batches; kept when the send fails.
    void TryFlushToServer();
    /// Posts immediate rows, or keeps them, joined, for the next disk tick.
    void tryFlushingImmediateCounterStatsToServer(const std::string& data);
    /// Posts app-open rows, or puts them back in the open queue.
    void tryFlushingOpenStatsToServer(const std::string& url, std::vector<std::map<std::string, std::string>> rows);
    /// Every queued app-open row as a form map {"o": row, "nv": "2"}, oldest first.
    std::vector<std::map<std::string, std::string>> RetriveAndDequeueAllOpenStatsQueue();
    /// The background save: the disk pass, then the queued app-open rows appended to the open file, one a line.
    void SaveDiskQueueAndOpenStatsToDisk();
    void OnAppKillOrBackgroundCallback();
    void SetOnDestroyCallback(std::function<void()> action);

    /// The text of a batch: "|" before every row.
    static std::string SerializeQueue(const std::vector<std::shared_ptr<StatsBase>>& rows);

    // What the recorder holds, for the telemetry screens and tests.
    /// Every counter row still in memory, oldest batch first, in recording order.
    std::vector<std::string> GetRecordedRows() const;
    std::string GetPendingImmediateRows() const;
    std::vector<std::string> GetQueuedOpenRows() const;
    int highestKeyofCQ() const { return batches_.HighestKey(); }
    /// The batch's file, or empty when it has not been written.
    std::string GetBatchFile(int key) const;
    bool HasBatch(int key) const { return batches_.Find(key) != nullptr; }
    /// Blocks until the posts and passes handed to workers have finished (tests, teardown).
    void WaitForWorkers();
    /// Lowers the bound of rows held in memory (tests).
    void SetMaxRowsInMemory(std::size_t rows) { maxRows_ = rows; }
    /// Puts an empty batch under `key` without making it the batch being filled (tests).
    void TakeBatchKeyForTests(int key) { batches_.InsertForTests(key); }

private:
    StatsController(const std::string& pid, const std::string& duid, const std::string& gameId,
                    float dispatchTimeToDisk, float dispatchTimeToServer);
    void Initialize(const std::string& pid, const std::string& duid, const std::string& gameId,
                    float dispatchTimeToDisk, float dispatchTimeToServer);
    static std::string MakeSessionId();
    bool PostCounterStats(const std::string& text);
    /// The upload pass after its gates: every finished group behind `prefix`.
    void UploadFinishedGroups(const std::string& prefix);
    /// The pause gate: false while a pause holds; clears a pause whose time has come.
    bool PausePassed();
    /// The pause gate, then the player-id gate.
    bool PassesMayRun();
    void RunOnWorker(std::function<void()> job);
    void JoinPendingImmediate(const std::string& data);
    /// Takes the pending immediate rows and posts them unless another post runs; failed rows go back in front.
    void FlushPendingImmediate();
    void StatsError(const std::string& text) const;
    void Store(std::string& field, const std::string& value, bool sanitize);
    std::string Read(const std::string& field) const;
    /// Pushes a field to the desktop helpers; a failure is logged and the field keeps its value.
    void Push(const char* method, const std::function<void()>& push);

    static inline std::atomic<StatsController*> m_controller{nullptr};
    static inline std::shared_mutex instanceMutex_;  // held shared by WithInstance, alone to store or clear
    static inline std::mutex creationMutex_;         // one first GetSharedController makes the recorder

    mutable std::mutex fields_;  // the device and session texts; held only to copy them
    std::atomic<bool> m_initialized{false};
    std::atomic<bool> m_enabled{false};
    std::string pid, duid, gameId, os, osVersion, model, language, locale, networkState, carrirer, clientVersion,
        country, city, isp, sessionId;
    float dispatchTimeToDisk_ = 15;
    float dispatchTimeToServer_ = 60;
    std::atomic<bool> isCounterStatPaused{false};
    std::atomic<std::int64_t> counterResumeTimestamp_{-1};
    BatchTable batches_;
    platform::ConcurrentQueue<std::string> m_stats_open_queue;
    mutable std::mutex immediate_;  // the pending immediate text, swapped in one step
    std::string m_stats_immediate_counter_stat;
    std::atomic<bool> m_stats_batch_dispatch_in_progress{false};
    std::atomic<bool> m_stats_batch_flush_disk_in_progress{false};
    std::atomic<std::size_t> maxRows_{kMaxRowsInMemory};
    std::mutex destroy_;
    std::function<void()> DoOnDestroy;
    WorkerJobs workers_{[this](const std::exception& e) { StatsError(e.what()); }};
    std::unique_ptr<platform::PeriodicTimer> dispatchTimerToDisk;
    std::unique_ptr<platform::PeriodicTimer> dispatchTimer;
};

}  // namespace QZ

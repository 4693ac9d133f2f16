#pragma once
// The telemetry recorder: turns each telemetry call into a counter row and keeps the rows in numbered batches,
// which the disk pass writes to the session's files. Rows are kept until an upload takes them; this build has no
// upload channel, so the upload steps report failure and every row stays in memory and on disk.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "telemetry/stats/CounterQueue.h"
#include "telemetry/stats/CounterRow.h"

namespace QZ {

class StatsController {
public:
    /// Makes the shared recorder on the first call; later calls return it and ignore their arguments.
    static StatsController* GetSharedController(const std::string& pid, const std::string& duid,
                                                const std::string& gameId, float dispatchTimeToDisk,
                                                float dispatchTimeToServer);
    /// The shared recorder; null before it was made. Callers test for null before counting.
    static StatsController* GetInstance();
    static void clearInstance();
    /// Drops the shared recorder for good (its owner is going away).
    static void ReleaseReference() { clearInstance(); }

    /// Records one counter row; nothing while capture is off. Never fails toward the caller.
    void Count(const std::string& counter, int count, const std::string& kingdom, const std::string& phylum,
               const std::string& classs, const std::string& family, const std::string& genus, bool dispatchImmediate);
    void Count(const CounterRow& row) {
        Count(row.counter, row.count, row.kingdom, row.phylum, row.classs, row.family, row.genus,
              row.dispatchImmediate);
    }
    /// Records an app-open row and hands it, with the queued earlier ones, to the open-row upload.
    void Open(const std::string& eevent, int duration, int shortDuration, bool smaple);

    /// When a player id was set before, first tries to send the rows recorded under it.
    void setPid(const std::string& pid);
    std::string GetPid() const;

    void SetSessoinId(const std::string& sessionId);
    std::string GetSessoinId() const;
    void SetClientVersion(const std::string& value);
    void SetOs(const std::string& value);
    void SetOsVersion(const std::string& value);
    void SetModel(const std::string& value);
    void SetCountry(const std::string& value);
    void SetCity(const std::string& value);
    void SetIsp(const std::string& value);
    std::string GetClientVersion() const;
    std::string GetOs() const;
    std::string GetDuid() const;
    std::string GetCountry() const;

    void DisableStatsCapturing() { m_enabled = false; }
    void EnableStatsCapturing() { m_enabled = true; }
    bool IsStatsCapturingEnabled() const { return m_enabled; }
    bool IsInitialized() const { return m_initialized; }
    float dispatchTimeToDisk() const { return dispatchTimeToDisk_; }
    float dispatchTimeToServer() const { return dispatchTimeToServer_; }

    /// pid "," os: the prefix of every counter upload and counter file.
    std::string GetStaticStatsPrefix() const;
    static std::string CheckAndResizeStatVal(const std::string& val, std::size_t length);
    static std::string SanitizeStatVal(std::string text);

    // Batches.
    void AppendToStatsCounterQueue(std::shared_ptr<StatsBase> row);
    /// Finishes the batch being filled and starts a new one.
    void AddNewQueueToListOfCounterQueues();
    /// The disk tick: finishes the batch being filled and writes every finished batch not yet on disk.
    void OnTimerEventForSavingToDisk();
    /// Writes the finished batches that are not on disk yet.
    void TrySaveQueuesToDisk();
    /// Sends the finished groups of five batches; kept when the send fails.
    void TryFlushToServer();
    /// Posts immediate rows, or keeps them for the next disk tick.
    void tryFlushingImmediateCounterStatsToServer(const std::string& data);
    /// The background save: the disk pass, then the queued app-open rows appended to the open file.
    void SaveDiskQueueAndOpenStatsToDisk();
    void OnAppKillOrBackgroundCallback();
    void SetOnDestroyCallback(std::function<void()> action) { DoOnDestroy = std::move(action); }

    /// The text of a batch: "|" before every row.
    static std::string SerializeQueue(const std::vector<std::shared_ptr<StatsBase>>& rows);

    // What the recorder holds, for the telemetry screens and tests.
    /// Every counter row still in memory, oldest batch first, in recording order.
    std::vector<std::string> GetRecordedRows() const;
    std::string GetPendingImmediateRows() const;
    std::vector<std::string> GetQueuedOpenRows() const;
    int highestKeyofCQ() const;
    /// The batch's file, or empty when it has not been written.
    std::string GetBatchFile(int key) const;

private:
    StatsController(const std::string& pid, const std::string& duid, const std::string& gameId,
                    float dispatchTimeToDisk, float dispatchTimeToServer);
    void Initialize(const std::string& pid, const std::string& duid, const std::string& gameId,
                    float dispatchTimeToDisk, float dispatchTimeToServer);
    static std::string MakeSessionId();
    /// The upload of a counter text; there is no collector in this build, so it reports failure.
    bool PostCounterStats(const std::string& text);
    bool PostOpenStats(const std::vector<std::string>& rows);
    bool PidGate() const;
    void Store(std::string& field, const std::string& value, bool sanitize);
    std::string Read(const std::string& field) const;

    static inline std::unique_ptr<StatsController> m_controller;

    mutable std::recursive_mutex mutex_;
    bool m_initialized = false;
    bool m_enabled = false;
    std::string pid, duid, gameId, os, osVersion, model, clientVersion, country, city, isp, sessionId;
    float dispatchTimeToDisk_ = 15;
    float dispatchTimeToServer_ = 60;
    std::map<int, CounterQueue> dictOfCounterQueues;
    int highestKeyofCQ_ = 0;
    std::vector<std::string> m_stats_open_queue;
    std::string m_stats_immediate_counter_stat;
    bool m_stats_batch_dispatch_in_progress = false;
    bool m_stats_batch_flush_disk_in_progress = false;
    std::function<void()> DoOnDestroy;
};

}  // namespace QZ

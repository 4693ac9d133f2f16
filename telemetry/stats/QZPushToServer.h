#pragma once
// A named batching channel: rows join numbered batches in memory, the disk timer finishes the batch being filled
// and writes the finished ones to the group files of the channel's folder (the data folder, then the name and
// "PTSDir"), and the server timer sends every finished group of five through the channel's request handler. At
// creation the files earlier sessions left behind are sent or pruned on a worker.

#include <any>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/PeriodicTimer.h"
#include "sdk/base/Utility.h"
#include "telemetry/stats/BatchTable.h"
#include "telemetry/stats/IPushToServerEvents.h"
#include "telemetry/stats/WorkerJobs.h"

namespace QZ {

/// The server side of a channel.
class IPushToServerRequestHandler {
public:
    virtual ~IPushToServerRequestHandler() = default;
    /// The request for a batch text; empty (no request) when there is none to make.
    virtual std::any CreateRequestBody(const std::string& data) = 0;
    /// True when the batch counts as delivered; false keeps it for a later send.
    virtual bool SendAndReceiveResponse(const std::any& requestBody) = 0;
};

struct PTSConfig {
    std::string featureName = "default";
    std::shared_ptr<IPushToServerRequestHandler> pTSReqHandler;
    float dispatchTimeToDisk = 15;    ///< seconds
    float dispatchTimeToServer = 60;  ///< seconds
    std::int64_t maxAgeOfOldSessionFiles = 864000;
    std::int32_t maxOldSessionFiles = 5;
};

/// One batch of a channel.
using PTSQueue = CounterQueue;

class PTSHttpHandler {
public:
    explicit PTSHttpHandler(std::shared_ptr<IPushToServerRequestHandler> handler) : pTSReqHandler(std::move(handler)) {}
    /// Makes the request and sends it; false when there is no handler or either step throws.
    bool HttpPostAsync(const std::string& data) const;

    std::shared_ptr<IPushToServerRequestHandler> pTSReqHandler;
};

class PTSFileHandler {
public:
    /// With a name: makes the folder and starts the start-up pass over its files on a worker. Without one the
    /// files go to the data folder itself, the session is "" and nothing is read at start.
    PTSFileHandler(const std::string& featureName, std::shared_ptr<PTSHttpHandler> handler,
                   std::int64_t maxAgeOfOldSessionFiles, std::int32_t maxOldSessionFiles);

    /// Appends the text to the group file of listIndex / 5 and returns its path; nullopt when the append failed.
    /// An empty text writes nothing and returns the path.
    std::optional<std::string> FlushToDisk(const std::string& text, int listIndex) const;
    /// Runs the start-up pass over `files` on a worker and returns at once.
    void ReadOrDeleteOldSessionFile(std::vector<std::string> files);
    /// The start-up pass on the calling thread: files of earlier sessions older than the age limit are kept for
    /// the newest limit + 1 sessions and sent, the older sessions' deleted; newer files stay for a later start.
    static void RunStartupPass(const std::vector<std::string>& files, std::int64_t currentSession, std::int64_t maxAge,
                               std::int32_t maxSessions, const PTSHttpHandler& handler);
    /// Sends each file's text and deletes the sent ones and the empty ones.
    static void UploadData(const std::vector<std::string>& files, const PTSHttpHandler& handler);
    /// Blocks until the start-up pass has ended (tests).
    void WaitForStartupPass() const;

    const std::string& fileDirPath() const { return fileDirPath_; }
    const std::string& session_id() const { return session_id_; }

private:
    std::string fileDirPath_;
    std::shared_ptr<PTSHttpHandler> ptsHttpHandler;
    std::string session_id_;
    std::int64_t maxAgeOfOldSessionFiles = 0;
    std::int32_t maxOldSessionFiles = 0;
    std::shared_future<void> startupPass_;
};

class QZPushToServer {
public:
    static constexpr float MinDispatchTimeToDisk = 3;
    static constexpr float MinDispatchTimeToServer = 30;

    /// Floors the periods (written back into cfg), starts both timers and the file store.
    explicit QZPushToServer(PTSConfig& cfg);
    /// Stops the timers and waits for the passes on workers.
    ~QZPushToServer();
    QZPushToServer(const QZPushToServer&) = delete;
    QZPushToServer& operator=(const QZPushToServer&) = delete;

    /// Adds the row to the batch being filled; without one the row is lost.
    void AppendToQueue(std::shared_ptr<const IPushToServerEvents> row);
    void LogEvent(std::shared_ptr<const IPushToServerEvents> row) { AppendToQueue(std::move(row)); }
    /// Starts (true) or stops (false) the timers of every channel.
    static void EnableAllPTSTimers(bool isAppInForeground);

    /// Finishes the batch being filled and starts the next one.
    void AddNewQueueToListOfPTSQueues();
    /// The disk pass: writes the finished batches not on disk yet.
    void TrySaveQueuesToDisk();
    /// The upload pass: sends every finished group; sent batches and their files go, failed ones stay.
    void TryFlushToServer();
    /// Writes the text as the disk pass does for that key.
    std::optional<std::string> trySaveToDiskWithParticularListIndex(const std::string& text, int index) const;

    /// The batch text: "|" before each row's text.
    static std::string serializeQueue(const std::vector<std::shared_ptr<const IPushToServerEvents>>& rows);

    float dispatchTimeToDisk() const { return dispatchTimeToDisk_; }
    float dispatchTimeToServer() const { return dispatchTimeToServer_; }
    int highestKeyofPTS() const { return dictOfPTSQueues.HighestKey(); }
    std::shared_ptr<PTSQueue> FindBatch(int key) const { return dictOfPTSQueues.Find(key); }
    /// Every row's text still in memory, oldest batch first.
    std::vector<std::string> RowTexts() const { return dictOfPTSQueues.RowTexts(); }
    const PTSFileHandler& fileHandler() const { return *pTSFileHandler; }
    /// Blocks until the passes handed to workers have ended (tests).
    void WaitForWorkers();

private:
    struct ChannelTimer {
        platform::PeriodicTimer* timer;
        std::chrono::milliseconds period;
    };
    void OnDiskTick();
    void OnServerTick();
    void RunOnWorker(std::function<void()> job);

    static inline std::mutex timerListMutex_;
    static inline std::vector<ChannelTimer> TimerList;  // every live channel's timers, in creation order

    float dispatchTimeToDisk_;
    float dispatchTimeToServer_;
    BatchTable dictOfPTSQueues;
    std::atomic<bool> m_batch_flush_disk_in_progress{false};
    std::atomic<bool> m_batch_dispatch_in_progress{false};
    std::shared_ptr<PTSHttpHandler> pTSHttpHandler;
    std::unique_ptr<PTSFileHandler> pTSFileHandler;
    WorkerJobs workers_{[](const std::exception& e) { Utility::AddDebugCrashlyticsLogException(e); }};
    std::unique_ptr<platform::PeriodicTimer> dispatchTimer;
    std::unique_ptr<platform::PeriodicTimer> dispatchTimerToDisk;
};

}  // namespace QZ

/*
 * Collects rows in numbered in-memory batches and moves them on in two timed stages, first to
 * group files and then to the channel's request handler. A disk tick closes the batch being filled
 * and has a worker write the closed ones; a server tick has a worker post whole groups, and a
 * batch and its file are dropped only after the post returned true. Two atomic flags keep each
 * kind of pass from overlapping itself. Files of earlier sessions are handled once, at
 * construction, by a job that shares nothing mutable with the running channel.
 */
#include "telemetry/stats/QZPushToServer.h"

#include <algorithm>
#include <map>

#include "engine/routine/WorkerPool.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "engine/time/DateTime.h"
#include "sdk/base/Utility.h"
#include "telemetry/stats/ChannelTime.h"
#include "telemetry/stats/FileNameParts.h"

namespace QZ {

namespace {

void DebugHook(const std::string& text) {
    Utility::AddDebugCrashlyticsLog(text);
}

}  // namespace

bool PTSHttpHandler::HttpPostAsync(const std::string& data) const {
    if (!pTSReqHandler) return false;
    // A std::exception from the handler is turned into false, so callers keep the batch or file
    // for another attempt.
    try {
        return pTSReqHandler->SendAndReceiveResponse(pTSReqHandler->CreateRequestBody(data));
    } catch (const std::exception& e) {
        Utility::AddDebugCrashlyticsLogException(e);
        return false;
    }
}

PTSFileHandler::PTSFileHandler(const std::string& featureName, std::shared_ptr<PTSHttpHandler> handler,
                               std::int64_t maxAge, std::int32_t maxSessions)
    : fileDirPath_(engine::Storage::persistentDataPath() + "/") {
    // The members below keep their defaults: startupPass_ stays invalid, so WaitForStartupPass
    // returns at once.
    if (featureName.empty()) return;
    fileDirPath_ = engine::Storage::persistentDataPath() + "/" + featureName + "PTSDir";
    if (!engine::FileIO::DirExists(fileDirPath_)) {
        if (auto made = engine::FileIO::CreateDirectory(fileDirPath_); !made) DebugHook(made.Message());
    }
    ptsHttpHandler = std::move(handler);
    maxAgeOfOldSessionFiles = maxAge;
    maxOldSessionFiles = maxSessions;
    // The start time in seconds is both the file name prefix and the number the start-up pass
    // compares, so it must be set before the next line runs.
    session_id_ = std::to_string(NowSeconds());
    if (auto files = engine::FileIO::ListFiles(fileDirPath_ + "/")) ReadOrDeleteOldSessionFile(std::move(*files));
}

std::optional<std::string> PTSFileHandler::FlushToDisk(const std::string& text, int listIndex) const {
    const std::string folder = fileDirPath_.ends_with('/') ? fileDirPath_ : fileDirPath_ + "/";
    // Integer division puts neighbouring keys in one file: with groups of five, key 7 gives 7 / 5
    // = 1 and the name "<session>_pts_1". The start-up pass relies on this three-part form.
    const std::string path = folder + session_id_ + "_pts_" + std::to_string(listIndex / BatchTable::kGroupSize);
    if (text.empty()) return path;
    if (auto appended = engine::FileIO::AppendText(path, text); !appended) {
        DebugHook(appended.Message());
        return std::nullopt;
    }
    return path;
}

void PTSFileHandler::ReadOrDeleteOldSessionFile(std::vector<std::string> files) {
    auto done = std::make_shared<std::promise<void>>();
    startupPass_ = done->get_future().share();
    const std::int64_t current = ParseNumber<std::int64_t>(session_id_).value_or(-1);
    // The job captures copies and no `this`, so it does not depend on this object staying alive.
    // Without a handler it neither sends nor deletes.
    engine::WorkerPool::Shared().Submit([files = std::move(files), current, maxAge = maxAgeOfOldSessionFiles,
                                         maxSessions = maxOldSessionFiles, handler = ptsHttpHandler, done] {
        try {
            if (handler) RunStartupPass(files, current, maxAge, maxSessions, *handler);
        } catch (const std::exception& e) {
            Utility::AddDebugCrashlyticsLogException(e);
        }
        // Stands after the catch, so a pass that threw a std::exception still releases whoever
        // waits on the future.
        done->set_value();
    });
}

void PTSFileHandler::WaitForStartupPass() const {
    if (startupPass_.valid()) startupPass_.wait();
}

void PTSFileHandler::RunStartupPass(const std::vector<std::string>& files, std::int64_t currentSession,
                                    std::int64_t maxAge, std::int32_t maxSessions, const PTSHttpHandler& handler) {
    // With a limit of 864000 and a clock of 1700864000 the threshold is 1700000000: session
    // 1699999999 is handled, session 1700000000 is left alone.
    const std::int64_t threshold = NowSeconds() - maxAge;
    std::map<std::int64_t, std::vector<std::string>, std::greater<>> sessions;  // newest first
    for (const std::string& path : files) {
        const auto parts = Split(path.substr(path.find_last_of('/') + 1), '_');
        if (parts.size() != 3) continue;
        const auto number = ParseNumber<std::int64_t>(parts[0]);
        if (!number || *number == currentSession || *number >= threshold) continue;
        sessions[*number].push_back(path);
    }
    if (sessions.empty()) return;
    std::vector<std::string> upload;
    std::int64_t position = 0;
    for (const auto& [number, sessionFiles] : sessions) {
        // With a limit of 5 and eight sessions, positions 0 to 5 are kept and 6 and 7 deleted. A
        // limit of 0 keeps one session, a negative one none.
        const bool kept = position++ <= maxSessions;  // the newest limit + 1 sessions
        for (const std::string& file : sessionFiles) {
            if (kept) {
                upload.push_back(file);
            } else {
                (void)engine::FileIO::Delete(file);
            }
        }
    }
    UploadData(upload, handler);
}

void PTSFileHandler::UploadData(const std::vector<std::string>& files, const PTSHttpHandler& handler) {
    for (const std::string& path : files) {
        const std::string text = Utility::ReadFromFile(path);
        // An empty text skips the post and goes straight to deletion; a failed post leaves the
        // file on disk.
        if (text.empty() || handler.HttpPostAsync(text)) (void)engine::FileIO::Delete(path);
    }
}

QZPushToServer::QZPushToServer(PTSConfig& cfg) : dictOfPTSQueues(&DebugHook) {
    cfg.dispatchTimeToDisk = std::max(cfg.dispatchTimeToDisk, MinDispatchTimeToDisk);
    cfg.dispatchTimeToServer = std::max(cfg.dispatchTimeToServer, MinDispatchTimeToServer);
    dispatchTimeToDisk_ = cfg.dispatchTimeToDisk;
    dispatchTimeToServer_ = cfg.dispatchTimeToServer;
    pTSHttpHandler = std::make_shared<PTSHttpHandler>(cfg.pTSReqHandler);
    pTSFileHandler = std::make_unique<PTSFileHandler>(cfg.featureName, pTSHttpHandler, cfg.maxAgeOfOldSessionFiles,
                                                      cfg.maxOldSessionFiles);
    const auto server = Period(dispatchTimeToServer_);
    const auto disk = Period(dispatchTimeToDisk_);
    // The timers come last because their ticks use the batch table and the file handler, which
    // must be complete by then.
    dispatchTimer = std::make_unique<platform::PeriodicTimer>([this] { OnServerTick(); }, server, server);
    dispatchTimerToDisk = std::make_unique<platform::PeriodicTimer>([this] { OnDiskTick(); }, disk, disk);
    std::lock_guard lock(timerListMutex_);
    TimerList.push_back({dispatchTimer.get(), server});
    TimerList.push_back({dispatchTimerToDisk.get(), disk});
}

QZPushToServer::~QZPushToServer() {
    {
        // TimerList holds plain pointers that EnableAllPTSTimers uses under this same lock, so the
        // entries must be gone before the timers are destroyed.
        std::lock_guard lock(timerListMutex_);
        std::erase_if(TimerList, [this](const ChannelTimer& entry) {
            return entry.timer == dispatchTimer.get() || entry.timer == dispatchTimerToDisk.get();
        });
    }
    // Ticks hand jobs that use `this` to the workers, so the timers are stopped before the wait.
    // The start-up pass runs on the shared pool and needs its own wait.
    dispatchTimerToDisk->Dispose();
    dispatchTimer->Dispose();
    WaitForWorkers();
    pTSFileHandler->WaitForStartupPass();
}

void QZPushToServer::AppendToQueue(std::shared_ptr<const IPushToServerEvents> row) {
    dictOfPTSQueues.Append(std::move(row));
}

void QZPushToServer::EnableAllPTSTimers(bool isAppInForeground) {
    std::lock_guard lock(timerListMutex_);
    for (const ChannelTimer& entry : TimerList) {
        if (isAppInForeground) {
            entry.timer->Change(entry.period, entry.period);
        } else {
            entry.timer->Change(platform::PeriodicTimer::kInfinite, platform::PeriodicTimer::kInfinite);
        }
    }
}

void QZPushToServer::AddNewQueueToListOfPTSQueues() {
    (void)dictOfPTSQueues.AddNewQueue();
}

void QZPushToServer::OnDiskTick() {
    // Closing the batch before the job is queued lets this tick's pass write the rows gathered up
    // to now.
    AddNewQueueToListOfPTSQueues();
    RunOnWorker([this] { TrySaveQueuesToDisk(); });
}

void QZPushToServer::OnServerTick() {
    // A cheap early check only; the exchange inside TryFlushToServer decides which pass runs.
    if (!m_batch_dispatch_in_progress.load()) RunOnWorker([this] { TryFlushToServer(); });
}

void QZPushToServer::TrySaveQueuesToDisk() {
    // exchange returns the old value, so a second pass leaves at once and its batches wait for a
    // later one.
    if (m_batch_flush_disk_in_progress.exchange(true)) return;
    dictOfPTSQueues.SaveFinished(
        [this](const std::string& text, int key) { return pTSFileHandler->FlushToDisk(text, key); });
    m_batch_flush_disk_in_progress = false;
}

void QZPushToServer::TryFlushToServer() {
    if (m_batch_dispatch_in_progress.exchange(true)) return;
    try {
        const BatchTable::Upload upload = dictOfPTSQueues.CollectFinishedGroups();
        if (!upload.text.empty() && pTSHttpHandler->HttpPostAsync(upload.text))
            dictOfPTSQueues.RemoveUploaded(upload.keys, [](const std::string& path) {
                if (auto deleted = engine::FileIO::Delete(path); !deleted) DebugHook(deleted.Message());
            });
    } catch (const std::exception& e) {
        Utility::AddDebugCrashlyticsLogException(e);
    }
    // Cleared outside the try, so a std::exception in the pass does not block later uploads.
    m_batch_dispatch_in_progress = false;
}

std::optional<std::string> QZPushToServer::trySaveToDiskWithParticularListIndex(const std::string& text,
                                                                                int index) const {
    return pTSFileHandler ? pTSFileHandler->FlushToDisk(text, index) : std::nullopt;
}

std::string QZPushToServer::serializeQueue(const std::vector<std::shared_ptr<const IPushToServerEvents>>& rows) {
    std::string text;
    // Rows "a" and "b" give "|a|b" and an empty list gives an empty text. Each pointer must be
    // non-null.
    for (const auto& row : rows) text += "|" + row->serialize();
    return text;
}

void QZPushToServer::RunOnWorker(std::function<void()> job) {
    workers_.Run(std::move(job));
}

void QZPushToServer::WaitForWorkers() {
    workers_.WaitIdle();
}

}  // namespace QZ

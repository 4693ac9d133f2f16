/*
 * Records counter and open events for one process-wide recorder and delivers them in the
 * background. Counter rows join numbered batches, or a pending text when they are to go out at
 * once; open rows wait in a queue of their own. The disk timer closes and saves batches and
 * retries the pending and open rows, while the server timer uploads finished groups. The three
 * kinds of upload share one in-progress flag, so a job that finds it taken leaves its rows stored
 * for later. Saving and uploading batches also needs a pid and no running pause, whereas recording
 * goes on without either.
 */
#include "telemetry/stats/StatsController.h"

#include <algorithm>
#include <random>

#include "engine/routine/WorkerPool.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/time/DateTime.h"
#include "platform/device/AndroidBackgroundThread.h"
#include "platform/device/BackgroundStatsUploader.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/Utility.h"
#include "telemetry/stats/ChannelTime.h"
#include "telemetry/stats/GlobalVariables.h"
#include "telemetry/stats/StatsFileHandler.h"
#include "telemetry/stats/StatsUploads.h"

namespace QZ {

namespace {

// The file utility's short form of Count, for the SDK code below the recorder.
void CountOnRecorder(const std::string& counter, int count, const std::string& kingdom, const std::string& phylum,
                     const std::string& classs, const std::string& family, const std::string& genus) {
    // Without a recorder the call is dropped. The final false sends the row to the batch being
    // filled instead of the immediate path.
    StatsController::WithInstance([&](StatsController* stats) {
        if (stats) stats->Count(counter, count, kingdom, phylum, classs, family, genus, false);
    });
}

}  // namespace

// The first call builds the recorder; later calls return the same one and ignore their arguments
// until clearInstance has run.
StatsController* StatsController::GetSharedController(const std::string& pid, const std::string& duid,
                                                      const std::string& gameId, float dispatchTimeToDisk,
                                                      float dispatchTimeToServer) {
    StatsController* shared;
    {
        // Held across the check and the construction, so two threads calling at once cannot build
        // two recorders.
        std::lock_guard create(creationMutex_);
        shared = m_controller.load();
        if (!shared) {
            // Made outside instanceMutex_: its start may count through WithInstance on this thread.
            shared = new StatsController(pid, duid, gameId, dispatchTimeToDisk, dispatchTimeToServer);
            std::unique_lock lock(instanceMutex_);
            // The pointer is published only after the constructor has finished, so other threads
            // never get a half-built recorder.
            m_controller.store(shared);
        }
    }
    Utility::InstallStatsCounter(&CountOnRecorder);
    return shared;
}

// Hands out the plain pointer without a lock; it is valid until clearInstance deletes the object.
StatsController* StatsController::GetInstance() {
    return m_controller.load();
}

void StatsController::clearInstance() {
    StatsController* old;
    {
        // Both locks are taken in the same order as in GetSharedController, which rules out a
        // deadlock between the two.
        std::lock_guard create(creationMutex_);
        std::unique_lock lock(instanceMutex_);
        old = m_controller.exchange(nullptr);
    }
    // Deleted after the locks are released: the destructor waits for worker jobs, and one that
    // needs the instance lock could otherwise never finish.
    delete old;
}

StatsController::StatsController(const std::string& pidArg, const std::string& duidArg, const std::string& gameIdArg,
                                 float toDisk, float toServer)
    : batches_([this](const std::string& text) { StatsError(text); }) {
    Initialize(pidArg, duidArg, gameIdArg, toDisk, toServer);
}

StatsController::~StatsController() {
    // The timers are stopped before the wait because their ticks hand the workers new jobs that
    // use this object.
    if (dispatchTimerToDisk) dispatchTimerToDisk->Dispose();
    if (dispatchTimer) dispatchTimer->Dispose();
    WaitForWorkers();
}

// Falls back to the engine log while the SDK logger is not configured, so errors during early
// start are still written somewhere.
void StatsController::StatsError(const std::string& text) const {
    if (QZLogger::IsConfigured()) {
        QZLogger::error("Stats", text);
    } else {
        engine::Debug::LogError("[ERROR]: [QZSDK/Stats]: " + text);
    }
}

void StatsController::Initialize(const std::string& pidArg, const std::string& duidArg, const std::string& gameIdArg,
                                 float toDisk, float toServer) {
    // A repeated call changes nothing, neither the periods nor the ids.
    if (m_initialized) return;
    dispatchTimeToServer_ = std::max(toServer, 30.0f);
    // Both timers are created idle and get their periods from EnableStatsTimers below, when both
    // objects exist. The periods are floored first: a requested 10 seconds to the server becomes
    // 30, and 1 second to disk becomes 3.
    dispatchTimer = std::make_unique<platform::PeriodicTimer>([this] { OnTimerEventToDipatchStatsToServer(); },
                                                              platform::PeriodicTimer::kInfinite,
                                                              platform::PeriodicTimer::kInfinite);
    dispatchTimeToDisk_ = std::max(toDisk, 3.0f);
    dispatchTimerToDisk = std::make_unique<platform::PeriodicTimer>([this] { OnTimerEventForSavingToDisk(); },
                                                                    platform::PeriodicTimer::kInfinite,
                                                                    platform::PeriodicTimer::kInfinite);
    EnableStatsTimers(true);
    counterResumeTimestamp_ = -1;
    m_initialized = true;
    m_enabled = true;
    {
        std::lock_guard lock(fields_);
        pid = pidArg;
        duid = duidArg;
        gameId = gameIdArg;
    }
    std::string url;
    try {
        url = ConfigFile::getInstance().Value("QZ_Stats", "CurrentServerDetails", "");
    } catch (const std::exception&) {
        url.clear();  // no settings: no uploads
    }
    auto& background = platform::AndroidBackgroundThread::Instance();
    // Each update has its own Push, so one that throws a std::exception does not keep the
    // following ones from running.
    Push("UpdatePid", [&] { background.UpdatePid(pidArg); });
    Push("UpdateOs", [&] { background.UpdateOs(""); });
    Push("SetStatsURL", [&] { background.SetStatsURL(url); });
    // An address that was set before the recorder started wins over the one from the settings; the
    // helper above gets the settings value in either case.
    if (GlobalVariables::STATS_SERVER_URL.Get().empty()) GlobalVariables::STATS_SERVER_URL.Set(url);
    // The id must be stored before the next line, which passes it on to the file handler.
    SetSessoinId(MakeSessionId());
    StatsFileHandler::GetInstance(GetSessoinId());
}

// Drops the first two digits of the clock and adds a random five-digit number: 1712345678 and a
// draw of 54321 give "12345678_54321". The draw tells apart sessions started within the same
// second, though equal draws remain possible.
std::string StatsController::MakeSessionId() {
    std::string seconds = std::to_string(NowSeconds());
    seconds.erase(0, std::min<std::size_t>(2, seconds.size()));
    std::random_device device;
    std::uniform_int_distribution<int> draw(10000, 99998);
    return seconds + "_" + std::to_string(draw(device));
}

// The length counts bytes, not characters. A 60-byte text with a length of 50 keeps its first 50
// bytes, and a shorter text is returned unchanged.
std::string StatsController::CheckAndResizeStatVal(const std::string& val, std::size_t length) {
    return val.size() > length ? val.substr(0, length) : val;
}

// A row is split at these characters, so a field that kept one would shift the fields behind it.
// "a|b,c" becomes "abc"; a colon is not removed.
std::string StatsController::SanitizeStatVal(std::string text) {
    for (char c : GlobalVariables::INVALID_STATS_CHARS) std::erase(text, c);
    return text;
}

// A row counted while there is no recorder is dropped without a report.
void Count(const CounterRow& row) {
    StatsController::WithInstance([&row](StatsController* stats) {
        if (stats) stats->Count(row);
    });
}

// Builds a complete row first and then takes one of two paths: the pending text for immediate
// dispatch, or the batch being filled. A std::exception on the way is reported through StatsError
// and does not reach the caller, so the row is lost but the caller goes on.
void StatsController::Count(const std::string& counter, int count, const std::string& kingdom,
                            const std::string& phylum, const std::string& classs, const std::string& family,
                            const std::string& genus, bool dispatchImmediate) {
    if (!m_enabled) return;
    try {
        constexpr auto n = GlobalVariables::STATS_COUNTER_COLUMN_LENGTH;
        auto row = std::make_shared<StatsCounter>();
        // Cutting comes before cleaning, so a field may end up shorter than the limit: a 55-byte
        // text with two commas in its first 50 bytes ends with 48.
        row->counter = SanitizeStatVal(CheckAndResizeStatVal(counter, n));
        row->count = count;
        row->kingdom = SanitizeStatVal(CheckAndResizeStatVal(kingdom, n));
        row->phylum = SanitizeStatVal(CheckAndResizeStatVal(phylum, n));
        row->classs = SanitizeStatVal(CheckAndResizeStatVal(classs, n));
        row->family = SanitizeStatVal(CheckAndResizeStatVal(family, n));
        row->genus = SanitizeStatVal(CheckAndResizeStatVal(genus, n));
        {
            // The shared fields are copied under one lock, so the row shows them as of a single
            // moment. Cleaning works on the copies after the lock is released, and country, city
            // and isp are cleaned but not cut.
            std::lock_guard lock(fields_);
            row->clientversion = CheckAndResizeStatVal(clientVersion, n);
            row->sessionid = CheckAndResizeStatVal(sessionId, n);
            row->country = country;
            row->city = city;
            row->isp = isp;
        }
        row->clientversion = SanitizeStatVal(std::move(row->clientversion));
        row->sessionid = SanitizeStatVal(std::move(row->sessionid));
        row->country = SanitizeStatVal(std::move(row->country));
        row->city = SanitizeStatVal(std::move(row->city));
        row->isp = SanitizeStatVal(std::move(row->isp));
        if (dispatchImmediate) {
            // The row joins the pending text even when no address is set; only the job is left out
            // then, and the disk tick looks at that text again.
            JoinPendingImmediate(row->serialize());
            if (!GlobalVariables::STATS_SERVER_URL.Get().empty()) RunOnWorker([this] { FlushPendingImmediate(); });
        } else {
            AppendToStatsCounterQueue(std::move(row));
        }
    } catch (const std::exception& e) {
        StatsError(std::string("Unable to record a counter: ") + e.what());
    }
}

// The two unnamed parameters have no effect on the row.
void StatsController::Open(const std::string& eevent, int duration, int /*shortDuration*/, bool /*smaple*/) {
    std::string row;
    {
        std::lock_guard lock(fields_);
        const std::string sep = GlobalVariables::STATS_FIELD_SEPARATOR;
        // Only the event text is cleaned here; the other fields go in as their setters stored
        // them. The "|" divides the leading duid and os from the value fields.
        row = duid + sep + os + "|" + model + sep + os + sep + osVersion + sep + language + sep + locale + sep +
              clientVersion + sep + networkState + sep + carrirer + sep + SanitizeStatVal(eevent) + sep +
              std::to_string(duration) + sep + sessionId;
    }
    // Rows left from earlier go first and the new one is added behind them, so they are handed
    // over together in that order.
    auto rows = RetriveAndDequeueAllOpenStatsQueue();
    rows.push_back({{"o", row}, {"nv", "2"}});
    const std::string url = GlobalVariables::STATS_SERVER_URL.Get();
    if (url.empty()) {
        // Only the "o" text is queued; the "nv" entry is added again when the row is taken out.
        for (auto& values : rows) m_stats_open_queue.Push(std::move(values["o"]));
        return;
    }
    // The rows are moved into the job, and mutable lets the job move them on to the sender. The
    // address is the one read above, even if it changes before the job runs.
    RunOnWorker([this, url, rows = std::move(rows)]() mutable { tryFlushingOpenStatsToServer(url, std::move(rows)); });
}

void StatsController::setPid(const std::string& newPid) {
    // Rows recorded under an earlier id go out under it, on a worker, before the id changes.
    if (!GetPid().empty() && !GlobalVariables::STATS_SERVER_URL.Get().empty()) {
        // The prefix is built here and captured by value, so the upload still carries the old pid
        // when the job runs after the new one has been stored.
        RunOnWorker([this, prefix = GetStaticStatsPrefix()] {
            // Only the pause is checked: the old pid was found present above, and the current one
            // may already have changed.
            if (PausePassed()) UploadFinishedGroups(prefix);
        });
    }
    platform::vendors::CrashReporterStandIn::Shared().SetCustomKey("pid", newPid);
    Store(pid, newPid, false);
}

std::string StatsController::GetPid() const {
    return Read(pid);
}

// Runs one update and reports a std::exception to the log and the crash log without passing it on.
// The method text serves only for that message.
void StatsController::Push(const char* method, const std::function<void()>& push) {
    try {
        push();
    } catch (const std::exception& e) {
        const std::string text = std::string("Unable to update stats ") + method + ": " + e.what();
        StatsError(text);
        QZLogger::sendCrashLogs(text);
    }
}

void StatsController::SetSessoinId(const std::string& value) {
    platform::vendors::CrashReporterStandIn::Shared().SetCustomKey("sessionId", value);
    // Stored as given; Count cuts and cleans its own copy for each row.
    Store(sessionId, value, false);
    Push("UpdateSessionId", [&] { platform::BackgroundStatsUploader::Instance().UpdateSessionId(value); });
    Push("UpdateSessionId", [&] { platform::AndroidBackgroundThread::Instance().UpdateSessionId(value); });
}

std::string StatsController::GetSessoinId() const {
    return Read(sessionId);
}

void StatsController::SetServerUrl(const std::string& url) {
    // Open rows that were queued for want of an address go out from the next disk tick on, since
    // that tick reads the address afresh.
    GlobalVariables::STATS_SERVER_URL.Set(url);
    Push("UpdateServerUrl", [&] { platform::BackgroundStatsUploader::Instance().UpdateServerUrl(url); });
    Push("SetStatsURL", [&] { platform::AndroidBackgroundThread::Instance().SetStatsURL(url); });
}

// The field is a reference to a member of this object, and fields_ guards the write because
// timers, workers and callers read the same members.
void StatsController::Store(std::string& field, const std::string& value, bool sanitize) {
    std::lock_guard lock(fields_);
    field = sanitize ? SanitizeStatVal(value) : value;
}

// Returns a copy, so the caller can use the text after the lock is gone while a setter replaces
// the field.
std::string StatsController::Read(const std::string& field) const {
    std::lock_guard lock(fields_);
    return field;
}

// Each setter stores its field, then pushes the stored text to the background uploader and, for some, to the
// notification helper.
void StatsController::SetNetworkState(const std::string& value) {
    Store(networkState, value, false);
    const std::string stored = Read(networkState);
    Push("UpdateNetworkState", [&] { platform::BackgroundStatsUploader::Instance().UpdateNetworkState(stored); });
}
void StatsController::setDuid(const std::string& value) {
    Store(duid, value, false);
    const std::string stored = Read(duid);
    Push("UpdateDuid", [&] { platform::BackgroundStatsUploader::Instance().UpdateDuid(stored); });
}
void StatsController::SetCarrier(const std::string& value) {
    Store(carrirer, value, true);
    // The text is read back because Store may have removed characters; the uploader then gets what
    // the rows carry and not the raw argument.
    const std::string stored = Read(carrirer);
    Push("UpdateCarrier", [&] { platform::BackgroundStatsUploader::Instance().UpdateCarrier(stored); });
}
void StatsController::SetLocale(const std::string& value) {
    Store(locale, value, true);
    const std::string stored = Read(locale);
    Push("UpdateLocale", [&] { platform::BackgroundStatsUploader::Instance().UpdateLocale(stored); });
}
void StatsController::SetLanguage(const std::string& value) {
    Store(language, value, true);
    const std::string stored = Read(language);
    Push("UpdateLanguage", [&] { platform::BackgroundStatsUploader::Instance().UpdateLanguage(stored); });
}
void StatsController::SetModel(const std::string& value) {
    Store(model, value, true);
    const std::string stored = Read(model);
    Push("UpdateModel", [&] { platform::BackgroundStatsUploader::Instance().UpdateModel(stored); });
}
void StatsController::SetOsVersion(const std::string& value) {
    Store(osVersion, value, true);
    const std::string stored = Read(osVersion);
    Push("UpdateOsVersion", [&] { platform::BackgroundStatsUploader::Instance().UpdateOsVersion(stored); });
}
void StatsController::SetOs(const std::string& value) {
    Store(os, value, true);
    const std::string stored = Read(os);
    Push("UpdateOs", [&] { platform::BackgroundStatsUploader::Instance().UpdateOs(stored); });
    Push("UpdateOs", [&] { platform::AndroidBackgroundThread::Instance().UpdateOs(stored); });
}
void StatsController::SetClientVersion(const std::string& value) {
    // Kept uncleaned and uncut; Count limits and cleans the copy it puts into a row.
    Store(clientVersion, value, false);
    const std::string stored = Read(clientVersion);
    Push("UpdateClientVersion", [&] { platform::BackgroundStatsUploader::Instance().UpdateClientVersion(stored); });
    Push("UpdateClientVersion", [&] { platform::AndroidBackgroundThread::Instance().UpdateClientVersion(stored); });
}
// Nothing is pushed to the helpers here; the country reaches the server through the rows Count
// builds.
void StatsController::SetCountry(const std::string& value) {
    Store(country, value, false);
}
void StatsController::SetCity(const std::string& value) {
    Store(city, value, true);
    const std::string stored = Read(city);
    Push("UpdateCity", [&] { platform::BackgroundStatsUploader::Instance().UpdateCity(stored); });
    Push("UpdateCity", [&] { platform::AndroidBackgroundThread::Instance().UpdateCity(stored); });
}
void StatsController::SetIsp(const std::string& value) {
    Store(isp, value, true);
    const std::string stored = Read(isp);
    Push("UpdateIsp", [&] { platform::BackgroundStatsUploader::Instance().UpdateIsp(stored); });
    Push("UpdateIsp", [&] { platform::AndroidBackgroundThread::Instance().UpdateIsp(stored); });
}

std::string StatsController::GetNetworkState() const {
    return Read(networkState);
}
std::string StatsController::GetDuid() const {
    return Read(duid);
}
std::string StatsController::GetCarrier() const {
    return Read(carrirer);
}
std::string StatsController::GetLocale() const {
    return Read(locale);
}
std::string StatsController::GetLanguage() const {
    return Read(language);
}
std::string StatsController::GetModel() const {
    return Read(model);
}
std::string StatsController::GetOsVersion() const {
    return Read(osVersion);
}
std::string StatsController::GetOs() const {
    return Read(os);
}
std::string StatsController::GetClientVersion() const {
    return Read(clientVersion);
}
std::string StatsController::GetCountry() const {
    return Read(country);
}
std::string StatsController::GetCity() const {
    return Read(city);
}
std::string StatsController::GetIsp() const {
    return Read(isp);
}

// A pid of 42 and an os of Android give "42,Android". Both are read under one lock, so a prefix
// cannot mix values from before and after a change made between two reads.
std::string StatsController::GetStaticStatsPrefix() const {
    std::lock_guard lock(fields_);
    return pid + GlobalVariables::STATS_FIELD_SEPARATOR + os;
}

// Returns the flag as it stands. A pause whose time is over still counts as paused until
// PausePassed clears it.
bool StatsController::IsCounterStatPaused() const {
    std::lock_guard lock(fields_);
    return isCounterStatPaused;
}

// A pause holds back saving and uploading of batches, while Count keeps adding rows. A second call
// extends the end instead of restarting it: 60 seconds at time 1000 end at 1060, and 30 more move
// that to 1090.
void StatsController::PauseCounterStat(int pauseTimeSeconds) {
    std::lock_guard lock(fields_);
    if (!isCounterStatPaused) {
        isCounterStatPaused = true;
        counterResumeTimestamp_ = NowSeconds() + pauseTimeSeconds;
    } else {
        counterResumeTimestamp_ += pauseTimeSeconds;
    }
}

void StatsController::ResumeCounterStat() {
    std::lock_guard lock(fields_);
    if (!isCounterStatPaused) return;
    counterResumeTimestamp_ = -1;
    isCounterStatPaused = false;
}

// The value is -1 before the first pause and after ResumeCounterStat; a pause that simply ran out
// leaves its old end time here.
std::int64_t StatsController::counterResumeTimestamp() const {
    return counterResumeTimestamp_;
}

// Replaces the earlier callback. It is run by OnAppKillOrBackgroundCallback, not by the
// destructor.
void StatsController::SetOnDestroyCallback(std::function<void()> action) {
    std::lock_guard lock(destroy_);
    DoOnDestroy = std::move(action);
}

// Also ends a pause that has run out, so asking changes state: with an end of 1060 the answer is
// false at 1059, and at 1060 the flag is cleared and the answer is true.
bool StatsController::PausePassed() {
    std::lock_guard lock(fields_);
    if (isCounterStatPaused) {
        if (NowSeconds() < counterResumeTimestamp_) return false;
        isCounterStatPaused = false;
    }
    return true;
}

// The gate for the disk and upload passes: a running pause or a missing pid stops them, and the
// rows stay in memory.
bool StatsController::PassesMayRun() {
    if (!PausePassed()) return false;
    if (!GetPid().empty()) return true;
    const HeartBeatStat::Counts counts = HeartBeatStat::Current();
    // A missing pid is normal early on, so it is reported only when one of the counts is above 2:
    // counts of 2 and 2 stay quiet, 3 and 0 report.
    if (counts.counterSeqNo > 2 || counts.openSeqNo > 2) {
        StatsError("Not Flushing stats. Pid not present.");
        QZLogger::sendCrashLogs("Not Flushing stats. Pid not present.");
    }
    return false;
}

void StatsController::RunOnWorker(std::function<void()> job) {
    workers_.Run(std::move(job));
}

void StatsController::WaitForWorkers() {
    workers_.WaitIdle();
}

void StatsController::AppendToStatsCounterQueue(std::shared_ptr<StatsBase> row) {
    if (!batches_.Append(std::move(row)))
        platform::vendors::CrashReporterStandIn::Shared().RecordNonFatal("a counter row found no batch");
}

void StatsController::AddNewQueueToListOfCounterQueues() {
    if (const auto failure = batches_.AddNewQueue()) QZLogger::sendCrashLogs(*failure);
}

// Changes the timers without touching stored rows. Switching on again starts both with a full
// period, so the first tick does not come at once.
void StatsController::EnableStatsTimers(bool isAppInForeground) {
    using platform::PeriodicTimer;
    if (dispatchTimerToDisk)
        isAppInForeground ? dispatchTimerToDisk->Change(Period(dispatchTimeToDisk_), Period(dispatchTimeToDisk_))
                          : dispatchTimerToDisk->Change(PeriodicTimer::kInfinite, PeriodicTimer::kInfinite);
    if (dispatchTimer)
        isAppInForeground ? dispatchTimer->Change(Period(dispatchTimeToServer_), Period(dispatchTimeToServer_))
                          : dispatchTimer->Change(PeriodicTimer::kInfinite, PeriodicTimer::kInfinite);
}

// The steps build on one another: the batch is closed first so that its rows can be saved now, the
// oldest rows over the limit go next, and only then is the rest written. Open and pending rows
// follow, whether or not the save was allowed.
void StatsController::OnTimerEventForSavingToDisk() {
    AddNewQueueToListOfCounterQueues();
    if (const std::size_t dropped = batches_.DropOldestOver(maxRows_.load()); dropped > 0)
        Count("debug", static_cast<int>(dropped), "QZSDK.warn.Stats.RowsDropped", "", "", "", "", false);
    // Runs on the timer's own thread; only the uploads below are given to workers.
    TrySaveQueuesToDisk();
    auto open = RetriveAndDequeueAllOpenStatsQueue();
    if (!open.empty()) {
        const std::string url = GlobalVariables::STATS_SERVER_URL.Get();
        if (url.empty()) {
            for (auto& values : open) m_stats_open_queue.Push(std::move(values["o"]));
        } else {
            RunOnWorker(
                [this, url, open = std::move(open)]() mutable { tryFlushingOpenStatsToServer(url, std::move(open)); });
        }
    }
    bool pending;
    {
        // The lock covers just the look at the text; the job takes it again, and finds nothing to
        // send if another flush was faster.
        std::lock_guard lock(immediate_);
        pending = !m_stats_immediate_counter_stat.empty();
    }
    if (pending) RunOnWorker([this] { FlushPendingImmediate(); });
}

void StatsController::OnTimerEventToDipatchStatsToServer() {
    // Saves a useless job while an upload runs; the binding test is the exchange in
    // UploadFinishedGroups.
    if (m_stats_batch_dispatch_in_progress.load()) return;
    RunOnWorker([this] { TryFlushToServer(); });
}

void StatsController::TrySaveQueuesToDisk() {
    if (m_stats_batch_flush_disk_in_progress.exchange(true)) return;
    if (PassesMayRun()) {
        // Session and pid are copied once, so all batches of this pass are filed under the same
        // pair even when a setter runs meanwhile.
        const std::string session = GetSessoinId();
        const std::string currentPid = GetPid();
        batches_.SaveFinished([&](const std::string& text, int key) {
            return StatsFileHandler::GetInstance(session).FlushCounterStatsToDisk(text, currentPid, key);
        });
    }
    // Reached also when the gate said no, so a refused pass does not block the next one.
    m_stats_batch_flush_disk_in_progress = false;
}

// The address is read at the moment of sending, so a change also applies to rows recorded before
// it.
bool StatsController::PostCounterStats(const std::string& text) {
    return HttpCounterStatsUtil::HttpPostCounterStatsAsync(text, GlobalVariables::STATS_SERVER_URL.Get());
}

void StatsController::TryFlushToServer() {
    if (PassesMayRun()) UploadFinishedGroups(GetStaticStatsPrefix());
}

void StatsController::UploadFinishedGroups(const std::string& prefix) {
    // The same flag is used for immediate and open rows, so a group upload never runs beside one
    // of those. A pass that finds it set leaves its batches untouched for a later tick.
    if (m_stats_batch_dispatch_in_progress.exchange(true)) return;
    const BatchTable::Upload upload = batches_.CollectFinishedGroups(prefix);
    // A text no longer than the prefix holds no rows: "42,Android" is 10 characters, and any row
    // adds at least its "|". Batches and files are removed only after a successful post, so a
    // failed one can be repeated.
    if (upload.text.size() > prefix.size() && PostCounterStats(upload.text))
        batches_.RemoveUploaded(upload.keys, [](const std::string& path) { (void)engine::FileIO::Delete(path); });
    m_stats_batch_dispatch_in_progress = false;
}

// Joins without a leading separator: "a" and then "b" give "a|b". FlushPendingImmediate adds the
// "|" between the prefix and the first row.
void StatsController::JoinPendingImmediate(const std::string& data) {
    std::lock_guard lock(immediate_);
    m_stats_immediate_counter_stat =
        m_stats_immediate_counter_stat.empty() ? data : m_stats_immediate_counter_stat + "|" + data;
}

void StatsController::FlushPendingImmediate() {
    if (m_stats_batch_dispatch_in_progress.exchange(true)) return;  // the rows wait for the next disk tick
    std::string rows;
    {
        std::lock_guard lock(immediate_);
        // The swap empties the shared text in one step, so rows counted during the post gather
        // anew and the lock is not held while sending.
        rows.swap(m_stats_immediate_counter_stat);
    }
    if (!rows.empty() && !PostCounterStats(GetStaticStatsPrefix() + "|" + rows)) {
        std::lock_guard lock(immediate_);
        // Failed rows go back in front of newer ones: when "a|b" fails and "c" has arrived
        // meanwhile, the text becomes "a|b|c".
        m_stats_immediate_counter_stat =
            m_stats_immediate_counter_stat.empty() ? rows : rows + "|" + m_stats_immediate_counter_stat;
    }
    m_stats_batch_dispatch_in_progress = false;
}

void StatsController::tryFlushingImmediateCounterStatsToServer(const std::string& data) {
    // The data is stored before the flush is tried, so it stays pending when another upload is
    // running.
    JoinPendingImmediate(data);
    FlushPendingImmediate();
}

// The caller has already taken these rows out of the queue, so each path that does not send them
// must put them back.
void StatsController::tryFlushingOpenStatsToServer(const std::string& url,
                                                   std::vector<std::map<std::string, std::string>> rows) {
    if (m_stats_batch_dispatch_in_progress.exchange(true)) {
        for (auto& values : rows) m_stats_open_queue.Push(std::move(values["o"]));
        return;
    }
    // The rows handed back by the post return to the queue for another attempt; an empty result
    // leaves nothing to restore.
    if (auto kept = HttpOpenStatsUtil::HttpPostOpenStats(url, &rows, ""))
        for (auto& row : *kept) m_stats_open_queue.Push(std::move(row));
    m_stats_batch_dispatch_in_progress = false;
}

// Empties the queue, so the caller owns the rows from here on and must send them or push them
// back.
std::vector<std::map<std::string, std::string>> StatsController::RetriveAndDequeueAllOpenStatsQueue() {
    std::vector<std::map<std::string, std::string>> rows;
    for (auto& row : m_stats_open_queue.PopAll()) rows.push_back({{"o", std::move(row)}, {"nv", "2"}});
    return rows;
}

// Works on the calling thread, without a worker. Open rows are written one per line, and an empty
// queue leaves the file alone.
void StatsController::SaveDiskQueueAndOpenStatsToDisk() {
    TrySaveQueuesToDisk();
    std::string lines;
    for (const auto& row : m_stats_open_queue.PopAll()) lines += row + "\n";
    if (lines.empty()) return;
    try {
        StatsFileHandler* store = StatsFileHandler::Existing();
        // The throw leads a failed write into the catch below, so it is reported in the same way
        // as an exception from the store.
        if (store && !store->FlushOpenStatsToDisk(lines)) throw std::runtime_error("the open file was not written");
    } catch (const std::exception& e) {
        const std::string text = std::string("Error processed while saving to disk") + e.what();
        StatsError(text);
        QZLogger::sendCrashLogs(text);
    }
}

void StatsController::OnAppKillOrBackgroundCallback() {
    // The batch being filled is finished first, so that a process ended in the background or at quit keeps its
    // last rows on disk for the next session's start-up pass.
    AddNewQueueToListOfCounterQueues();
    SaveDiskQueueAndOpenStatsToDisk();
    std::function<void()> action;
    {
        std::lock_guard lock(destroy_);
        // The callback is copied under the lock and called after it is released, so it may itself
        // call SetOnDestroyCallback.
        action = DoOnDestroy;
    }
    if (action) action();
}

// Each row gets its "|" in front, so a batch text can follow the prefix or another batch directly:
// "x" and "y" give "|x|y".
std::string StatsController::SerializeQueue(const std::vector<std::shared_ptr<StatsBase>>& rows) {
    std::string text;
    for (const auto& row : rows) text += "|" + row->serialize();
    return text;
}

std::vector<std::string> StatsController::GetRecordedRows() const {
    return batches_.RowTexts();
}

// Gives the waiting rows without prefix or leading "|", just as the next flush will pick them up.
std::string StatsController::GetPendingImmediateRows() const {
    std::lock_guard lock(immediate_);
    return m_stats_immediate_counter_stat;
}

std::vector<std::string> StatsController::GetQueuedOpenRows() const {
    return m_stats_open_queue.Snapshot();
}

// An empty result has two meanings: there is no batch with this key, or the batch has no file path
// yet. The batch's own mutex guards the path.
std::string StatsController::GetBatchFile(int key) const {
    auto batch = batches_.Find(key);
    if (!batch) return {};
    std::lock_guard lock(batch->mutex);
    return batch->filePath.value_or("");
}

}  // namespace QZ

#include "telemetry/stats/StatsController.h"

#include <algorithm>
#include <random>

#include "engine/storage/Log.h"
#include "engine/time/DateTime.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "telemetry/stats/GlobalVariables.h"
#include "telemetry/stats/StatsFileHandler.h"

namespace QZ {

namespace {
constexpr const char* kModule = "[QZSDK/Stats]: ";
}

StatsController* StatsController::GetSharedController(const std::string& pid, const std::string& duid,
                                                      const std::string& gameId, float dispatchTimeToDisk,
                                                      float dispatchTimeToServer) {
    if (!m_controller)
        m_controller.reset(new StatsController(pid, duid, gameId, dispatchTimeToDisk, dispatchTimeToServer));
    return m_controller.get();
}

StatsController* StatsController::GetInstance() {
    return m_controller.get();
}

void StatsController::clearInstance() {
    m_controller.reset();
}

StatsController::StatsController(const std::string& pidArg, const std::string& duidArg, const std::string& gameIdArg,
                                 float toDisk, float toServer) {
    Initialize(pidArg, duidArg, gameIdArg, toDisk, toServer);
}

void StatsController::Initialize(const std::string& pidArg, const std::string& duidArg, const std::string& gameIdArg,
                                 float toDisk, float toServer) {
    std::lock_guard lock(mutex_);
    if (m_initialized) return;
    dispatchTimeToServer_ = std::max(toServer, 30.0f);
    dispatchTimeToDisk_ = std::max(toDisk, 3.0f);
    m_stats_batch_dispatch_in_progress = false;
    m_stats_batch_flush_disk_in_progress = false;
    m_initialized = true;
    m_enabled = true;
    pid = pidArg;
    duid = duidArg;
    gameId = gameIdArg;
    dictOfCounterQueues.clear();
    dictOfCounterQueues.emplace(0, CounterQueue{});
    highestKeyofCQ_ = 0;
    SetSessoinId(MakeSessionId());
    StatsFileHandler::GetInstance(sessionId);
}

std::string StatsController::MakeSessionId() {
    std::string seconds = std::to_string(engine::DateTime::UtcNow().ToUnixSeconds());
    seconds.erase(0, std::min<std::size_t>(2, seconds.size()));
    std::random_device device;
    std::uniform_int_distribution<int> draw(10000, 99998);
    return seconds + "_" + std::to_string(draw(device));
}

std::string StatsController::CheckAndResizeStatVal(const std::string& val, std::size_t length) {
    return val.size() > length ? val.substr(0, length) : val;
}

std::string StatsController::SanitizeStatVal(std::string text) {
    for (char c : GlobalVariables::INVALID_STATS_CHARS) std::erase(text, c);
    return text;
}

void Count(const CounterRow& row) {
    if (StatsController* stats = StatsController::GetInstance()) stats->Count(row);
}

void StatsController::Count(const std::string& counter, int count, const std::string& kingdom,
                            const std::string& phylum, const std::string& classs, const std::string& family,
                            const std::string& genus, bool dispatchImmediate) {
    if (!m_enabled) return;
    try {
        constexpr auto n = GlobalVariables::STATS_COUNTER_COLUMN_LENGTH;
        auto row = std::make_shared<StatsCounter>();
        {
            std::lock_guard lock(mutex_);
            row->counter = SanitizeStatVal(CheckAndResizeStatVal(counter, n));
            row->count = count;
            row->kingdom = SanitizeStatVal(CheckAndResizeStatVal(kingdom, n));
            row->phylum = SanitizeStatVal(CheckAndResizeStatVal(phylum, n));
            row->classs = SanitizeStatVal(CheckAndResizeStatVal(classs, n));
            row->family = SanitizeStatVal(CheckAndResizeStatVal(family, n));
            row->genus = SanitizeStatVal(CheckAndResizeStatVal(genus, n));
            row->clientversion = SanitizeStatVal(CheckAndResizeStatVal(clientVersion, n));
            row->sessionid = SanitizeStatVal(CheckAndResizeStatVal(sessionId, n));
            row->country = SanitizeStatVal(country);
            row->city = SanitizeStatVal(city);
            row->isp = SanitizeStatVal(isp);
        }
        if (dispatchImmediate) {
            tryFlushingImmediateCounterStatsToServer(row->serialize());
        } else {
            AppendToStatsCounterQueue(std::move(row));
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string(kModule) + "Unable to record a counter: " + e.what());
    }
}

void StatsController::Open(const std::string& eevent, int duration, int /*shortDuration*/, bool /*smaple*/) {
    std::vector<std::string> rows;
    {
        std::lock_guard lock(mutex_);
        const std::string sep = GlobalVariables::STATS_FIELD_SEPARATOR;
        // Language, locale, network state and carrier are not known on this device and stay empty.
        const std::string row = duid + sep + os + "|" + model + sep + os + sep + osVersion + sep + sep + sep +
                                clientVersion + sep + sep + sep + SanitizeStatVal(eevent) + sep +
                                std::to_string(duration) + sep + sessionId;
        rows = std::move(m_stats_open_queue);
        m_stats_open_queue.clear();
        rows.push_back(row);
    }
    if (!PostOpenStats(rows)) {
        std::lock_guard lock(mutex_);
        m_stats_open_queue.insert(m_stats_open_queue.end(), rows.begin(), rows.end());
    }
}

void StatsController::setPid(const std::string& newPid) {
    bool hadPid;
    {
        std::lock_guard lock(mutex_);
        hadPid = !pid.empty();
    }
    if (hadPid) TryFlushToServer();
    {
        std::lock_guard lock(mutex_);
        pid = newPid;
    }
    platform::vendors::CrashReporterStandIn::Shared().SetCustomKey("pid", newPid);
}

std::string StatsController::GetPid() const {
    return Read(pid);
}

void StatsController::SetSessoinId(const std::string& value) {
    platform::vendors::CrashReporterStandIn::Shared().SetCustomKey("sessionId", value);
    std::lock_guard lock(mutex_);
    sessionId = value;
}

std::string StatsController::GetSessoinId() const {
    return Read(sessionId);
}

void StatsController::Store(std::string& field, const std::string& value, bool sanitize) {
    std::lock_guard lock(mutex_);
    field = sanitize ? SanitizeStatVal(value) : value;
}

std::string StatsController::Read(const std::string& field) const {
    std::lock_guard lock(mutex_);
    return field;
}

void StatsController::SetClientVersion(const std::string& value) {
    Store(clientVersion, value, false);
}
void StatsController::SetOs(const std::string& value) {
    Store(os, value, true);
}
void StatsController::SetOsVersion(const std::string& value) {
    Store(osVersion, value, true);
}
void StatsController::SetModel(const std::string& value) {
    Store(model, value, true);
}
void StatsController::SetCountry(const std::string& value) {
    Store(country, value, false);
}
void StatsController::SetCity(const std::string& value) {
    Store(city, value, true);
}
void StatsController::SetIsp(const std::string& value) {
    Store(isp, value, true);
}
std::string StatsController::GetClientVersion() const {
    return Read(clientVersion);
}
std::string StatsController::GetOs() const {
    return Read(os);
}
std::string StatsController::GetDuid() const {
    return Read(duid);
}
std::string StatsController::GetCountry() const {
    return Read(country);
}

std::string StatsController::GetStaticStatsPrefix() const {
    std::lock_guard lock(mutex_);
    return pid + GlobalVariables::STATS_FIELD_SEPARATOR + os;
}

void StatsController::AppendToStatsCounterQueue(std::shared_ptr<StatsBase> row) {
    std::lock_guard lock(mutex_);
    auto it = dictOfCounterQueues.find(highestKeyofCQ_);
    if (it == dictOfCounterQueues.end()) {
        engine::Debug::LogError(std::string(kModule) + "no batch is being filled; a counter row is lost");
        return;
    }
    it->second.cQueue.push_back(std::move(row));
}

void StatsController::AddNewQueueToListOfCounterQueues() {
    std::lock_guard lock(mutex_);
    if (!dictOfCounterQueues.empty()) highestKeyofCQ_ = std::max(highestKeyofCQ_, dictOfCounterQueues.rbegin()->first);
    ++highestKeyofCQ_;
    dictOfCounterQueues.emplace(highestKeyofCQ_, CounterQueue{});
}

bool StatsController::PidGate() const {
    return !pid.empty();
}

void StatsController::OnTimerEventForSavingToDisk() {
    AddNewQueueToListOfCounterQueues();
    TrySaveQueuesToDisk();
    std::string pending;
    {
        std::lock_guard lock(mutex_);
        pending.swap(m_stats_immediate_counter_stat);
    }
    if (!pending.empty()) tryFlushingImmediateCounterStatsToServer(pending);
    std::vector<std::string> open;
    {
        std::lock_guard lock(mutex_);
        open.swap(m_stats_open_queue);
    }
    if (!open.empty() && !PostOpenStats(open)) {
        std::lock_guard lock(mutex_);
        m_stats_open_queue.insert(m_stats_open_queue.begin(), open.begin(), open.end());
    }
}

void StatsController::TrySaveQueuesToDisk() {
    std::lock_guard lock(mutex_);
    if (m_stats_batch_flush_disk_in_progress || !PidGate()) return;
    m_stats_batch_flush_disk_in_progress = true;
    for (auto& [key, batch] : dictOfCounterQueues) {
        if (key == highestKeyofCQ_ || batch.isUploadedToServer || batch.isAddedToFile) continue;
        try {
            if (!batch.serializeData) batch.serializeData = SerializeQueue(batch.cQueue);
            batch.filePath =
                StatsFileHandler::GetInstance(sessionId).FlushCounterStatsToDisk(*batch.serializeData, pid, key);
            batch.isAddedToFile = batch.filePath.has_value();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string(kModule) + "Error while saving to file" + e.what());
        }
    }
    m_stats_batch_flush_disk_in_progress = false;
}

void StatsController::TryFlushToServer() {
    std::lock_guard lock(mutex_);
    if (m_stats_batch_dispatch_in_progress || !PidGate()) return;
    m_stats_batch_dispatch_in_progress = true;
    std::string text;
    std::vector<int> keys;
    for (auto& [key, batch] : dictOfCounterQueues) {
        if (key / 5 == highestKeyofCQ_ / 5 || batch.isUploadedToServer) continue;
        if (!batch.serializeData) batch.serializeData = SerializeQueue(batch.cQueue);
        text += *batch.serializeData;
        keys.push_back(key);
    }
    if (!text.empty() && PostCounterStats(GetStaticStatsPrefix() + text)) {
        for (int key : keys) dictOfCounterQueues.erase(key);
    }
    m_stats_batch_dispatch_in_progress = false;
}

void StatsController::tryFlushingImmediateCounterStatsToServer(const std::string& data) {
    std::lock_guard lock(mutex_);
    std::string rows = m_stats_immediate_counter_stat.empty() ? data : m_stats_immediate_counter_stat + "|" + data;
    m_stats_immediate_counter_stat = rows;
    if (m_stats_batch_dispatch_in_progress) return;
    m_stats_batch_dispatch_in_progress = true;
    m_stats_immediate_counter_stat.clear();
    // The lock is held throughout, so nothing joined the pending text meanwhile.
    if (!PostCounterStats(GetStaticStatsPrefix() + "|" + rows)) m_stats_immediate_counter_stat = rows;
    m_stats_batch_dispatch_in_progress = false;
}

bool StatsController::PostCounterStats(const std::string& /*text*/) {
    return false;
}

bool StatsController::PostOpenStats(const std::vector<std::string>& /*rows*/) {
    return false;
}

void StatsController::SaveDiskQueueAndOpenStatsToDisk() {
    TrySaveQueuesToDisk();
    std::string joined;
    {
        std::lock_guard lock(mutex_);
        for (const auto& row : m_stats_open_queue) joined += row;
        m_stats_open_queue.clear();
    }
    if (joined.empty()) return;
    if (StatsFileHandler* store = StatsFileHandler::Existing(); store && !store->FlushOpenStatsToDisk(joined))
        engine::Debug::LogError(std::string(kModule) + "Error processed while saving to disk");
}

void StatsController::OnAppKillOrBackgroundCallback() {
    SaveDiskQueueAndOpenStatsToDisk();
    if (DoOnDestroy) DoOnDestroy();
}

std::string StatsController::SerializeQueue(const std::vector<std::shared_ptr<StatsBase>>& rows) {
    std::string text;
    for (const auto& row : rows) text += "|" + row->serialize();
    return text;
}

std::vector<std::string> StatsController::GetRecordedRows() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> rows;
    for (const auto& [key, batch] : dictOfCounterQueues)
        for (const auto& row : batch.cQueue) rows.push_back(row->serialize());
    return rows;
}

std::string StatsController::GetPendingImmediateRows() const {
    std::lock_guard lock(mutex_);
    return m_stats_immediate_counter_stat;
}

std::vector<std::string> StatsController::GetQueuedOpenRows() const {
    std::lock_guard lock(mutex_);
    return m_stats_open_queue;
}

int StatsController::highestKeyofCQ() const {
    std::lock_guard lock(mutex_);
    return highestKeyofCQ_;
}

std::string StatsController::GetBatchFile(int key) const {
    std::lock_guard lock(mutex_);
    auto it = dictOfCounterQueues.find(key);
    return it != dictOfCounterQueues.end() && it->second.filePath ? *it->second.filePath : std::string();
}

}  // namespace QZ

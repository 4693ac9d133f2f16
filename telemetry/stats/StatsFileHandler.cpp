#include "telemetry/stats/StatsFileHandler.h"

#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/storage/Storage.h"
#include "telemetry/stats/StatsController.h"

namespace QZ {

StatsFileHandler& StatsFileHandler::GetInstance(const std::string& sessionID) {
    if (!instance) instance.reset(new StatsFileHandler(sessionID));
    return *instance;
}

StatsFileHandler* StatsFileHandler::Existing() {
    return instance.get();
}

std::string StatsFileHandler::fileDirPath() {
    return engine::Storage::persistentDataPath() + "/statsDir";
}

StatsFileHandler::StatsFileHandler(std::string sessionID) : sessionID_(std::move(sessionID)) {
    if (auto made = engine::FileIO::CreateDirectory(fileDirPath()); !made)
        engine::Debug::LogError("[QZSDK/Stats]: cannot create the stats folder: " + made.Message());
}

std::optional<std::string> StatsFileHandler::FlushCounterStatsToDisk(const std::string& serializedStats,
                                                                     const std::string& /*pid*/, int listIndex) {
    const std::string path = fileDirPath() + "/" + sessionID_ + "_counter_" + std::to_string(listIndex / 5);
    if (serializedStats.empty()) return path;
    std::string text = serializedStats;
    if (!engine::FileIO::Exists(path)) {
        engine::FileIO::CreateDirectory(fileDirPath());
        if (StatsController* stats = StatsController::GetInstance()) text = stats->GetStaticStatsPrefix() + text;
    }
    if (!engine::FileIO::AppendText(path, text)) return std::nullopt;
    return path;
}

bool StatsFileHandler::FlushOpenStatsToDisk(const std::string& data) {
    engine::FileIO::CreateDirectory(fileDirPath());
    return static_cast<bool>(engine::FileIO::AppendText(openFilePath(), data));
}

}  // namespace QZ

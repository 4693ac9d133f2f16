/*
 * Keeps telemetry text on disk until it has been posted. Making the store lists the stats folder
 * and hands that list to a worker, which posts the open file, sorts earlier counter files by the
 * session number in their names, and deletes or uploads them. Meanwhile the running session
 * appends to its own group files and to the open file. The file name is the link between writing
 * and reading, so both sides must agree on its format.
 */
#include "telemetry/stats/StatsFileHandler.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>

#include "engine/routine/WorkerPool.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/storage/Storage.h"
#include "engine/time/DateTime.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/QZLogger.h"
#include "telemetry/stats/FileNameParts.h"
#include "telemetry/stats/GlobalVariables.h"
#include "telemetry/stats/StatsController.h"
#include "telemetry/stats/StatsUploads.h"

namespace QZ {

namespace {

void StatsError(const std::string& text) {
    if (QZLogger::IsConfigured()) {
        QZLogger::error("Stats", text);
    } else {
        engine::Debug::LogError("[ERROR]: [QZSDK/Stats]: " + text);
    }
}

}  // namespace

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
    // The folder is listed before the worker starts, so files this session creates later are not
    // in the list. When listing fails, no pass starts.
    if (auto files = engine::FileIO::ListFiles(fileDirPath() + "/")) ReadOrDeleteOldSessionFile(sessionID_, *files);
}

std::optional<std::string> StatsFileHandler::FlushCounterStatsToDisk(const std::string& serializedStats,
                                                                     const std::string& /*pid*/, int listIndex) {
    // Integer division puts five batches in one file: 0 to 4 go to "_counter_0", and batch 7 goes
    // to "_counter_1".
    const std::string path = fileDirPath() + "/" + sessionID_ + "_counter_" + std::to_string(listIndex / 5);
    if (serializedStats.empty()) return path;
    std::string text = serializedStats;
    // The prefix belongs once at the head of a file, because the whole file is later posted as one
    // upload.
    if (!engine::FileIO::Exists(path)) {
        engine::FileIO::CreateDirectory(fileDirPath());
        text = StatsController::WithInstance(
                   [](const StatsController* stats) { return stats ? stats->GetStaticStatsPrefix() : std::string(); }) +
               text;
    }
    if (!engine::FileIO::AppendText(path, text)) return std::nullopt;
    return path;
}

bool StatsFileHandler::FlushOpenStatsToDisk(const std::string& data) {
    // Shares the lock with UploadData, so an append cannot land between its second read and its
    // delete or rewrite and be lost.
    std::lock_guard lock(openFileMutex_);
    engine::FileIO::CreateDirectory(fileDirPath());
    return static_cast<bool>(engine::FileIO::AppendText(openFilePath(), data));
}

void StatsFileHandler::ReadOrDeleteOldSessionFile(const std::string& sessionID,
                                                  std::vector<std::string> statsFileList) {
    auto done = std::make_shared<std::promise<void>>();
    startupPass_ = done->get_future().share();
    // The job holds copies and calls a static method, so it does not touch the store object while
    // it runs.
    engine::WorkerPool::Shared().Submit([open = openFilePath(), sessionID, files = std::move(statsFileList), done] {
        try {
            RunStartupPass(open, sessionID, files);
        } catch (const std::exception& e) {
            StatsError(std::string("Error while reading old stats files ") + e.what());
        }
        // Reached after a caught exception too, so WaitForStartupPass does not hang on a failed
        // pass.
        done->set_value();
    });
}

void StatsFileHandler::WaitForStartupPass() {
    if (startupPass_.valid()) startupPass_.wait();
}

std::int64_t StatsFileHandler::SessionStartSeconds(std::int64_t sessionNumber, std::int64_t now) {
    std::int64_t span = 1;
    // With now = 1700000123 the loop divides eight times, so span is 100000000 and the base is
    // 1700000000. Session number 99999000 first gives 1799999000, which is above now, so one span
    // is taken off: 1699999000.
    for (std::int64_t rest = now; rest >= 100; rest /= 10) span *= 10;  // 10^(digits of now - 2)
    std::int64_t full = now - now % span + sessionNumber;
    if (full > now) full -= span;
    return full;
}

void StatsFileHandler::RunStartupPass(const std::string& openFile, const std::string& sessionID,
                                      const std::vector<std::string>& statsFileList) {
    ConfigFile& config = ConfigFile::getInstance();
    config.Value("QZ_Stats", "MaxOldSessionCount");
    // A missing or malformed age falls back to the default, unlike a malformed count limit, which
    // ends the pass.
    const std::int64_t maxAge =
        ParseNumber<std::int64_t>(config.Value("QZ_Stats", "MaxAgeForOldSessionFiles")).value_or(kDefaultMaxAgeSeconds);

    // Runs before the counter files are examined, so neither the early return nor a bad limit
    // below holds it back.
    UploadData({openFile}, "open");

    const std::int64_t current = ParseNumber<std::int64_t>(sessionID.substr(0, sessionID.find('_'))).value_or(-1);
    const std::int64_t now = engine::DateTime::UtcNow().ToUnixSeconds();
    std::map<std::int64_t, std::vector<std::string>, std::greater<>> sessions;  // newest first
    std::vector<std::string> tooOld;
    for (const std::string& path : statsFileList) {
        // Caught per file, so one malformed name is logged and the remaining files are still
        // sorted.
        try {
            const std::string name = path.substr(path.find_last_of('/') + 1);
            const auto parts = Split(name, '_');
            // Counter names split into four parts when the session id holds one underscore; the
            // file "open" gives one part and is passed over.
            if (parts.size() != 4) continue;
            const auto number = ParseNumber<std::int64_t>(parts[0]);
            if (!number) throw std::invalid_argument("\"" + parts[0] + "\" is not a session number");
            if (*number == current) continue;
            // Age runs from the session's start, not the file's last write, and a session exactly
            // at the limit is still kept.
            if (now - SessionStartSeconds(*number, now) > maxAge) {
                tooOld.push_back(path);
            } else {
                sessions[*number].push_back(path);
            }
        } catch (const std::exception& e) {
            StatsError(std::string("Error while reading old stats files ") + e.what());
        }
    }
    if (sessions.empty() && tooOld.empty()) return;

    // A bad limit ends the pass before any counter file is deleted or uploaded.
    const auto limit = ParseNumber<std::int16_t>(config.Value("QZ_Stats", "MaxOldSessionCount", "5"));
    if (!limit) throw std::invalid_argument("MaxOldSessionCount is not a 16-bit number");
    for (const std::string& file : tooOld) (void)engine::FileIO::Delete(file);  // too old to send
    std::vector<std::string> upload;
    int position = 0;
    for (const auto& [number, files] : sessions) {
        // Counts sessions, not files: with a limit of 5, positions 0 to 5 pass, which makes six
        // sessions.
        const bool kept = position++ <= *limit;  // the newest limit + 1 sessions
        for (const std::string& file : files) {
            if (kept) {
                upload.push_back(file);
            } else {
                (void)engine::FileIO::Delete(file);
            }
        }
    }
    UploadData(upload, "counter");
}

void StatsFileHandler::UploadData(const std::vector<std::string>& statsFilePathList, const std::string& type) {
    const std::string url = GlobalVariables::STATS_SERVER_URL.Get();
    // Without a URL the files stay untouched on disk.
    if (url.empty() || statsFilePathList.empty()) return;
    for (const std::string& path : statsFilePathList) {
        const std::string text = engine::FileIO::ReadAllText(path).value_or("");
        std::string rest;  // what stays of the text: the rows not taken
        if (type == "open") {
            if (const auto kept =
                    text.empty() ? std::nullopt : HttpOpenStatsUtil::HttpPostOpenStats(url, nullptr, text))
                for (const auto& row : *kept) rest += row + "\n";
        } else if (!text.empty() && !HttpCounterStatsUtil::HttpPostCounterStatsAsync(text, url)) {
            // A counter post that failed leaves its file whole.
            continue;
        }
        // The background save may have appended to the file during the post: its rows stay after the rest. A file
        // changed otherwise is kept as it is.
        std::lock_guard lock(openFileMutex_);
        // Read again under the lock, which is not held during the post, so a slow network does not
        // block the background save.
        const std::string now = engine::FileIO::ReadAllText(path).value_or("");
        if (!now.starts_with(text)) continue;
        if (now.size() > text.size()) {
            if (type != "open") continue;  // a counter file is one upload: it is sent again whole
            // If "a" and "b" were read, "b" was not taken and "c" was appended meanwhile, the file
            // becomes "b" then "c".
            rest += now.substr(text.size());
        }
        if (rest.empty()) {
            (void)engine::FileIO::Delete(path);
        } else if (rest != now) {
            (void)engine::FileIO::WriteAllText(path, rest);
        }
    }
}

}  // namespace QZ

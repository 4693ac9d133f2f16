#pragma once
// The telemetry file store: the folder "statsDir" of the data folder holds this session's counter batches, five
// batches to a group file, and the app-open rows saved when the app went to the background, one row a line.
// When the store is made it posts the app-open file and sends or prunes earlier sessions' counter files.

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace QZ {

class StatsFileHandler {
public:
    /// Files of earlier sessions older than this many seconds are deleted unread, unless the settings say otherwise.
    static constexpr std::int64_t kDefaultMaxAgeSeconds = 864000;

    /// The one store; made with the session id on the first call, later arguments are ignored. Making it starts
    /// the start-up pass on a worker.
    static StatsFileHandler& GetInstance(const std::string& sessionID);
    /// The store when one was made.
    static StatsFileHandler* Existing();

    /// The folder: the data folder followed by "/statsDir".
    static std::string fileDirPath();
    std::string openFilePath() const { return fileDirPath() + "/open"; }
    const std::string& sessionID() const { return sessionID_; }

    /// The group file of batch `listIndex`: session id "_counter_" listIndex / 5. Appends the text (after the
    /// recorder's prefix when the file is new); nullopt when the write failed. An empty text writes nothing.
    std::optional<std::string> FlushCounterStatsToDisk(const std::string& serializedStats, const std::string& pid,
                                                       int listIndex);
    /// Appends app-open rows to the open file.
    bool FlushOpenStatsToDisk(const std::string& data);

    /// Runs the start-up pass over `statsFileList` on a worker and returns at once.
    void ReadOrDeleteOldSessionFile(const std::string& sessionID, std::vector<std::string> statsFileList);
    /// The start-up pass on the calling thread: posts the open file, then takes the counter files of earlier
    /// sessions: those older than the age limit are deleted, the newest sessions up to the count limit + 1 are
    /// uploaded and the rest deleted.
    static void RunStartupPass(const std::string& openFile, const std::string& sessionID,
                               const std::vector<std::string>& statsFileList);
    /// Posts each file ("open": its rows, one post a row; otherwise a counter upload) and deletes the sent ones
    /// and the empty ones; rows appended to the open file during its post stay. Nothing without a stats URL.
    static void UploadData(const std::vector<std::string>& statsFilePathList, const std::string& type);
    /// Blocks until a start-up pass begun by this store has ended (tests).
    void WaitForStartupPass();

    /// The full UTC seconds of a session number (the seconds without their first two digits), taken from the
    /// leading digits of `now`; a result above now belongs to the previous span of those digits.
    static std::int64_t SessionStartSeconds(std::int64_t sessionNumber, std::int64_t now);

private:
    explicit StatsFileHandler(std::string sessionID);

    static inline std::unique_ptr<StatsFileHandler> instance;
    static inline std::mutex openFileMutex_;  // the open file's appends and its edit after an upload
    std::string sessionID_;
    std::shared_future<void> startupPass_;
};

}  // namespace QZ

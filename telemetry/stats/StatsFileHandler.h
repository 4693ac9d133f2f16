#pragma once
// The telemetry file store: the folder "statsDir" of the data folder holds this session's counter batches, five
// batches to a group file, and the app-open rows saved when the app went to the background.

#include <memory>
#include <optional>
#include <string>

namespace QZ {

class StatsFileHandler {
public:
    /// The one store; made with the session id on the first call, later arguments are ignored.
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

private:
    explicit StatsFileHandler(std::string sessionID);

    static inline std::unique_ptr<StatsFileHandler> instance;
    std::string sessionID_;
};

}  // namespace QZ

#pragma once
// Where the app keeps its files: the data folder, the cache folder and the state folder that holds the log.
// Each folder follows the XDG base directories unless set explicitly (for example from --data-dir).

#include <string>

namespace engine {

class Storage {
public:
    /// Sets the data and cache folders; an empty argument restores that folder's default.
    static void Configure(const std::string& dataDir, const std::string& cacheDir);
    /// Sets the folder of the log file; empty restores the default.
    static void ConfigureState(const std::string& stateDir);

    /// The data folder, created when missing: $XDG_DATA_HOME/korvel, else ~/.local/share/korvel.
    static std::string persistentDataPath();
    /// Creates the data folder when missing and tries a write in it; false with `error` set when it is not a
    /// folder or cannot be written.
    static bool CheckDataFolder(std::string& error);
    /// The cache folder, created when missing: $XDG_CACHE_HOME/korvel, else ~/.cache/korvel.
    static std::string temporaryCachePath();
    /// The state folder, created when missing: $XDG_STATE_HOME/korvel, else ~/.local/state/korvel.
    static std::string stateDataPath();
    /// The state folder without creating it (the log uses this, so that creating folders never logs into itself).
    static std::string stateFolder();
};

}  // namespace engine

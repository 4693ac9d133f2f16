/*
 * Resolves the data, cache and state folders. For each, `chosen` takes the configured path, else
 * the XDG variable, else a folder under home, and `created` then makes it on disk. The environment
 * is read again on each call that needs it, so a change applies from the next call on; files
 * already in the old folder are not moved.
 */
#include "engine/storage/Storage.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/storage/Log.h"

namespace engine {

namespace {

// An empty string means that the folder is not configured and its default applies.
struct Folders {
    std::mutex mutex;
    std::string data;
    std::string cache;
    std::string state;
};

Folders& folders() {
    static Folders* f = new Folders;  // never destroyed: the log may ask for folders during static teardown
    return *f;
}

// HOME wins, then the password database for a process started without it, then the temporary
// folder, so the result is usable as a base path.
std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return std::filesystem::temp_directory_path().string();
}

// An XDG variable counts only when it holds an absolute path.
std::string xdgFolder(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return (std::filesystem::path(value) / "korvel").string();
    return (std::filesystem::path(homeFolder()) / fallbackUnderHome / "korvel").string();
}

// The member pointer picks which folder to read. The result is copied while the lock is held, so a
// later Configure cannot change it under the caller.
std::string chosen(std::string Folders::*member, const char* variable, const char* fallbackUnderHome) {
    Folders& f = folders();
    std::lock_guard lock(f.mutex);
    const std::string& set = f.*member;
    return set.empty() ? xdgFolder(variable, fallbackUnderHome) : set;
}

// Returns the path even when creation fails, so callers meet the error when they use it. It runs
// after `chosen` has released the mutex, which matters because the log asks for stateFolder and so
// takes that mutex too.
std::string created(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Debug::LogWarning("Folder " + path + " could not be created: " + ec.message());
    return path;
}

}  // namespace

void Storage::Configure(const std::string& dataDir, const std::string& cacheDir) {
    Folders& f = folders();
    std::lock_guard lock(f.mutex);
    f.data = dataDir;
    f.cache = cacheDir;
}

void Storage::ConfigureState(const std::string& stateDir) {
    Folders& f = folders();
    std::lock_guard lock(f.mutex);
    f.state = stateDir;
}

std::string Storage::persistentDataPath() {
    return created(chosen(&Folders::data, "XDG_DATA_HOME", ".local/share"));
}

bool Storage::CheckDataFolder(std::string& error) {
    namespace fs = std::filesystem;
    // Goes through `chosen` and not persistentDataPath, so a failure to create the folder ends up
    // in `error` and not just in the log.
    const std::string path = chosen(&Folders::data, "XDG_DATA_HOME", ".local/share");
    std::error_code ec;
    if (fs::exists(path, ec) && !fs::is_directory(path, ec)) {
        error = "the data folder " + path + " is a file, not a folder";
        return false;
    }
    fs::create_directories(path, ec);
    if (ec) {
        error = "the data folder " + path + " cannot be created: " + ec.message();
        return false;
    }
    // The process id keeps two running instances from probing with the same name, and O_EXCL makes
    // the open fail rather than touch an existing file.
    const fs::path probe = fs::path(path) / (".write-check-" + std::to_string(getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "the data folder " + path + " cannot be written: " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    fs::remove(probe, ec);
    return true;
}

std::string Storage::temporaryCachePath() {
    return created(chosen(&Folders::cache, "XDG_CACHE_HOME", ".cache"));
}

std::string Storage::stateDataPath() {
    return created(stateFolder());
}

std::string Storage::stateFolder() {
    return chosen(&Folders::state, "XDG_STATE_HOME", ".local/state");
}

}  // namespace engine

/*
 * Finds the resources folder and reads text files from it. Load vets the path, asks Root for the
 * folder and tries the extensions in order; LoadText wraps it and drops the reason for a failure.
 * Root prefers the folder given to SetRoot and otherwise searches anew on each call, as the result
 * is not cached.
 */
#include "engine/storage/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kInstalledFolder = "share/korvel";

std::mutex rootMutex;
std::string explicitRoot;

std::string searchRoot() {
    std::error_code ec;
    // An empty variable counts as unset. The value is not tested here; Check reports a folder that
    // does not exist.
    if (const char* env = std::getenv("KORVEL_RESOURCES"); env && *env) return env;
    // Installed, the program sits in <prefix>/bin beside <prefix>/share/korvel; a build folder holds share/korvel,
    // a link to the source tree's resources, above its programs.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    fs::path folder = exe.parent_path();
    // For /opt/app/bin/tool this tries /opt/app, then /opt, then the root folder, where it stops.
    for (int up = 0; up < 3 && folder.has_parent_path() && folder != folder.root_path(); ++up) {
        folder = folder.parent_path();
        if (fs::is_directory(folder / kInstalledFolder, ec)) return (folder / kInstalledFolder).string();
    }
    return {};
}

// Compares whole path pieces, so "a..b" passes and "a/../b" does not. An embedded NUL is refused
// because system calls would end the path there.
bool safeRelative(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos) return false;
    for (const fs::path& piece : fs::path(path))
        if (piece == "..") return false;
    return true;
}

}  // namespace

void Resources::SetRoot(const std::string& path) {
    std::lock_guard lock(rootMutex);
    explicitRoot = path;
}

std::string Resources::Root() {
    {
        // The inner scope releases the lock before the search touches the file system.
        std::lock_guard lock(rootMutex);
        if (!explicitRoot.empty()) return explicitRoot;
    }
    return searchRoot();
}

bool Resources::Check(std::string& error) {
    const std::string root = Root();
    std::error_code ec;
    if (root.empty()) {
        error = std::string("no resources folder: ") + kInstalledFolder +
                " is not beside the executable's folder (KORVEL_RESOURCES names another)";
        return false;
    }
    if (!fs::is_directory(root, ec)) {
        error = "the resources folder " + root + " does not exist";
        return false;
    }
    return true;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto text = Load(path);
    if (!text) return std::nullopt;
    return std::move(text).Value();
}

Result<std::string> Resources::Load(const std::string& path) {
    if (!safeRelative(path)) {
        Debug::LogWarning("Resource path refused: " + path);
        return Error{"Resource path refused: " + path};
    }
    const std::string root = Root();
    if (root.empty()) return Error{std::string("No resources folder for ") + path};
    // The extension is appended, not swapped, so "chat.v2" becomes "chat.v2.json". The first file
    // that exists decides: if it cannot be read, the later extensions are not tried.
    for (const char* extension : {".json", ".txt", ""}) {
        const std::string file = (fs::path(root) / (path + extension)).string();
        if (!FileIO::Exists(file)) continue;
        if (auto text = FileIO::ReadAllText(file)) return std::move(*text);
        return Error{"The resource " + file + " cannot be read"};
    }
    return Error{"No resource " + path + " in " + root};
}

}  // namespace engine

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

std::mutex rootMutex;
std::string explicitRoot;

std::string searchRoot() {
    std::error_code ec;
    if (const char* env = std::getenv("KORVEL_RESOURCES"); env && *env) return env;
    // An installed program sits in <prefix>/bin beside <prefix>/resources; a build folder sits a few levels
    // below the source tree.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path folder = exe.parent_path();
        for (int up = 0; up < 4 && folder.has_parent_path() && folder != folder.root_path(); ++up) {
            folder = folder.parent_path();
            if (fs::is_directory(folder / "resources", ec)) return (folder / "resources").string();
        }
    }
    const fs::path here = fs::current_path(ec) / "resources";
    if (!ec && fs::is_directory(here, ec)) return here.string();
    return {};
}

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
        std::lock_guard lock(rootMutex);
        if (!explicitRoot.empty()) return explicitRoot;
    }
    return searchRoot();
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    if (!safeRelative(path)) {
        Debug::LogWarning("Resource path refused: " + path);
        return std::nullopt;
    }
    const std::string root = Root();
    if (root.empty()) return std::nullopt;
    for (const char* extension : {".json", ".txt", ""}) {
        const std::string file = (fs::path(root) / (path + extension)).string();
        if (FileIO::Exists(file)) return FileIO::ReadAllText(file);
    }
    return std::nullopt;
}

}  // namespace engine

/*
 * Answers the app's questions about the machine and carries out its requests to the desktop, such
 * as opening links, copying text or quitting. Nearly everything works on one process-wide State
 * behind a single mutex. Setters install callbacks there; the requests copy a callback under the
 * lock and run it after release, so it may call back into Device. Without a callback the clipboard
 * lives in memory and links go to xdg-open. The device id is the one value kept on disk, while
 * system and network details are read from the system on each call.
 */
#include "platform/device/Device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>

#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/storage/Storage.h"
#include "platform/net/Url.h"

// Handed to the spawned opener so that it inherits this process's environment, including the
// display variables it needs.
extern char** environ;

namespace platform {

namespace {

// `mutex` guards every other field. An empty function means that no callback is installed.
struct State {
    std::mutex mutex;
    // `id` holds only for the data folder named by `idPath`; the two are set together.
    std::string idPath;
    std::string id;
    std::string version = "1.0.0";
    std::string packageName = "org.korvel.game";
    // Empty means the network is really examined; a value replaces that result.
    std::optional<NetworkReachability> pinnedReachability;
    std::string clipboard;
    std::function<void(const std::string&)> clipboardSet;
    std::function<std::string()> clipboardGet;
    std::function<bool(const std::string&)> urlOpener;
    std::function<void()> quitHandler;
    bool quitRequested = false;
    bool keepAwake = false;
    std::function<void(bool)> keepAwakeBackend;
    std::function<void(const std::string&, const std::string&, const std::string&)> shareObserver;
    std::set<std::string> installedPackages;
    std::set<std::string> deniedPermissions;
};

// Built on first use, so it is ready even for calls made during static initialisation. The mutex
// is not recursive: code that holds it must not call a Device function that locks it too.
State& S() {
    static State state;
    return state;
}

// Accepts 32 hex digits in either case, without dashes. The unsigned char parameter matters
// because isxdigit is undefined for negative values.
bool ValidId(const std::string& id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// Four 32-bit draws of eight digits each give the 32 that ValidId demands. The zero padding is
// needed: 0x2a must become "0000002a", or the shorter id would be rejected when read back.
std::string NewId() {
    std::random_device rd;
    std::ostringstream out;
    out << std::hex;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(rd()));
        out << part;
    }
    return out.str();
}

std::string OsReleaseName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            // The key with its equals sign is 12 characters long. Surrounding quotes are dropped,
            // so PRETTY_NAME="Some OS 1" gives Some OS 1.
            std::string value = line.substr(12);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

bool HasDefaultRoute() {
    {
        std::ifstream routes("/proc/net/route");
        std::string line;
        std::getline(routes, line);  // header
        while (std::getline(routes, line)) {
            std::istringstream fields(line);
            std::string iface, destination, gateway, flags;
            fields >> iface >> destination >> gateway >> flags;
            // An IPv4 default route has an all-zero destination. The flags are hexadecimal and bit
            // 1 means the route is up, so "0003" passes and "0002" does not.
            if (destination == "00000000" && iface != "lo" && (std::strtoul(flags.c_str(), nullptr, 16) & 1u))
                return true;
        }
    }
    std::ifstream routes6("/proc/net/ipv6_route");
    std::string line;
    while (std::getline(routes6, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, next, metric, ref, use, flags, iface;
        fields >> destination >> prefix >> source >> sourcePrefix >> next >> metric >> ref >> use >> flags >> iface;
        // The IPv6 default is an all-zero destination with prefix length 00. Entries on lo or
        // without a next hop are skipped, as they lead to no gateway.
        if (destination == std::string(32, '0') && prefix == "00" && iface != "lo" && next != std::string(32, '0'))
            return true;
    }
    return false;
}

bool HasUsableInterface() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    // The list has an entry per address, and an interface without one can have a null ifa_addr.
    // The loop ends through `found` instead of returning, so that the list is always freed.
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING))
            continue;
        if (a->ifa_addr->sa_family == AF_INET) found = true;
        if (a->ifa_addr->sa_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            // An interface gives itself a link-local address without any network behind it, so
            // that alone is not enough.
            if (!IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr)) found = true;
        }
    }
    freeifaddrs(list);
    return found;
}

// Looks for X11 or Wayland; a variable that is set but empty counts as absent.
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// `shown` is what the log says of the URL.
bool DefaultOpen(const std::string& url, const std::string& shown) {
    // Without a display the URL is only logged, and the call still reports success.
    if (!HasDisplay()) {
        engine::Debug::Log("Open URL (no display): " + shown);
        return true;
    }
    // The URL is one argument of the opener: no shell ever sees it.
    std::string program = "xdg-open";
    // The array must end with a null pointer. posix_spawnp takes non-const pointers but does not
    // change the strings, which makes the cast acceptable.
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        engine::Debug::LogWarning("Open URL: xdg-open could not be started for " + shown);
        return false;
    }
    // The child has to be waited for or it would stay a zombie. A detached thread does this so the
    // caller does not block; the true returned below therefore means started, not that a page
    // opened.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    engine::Debug::Log("Open URL: " + shown);
    return true;
}

}  // namespace

// The lock is held through reading and writing the file, so two threads asking for the first time
// cannot make two different ids.
std::string Device::DeviceUniqueId() {
    const std::string path = engine::Storage::persistentDataPath() + "/device_id";
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // The path is compared as well, so a changed data folder leads to a fresh read instead of the
    // old folder's id.
    if (s.idPath == path && !s.id.empty()) return s.id;
    auto stored = engine::FileIO::ReadAllText(path);
    // Trailing whitespace is trimmed before the check; a final newline would make 33 characters
    // and cost the device its id.
    std::string id = stored ? *stored : std::string();
    while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
    if (!ValidId(id)) {
        if (stored) engine::Debug::LogWarning("Device id file was not valid; a new id was made");
        id = NewId();
        auto written = engine::FileIO::WriteAllText(path, id);
        // A failed write is not fatal: the id is still cached for this run, but the next run will
        // find no valid file and make another.
        if (!written) engine::Debug::LogError("Device id could not be kept: " + written.Message());
    }
    s.idPath = path;
    s.id = id;
    return id;
}

DeviceInfo Device::Info() {
    DeviceInfo info;
    utsname uts{};
    if (uname(&uts) == 0) {
        info.operatingSystem = std::string(uts.sysname) + " " + uts.release;
        info.deviceModel = std::string("PC ") + uts.machine;
    }
    const std::string release = OsReleaseName();
    if (!release.empty()) info.operatingSystem += " (" + release + ")";
    // The zeroed buffer and the length one short of its size keep the name terminated even when
    // gethostname cuts it off.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) info.deviceName = host;
    info.deviceType = "Desktop";
    return info;
}

std::string Device::AppVersion() {
    std::lock_guard lock(S().mutex);
    return S().version;
}

std::string Device::PackageName() {
    std::lock_guard lock(S().mutex);
    return S().packageName;
}

void Device::SetAppIdentity(std::string version, std::string packageName) {
    std::lock_guard lock(S().mutex);
    S().version = std::move(version);
    S().packageName = std::move(packageName);
}

bool Device::IsDebugBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

NetworkReachability Device::Reachability() {
    {
        std::lock_guard lock(S().mutex);
        if (S().pinnedReachability) return *S().pinnedReachability;
    }
    // Both are required, since an interface can be up with no way out of the local network. Only
    // local tables are read and nothing is sent, so a positive answer does not prove that a server
    // can be reached.
    return HasUsableInterface() && HasDefaultRoute() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                     : NetworkReachability::NotReachable;
}

void Device::SetReachabilityForTests(std::optional<NetworkReachability> value) {
    std::lock_guard lock(S().mutex);
    S().pinnedReachability = value;
}

// The text is stored in memory even when a backend also receives it, so it can still be read back
// if only the setting half is installed.
void Device::SetClipboardText(const std::string& text) {
    std::function<void(const std::string&)> backend;
    {
        std::lock_guard lock(S().mutex);
        S().clipboard = text;
        backend = S().clipboardSet;
    }
    if (backend) backend(text);
}

std::string Device::GetClipboardText() {
    std::function<std::string()> backend;
    {
        std::lock_guard lock(S().mutex);
        backend = S().clipboardGet;
        // The stored text is used only without a getter; an installed one decides the result
        // alone.
        if (!backend) return S().clipboard;
    }
    return backend();
}

void Device::SetClipboardBackend(std::function<void(const std::string&)> set, std::function<std::string()> get) {
    std::lock_guard lock(S().mutex);
    S().clipboardSet = std::move(set);
    S().clipboardGet = std::move(get);
}

namespace {

// Returns a copy so that the opener runs without the lock.
std::function<bool(const std::string&)> UrlOpener() {
    std::lock_guard lock(S().mutex);
    return S().urlOpener;
}

}  // namespace

bool Device::OpenUrl(const std::string& url) {
    auto parsed = ParseUrl(url);
    const bool web = parsed && (parsed->scheme == "http" || parsed->scheme == "https");
    // Refuses blanks, control characters and DEL. Bytes from 0x80 up pass here, unlike in
    // OpenMailUrl; as plain signed chars they would be negative and be refused.
    const bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    if (!web || !clean) {
        engine::Debug::LogWarning("Open URL refused: only http and https addresses are opened");
        return false;
    }
    const auto opener = UrlOpener();
    return opener ? opener(url) : DefaultOpen(url, RedactUrl(url));
}

bool Device::OpenMailUrl(const std::string& url) {
    constexpr std::string_view kScheme = "mailto:";
    // The length test refuses a bare "mailto:" and keeps the comparison from reading past a
    // shorter string. Upper case is accepted, as in "MailTo:".
    const bool mail = url.size() > kScheme.size() &&
                      std::equal(kScheme.begin(), kScheme.end(), url.begin(),
                                 [](char a, unsigned char b) { return a == static_cast<char>(std::tolower(b)); });
    // Percent-encoded text only: no blank, control character or raw byte beyond ASCII.
    const bool clean = std::all_of(url.begin(), url.end(), [](unsigned char c) { return c > ' ' && c < 0x7f; });
    if (!mail || !clean) {
        engine::Debug::LogWarning("Open mail refused: only mailto addresses are opened");
        return false;
    }
    const auto opener = UrlOpener();
    return opener ? opener(url) : DefaultOpen(url, "mailto: (address not logged)");
}

void Device::SetUrlOpener(std::function<bool(const std::string&)> opener) {
    std::lock_guard lock(S().mutex);
    S().urlOpener = std::move(opener);
}

// Does not end the process itself: it records the request and leaves the rest to the handler. The
// flag is set first, so a handler that asks QuitRequested gets true.
void Device::Quit() {
    std::function<void()> handler;
    {
        std::lock_guard lock(S().mutex);
        S().quitRequested = true;
        handler = S().quitHandler;
    }
    engine::Debug::Log("Application quit requested");
    if (handler) handler();
}

bool Device::QuitRequested() {
    std::lock_guard lock(S().mutex);
    return S().quitRequested;
}

// Installing a handler also clears an earlier request, and the new handler is not called for it.
void Device::SetQuitHandler(std::function<void()> handler) {
    std::lock_guard lock(S().mutex);
    S().quitHandler = std::move(handler);
    S().quitRequested = false;
}

int Device::Vibrate(long long milliseconds) {
    // Clamped before narrowing to int, so a huge value cannot wrap: -5 gives 0 and 9000 gives
    // 5000.
    const int clamped = static_cast<int>(std::clamp<long long>(milliseconds, 0, 5000));
    engine::Debug::Log("Vibrate " + std::to_string(clamped) + " ms");
    return clamped;
}

// Only denials are stored, so a permission nobody has mentioned counts as granted.
bool Device::HasPermission(const std::string& permission) {
    std::lock_guard lock(S().mutex);
    return S().deniedPermissions.count(permission) == 0;
}

// The callback runs on the calling thread before this returns, with the lock already released. An
// empty callback is allowed.
void Device::RequestPermission(const std::string& permission, const std::function<void(bool)>& granted) {
    const bool given = HasPermission(permission);
    engine::Debug::Log((given ? "Permission granted: " : "Permission denied: ") + permission);
    if (granted) granted(given);
}

void Device::SetPermissionDeniedForTests(const std::string& permission, bool denied) {
    std::lock_guard lock(S().mutex);
    if (denied)
        S().deniedPermissions.insert(permission);
    else
        S().deniedPermissions.erase(permission);
}

// The backend is told on every call, even when the value has not changed.
void Device::SetKeepAwake(bool keepAwake) {
    std::function<void(bool)> backend;
    {
        std::lock_guard lock(S().mutex);
        S().keepAwake = keepAwake;
        backend = S().keepAwakeBackend;
    }
    if (backend) backend(keepAwake);
}

bool Device::KeepAwake() {
    std::lock_guard lock(S().mutex);
    return S().keepAwake;
}

// The new backend is not told the current state; it first hears of it at the next SetKeepAwake.
void Device::SetKeepAwakeBackend(std::function<void(bool)> backend) {
    std::lock_guard lock(S().mutex);
    S().keepAwakeBackend = std::move(backend);
}

void Device::ShareText(const std::string& subject, const std::string& text, const std::string& targetPackage) {
    // Done before the lock is taken below, because SetClipboardText takes the same one. The
    // observer thus finds the text already on the clipboard.
    SetClipboardText(text);
    engine::Debug::Log("Share" + (targetPackage.empty() ? std::string() : " via " + targetPackage) + " [" + subject +
                       "]: " + text);
    std::function<void(const std::string&, const std::string&, const std::string&)> observer;
    {
        std::lock_guard lock(S().mutex);
        observer = S().shareObserver;
    }
    if (observer) observer(subject, text, targetPackage);
}

void Device::SetShareObserver(
    std::function<void(const std::string& subject, const std::string& text, const std::string& target)> observer) {
    std::lock_guard lock(S().mutex);
    S().shareObserver = std::move(observer);
}

// Looks for the exact name in the list given to SetInstalledPackages; until that is called the
// answer is false for every package.
bool Device::IsPackageInstalled(const std::string& packageName) {
    std::lock_guard lock(S().mutex);
    return S().installedPackages.contains(packageName);
}

// Replaces the whole set, so names left out of the new one no longer count as installed.
void Device::SetInstalledPackages(std::set<std::string> packageNames) {
    std::lock_guard lock(S().mutex);
    S().installedPackages = std::move(packageNames);
}

}  // namespace platform

#pragma once
// The phone's services as a desktop provides them: identity, device information, reachability, clipboard,
// URLs, quitting, vibration, permissions, keep-awake and the share sheet. The window installs the backends it
// has (clipboard, URL opener, quit, keep-awake); without them the services work headless, in memory and in the log.
// Safe to call from any thread.

#include <functional>
#include <optional>
#include <set>
#include <string>

namespace platform {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

struct DeviceInfo {
    std::string operatingSystem;  ///< for example "Linux 6.1.0 (Debian GNU/Linux 12 (bookworm))"
    std::string deviceModel;      ///< for example "PC x86_64"
    std::string deviceName;       ///< the host name
    std::string deviceType;       ///< "Desktop"
};

class Device {
public:
    /// A random identifier made on first use and kept in the data folder ("device_id"), so it survives restarts.
    static std::string DeviceUniqueId();
    static DeviceInfo Info();

    static std::string AppVersion();
    static std::string PackageName();
    /// Set once at start-up by the app.
    static void SetAppIdentity(std::string version, std::string packageName);
    static bool IsDebugBuild();

    /// From the machine's interfaces and routes: reachable when an interface other than loopback is up, has an
    /// address and there is a default route.
    static NetworkReachability Reachability();
    static bool IsNetworkAvailable() { return Reachability() != NetworkReachability::NotReachable; }
    /// Tests pin the answer; nullopt returns to the real check.
    static void SetReachabilityForTests(std::optional<NetworkReachability> value);

    static void SetClipboardText(const std::string& text);
    static std::string GetClipboardText();
    /// The window's clipboard; empty functions return to the in-memory one.
    static void SetClipboardBackend(std::function<void(const std::string&)> set, std::function<std::string()> get);

    /// Opens an http or https URL in the desktop's browser (through the opener installed, else "xdg-open" when a
    /// display is there, else only logged). Any other scheme is refused. Returns whether the URL was taken.
    static bool OpenUrl(const std::string& url);
    /// Opens a "mailto:" address in the desktop's mail program, as OpenUrl opens a web address. The address must
    /// be percent-encoded (no blank, control character or byte beyond ASCII); anything else is refused. The log
    /// never holds the address.
    static bool OpenMailUrl(const std::string& url);
    /// Replaces how URLs are opened (the window, or a test); an empty function returns to the default.
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);

    /// Asks the app to quit through the handler the engine installed; without one, QuitRequested() turns true.
    static void Quit();
    static bool QuitRequested();
    static void SetQuitHandler(std::function<void()> handler);

    /// Vibration is not available on a desktop: the duration, clamped to 0..5000 ms, is logged.
    static int Vibrate(long long milliseconds);

    /// Runtime permissions are granted here unless a test denies them; a request is answered at once.
    static bool HasPermission(const std::string& permission);
    static void RequestPermission(const std::string& permission, const std::function<void(bool)>& granted = {});
    /// Tests: the user refuses (true) or grants (false) the permission from now on.
    static void SetPermissionDeniedForTests(const std::string& permission, bool denied);

    static void SetKeepAwake(bool keepAwake);
    static bool KeepAwake();
    static void SetKeepAwakeBackend(std::function<void(bool)> backend);

    /// The share sheet: the text goes to the clipboard and the log, and to the share observer when one is set.
    static void ShareText(const std::string& subject, const std::string& text, const std::string& targetPackage = "");
    /// Sees every share (a test); an empty function removes it.
    static void SetShareObserver(
        std::function<void(const std::string& subject, const std::string& text, const std::string& target)> observer);
    /// No phone apps are installed on a desktop, except those the stand-ins' settings or a test name.
    static bool IsPackageInstalled(const std::string& packageName);
    static void SetInstalledPackages(std::set<std::string> packageNames);
};

}  // namespace platform

#pragma once
// The backend SDK's facade: a persistent component on the object "QZSDK" that hands out the SDK's services
// (telemetry recorder, local notifications) and writes the telemetry to files when the app leaves the foreground.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "platform/json/Json.h"

namespace QZ {

class IQZSDKBridge;
struct GenericPopupData;
class LocalNotif;
class PushNotif;
class StatsController;
class UserManager;
class LBManager;
class QZUserEngagmentMgr;
class EngagementEngine;
class PlayerLoadResponse;

class QZSDK final : public engine::Behaviour {
public:
    /// The preference that is 1 once the first-launch attribution event was sent.
    static constexpr const char* kFirstLaunchKey = "QZ_First_Launch";

    /// Creates the persistent object "QZSDK" with the facade once, keeping the game's bridge; later calls do nothing.
    static void Init(std::shared_ptr<IQZSDKBridge> bridge = nullptr);
    /// The bridge the game gave Init; null without one.
    static IQZSDKBridge* GameBridge() { return gameBridge.get(); }
    /// The generic popup of the current login answer; null without one.
    static std::shared_ptr<GenericPopupData> GetGenericPopupData();
    /// The facade; throws QZException "Please Initialize QZSDK" before Init.
    static QZSDK& Instance();
    static bool IsInitialized() { return static_cast<bool>(_instance); }

    /// Creates the telemetry recorder once and returns it; failures are raised as QZException.
    static StatsController* InitQZStat(const std::string& duid, const std::string& pid);
    /// The telemetry recorder, or null before InitQZStat.
    static StatsController* StatsInstance();
    /// Creates the engagement engine on a persistent object named after its class and the engagement manager
    /// over it, once; returns the manager. The engine's id goes into every later login's device record.
    static QZUserEngagmentMgr* InitEngagement();
    /// The engagement manager; before InitEngagement made it, QZException "Please Initialize UserEngagement".
    static QZUserEngagmentMgr& GetUserEngagementInstance();
    /// The local-notification facade, set up on first use.
    static LocalNotif& LNInstance();
    /// The push facade, made on first use; a failure is raised as QZException "Unable to initialize Push
    /// Notification".
    static PushNotif& PNInstance();
    /// The session manager; a failure to make it is raised with its cause.
    static UserManager& GetUserMgr();
    /// The leaderboard manager.
    static LBManager& GetLBManager();
    /// Sets the session manager's login callback.
    static void RegisterLoginCallBack(std::function<void(const std::shared_ptr<PlayerLoadResponse>&)> callback);
    /// The device id of the session manager.
    static std::string GetDuid();
    /// "QZSDK" "AppVersion" as a number; a value that is missing or not a number logs the settings and throws.
    static double GetAppVersion();
    /// "QZSDK" "AppVersion" as text, "" when missing.
    std::string GetClientVersion() const;
    /// The recorder's session id, "" before the recorder exists.
    std::string GetSessionId() const;

    /// Queues an action for the main thread from any thread; actions run in the order added, at most 101 a frame.
    static void EnqueueOnMainThread(std::function<void()> action);
    /// The network reachability the game-server watchdog reads: the device's, at every read.
    static int platformSpecificNetworkState();

    /// Registers the deep-link route's callback (a later one replaces it).
    static void RegisterURIHandler(const std::string& path,
                                   std::function<void(const std::map<std::string, std::string>&)> callback);
    /// Dispatches the pending attribution parameters, or else the launch link, to their route.
    static void TriggerURIHandlers();
    /// Attribution's link parameters: a null value or fewer than two entries are ignored; values go as text.
    void setAppLaunchURI(const platform::json::Tree& uriParams);
    /// A link's query: ignored without "?"; pairs that split at "=" into exactly two go to the router.
    void setAppLaunchURI(const std::string& uri);

    // Engine messages that native code sends to the object "QZSDK" by name, one text argument each.
    /// An update prompt shown or answered: its telemetry rows and the "QZIAU" entries.
    void UpdateStart(const std::string& mode);
    /// An update's progress: its telemetry rows and the "QZIAU" entries.
    void UpdateStatus(const std::string& msg);
    /// A tapped push message ("key=value&..."): raised as PushNotif.
    void OnPushNotification(const std::string& userInfoString);
    /// A tapped local notification ("key=value&..."): kept as launch data and raised as LocalNotif.
    void OnLocalNotification(const std::string& userInfoString);
    /// A notification message while the app runs (a JSON text holding one text): raised as LocalNotif.
    void OnFGMsgReceive(const std::string& notifData);
    /// Parameter text "k=v&k=v": pieces that split at "=" into exactly two; no map for an empty text.
    static std::optional<std::map<std::string, std::string>> ParseParameterText(const std::string& text);

    // Share and contact operations, through the device bridge.
    void NativeShareText(const std::string& shareSubject, const std::string& shareMessage);
    void whatsappShareText(const std::string& shareSubject, const std::string& shareMessage);
    void fbShareText(const std::string& shareSubject, const std::string& shareMessage);
    bool TargetExists(const std::string& packageName);
    /// URL-escaped UTF-8 with blanks as "%20".
    static std::string cleanUrlString(const std::string& url);
    /// Opens the click-to-chat link: "QZ_Orbek" "ClickToChatUrl" (an https address; none, nothing opens), the
    /// settings' "CountryCode" and "MobileNo", then "?text=" and the escaped text.
    static void OpenWhatsappChatWithContact(const std::string& preText);
    /// Opens "mailto:" with the percent-encoded address, subject and body.
    static void OpenGmailWithContact(const std::string& email, const std::string& subject, const std::string& body);
    /// Sends a game request to friends through the social login (nothing while the player is signed out there).
    static void sendFBAppRequest(const std::string& title, const std::string& message);

private:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
    /// Writes the telemetry files and tells the background helpers; `startUploader` starts the desktop uploader.
    void BackgroundHandOff(bool startUploader);
    static void StartUp();
    /// The launch-intent check; a failure (settings without "QZ_PN") is logged.
    static void CheckNotification(bool paused);
    static void OnQueueOverflow(std::size_t remaining);

    static inline engine::Handle<QZSDK> _instance;
    static inline engine::Handle<EngagementEngine> _userEngagementEngine;
    static inline QZUserEngagmentMgr* _userEngagementInstance = nullptr;
    static inline std::shared_ptr<IQZSDKBridge> gameBridge;
};

}  // namespace QZ

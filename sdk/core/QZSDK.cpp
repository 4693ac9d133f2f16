/*
 * Starts the SDK as a persistent engine component and gives the game one entrance to its services.
 * Init creates the component, then StartUp brings up attribution, logging, notifications and
 * server configuration; the recorder and the engagement manager wait for InitQZStat and
 * InitEngagement. The engine's pause, quit and destroy callbacks move stats and notifications
 * between the running app and the background helpers, with BackgroundHandOff shared by pause and
 * quit. Many accessors wrap a lower-level failure in an exception that says which service failed.
 */
#include "sdk/core/QZSDK.h"

#include <algorithm>
#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/routine/MainThreadQueue.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/device/AndroidBackgroundThread.h"
#include "platform/device/BackgroundStatsUploader.h"
#include "platform/device/Device.h"
#include "sdk/api/QZServerConfigMgr.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/QZException.h"
#include "sdk/base/QZLogger.h"
#include "sdk/core/AVTalk.h"
#include "sdk/core/IQZSDKBridge.h"
#include "sdk/core/QZSDKGenericPopupController.h"
#include "sdk/core/QZUserEngagment.h"
#include "sdk/leaderboard/LBManager.h"
#include "sdk/session/UserManager.h"
#include "telemetry/attribution/AppsFlyerManager.h"
#include "telemetry/attribution/URIHandler.h"
#include "telemetry/notifications/LocalNotif.h"
#include "telemetry/notifications/PushNotif.h"
#include "telemetry/notifications/QZLocalNotification.h"
#include "telemetry/notifications/QZNotificationUtils.h"
#include "telemetry/stats/GlobalVariables.h"
#include "telemetry/stats/StatsController.h"
#include "telemetry/stats/StatsFileHandler.h"

namespace QZ {

namespace {

/// The shortest text that reads back as the same number: 2.50 gives "2.5", 1.0 gives "1".
std::string NumberText(double value) {
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the range up to end. 32
    // characters hold the shortest form of any double; the fallback would print six decimals.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::to_string(value);
}

}  // namespace

void QZSDK::Init(std::shared_ptr<IQZSDKBridge> bridge) {
    // Later calls do nothing, and the bridge they bring is dropped in favour of the first.
    if (_instance) return;
    gameBridge = std::move(bridge);
    auto* object = engine::GameObject::Create("QZSDK");
    _instance = object->AddComponent<QZSDK>();
    // Installed before StartUp, so an overflow caused by the start itself is reported too.
    // OnDestroy removes it.
    engine::MainThreadQueue::Main().SetOverflowHook(&QZSDK::OnQueueOverflow);
    StartUp();
    engine::Object::DontDestroyOnLoad(object);
}

std::shared_ptr<GenericPopupData> QZSDK::GetGenericPopupData() {
    return QZSDKGenericPopupController::GetInstance().GetGenericPopupData();
}

void QZSDK::StartUp() {
    // Once per install. The flag is set when the event has gone to the service (after the first login's player
    // id), so an event still queued when the run ends is sent by a later run.
    if (engine::PlayerPrefs::GetInt(kFirstLaunchKey, 0) == 0) {
        // The flag is written in the completion callback and not here, and Save follows at once so
        // that it does not depend on a later save.
        AppsFlyerManager::getInstance().sendEvent("af_first_launch", AppsFlyerManager::Params{}, [] {
            engine::PlayerPrefs::SetInt(kFirstLaunchKey, 1);
            engine::PlayerPrefs::Save();
        });
    }
    QZSDKDelegate::Init();
    QZLogger::crashlyticsEnabled = true;
    // The device's notification helper shows what fell due while the app was away; a tap that launched the app
    // is read from the launch intent, before the push handlers register.
    QZNotificationUtils::StartHelper();
    CheckNotification(false);
    PNInstance().RegisterFCMHandler();
    // Attribution is optional: missing settings or a failing start are logged, and the rest of the
    // start goes on.
    try {
        ConfigFile& config = ConfigFile::getInstance();
        const std::string devKey = config.Value("QZ_AppsFlyer", "devKey");
        const std::string appID = config.Value("QZ_AppsFlyer", "appID");
        AppsFlyerManager::getInstance().InitAppsFlyer(devKey, appID, false);
    } catch (const std::exception& e) {
        QZLogger::error("Base", std::string("Unable to init appsflyer. Found Exception: ") + e.what());
    }
    // Called only to make the manager exist from the start; the returned object is not needed
    // here.
    QZServerConfigMgr::getInstance();
}

void QZSDK::EnqueueOnMainThread(std::function<void()> action) {
    engine::MainThreadQueue& queue = engine::MainThreadQueue::Main();
    queue.Post(std::move(action));
    // Read after the post, so the new action normally counts. At 60 waiting actions nothing is
    // reported; at 61 a row with the count 61 is written, and again for every post while the queue
    // stays that long.
    const std::size_t length = queue.Pending();
    if (length <= 60) return;
    if (StatsController* stats = StatsController::GetInstance())
        stats->Count("debug", static_cast<int>(length), "QZSDK.warn.EnqueueOnMainThread.HighMessages", "", "", "", "",
                     false);
}

// The queue's overflow hook: the count of actions still waiting goes to the log and, when a
// recorder exists, into a stats row.
void QZSDK::OnQueueOverflow(std::size_t remaining) {
    QZLogger::error("Base", "Main thread dispatcher overflowed: " + std::to_string(remaining) + " actions wait");
    if (StatsController* stats = StatsController::GetInstance())
        stats->Count("debug", static_cast<int>(remaining), "QZSDK.warn.EnqueueOnMainThread.Overflow", "", "", "", "",
                     false);
}

int QZSDK::platformSpecificNetworkState() {
    return static_cast<int>(platform::Device::Reachability());
}

void QZSDK::RegisterURIHandler(const std::string& path,
                               std::function<void(const std::map<std::string, std::string>&)> callback) {
    // The text is built before the callback is moved away below, since it reads the callback's
    // type. That type name is whatever the compiler supplies and serves only for reading logs.
    const std::string line =
        "registering call back : " + path + " : callback : " + (callback ? callback.target_type().name() : "null");
    QZLogger::info("Base", line);
    QZLogger::sendCrashLogs(line);
    URIHandler::getInstance().registerPathPrefixAndCallback(path, std::move(callback));
}

void QZSDK::TriggerURIHandlers() {
    URIHandler::getInstance().checkAndParseURI();
}

void QZSDK::setAppLaunchURI(const platform::json::Tree& uriParams) {
    URIHandler::TakeAttributionParams(uriParams);
}

void QZSDK::setAppLaunchURI(const std::string& uri) {
    const auto question = uri.find('?');
    if (question == std::string::npos) return;
    URIHandler::Params params;
    std::string query = uri.substr(question + 1);
    query = query.substr(0, query.find('?'));  // the second piece of the split at "?"
    std::size_t start = 0;
    // Using <= lets an empty last part be visited too. When no "&" is left, min turns npos into
    // the query's length, so start becomes length + 1 and the loop ends.
    while (start <= query.size()) {
        const auto amp = std::min(query.find('&', start), query.size());
        const std::string part = query.substr(start, amp - start);
        const auto eq = part.find('=');
        // Just one "=" is accepted: "a" and "a=1=2" are skipped, "a=" gives an empty value, and a
        // repeated key keeps its last value.
        if (eq != std::string::npos && part.find('=', eq + 1) == std::string::npos)
            params[part.substr(0, eq)] = part.substr(eq + 1);
        start = amp + 1;
    }
    URIHandler::getInstance().checkAndParseURIAppsFlyer(params);
}

QZSDK& QZSDK::Instance() {
    // Thrown before Init and again once OnDestroy has cleared the instance.
    if (!_instance) throw QZException("Please Initialize QZSDK");
    return *_instance;
}

StatsController* QZSDK::InitQZStat(const std::string& duid, const std::string& pid) {
    // An existing recorder is returned as it is; the duid and pid of this call are then ignored.
    if (StatsController* existing = StatsController::GetInstance()) return existing;
    try {
        ConfigFile& config = ConfigFile::getInstance();
        const std::string gameId = config.Value("QZSDK", "game_id");
        const std::string url = config.Value("QZ_Stats", "CurrentServerDetails");
        // Reads a whole text as a number. "15" gives 15, while "15s" stops after two of three
        // characters and gives the fallback, as do "" and "abc", for which stof throws. A bad
        // interval therefore does not stop the recorder from being made.
        auto seconds = [](const std::string& text, float fallback) {
            try {
                std::size_t used = 0;
                const float value = std::stof(text, &used);
                return used == text.size() ? value : fallback;
            } catch (const std::exception&) {
                return fallback;
            }
        };
        const float toDisk = seconds(config.Value("QZ_Stats", "FlushToDisk", "15"), 15);
        const float toServer = seconds(config.Value("QZ_Stats", "FlushStatsToServer", "60"), 60);
        // Read before the recorder is made, so that a version that is not a number leaves no recorder behind.
        const std::string clientVersion = NumberText(GetAppVersion());
        // The version passes through a double on its way here, so a setting of "2.50" is recorded
        // as "2.5", whereas GetClientVersion returns the setting's own text.
        StatsController* stats = StatsController::GetSharedController(pid, duid, gameId, toDisk, toServer);
        stats->SetClientVersion(clientVersion);
        const platform::DeviceInfo device = platform::Device::Info();
        stats->SetOsVersion(device.operatingSystem);
        stats->SetModel(device.deviceModel);
        stats->SetOs("gplay");
        // The uploader gets the folder of the recorder's files and the server URL now, ahead of
        // the first pause that may start it.
        platform::BackgroundStatsUploader::Instance().initialize(StatsFileHandler::fileDirPath(), url);
        return stats;
    } catch (const std::exception& e) {
        // Logged here as well as thrown, so the cause is on record even if the caller swallows the
        // exception.
        QZLogger::fatal("Base", std::string(e.what()));
        throw QZException(std::string("Error occured while configuring Stats \n") + e.what());
    }
}

QZUserEngagmentMgr* QZSDK::InitEngagement() {
    // A manager made elsewhere is adopted, which keeps GetUserEngagementInstance from refusing it.
    // This path makes no engine and leaves the id source as it is.
    if (QZUserEngagmentMgr* existing = QZUserEngagmentMgr::GetInstance()) return _userEngagementInstance = existing;
    // The engine component is kept apart from the manager, so when the manager has been dropped a
    // new one reuses the engine and no second holder object appears.
    if (!_userEngagementEngine) {
        engine::GameObject* holder = engine::GameObject::Create("EngagementEngine");
        auto* component = holder->AddComponent<EngagementEngine>();
        engine::Object::DontDestroyOnLoad(holder);
        _userEngagementEngine = component;
    }
    _userEngagementInstance = QZUserEngagmentMgr::CreateUserEngagmentInstance(_userEngagementEngine.get());
    // The manager is looked up on every request instead of being captured, so a dropped manager
    // gives an empty id and not a dangling pointer.
    AuditInfo::SetEngagementIdSource([] {
        QZUserEngagmentMgr* manager = QZUserEngagmentMgr::GetInstance();
        return manager ? manager->GetUserEngagementID() : std::string();
    });
    return _userEngagementInstance;
}

QZUserEngagmentMgr& QZSDK::GetUserEngagementInstance() {
    // The shared manager too, so that a manager dropped since (tests) is not handed out.
    if (!_userEngagementInstance || _userEngagementInstance != QZUserEngagmentMgr::GetInstance())
        throw QZException("Please Initialize UserEngagement");
    return *_userEngagementInstance;
}

// Returns null until InitQZStat has made a recorder; callers must test for it.
StatsController* QZSDK::StatsInstance() {
    try {
        return StatsController::GetInstance();
    } catch (const std::exception& e) {
        throw QZException(std::string("Exception occured while fetching Stats controller instance: \n") + e.what());
    }
}

// Runs during start and on every pause change, so a failure is only logged and does not cut either
// of them short.
void QZSDK::CheckNotification(bool paused) {
    try {
        QZNotificationUtils::CheckNotification(paused);
    } catch (const std::exception& e) {
        QZLogger::error("Base", std::string("Notification check failed: ") + e.what());
    }
}

PushNotif& QZSDK::PNInstance() {
    try {
        return PushNotif::GetInstance();
    } catch (const std::exception&) {
        // current_exception has to be taken inside the handler; it hands the original failure on
        // with the new one.
        throw QZException("Unable to initialize Push Notification", std::current_exception());
    }
}

// Made on first use with the SDK component as its owner argument. The last line relies on a
// successful initialization having set the shared notifier.
LocalNotif& QZSDK::LNInstance() {
    if (LocalNotif* notifier = LocalNotif::GetInstance()) return *notifier;
    if (!LocalNotif::InitializeQZNotification(_instance.get()))
        throw QZException("Unable to initialize Local Notification");
    return *LocalNotif::GetInstance();
}

UserManager& QZSDK::GetUserMgr() {
    try {
        return UserManager::SharedController();
    } catch (const std::exception& e) {
        // This accessor reports failure as std::runtime_error, while those for stats and
        // notifications throw QZException.
        throw std::runtime_error(std::string("Exception occured while configuring UserProfile controller: ") +
                                 e.what());
    }
}

LBManager& QZSDK::GetLBManager() {
    return LBManager::Get();
}

void QZSDK::RegisterLoginCallBack(std::function<void(const std::shared_ptr<PlayerLoadResponse>&)> callback) {
    GetUserMgr().RegisterLoginCallBack(std::move(callback));
}

std::string QZSDK::GetDuid() {
    return UserManager::GenerateDuid();
}

// The settings are fetched outside the try block, so a failure to get them at all reaches the
// caller unwrapped.
double QZSDK::GetAppVersion() {
    ConfigFile& config = ConfigFile::getInstance();
    try {
        const std::string text = config.Value("QZSDK", "AppVersion");
        std::size_t used = 0;
        const double version = std::stod(text, &used);
        // stod accepts a numeric beginning, so "2.5b" would pass as 2.5; comparing the three
        // characters used with the length of four rejects it.
        if (used != text.size()) throw std::invalid_argument("\"" + text + "\" is not a number");
        return version;
    } catch (const std::exception& e) {
        // The loaded settings are written to the log to show what stood in place of the version.
        config.LogFileValues();
        throw QZException(std::string("Exception occured in getting the app version: ") + e.what());
    }
}

// The lenient counterpart of GetAppVersion: it returns the text unparsed and gives "" where the
// other throws.
std::string QZSDK::GetClientVersion() const {
    try {
        return ConfigFile::getInstance().Value("QZSDK", "AppVersion", "");
    } catch (const std::exception&) {
        return "";
    }
}

std::string QZSDK::GetSessionId() const {
    StatsController* stats = StatsController::GetInstance();
    return stats ? stats->GetSessoinId() : "";
}

// On pause the stats are handed over before the timers stop. On return the uploader is told to
// stop before the timers start again, so the two do not send the same files side by side.
void QZSDK::OnApplicationPause(bool paused) {
    if (paused) {
        try {
            BackgroundHandOff(true);
        } catch (const std::exception&) {
            // Leaving here skips the notification check as well.
            return;  // logged; the timers keep their state
        }
    } else {
        // Back in the foreground the recorder sends this session's files again: the desktop uploader stops.
        platform::BackgroundStatsUploader::Instance().setAppState(false, StatsFileHandler::fileDirPath(),
                                                                  GlobalVariables::STATS_SERVER_URL.Get());
        // Notifications that fall due from now on reach the running app as messages again.
        QZLocalNotification::Helper().SetAppState(true);
    }
    // Reached on return to the foreground and after a successful hand-off only.
    if (StatsController* stats = StatsController::GetInstance()) stats->EnableStatsTimers(!paused);
    CheckNotification(paused);
}

void QZSDK::OnApplicationQuit() {
    QZLogger::info("Base", "QZSDK closed");
    if (StatsController* stats = StatsController::GetInstance()) {
        // The timers stop first so that none fires during the final flush. BackgroundHandOff calls
        // the same recorder callback again, so that callback must bear being run twice.
        stats->EnableStatsTimers(false);
        stats->OnAppKillOrBackgroundCallback();
    }
    try {
        BackgroundHandOff(false);  // a process that ends has no background to upload in
    } catch (const std::exception&) {
        // logged
    }
    // Comes after the handler, so a failed hand-off does not keep the voice engine from being shut
    // down.
    AVTalk::ShutdownIfExists();
}

void QZSDK::OnDestroy() {
    // Another QZSDK component being destroyed must not clear the registered one. After the
    // registered one goes, Init can build a new one.
    if (_instance.get() != this) return;
    _instance = nullptr;
    engine::MainThreadQueue::Main().SetOverflowHook({});
}

// Order matters: the recorder's callback runs first, so the uploader starts on files that are up
// to date, and the notification helper is told last. A failure at any step skips the ones after
// it.
void QZSDK::BackgroundHandOff(bool startUploader) {
    try {
        if (StatsController* stats = StatsController::GetInstance()) stats->OnAppKillOrBackgroundCallback();
        std::string url;
        // The inner try keeps missing settings from ending the hand-off; they only change where
        // the URL comes from.
        try {
            url = ConfigFile::getInstance().Value("QZ_Stats", "CurrentServerDetails");
        } catch (const std::exception&) {
            url = GlobalVariables::STATS_SERVER_URL.Get();  // no settings: the URL the recorder holds
        }
        if (startUploader)
            platform::BackgroundStatsUploader::Instance().setAppState(true, StatsFileHandler::fileDirPath(), url);
        // Done on quit as well, although no uploader starts then: the device's helper has to take
        // over due notifications whenever the app is not running in front.
        QZLocalNotification::Helper().SetAppState(false);
    } catch (const std::exception& e) {
        QZLogger::fatal("Base", std::string(e.what()));
        throw QZException(std::string("Error occured while sending background Stats \n") + e.what());
    }
}

}  // namespace QZ

/*
 * Sets up the engagement service from the SDK settings and gives game events two ways out: queued
 * on a batching channel to the backend, or straight to the service through the engine. The engine
 * configures the service in Awake, then logs the user in and stores the service's id in Start, so
 * the id is empty until then. The manager keeps a plain pointer to the engine, which the engine
 * clears when it is destroyed; calls that need the engine do nothing after that, while queued
 * events still go to the channel. The channel exists once the manager has been made.
 */
#include "sdk/core/QZUserEngagment.h"

#include <charconv>

#include "engine/storage/Log.h"
#include "platform/vendors/EngagementServiceStandIn.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/CrashlyticsUtils.h"
#include "sdk/base/QZException.h"
#include "sdk/base/QZLogger.h"
#include "sdk/core/UserEngagementPTS.h"
#include "sdk/session/UserManager.h"
#include "telemetry/stats/FileNameParts.h"

namespace QZ {

namespace {

constexpr const char* kSection = "QZ_UserEngagment";
constexpr const char* kModule = "UserEngagement";

platform::vendors::EngagementServiceStandIn& Service() {
    return platform::vendors::EngagementServiceStandIn::Shared();
}

std::string Setting(const std::string& key, const std::string& fallback) {
    return ConfigFile::getInstance().Value(kSection, key, fallback);
}

// The whole text has to be a number: "15" gives 15, while "15s" stops before the end and " 15"
// fails on the leading blank, so both give the fallback, as an empty text does.
float Seconds(const std::string& text, float fallback) {
    float value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return text.empty() || ec != std::errc() || ptr != end ? fallback : value;
}

// Exceptions end here, so a timer problem does not escape into the engine's pause or quit
// callback; the handler's name in the report tells which one it was.
void SwitchTimers(bool on, const std::string& handler) {
    try {
        QZPushToServer::EnableAllPTSTimers(on);
    } catch (const std::exception& e) {
        QZLogger::error(kModule, handler + " : " + e.what());
        CrashlyticsUtils::sendCrashLogs(Crashlytics_Action::UserEngagement, handler + " : " + e.what());
    }
}

void Breadcrumb(const std::string& text) {
    CrashlyticsUtils::sendCrashLogs(Crashlytics_Action::UserEngagement, text);
}

}  // namespace

void EngagementEngine::Awake() {
    try {
        // Whatever differs from "0" switches the option on, so the text "false" does too.
        CLEVERTAP_ENABLE_PERSONALIZATION = Setting("CleverTapPersonalizationEnabled", "0") != "0";
        CLEVERTAP_DEBUG_LEVEL = 0;
        CLEVERTAP_INITIALIZE_INBOX = Setting("InitializeCleverTapInbox", "0") != "0";
        const auto level = ParseNumber<int>(Setting("CleverTapDebugLevel", "0"));
        // Thrown to reach the handler below. By then both switches hold their configured values
        // and the level is still 0, so a bad level costs nothing but the level.
        if (!level) throw QZException("CleverTapDebugLevel is not an integer");
        CLEVERTAP_DEBUG_LEVEL = *level;
        Service().SetDebugLevel(CLEVERTAP_DEBUG_LEVEL);
    } catch (const std::exception&) {
        QZLogger::error(kModule,
                        "Error while reading CLEVERTAP_DEBUG_LEVEL value from config file. Setting it to default");
    }
    // Stands outside the try block: without an account id or token the error leaves Awake, and the
    // two optional features below are not started. They come after it because it initialises the
    // service.
    QZUserEngagment::OnAwakeCalled();
    if (CLEVERTAP_ENABLE_PERSONALIZATION) Service().EnablePersonalization();
    if (CLEVERTAP_INITIALIZE_INBOX) Service().InitializeInbox();
}

void EngagementEngine::Start() {
    Service().OnUserLogin({{"duid", UserManager::GenerateDuid()}});
    // Asked for after the login and outside the lock, so a thread in GetID waits for the
    // assignment at most, not for the service.
    const std::string id = Service().ProfileGetID();
    {
        std::lock_guard lock(idMutex_);
        _cleverTapId = id;
    }
    engine::Debug::Log("CleverTapID is: " + (id.empty() ? std::string("NULL") : id));
}

void EngagementEngine::OnApplicationPause(bool paused) {
    // Pausing switches the timers off, resuming switches them on again.
    SwitchTimers(!paused, "OnApplicationPause");
}

void EngagementEngine::OnApplicationQuit() {
    SwitchTimers(false, "OnApplicationQuit");
}

void EngagementEngine::OnDestroy() {
    // The manager can outlive this component, so its pointer has to be cleared before the object
    // goes.
    if (QZUserEngagmentMgr* manager = QZUserEngagmentMgr::GetInstance()) manager->ForgetEngine(this);
}

// Returns a copy made under the lock, so the caller's text is unaffected by a later assignment in
// Start.
std::string EngagementEngine::GetID() {
    std::lock_guard lock(idMutex_);
    return _cleverTapId;
}

void EngagementEngine::SendEvent(const std::string& eventName) {
    Service().RecordEvent(eventName);
}

void EngagementEngine::SendEvent(const std::string& eventName, const platform::json::Tree& properties) {
    Service().RecordEvent(eventName, properties);
}

void EngagementEngine::AddOrUpdateUserProps(const std::map<std::string, std::string>* properties) {
    if (properties) Service().ProfilePush(*properties);
}

void EngagementEngine::RecordChargedEventWithDetailsAndItems(const platform::json::Tree& chargeDetails,
                                                             const platform::json::Tree& items) {
    Service().RecordChargedEvent(chargeDetails, items);
}

void QZUserEngagment::OnAwakeCalled() {
    ConfigFile& config = ConfigFile::getInstance();
    // Both are read before the service is touched, so a missing one fails with nothing
    // initialised.
    const std::string accountId = config.Value(kSection, "CleverTapAccountID");
    const std::string accountToken = config.Value(kSection, "CleverTapAccountToken");
    const std::string region = Setting("CleverTapAccountRegion", "");
    const bool optOut = Setting("PreventSendingEventsToCleverTap", "0") != "0";
    const bool networkInfo = Setting("AllowSendingNetworkInfoToClevertap", "0") != "0";
    Service().Initialize(accountId, accountToken, region);
    Service().SetOptOut(optOut);
    Service().EnableDeviceNetworkInfoReporting(networkInfo);
    Service().CreateNotificationChannel({"defaultChannel", "Default Channel", "This is the default chanel", 3, true});
    Service().CreateNotificationChannel(
        {"ImportantChannel", "Important Channel", "This is the Important chanel", 5, true});
    Service().CreateNotificationChannel(
        {"LowPriorityChannel", "Low Priority Channel", "This is the Low Priority chanel", 1, true});
}

QZUserEngagmentMgr* QZUserEngagmentMgr::CreateUserEngagmentInstance(IUserEngagementEngine* engine) {
    if (!_userEngagmentInstance) {
        // The constructor is private, which rules out std::make_unique. If it throws, no manager
        // is stored and the next call tries again.
        std::unique_ptr<QZUserEngagmentMgr> manager(new QZUserEngagmentMgr(engine));
        _userEngagmentInstance = std::move(manager);
    }
    return _userEngagmentInstance.get();
}

QZUserEngagmentMgr::QZUserEngagmentMgr(IUserEngagementEngine* engine) : _gameobj(engine) {
    PTSConfig cfg;
    cfg.dispatchTimeToDisk = Seconds(Setting("CTFlushToDisk", "15"), 15);
    cfg.dispatchTimeToServer = Seconds(Setting("CTFlushStatsToServer", "60"), 60);
    cfg.pTSReqHandler = std::make_shared<UserEngagementPTSRequestHandler>();
    // A missing age limit fails, because no fallback is passed to Value; one that is present but
    // not a number becomes 864000.
    cfg.maxAgeOfOldSessionFiles =
        ParseNumber<std::int64_t>(ConfigFile::getInstance().Value(kSection, "CTMaxAgeForOldSessionFiles"))
            .value_or(864000);
    // Here the rule is the reverse: a missing count means 5, but a bad one such as "abc" or
    // "40000", above the 16-bit limit of 32767, stops the construction.
    const auto count = ParseNumber<std::int16_t>(Setting("CTMaxOldSessionCount", "5"));
    if (!count) throw QZException("CTMaxOldSessionCount is not a 16-bit integer");
    cfg.maxOldSessionFiles = *count;
    cfg.featureName = "userEngagement";
    // Made last, once every setting has been accepted, so a rejected one leaves no half-configured
    // channel behind.
    pushToServerInstance = std::make_unique<QZPushToServer>(cfg);
}

QZUserEngagmentMgr* QZUserEngagmentMgr::GetInstance() {
    return _userEngagmentInstance.get();
}

void QZUserEngagmentMgr::ResetForTests() {
    _userEngagmentInstance.reset();
    pushToServerInstance.reset();
}

void QZUserEngagmentMgr::ForgetEngine(IUserEngagementEngine* engine) {
    // The comparison keeps the pointer when some other engine than the registered one is
    // destroyed.
    if (_gameobj == engine) _gameobj = nullptr;
}

std::string QZUserEngagmentMgr::GetUserEngagementID() {
    return _gameobj ? _gameobj->GetID() : std::string();
}

void QZUserEngagmentMgr::SendEvent(const std::string& eventName, const platform::json::Tree& properties) {
    // Null properties become an empty text, since dump() would write the word "null". The engine
    // is not involved, so this works after it is gone.
    const std::string text = properties.is_null() ? std::string() : properties.dump();
    if (pushToServerInstance)
        pushToServerInstance->AppendToQueue(std::make_shared<UserEngagementPTSEvents>(eventName, text));
    Breadcrumb("SendEvent : " + eventName);
}

void QZUserEngagmentMgr::SendImmediateEvent(const std::string& eventName, const platform::json::Tree& properties) {
    if (_gameobj) {
        // Null properties select the overload without properties, so the service gets a plain
        // event instead of a JSON null.
        if (properties.is_null()) {
            _gameobj->SendEvent(eventName);
        } else {
            _gameobj->SendEvent(eventName, properties);
        }
    }
    Breadcrumb("SendImmediateEvent : " + eventName);
}

void QZUserEngagmentMgr::AddOrUpdateUserProps(const std::map<std::string, std::string>* properties) {
    if (properties && _gameobj) _gameobj->AddOrUpdateUserProps(properties);
}

void QZUserEngagmentMgr::RecordChargedEventWithDetailsAndItems(const platform::json::Tree& chargeDetails,
                                                               const platform::json::Tree& items) {
    if (_gameobj) _gameobj->RecordChargedEventWithDetailsAndItems(chargeDetails, items);
    // Left even when no engine took the charge, as in SendImmediateEvent, so it records the call
    // and not a delivery.
    Breadcrumb("RecordChargedEventWithDetailsAndItems");
}

}  // namespace QZ

/*
 * Connects the app to the attribution service. InitAppsFlyer hands over the callbacks, starts the
 * service and records its install id; until then, or while the player id is empty, sendEvent
 * queues its events. flushQueuedEvents sends that queue at the end of InitAppsFlyer and after a
 * Login notice, which Awake moves to the main thread. Link parameters that arrive as JSON text are
 * parsed and passed to URIHandler. generateInviteLink lets the service's answer race a timer, and
 * a counter of open requests drives link_generation_in_progress.
 */
#include "telemetry/attribution/AppsFlyerManager.h"

#include <exception>
#include <memory>
#include <stdexcept>

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/routine/MainThreadQueue.h"
#include "engine/routine/Routine.h"
#include "platform/device/LaunchIntent.h"
#include "platform/json/Json.h"
#include "sdk/api/OrbekApiCalls.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/QZObservable.h"
#include "sdk/session/UserManager.h"
#include "telemetry/attribution/URIHandler.h"

namespace QZ {

namespace {

constexpr const char* kModule = "AppflyerManager";

platform::vendors::AttributionStandIn& Service() {
    return platform::vendors::AttributionStandIn::Shared();
}

std::string PlayerId() {
    return UserManager::SharedController().GetPid();
}

// Both parameters are taken by value so that they live in the coroutine's frame; a reference could
// dangle by the time the wait is over.
engine::Routine ExpireAfter(double seconds, std::function<void()> expire) {
    co_await engine::WaitForSecondsRealtime(seconds);
    expire();
}

}  // namespace

AppsFlyerManager& AppsFlyerManager::getInstance() {
    if (!_instance) {
        engine::GameObject* object = engine::GameObject::Create("AppsFlyerManager");
        auto* manager = object->AddComponent<AppsFlyerManager>();
        engine::Object::DontDestroyOnLoad(object);
        // Marks the component made here, so that OnDestroy can tell it from one added to an object
        // in some other way.
        manager->isHotInstance = true;
        _instance = manager;
    }
    return *_instance;
}

void AppsFlyerManager::ResetForTests() {
    if (_instance) engine::Object::DestroyImmediate(_instance->gameObject());
    _instance = nullptr;
    Service().Reset();
    // Replaces the source that InitAppsFlyer installed with an empty one, so the old install id is
    // no longer handed out.
    OrbekApiCalls::SetAttributionIdSource({});
}

void AppsFlyerManager::Awake() {
    // A login that gives the player id sends what waits; the login may announce itself on a worker.
    QZObservable::Instance().RegisterListener({this, "AppsFlyerManager.flushQueuedEvents",
                                               [manager = engine::Handle<AppsFlyerManager>(this)](const std::any&) {
                                                   engine::MainThreadQueue::Main().Post([manager] {
                                                       // Checked here and not when the notice arrives,
                                                       // because the manager may be destroyed while the
                                                       // call waits in the main thread's queue.
                                                       if (manager) manager->flushQueuedEvents();
                                                   });
                                               }},
                                              QZObservableType::Login);
}

void AppsFlyerManager::OnDestroy() {
    // The callback is empty here, so owner and name are what tie this call to the registration in
    // Awake; change them together.
    QZObservable::Instance().UnregisterListener({this, "AppsFlyerManager.flushQueuedEvents", {}},
                                                QZObservableType::Login);
    if (isHotInstance) {
        isHotInstance = false;
        // The handle is cleared only if it still points to this object, so a newer instance is not
        // forgotten by mistake.
        if (_instance.get() == this) _instance = nullptr;
        QZLogger::info(kModule,
                       "AppsFlyerObjectScript instance is being destroyed! -- not supposed to happen in the life cycle "
                       "of the app");
    } else {
        QZLogger::warn(kModule, "AppsFlyerObjectScript instance is not hot, ignoring");
    }
}

void AppsFlyerManager::InitAppsFlyer(const std::string& devKey, const std::string& appID, bool isDebug) {
    platform::vendors::AttributionStandIn& service = Service();
    service.SetIsDebug(isDebug);
    // The listener, the deep-link subscription and the launch link are all handed over before
    // StartSDK, so an answer that comes right at the start finds its receiver.
    platform::vendors::AttributionListener listener;
    listener.onConversionDataSuccess = engine::Bind(this, &AppsFlyerManager::onConversionDataSuccess);
    listener.onConversionDataFail = engine::Bind(this, &AppsFlyerManager::onConversionDataFail);
    listener.onAppOpenAttribution = engine::Bind(this, &AppsFlyerManager::onAppOpenAttribution);
    listener.onAppOpenAttributionFailure = engine::Bind(this, &AppsFlyerManager::onAppOpenAttributionFailure);
    service.InitSDK(devKey, appID, std::move(listener));
    service.SubscribeDeepLink(engine::Bind(this, &AppsFlyerManager::onDeepLinkReceived));
    service.SetLaunchLink(platform::LaunchIntent::Current().GetData());
    service.StartSDK();
    AppsFlyerID = service.GetAppsFlyerId();
    initialised = true;
    // Logins run on workers: they read the id as it was at the start.
    OrbekApiCalls::SetAttributionIdSource([id = *AppsFlyerID]() -> std::optional<std::string> { return id; });
    // Has to come after initialised is set, since the flush returns at once without it. If the
    // player id is still empty, the events stay queued until a Login notice.
    flushQueuedEvents();
}

// Works on a copy, so the caller's map stays as it was. With pid "42", {"level": "3"} goes out as
// {"level": "3", "userid": "42"}, and absent values go out as {"userid": "42"}.
void AppsFlyerManager::Send(const std::string& eventName, const std::optional<Params>& values, const std::string& pid) {
    Params sent = values.value_or(Params{});
    // emplace does not overwrite, so without this check a caller's own "userid" would quietly take
    // the place of the player id.
    if (sent.contains("userid"))
        throw std::invalid_argument("An item with the same key has already been added. Key: userid");
    sent.emplace("userid", pid);
    Service().SendEvent(eventName, sent);
}

// A map that Send refuses shows up in two ways: sent directly, the exception reaches the caller;
// queued, it is caught and logged by flushQueuedEvents. In both cases onSent does not run.
void AppsFlyerManager::sendEvent(const std::string& eventName, const std::optional<Params>& values,
                                 std::function<void()> onSent) {
    const std::string pid = PlayerId();
    if (initialised && !pid.empty()) {
        Send(eventName, values, pid);
        if (onSent) onSent();
        return;
    }
    queuedEvents_.push_back({eventName, values, std::move(onSent)});
}

void AppsFlyerManager::flushQueuedEvents() {
    const std::string pid = PlayerId();
    if (!initialised || pid.empty()) return;
    // The loop runs over a vector of its own, because an onSent callback may call back into this
    // class and change queuedEvents_ during the loop.
    std::vector<QueuedEvent> waiting = std::move(queuedEvents_);
    queuedEvents_.clear();
    for (const QueuedEvent& event : waiting) {
        // The try block stands inside the loop so that one failing event is logged and dropped
        // while those after it still go out.
        try {
            Send(event.name, event.values, pid);
            if (event.onSent) event.onSent();
        } catch (const std::exception& e) {
            QZLogger::error(kModule, "The event " + event.name + " was not sent: " + e.what());
        }
    }
}

engine::Task<std::string> AppsFlyerManager::generateInviteLink(const std::string& onelinkID, const Params& linkParams) {
    engine::Task<std::string>::Source source;
    Params params = linkParams;
    // Checked before the request is counted, so this early return leaves no request open. The
    // refusal comes through the task, not as an exception thrown at the caller.
    for (const char* added : {"iscache", "is_retargeting"}) {
        if (params.contains(added)) {
            source.SetError(std::make_exception_ptr(
                std::invalid_argument(std::string("An item with the same key has already been added. Key: ") + added)));
            return source.task();
        }
    }
    params.emplace("iscache", "false");
    params.emplace("is_retargeting", "true");

    // Each request has its own answer; the first of the link and the time-out ends it.
    ++openLinkRequests_;
    link_generation_in_progress = true;
    // Shared on the heap because finish is copied into both the timer and the service's callback,
    // and both copies must see the same flag.
    auto ended = std::make_shared<bool>(false);
    const engine::Handle<AppsFlyerManager> self(this);
    auto finish = [self, source, ended](const std::optional<std::string>& link) {
        if (*ended) return;
        *ended = true;
        // The manager may be gone by now; its counter is then left alone, but the task below is
        // still settled so that its waiter is not left hanging.
        if (self) {
            --self->openLinkRequests_;
            // With two requests open, the first to end lowers the counter from 2 to 1 and the flag
            // stays true; the second lowers it to 0 and clears the flag.
            self->link_generation_in_progress = self->openLinkRequests_ > 0;
        }
        if (link) {
            source.SetResult(*link);
        } else {
            QZLogger::error(kModule, "No invitation link within the time-out");
            source.SetError(std::make_exception_ptr(std::runtime_error("invitation link timed out")));
        }
    };
    // The timer is set before the service is asked, so a request that gets no answer still ends
    // after kLinkTimeoutSeconds.
    StartRoutine(ExpireAfter(kLinkTimeoutSeconds, [finish] { finish(std::nullopt); }));
    Service().SetAppInviteOneLinkID(onelinkID);
    Service().GenerateUserInviteLink(params, [self, finish](std::string link) {
        // The service may answer on another thread, so both steps are posted to the main one.
        // invitelink is set before finish settles the task, so code resumed by the task already
        // sees the new link. A link that comes after the time-out is still stored, but finish
        // ignores it.
        engine::MainThreadQueue::Main().Post([self, finish, link = std::move(link)] {
            if (self) self->onInviteLinkGenerated(link);
            finish(link);
        });
    });
    return source.task();
}

void AppsFlyerManager::onInviteLinkGenerated(const std::string& link) {
    invitelink = link;
}

engine::Routine AppsFlyerManager::CheckLinkGenerationStatus() {
    // The coroutine goes on through a handle because the manager may be destroyed during a wait;
    // the loop tests the handle before it reads the flag.
    const engine::Handle<AppsFlyerManager> self(this);
    while (self && self->link_generation_in_progress) co_await engine::WaitForSecondsRealtime(0.05);
}

void AppsFlyerManager::onConversionDataSuccess(const std::string& conversionData) {
    QZLogger::debug("onConversionDataSuccess", conversionData);
    // Parsed and kept nowhere: the app uses none of it.
    (void)platform::json::Parse(conversionData);
}

void AppsFlyerManager::onConversionDataFail(const std::string& error) {
    QZLogger::debug("onConversionDataFail", error);
}

void AppsFlyerManager::onAppOpenAttribution(const std::string& attributionData) {
    QZLogger::debug("onAppOpenAttribution", attributionData);
    auto parsed = platform::json::Parse(attributionData);
    // Only text that fails to parse stops here; valid JSON of the wrong shape is turned away by
    // TakeAttributionParams.
    if (!parsed) {
        QZLogger::error(kModule, "Attribution data is not JSON: " + parsed.Message());
        return;
    }
    URIHandler::TakeAttributionParams(parsed.Value());
}

void AppsFlyerManager::onAppOpenAttributionFailure(const std::string& error) {
    QZLogger::debug("onAppOpenAttributionFailure", error);
}

void AppsFlyerManager::onDeepLinking(const std::string& response) {
    QZLogger::debug(kModule, "response: " + response);
    auto parsed = platform::json::Parse(response);
    if (!parsed || !parsed.Value().is_object()) {
        QZLogger::error(kModule, "The deep-link answer is not a JSON object");
        return;
    }
    const platform::json::Tree& answer = parsed.Value();
    const auto deepLink = answer.find("deepLink");
    // Prefers a nested object: {"deepLink": {"campaign": "gift", "deep_link_value": "7"}} passes
    // on the inner two entries. If "deepLink" is missing or is not an object, the whole answer is
    // passed on.
    URIHandler::TakeAttributionParams(deepLink != answer.end() && deepLink->is_object() ? *deepLink : answer);
}

// Only logs, and passes nothing to URIHandler. Status 0 means a link was found, 1 means none was,
// and other values are logged as an error.
void AppsFlyerManager::onDeepLinkReceived(const platform::vendors::AttributionDeepLinkEvent& event) {
    const std::string text = "{match_type = " + event.matchType + ", deep_link_value = " + event.deepLinkValue +
                             ", media_source = " + event.mediaSource + ", campaign = " + event.campaign + "}";
    if (event.status == 0) {
        QZLogger::debug(
            "OnDeepLink",
            std::string(event.deferred ? "This is a deferred deep linkn\n" : "This is a direct deep linkn\n") + text);
    } else if (event.status == 1) {
        QZLogger::debug("OnDeepLink", "Deep link not found");
    } else {
        QZLogger::debug("OnDeepLink", "Deep link error");
    }
}

}  // namespace QZ

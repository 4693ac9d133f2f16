#pragma once
// The bridge to the install-attribution service, on a persistent object of its own: starts the service from the
// SDK settings, sends in-app events with the player id (queued until the service is started and a login gave the
// player id), hands the service's deep-link parameters to the deep-link router and makes invitation links. Its
// install id goes into every login request. Main thread only, except where noted.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Task.h"
#include "platform/vendors/AttributionStandIn.h"

namespace QZ {

class AppsFlyerManager final : public engine::Behaviour {
public:
    using Params = std::map<std::string, std::string>;
    /// How long an invitation link is waited for before the request fails.
    static constexpr double kLinkTimeoutSeconds = 10;

    /// The manager; the first call makes the object "AppsFlyerManager", kept across scene changes.
    static AppsFlyerManager& getInstance();
    static AppsFlyerManager* GetIfExists() { return _instance.get(); }

    /// Starts the service with its keys and this manager as the conversion listener, then sends what waits.
    void InitAppsFlyer(const std::string& devKey, const std::string& appID, bool isDebug);
    /// Sends the event with "userid" once the service is started and the player id known, else queues it.
    /// `onSent` runs when the event has gone to the service. A map that holds "userid" already is refused.
    void sendEvent(const std::string& eventName, const std::optional<Params>& values,
                   std::function<void()> onSent = {});
    /// Sends the queued events in order, only once the service is started and the player id known.
    void flushQueuedEvents();
    std::string getAppsFlyerId() const { return AppsFlyerID.value_or(""); }

    /// An invitation link for the parameters, with "iscache" "false" and "is_retargeting" "true" added. Each
    /// request waits for its own answer; one that does not come within kLinkTimeoutSeconds (real time) fails.
    engine::Task<std::string> generateInviteLink(const std::string& onelinkID, const Params& linkParams);
    /// The service's answer to a link request (any thread for the per-request answer; this runs on the main one).
    void onInviteLinkGenerated(const std::string& link);
    /// Waits in steps of 50 ms (real time) while a link request is open; every request ends with its link or its
    /// time-out, so the wait ends too.
    engine::Routine CheckLinkGenerationStatus();

    // The service's listener interface and its deep-link answers.
    void onConversionDataSuccess(const std::string& conversionData);
    void onConversionDataFail(const std::string& error);
    void onAppOpenAttribution(const std::string& attributionData);
    void onAppOpenAttributionFailure(const std::string& error);
    void onDeepLinking(const std::string& response);
    void onDeepLinkReceived(const platform::vendors::AttributionDeepLinkEvent& event);

    bool initialised = false;
    std::optional<std::string> AppsFlyerID;
    /// True while any link request is open.
    bool link_generation_in_progress = false;
    /// The last invitation link the service delivered.
    std::string invitelink;
    bool isHotInstance = false;

    struct QueuedEvent {
        std::string name;
        std::optional<Params> values;
        std::function<void()> onSent;
    };
    const std::vector<QueuedEvent>& queuedEvents() const { return queuedEvents_; }

    /// Destroys the manager's object and forgets the service's answers (tests).
    static void ResetForTests();

private:
    void Awake() override;
    void OnDestroy() override;
    void Send(const std::string& eventName, const std::optional<Params>& values, const std::string& pid);

    static inline engine::Handle<AppsFlyerManager> _instance;
    std::vector<QueuedEvent> queuedEvents_;
    int openLinkRequests_ = 0;
};

}  // namespace QZ

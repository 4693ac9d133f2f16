#pragma once
// A desktop stand-in for the install-attribution service: it is started with its keys and a conversion listener,
// gives the install an id, records the in-app events it is sent, resolves the launch link as the service would
// (its query parameters come back through the listener's app-open callback once it has started) and answers
// invitation-link requests. Tests script the conversion data, deep-link events and link answers. Callbacks run on
// the calling thread unless a test answers links from elsewhere. Safe to call from any thread.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace platform::vendors {

using AttributionValues = std::map<std::string, std::string>;

/// The service's listener interface.
struct AttributionListener {
    std::function<void(const std::string& conversionData)> onConversionDataSuccess;
    std::function<void(const std::string& error)> onConversionDataFail;
    std::function<void(const std::string& attributionData)> onAppOpenAttribution;
    std::function<void(const std::string& error)> onAppOpenAttributionFailure;
};

/// The service's deep-link event: status 0 found, 1 not found, other an error.
struct AttributionDeepLinkEvent {
    int status = 1;
    bool deferred = false;
    std::string matchType, deepLinkValue, mediaSource, campaign;
};

struct AttributionEvent {
    std::string name;
    AttributionValues values;
};

class AttributionStandIn {
public:
    /// Answers a link request: call `deliver` with the link (from any thread, or never).
    using LinkAnswer = std::function<void(const std::string& templateId, const AttributionValues& params,
                                          std::function<void(std::string)> deliver)>;

    static AttributionStandIn& Shared();

    void SetIsDebug(bool debug);
    void InitSDK(const std::string& devKey, const std::string& appId, AttributionListener listener);
    void SubscribeDeepLink(std::function<void(const AttributionDeepLinkEvent&)> handler);
    /// The link the app was opened with; its query reaches the listener's app-open callback at the start.
    void SetLaunchLink(const std::string& uri);
    /// Starts the service: the install gets its id, and a launch link with a query is resolved.
    void StartSDK();
    /// The install's id; "" before the start.
    std::string GetAppsFlyerId();
    void SendEvent(const std::string& name, const AttributionValues& values);

    void SetAppInviteOneLinkID(const std::string& templateId);
    /// Asks for a user invitation link; the answer goes to `deliver`.
    void GenerateUserInviteLink(const AttributionValues& params, std::function<void(std::string)> deliver);

    // What the service was told, and what tests script.
    bool started() const;
    bool debug() const;
    std::string devKey() const;
    std::string appId() const;
    std::string inviteTemplateId() const;
    std::vector<AttributionEvent> events() const;
    std::vector<AttributionValues> linkRequests() const;
    /// Replaces how link requests are answered; empty: at once with a link naming the template and parameters.
    void SetLinkAnswer(LinkAnswer answer);
    /// The service reports conversion data or a deep-link event (tests).
    void RaiseConversionData(const std::string& data, bool success = true);
    void RaiseDeepLink(const AttributionDeepLinkEvent& event);
    /// Forgets everything (tests).
    void Reset();

private:
    mutable std::mutex mutex_;
    bool debug_ = false, started_ = false;
    std::string devKey_, appId_, id_, launchLink_, templateId_;
    AttributionListener listener_;
    std::vector<std::function<void(const AttributionDeepLinkEvent&)>> deepLinkHandlers_;
    std::vector<AttributionEvent> events_;
    std::vector<AttributionValues> linkRequests_;
    LinkAnswer linkAnswer_;
};

}  // namespace platform::vendors

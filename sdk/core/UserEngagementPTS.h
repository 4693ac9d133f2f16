#pragma once
// The engagement channel's rows and server side: a row is an event's name and its properties' JSON text; a batch
// goes to the backend path "/userEngagementMethodCall" as the payload of the method "sendEvents", with the
// logged-in player's id and session token, and counts as delivered when the answer's "status" is true.

#include <any>
#include <string>

#include "telemetry/stats/QZPushToServer.h"

namespace QZ {

class UserEngagementPTSEvents final : public IPushToServerEvents {
public:
    UserEngagementPTSEvents(std::string name, std::string propertiesJson)
        : eventName(std::move(name)), properties(std::move(propertiesJson)) {}
    /// The name, "~", then the properties' text.
    std::string serialize() const override { return eventName + "~" + properties; }

    std::string eventName;
    std::string properties;  ///< a JSON object's text, or "" without properties
};

/// The request body of a batch.
struct OrbekUserEngagementEvent {
    std::string pid;
    std::string accessToken;
    std::string method = "sendEvents";
    std::string payload;

    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("accessToken", accessToken);
        v("method", method);
        v("payload", payload);
    }
};

class UserEngagementPTSRequestHandler final : public IPushToServerRequestHandler {
public:
    static constexpr const char* kPath = "/userEngagementMethodCall";

    /// An OrbekUserEngagementEvent for the current player; empty when no player is logged in.
    std::any CreateRequestBody(const std::string& data) override;
    /// Posts the body; true when the answer's "status" is true. Without a body (no player), without a base URL
    /// and after any failure the batch is kept (false) and sent again once a player and a URL exist.
    bool SendAndReceiveResponse(const std::any& requestBody) override;
};

}  // namespace QZ

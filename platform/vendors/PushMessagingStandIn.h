#pragma once
// A desktop stand-in for the push messaging service: the app subscribes to its registration-token and message
// events and asks for the token; tests raise a token or a data message as the service would deliver it.

#include <map>
#include <string>

#include "engine/core/Event.h"

namespace platform::vendors {

struct PushMessage {
    std::string from;
    std::map<std::string, std::string> data;
};

class PushMessagingStandIn {
public:
    static PushMessagingStandIn& Shared();

    engine::Event<const std::string&> TokenReceived;
    engine::Event<const PushMessage&> MessageReceived;

    /// Asks for the registration token; the stand-in answers with its token, when it has one, at once.
    void GetToken();
    /// Asks the service to check its own dependencies; the stand-in has none.
    void CheckDependencies() { ++dependencyChecks_; }

    /// The token the service answers with; empty: it answers none.
    void SetToken(std::string token) { token_ = std::move(token); }
    /// Delivers a data message (tests).
    void Deliver(const PushMessage& message) { MessageReceived.Raise(message); }
    int tokenRequests() const { return tokenRequests_; }
    int dependencyChecks() const { return dependencyChecks_; }
    /// Forgets subscribers, token and counts (tests).
    void Reset();

private:
    std::string token_;
    int tokenRequests_ = 0;
    int dependencyChecks_ = 0;
};

}  // namespace platform::vendors

/*
 * Counts token requests and answers them through an event, on the caller's thread.
 */
#include "platform/vendors/PushMessagingStandIn.h"

namespace platform::vendors {

PushMessagingStandIn& PushMessagingStandIn::Shared() {
    static PushMessagingStandIn service;
    return service;
}

void PushMessagingStandIn::GetToken() {
    ++tokenRequests_;
    // A request made while the token is empty is counted but raises nothing.
    if (!token_.empty()) TokenReceived.Raise(token_);
}

void PushMessagingStandIn::Reset() {
    TokenReceived.Clear();
    MessageReceived.Clear();
    token_.clear();
    tokenRequests_ = 0;
    dependencyChecks_ = 0;
}

}  // namespace platform::vendors

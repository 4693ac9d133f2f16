/*
 * Gives out one install token and passes messages on to subscribers, with its state under a single
 * mutex. Handler lists are copied under the lock and called after it is released, so a handler may
 * subscribe or ask for the token itself. A delivery already under way therefore still reaches its
 * copied handlers after a Reset.
 */
#include "platform/vendors/PushServiceStandIn.h"

#include <cstdio>
#include <random>

namespace platform::vendors {

namespace {

// Appends 16 random bytes as 32 hex digits to a fixed prefix.
std::string NewToken() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> byte(0, 255);
    std::string token = "desktop-push-";
    for (int i = 0; i < 16; ++i) {
        // Room for two digits and the closing null; the byte 10 becomes "0a".
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte(device));
        token += hex;
    }
    return token;
}

}  // namespace

PushServiceStandIn& PushServiceStandIn::Shared() {
    static PushServiceStandIn service;
    return service;
}

void PushServiceStandIn::CheckDependencies() {
    std::lock_guard lock(mutex_);
    ++dependencyChecks_;
}

int PushServiceStandIn::dependencyChecks() {
    std::lock_guard lock(mutex_);
    return dependencyChecks_;
}

std::string PushServiceStandIn::Token() {
    std::lock_guard lock(mutex_);
    // Made under the lock, so two threads asking first get the same token. After a Reset the next
    // call makes a new one.
    if (token_.empty()) token_ = NewToken();
    return token_;
}

void PushServiceStandIn::SubscribeTokenReceived(TokenHandler handler) {
    if (!handler) return;
    {
        std::lock_guard lock(mutex_);
        // Copied, not moved, because the handler is still called below.
        tokenHandlers_.push_back(handler);
    }
    // Token() takes the mutex itself, so the block above has to end first.
    handler(this, PushTokenEvent{Token()});
}

void PushServiceStandIn::SubscribeMessageReceived(MessageHandler handler) {
    // An empty std::function would throw when a message is delivered.
    if (!handler) return;
    std::lock_guard lock(mutex_);
    messageHandlers_.push_back(std::move(handler));
}

void PushServiceStandIn::RenewToken(const std::string& token) {
    std::vector<TokenHandler> handlers;
    {
        std::lock_guard lock(mutex_);
        token_ = token;
        handlers = tokenHandlers_;
    }
    for (const auto& handler : handlers) handler(this, PushTokenEvent{token});
}

void PushServiceStandIn::DeliverMessage(const PushMessageEvent& message) {
    std::vector<MessageHandler> handlers;
    {
        std::lock_guard lock(mutex_);
        handlers = messageHandlers_;
    }
    for (const auto& handler : handlers) handler(this, message);
}

void PushServiceStandIn::Reset() {
    std::lock_guard lock(mutex_);
    dependencyChecks_ = 0;
    token_.clear();
    tokenHandlers_.clear();
    messageHandlers_.clear();
}

}  // namespace platform::vendors

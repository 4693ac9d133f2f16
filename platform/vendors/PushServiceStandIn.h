#pragma once
// A desktop stand-in for the push-messaging service: a registration hands out a token at once (and again on
// every renewal a test asks for), and a test can deliver messages as the service would while the app runs.
// Handlers run on the thread that delivers. Safe to call from any thread.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace platform::vendors {

/// The token event's data.
struct PushTokenEvent {
    std::string Token;
};

/// A message event's data: who sent it, its data pairs and its notification texts.
struct PushMessageEvent {
    std::string From;
    std::map<std::string, std::string> Data;
    std::string Title, Body;
};

class PushServiceStandIn {
public:
    using TokenHandler = std::function<void(const void* sender, const PushTokenEvent&)>;
    using MessageHandler = std::function<void(const void* sender, const PushMessageEvent&)>;

    static PushServiceStandIn& Shared();

    /// Subscribes to the token event; the token of this install is delivered to the new handler at once.
    void SubscribeTokenReceived(TokenHandler handler);
    void SubscribeMessageReceived(MessageHandler handler);

    /// The token of this install: made at the first registration unless a test set one.
    std::string Token();
    /// A renewal: the new token goes to every token handler.
    void RenewToken(const std::string& token);
    /// A message arriving while the app runs.
    void DeliverMessage(const PushMessageEvent& message);
    /// The service checks what it needs on the device; the desktop has it all, so this only counts the asks.
    void CheckDependencies();
    int dependencyChecks();

    /// Forgets handlers and token (tests).
    void Reset();

private:
    std::mutex mutex_;
    std::string token_;
    int dependencyChecks_ = 0;
    std::vector<TokenHandler> tokenHandlers_;
    std::vector<MessageHandler> messageHandlers_;
};

}  // namespace platform::vendors

#pragma once
// A WebSocket client over Boost.Beast, with verified TLS for "wss" URLs.
//
// Every operation runs on the client's own thread through one strand, so the client may be used from the main
// thread, a watchdog thread and its own event handlers at once. Events: OnOpen on the thread that called
// Connect (the client's thread for ConnectAsync); OnMessage, OnError and OnClose on the client's thread.
// OnClose is raised once per connection. Event handlers must not call the blocking Connect or Ping.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/json/Result.h"
#include "platform/net/ConcurrentEvent.h"

namespace platform {

struct WebSocketOptions {
    std::chrono::milliseconds connectTimeout{10'000};  ///< resolve, TCP, TLS and upgrade together
    std::chrono::milliseconds pingTimeout{5'000};
    std::chrono::milliseconds closeTimeout{5'000};  ///< wait for the peer's close frame
    std::string caFile;  ///< an extra certificate file to trust, in place of the system's (tests)
};

struct CloseInfo {
    int code = 0;
    std::string reason;
    bool wasClean = false;
    std::string ToString() const;
};

class WebSocketClient {
public:
    /// Status code of a connection lost without a close frame.
    static constexpr int kAbnormalClosure = 1006;

    explicit WebSocketClient(std::string url, WebSocketOptions options = {});
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    /// Replaces the URL used by the next connect.
    void SetUrl(std::string url);
    std::string Url() const;

    /// Connects and waits until open or failed (time-out included). Raises OnOpen on this thread on success.
    Status Connect();
    /// Connects in the background: OnOpen on success, OnError then OnClose (1006, unclean) on failure.
    void ConnectAsync();

    bool IsConnected() const;

    /// Queues a text frame; `completion(true)` once it is written whole, `false` when it could not be.
    void SendAsync(std::string text, std::function<void(bool)> completion = {});

    /// Sends a ping and waits for the pong; false on time-out or when not connected.
    bool Ping();

    /// Starts the normal close handshake with this code; OnClose follows with wasClean = true.
    void CloseAsync(int code = 1000, std::string reason = {});
    /// As CloseAsync, except that 1006 drops the connection at once without a close frame and raises
    /// OnClose(1006, "", false). Closing a client that is not connected does nothing.
    void Close(int code = 1000, std::string reason = {});

    ConcurrentEvent<> OnOpen;
    ConcurrentEvent<const std::string&> OnMessage;
    ConcurrentEvent<const std::string&> OnError;
    ConcurrentEvent<const CloseInfo&> OnClose;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform

#pragma once
// A scripted WebSocket server on 127.0.0.1 and an ephemeral port (Beast), plain or TLS. It records the URL of
// every upgrade and every frame received, sends scripted frames, answers pings unless told not to, and can close
// normally, drop the TCP connection without a close frame, or stay silent. Each connection has an id, its index
// in Targets(), so that a test can speak to, close or drop one connection and read what it sent.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace korvel::test {

class TestCertificate;

class TestWebSocketServer {
public:
    using Limit = std::chrono::milliseconds;
    /// A connection's index among the upgrade requests, in the order they arrived.
    using ConnectionId = std::size_t;
    using ConnectionTextHandler = std::function<std::optional<std::string>(ConnectionId, const std::string&)>;
    static constexpr Limit kWait{10'000};

    /// Plain ws, or wss with the certificate given.
    explicit TestWebSocketServer(const TestCertificate* tls = nullptr);
    ~TestWebSocketServer();
    TestWebSocketServer(const TestWebSocketServer&) = delete;
    TestWebSocketServer& operator=(const TestWebSocketServer&) = delete;

    int port() const;
    /// "ws://127.0.0.1:<port>" (or wss) followed by `target`.
    std::string url(const std::string& target = "/") const;

    // ---- behaviour ----
    /// Off: after the next frame it receives, the server stops reading, so pings go unanswered (and frames wait)
    /// until it is turned on again.
    void SetAnswerPings(bool answer);
    /// On: new TCP connections are accepted and then left without an answer to the upgrade.
    void SetSilent(bool silent);
    /// On: every text frame is sent back as it came.
    void SetEcho(bool echo);
    /// Off: frames are counted but not kept (benchmarks).
    void SetRecordFrames(bool record);
    /// Called on the server's thread for every text frame; a returned text is sent back on that connection.
    void OnText(std::function<std::optional<std::string>(const std::string&)> handler);
    /// As OnText, with the id of the connection the frame came on.
    void OnConnectionText(ConnectionTextHandler handler);
    /// Called on the server's thread when a connection has completed its upgrade, with its id and target.
    void OnConnectionOpen(std::function<void(ConnectionId, const std::string& target)> handler);
    /// As SetAnswerPings for one connection; the server-wide switch still applies.
    void SetAnswerPings(ConnectionId id, bool answer);

    // ---- actions on every open connection ----
    void Send(const std::string& text);
    /// The normal close handshake.
    void Close(int code = 1000, const std::string& reason = "");
    /// Drops the TCP connection without a close frame.
    void Drop();

    // ---- actions on one connection (nothing when it is closed or unknown) ----
    void Send(ConnectionId id, const std::string& text);
    void Close(ConnectionId id, int code = 1000, const std::string& reason = "");
    void Drop(ConnectionId id);

    // ---- what was seen ----
    /// Path and query of each upgrade request, in order.
    std::vector<std::string> Targets() const;
    std::vector<std::string> Frames() const;
    /// The text frames one connection sent, in order.
    std::vector<std::string> Frames(ConnectionId id) const;
    /// The path and query of one connection's upgrade request; "" when unknown.
    std::string Target(ConnectionId id) const;
    bool IsOpen(ConnectionId id) const;
    std::size_t FrameCount() const;
    std::size_t OpenConnections() const;
    /// The close codes the clients sent, in order.
    std::vector<int> ClientCloseCodes() const;

    bool WaitForConnections(std::size_t count, Limit limit = kWait) const;
    bool WaitForFrameCount(std::size_t count, Limit limit = kWait) const;
    bool WaitForOpenConnections(std::size_t count, Limit limit = kWait) const;
    bool WaitForClientClose(Limit limit = kWait) const;
    /// Until the connection has completed its upgrade and ended (closed, dropped or lost); false on the limit.
    bool WaitForConnectionEnd(ConnectionId id, Limit limit = kWait) const;
    /// The first frame received (already or within the limit) that satisfies the predicate.
    std::optional<std::string> WaitForFrame(const std::function<bool(const std::string&)>& match,
                                            Limit limit = kWait) const;
    /// The first JSON frame whose "type" is `type` and whose `member` equals `value`.
    std::optional<platform::json::Tree> WaitForMessage(const std::string& type, const std::string& member,
                                                       const platform::json::Tree& value, Limit limit = kWait) const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace korvel::test

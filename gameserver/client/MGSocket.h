#pragma once
// The transport of one game session: builds the game server's URL from the configuration and the player's
// identity, owns the WebSocket client and its watchdog, sends client messages as JSON text frames and hands every
// decoded server message to the main thread, where the session dispatches it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gameserver/client/ConnectionGaurd.h"
#include "gameserver/client/GameInterfaces.h"
#include "gameserver/client/GaurdClock.h"
#include "gameserver/messages/Message.h"
#include "gameserver/messages/SerDe.h"
#include "platform/net/WebSocketClient.h"

namespace mg {

class MiniGame;

namespace sdk {

struct SendStats {
    std::atomic<std::int32_t> pendingSends{0};
    std::atomic<std::int32_t> countBelow3Sec{0};
    std::atomic<std::int32_t> countBet3To6Sec{0};
    std::atomic<std::int32_t> countAbove6Sec{0};
    std::atomic<std::int32_t> errorCount{0};

    void RecordSendAttempt() { ++pendingSends; }
    void RecordLatency(int seconds, bool success, const std::string& type, const std::string& roomIdIfAvailable);
};

/// What a session hands each socket it makes: the client's time-outs and the watchdog's clock.
struct SocketOptions {
    platform::WebSocketOptions ws;
    GaurdClock* clock = &GaurdClock::System();
};

}  // namespace sdk

class MGSocket : public std::enable_shared_from_this<MGSocket> {
public:
    /// Builds everything but does not connect.
    static std::shared_ptr<MGSocket> Create(MiniGame& miniGame, int requestedServerHashId,
                                            const sdk::SocketOptions& options = {});
    virtual ~MGSocket();
    MGSocket(const MGSocket&) = delete;
    MGSocket& operator=(const MGSocket&) = delete;

    /// The URL of the next connection: the base URL, the server path and the identity query, every value
    /// percent-encoded. "" (which no client connects to) for a base URL that is neither wss nor ws to a loopback
    /// address.
    std::string URLGenerate();
    /// Blocking connect; false only when already connected. Starts (or restarts) the watchdog in every case.
    bool connect();
    /// Stops the watchdog, forgets the reconnection token and server id, closes with the normal handshake.
    virtual void disconnect();
    void simulateBadDisconnect(int reconnectionDelay);
    /// Encodes and sends asynchronously.
    virtual void SendMessage(const common::ClientMessage& clientMessage);

    bool IsConnected() const { return ws_ && ws_->IsConnected(); }
    sdk::ConnectionGaurd* gaurd() const { return connectionGaurd_.get(); }

    int requestedServerHashId = -1;
    std::string socketId;
    sdk::SendStats sendStats;

protected:
    /// A socket without a client, for test doubles that override the sends.
    MGSocket() = default;

private:
    MGSocket(MiniGame& miniGame, int requestedServerHashId, const sdk::SocketOptions& options);
    static void ReleaseOnMainThread(std::shared_ptr<MGSocket> self);
    void Subscribe();
    void Unsubscribe();
    void OnText(const std::string& text);
    void OnOpened();
    void OnError(const std::string& error);
    void OnClosed(const platform::CloseInfo& info);
    std::string RoomId() const;
    std::shared_ptr<IGameHandler> Handler() const { return handler_.lock(); }

    std::weak_ptr<MiniGame> miniGame_;
    std::string gameId_;
    std::weak_ptr<IGameHandler> handler_;
    std::shared_ptr<IContainerBridge> bridge_;
    std::function<std::string()> roomId_;
    std::shared_ptr<platform::WebSocketClient> ws_;
    std::unique_ptr<sdk::SerDe> serDe_;
    std::shared_ptr<sdk::ConnectionGaurd> connectionGaurd_;
    sdk::GaurdClock* clock_ = &sdk::GaurdClock::System();
    std::shared_ptr<std::atomic<bool>> disposed_ = std::make_shared<std::atomic<bool>>(false);
    std::string firstUrl_;

    mutable std::mutex tokenMutex_;
    std::optional<std::string> reAuthToken_;
    std::optional<std::string> server_id_;

    platform::EventToken openToken_{}, textToken_{}, errorToken_{}, closeToken_{};
    bool subscribed_ = false;
};

}  // namespace mg

#pragma once
// Keeps one game-server socket alive: every 2 s on a pool worker it pings a connection silent for more than 7 s,
// and drops (1006) and reconnects one that is down or does not answer, with a freshly built URL. No limit on
// attempts and no back-off.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "gameserver/client/GameInterfaces.h"
#include "gameserver/client/GaurdClock.h"
#include "platform/net/ConcurrentEvent.h"
#include "platform/net/WebSocketClient.h"

namespace mg::sdk {

class ConnectionGaurd : public std::enable_shared_from_this<ConnectionGaurd> {
public:
    static constexpr int DEFAULT_CHK_INTERVAL = 2000;
    static constexpr std::int64_t kNever = INT64_MIN;

    /// `roomId` gives the session's room id or "RoomNA" from any thread. Once `disposed` is set (the socket was
    /// given up) a step reports, waits for and connects nothing, and a connect already under way closes what it
    /// opened.
    ConnectionGaurd(std::function<std::string()> roomId, std::shared_ptr<platform::WebSocketClient> ws,
                    std::string socketId, std::function<std::string()> UrlGenerator,
                    std::function<void(HeartBeatStatus)> OnHeartBeatStatusUpdateFunc,
                    std::shared_ptr<const std::atomic<bool>> disposed, GaurdClock& clock);
    ~ConnectionGaurd();
    ConnectionGaurd(const ConnectionGaurd&) = delete;
    ConnectionGaurd& operator=(const ConnectionGaurd&) = delete;

    /// Starts the loop, cancelling a running one first.
    void Gaurd();
    /// Stops the loop; a step in progress finishes.
    void UnGaurd();
    void markHealth(HeartBeatStatus status);
    void DelayReconnectionForSimulation(int timeInMs) { delayedReconnectionSimulationTime = timeInMs; }

    std::atomic<int> delayedReconnectionSimulationTime{0};
    const std::string socketId;
    std::atomic<int> lastCheckedNetworkState{0};

private:
    void Loop(std::shared_ptr<std::atomic<bool>> cancelled);
    void workStep();
    bool tryConnect();

    std::function<std::string()> roomId_;
    std::shared_ptr<platform::WebSocketClient> ws_;
    std::function<std::string()> URLGenerate_;
    std::function<void(HeartBeatStatus)> OnHeartBeatStatusUpdateFunc_;
    std::shared_ptr<const std::atomic<bool>> disposed_;
    GaurdClock& clock_;
    std::atomic<std::int64_t> lastHealthyMark_;
    std::mutex workerMutex_;
    std::shared_ptr<std::atomic<bool>> currentGaurdWorker_;
    platform::EventToken closeLogger_{};
};

/// The URL without its query: what logs and telemetry may show.
std::string WithoutQuery(const std::string& url);

}  // namespace mg::sdk

/*
 * Watches one WebSocket from a pool worker and reconnects it when it is down or fails a ping.
 * Gaurd submits Loop, which alternates a sleep with workStep; a failed check closes the socket and
 * goes on to tryConnect. markHealth records the time of the last good sign, and that mark decides
 * whether the next step pings. Two flags stop the work: each loop has its own cancel flag, while
 * disposed_ comes from outside and turns every step into a no-op. The object must be owned by a
 * shared_ptr before Gaurd is called, since the worker takes a share of it.
 */
#include "gameserver/client/ConnectionGaurd.h"

#include <cstdio>

#include "engine/routine/WorkerPool.h"
#include "sdk/base/QZLogger.h"
#include "sdk/core/QZSDK.h"
#include "telemetry/stats/CounterRow.h"

namespace mg::sdk {

namespace {

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// The UTC time of day, "HH:MM:SS".
std::string TimeOfDay(std::int64_t ms) {
    // The remainder drops whole days: 90,061,000 ms is 90,061 s, which leaves 3,661 s and prints
    // "01:01:01".
    const std::int64_t seconds = (ms / 1000) % 86'400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

}  // namespace

// Without a '?' find returns npos, and substr then keeps the whole URL.
std::string WithoutQuery(const std::string& url) {
    return url.substr(0, url.find('?'));
}

// The healthy mark starts at the current time, so a new socket gets its quiet period before
// silence alone causes a ping.
ConnectionGaurd::ConnectionGaurd(std::function<std::string()> roomId, std::shared_ptr<platform::WebSocketClient> ws,
                                 std::string id, std::function<std::string()> UrlGenerator,
                                 std::function<void(HeartBeatStatus)> OnHeartBeatStatusUpdateFunc,
                                 std::shared_ptr<const std::atomic<bool>> disposed, GaurdClock& clock)
    : socketId(std::move(id)),
      roomId_(std::move(roomId)),
      ws_(std::move(ws)),
      URLGenerate_(std::move(UrlGenerator)),
      OnHeartBeatStatusUpdateFunc_(std::move(OnHeartBeatStatusUpdateFunc)),
      disposed_(std::move(disposed)),
      clock_(clock),
      lastHealthyMark_(clock.NowMs()) {
    // Captures nothing, so the listener does not depend on this object. The token lets the
    // destructor take it off the socket, which is shared and may live longer.
    closeLogger_ = ws_->OnClose.Add([](const platform::CloseInfo& info) {
        QZLogger::error("Minigame", "qzn-game-client - mgsdk - ConnectionGaurd - ws.OnClose " +
                                        std::to_string(info.code) + "::" + info.reason + " : " + info.ToString() +
                                        " : " + TrueFalse(info.wasClean));
    });
}

ConnectionGaurd::~ConnectionGaurd() {
    ws_->OnClose.Remove(closeLogger_);
}

// Every loop gets a fresh flag, so cancelling the old one cannot stop the new one. Setting and
// replacing it under one lock keeps two simultaneous calls from leaving two live loops.
void ConnectionGaurd::Gaurd() {
    QZLogger::info("Minigames", "qzn-game-client - mgsdk - Started gaurd duty");
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    {
        std::lock_guard lock(workerMutex_);
        if (currentGaurdWorker_) *currentGaurdWorker_ = true;
        currentGaurdWorker_ = cancelled;
    }
    clock_.Wake();
    // The captured `self` keeps this object alive while the loop runs. Dropping the outside
    // references does not end the loop; UnGaurd does.
    engine::WorkerPool::Shared().Submit([self = shared_from_this(), cancelled] { self->Loop(cancelled); });
}

void ConnectionGaurd::UnGaurd() {
    QZLogger::info("Minigames", "qzn-game-client - mgsdk - Stopping gaurd duty");
    {
        std::lock_guard lock(workerMutex_);
        if (currentGaurdWorker_) *currentGaurdWorker_ = true;
        currentGaurdWorker_.reset();
    }
    clock_.Wake();
}

// Sleeps before the first check, so that check comes one interval after Gaurd. A disposed socket
// does not end the loop, it only makes the steps return at once.
void ConnectionGaurd::Loop(std::shared_ptr<std::atomic<bool>> cancelled) {
    while (!*cancelled) {
        if (!clock_.SleepFor(DEFAULT_CHK_INTERVAL, *cancelled)) break;
        if (*cancelled) break;
        workStep();
    }
}

// The socket passes if it is connected and either needed no ping or answered one. Anything else is
// reported, closed and reconnected within the same step.
void ConnectionGaurd::workStep() {
    if (*disposed_) return;
    const bool isConnected = ws_->IsConnected();
    // Stays true when no ping is sent, so a connected socket with recent contact passes unasked.
    bool isAlive = true;
    std::string checkTag = "[UnChecked]";
    // Reported as the count when the step did not ping.
    int pingSeconds = -1;

    const int previous = lastCheckedNetworkState;
    const int current = QZ::QZSDK::platformSpecificNetworkState();
    lastCheckedNetworkState = current;

    const std::int64_t mark = lastHealthyMark_;
    // Tested apart because subtracting kNever, the smallest 64-bit value, would overflow.
    const bool never = mark == kNever;
    const std::int64_t silent = never ? 0 : (clock_.NowMs() - mark) / 1000;
    // Whole seconds are compared: 7,999 ms divides to 7 and does not count, 8,000 ms gives 8 and
    // does.
    const bool longSilence = never || silent > 7;

    // A change of network state to 1 or 2 forces a ping even after recent contact, and even when
    // the socket says it is not connected.
    if ((isConnected && longSilence) || (current != previous && (current == 1 || current == 2))) {
        const std::int64_t before = clock_.NowMs();
        QZLogger::debug("ConnectionGuard", "Before Ping: " + TimeOfDay(before));
        isAlive = ws_->Ping();
        if (isAlive) markHealth(HeartBeatStatus::CONNECTED);
        const std::int64_t after = clock_.NowMs();
        QZLogger::debug("ConnectionGuard", "After Ping: " + TimeOfDay(after));
        checkTag = "[Checked]";
        pingSeconds = static_cast<int>((after - before) / 1000);
    }
    if (isAlive && isConnected) return;
    // A socket given up while the step pinged is no longer watched: nothing to report or reconnect.
    if (*disposed_) return;

    // Clears the healthy mark as well, so until a connect or ping succeeds, any step that finds
    // the socket connected will ping it.
    markHealth(HeartBeatStatus::NOT_CONNECTED);
    QZ::Count({.counter = "debug",
               .count = pingSeconds,
               .kingdom = "MGSocket.OnGaurdIssue",
               .phylum = socketId,
               .classs = std::string(TrueFalse(isAlive)) + checkTag,
               .family = roomId_(),
               .genus = TrueFalse(isConnected)});
    QZLogger::info("Minigames", std::string("qzn-game-client - mgsdk - isAlive:[") + TrueFalse(isAlive) + checkTag +
                                    "] :: isConnected :[" + TrueFalse(isConnected) + "]");
    // Closes before reconnecting because the socket may still claim to be connected while leaving
    // the ping unanswered.
    ws_->Close(platform::WebSocketClient::kAbnormalClosure);
    // Giving the socket up ends the simulated wait.
    if (const int delay = delayedReconnectionSimulationTime.exchange(0); delay > 0) clock_.SleepFor(delay, *disposed_);
    // After a failure the loop simply tries again on a later step.
    if (tryConnect()) markHealth(HeartBeatStatus::CONNECTED);
}

// Returns true only if the socket is connected afterwards and was not given up meanwhile. Standard
// exceptions end here as false, so a bad attempt does not break the worker's loop.
bool ConnectionGaurd::tryConnect() {
    if (*disposed_) return false;
    bool connected = false;
    try {
        const std::string url = URLGenerate_();
        // Read before SetUrl replaces it; the log line shows both.
        const std::string previous = ws_->Url();
        ws_->SetUrl(url);
        QZLogger::info("Minigames", "qzn-game-client - mgsdk - Reconn attempt : " + WithoutQuery(url) +
                                        " : : " + WithoutQuery(previous));
        const std::int64_t start = clock_.NowMs();
        (void)ws_->Connect();
        connected = ws_->IsConnected();
        if (*disposed_) {
            // The socket was given up while this connect ran: close what it opened and report nothing.
            if (connected) ws_->Close(1000);
            return false;
        }
        QZLogger::info("Minigames",
                       std::string("qzn-game-client - mgsdk - Connect attempt finished cleanly. IsConnected : ") +
                           TrueFalse(connected));
        // The count here is the duration of the attempt in milliseconds, whereas the issue report
        // in workStep counts ping seconds.
        QZ::Count({.counter = "debug",
                   .count = static_cast<int>(clock_.NowMs() - start),
                   .kingdom = "MGSocket.OnGaurdTryConnect",
                   .phylum = socketId,
                   .classs = TrueFalse(connected),
                   .family = roomId_()});
        return connected;
    } catch (const std::exception& e) {
        if (*disposed_) return false;
        QZ::Count({.counter = "debug",
                   .count = 1,
                   .kingdom = "MGSocket.OnGaurdTryConnectError",
                   .phylum = socketId,
                   .classs = TrueFalse(ws_->IsConnected()),
                   .family = roomId_(),
                   .genus = e.what()});
        QZLogger::error("Minigames", e);
        return false;
    }
}

// Any status other than CONNECTED resets the mark, ERROR_ONSEND included, so a failed send leads
// to a ping on the next step. The callback runs on the caller's thread, after the mark has
// changed.
void ConnectionGaurd::markHealth(HeartBeatStatus status) {
    if (status == HeartBeatStatus::CONNECTED) {
        lastHealthyMark_ = clock_.NowMs();
    } else {
        lastHealthyMark_ = kNever;
    }
    if (OnHeartBeatStatusUpdateFunc_) OnHeartBeatStatusUpdateFunc_(status);
}

}  // namespace mg::sdk

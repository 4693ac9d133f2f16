/*
 * Carries a session's traffic over a WebSocket client. Create builds the socket and subscribes it,
 * connect opens it and starts the watchdog, and disconnect or the destructor takes it down.
 * SendMessage encodes a message, and its completion feeds the send statistics and the watchdog's
 * health. OnText decodes a frame, keeps an authentication's token and server id for the next
 * URLGenerate, and posts the message to the main thread, where the session takes it if this socket
 * is still its current one. Callbacks hold weak references, and the token and server id sit behind
 * a mutex because several threads use them.
 */
#include "gameserver/client/MGSocket.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>

#include "engine/routine/MainThreadQueue.h"
#include "engine/routine/WorkerPool.h"

#include "gameserver/client/MiniGame.h"
#include "gameserver/messages/Exceptions.h"
#include "gameserver/messages/ServerMessages.h"
#include "platform/json/View.h"
#include "platform/net/Url.h"
#include "sdk/base/QZLogger.h"
#include "sdk/core/QZSDK.h"
#include "telemetry/stats/CounterRow.h"

namespace mg {

namespace {

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// Durations in the telemetry rows use this rather than clock_, so they stay real time when the
// watchdog runs on a manual clock.
std::int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A message of the common set goes by its short name in the hand-off row.
const std::string kCommonPrefix = "mg.common.";

// The IPv6 loopback is matched with and without the brackets it has inside a URL.
bool LoopbackHost(const std::string& host) {
    return host == "localhost" || host == "::1" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

// The frame's "type" when it can be read, for a log line that must not carry the frame.
std::string TypeOf(const std::string& text) {
    auto parsed = platform::json::View::Parse(text);
    if (!parsed) return "unreadable";
    const auto& view = parsed.Value();
    const auto& root = view.At(0);
    if (root.kind != platform::json::View::Kind::Object) return "unreadable";
    // The view is a flat array: a key sits at k, its value at k + 1, and the value's end is the
    // index after everything nested in it. In {"a":{"b":1},"type":"X"} the keys of the root are at
    // 1 and 5, so the step from 1 jumps over "b", and a "type" inside a nested object is not
    // mistaken for the frame's own.
    for (std::uint32_t k = 1; k < root.end; k = view.At(k + 1).end) {
        if (view.String(k) == "type" && view.At(k + 1).kind == platform::json::View::Kind::String)
            return std::string(view.String(k + 1));
    }
    return "unreadable";
}

}  // namespace

// Runs once per completed send and balances the RecordSendAttempt made before it. The seconds
// arrive truncated, so 2999 ms counts as 2 and lands in the lowest bucket, 6999 ms counts as 6 and
// lands in the middle one, and 7000 ms is the first to reach the highest.
void sdk::SendStats::RecordLatency(int seconds, bool success, const std::string& type,
                                   const std::string& roomIdIfAvailable) {
    --pendingSends;
    if (seconds <= 2) {
        ++countBelow3Sec;
    } else if (seconds <= 6) {
        ++countBet3To6Sec;
    } else {
        ++countAbove6Sec;
    }
    if (!success) ++errorCount;
    // The reporting limit is separate from the buckets: a send of 3 seconds is counted in the
    // middle bucket but writes no row, while 4 seconds does both.
    if (seconds < 4) return;
    // The family packs the totals as pending, errors, low, middle and high bucket. If the first
    // send succeeds after 5 seconds with nothing else pending, it reads "0:0:0:1:0".
    QZ::Count({.counter = "debug",
               .count = seconds,
               .kingdom = "MGSocket.SendMsg.Delayed",
               .phylum = roomIdIfAvailable,
               .classs = type,
               .family = std::to_string(pendingSends) + ":" + std::to_string(errorCount) + ":" +
                         std::to_string(countBelow3Sec) + ":" + std::to_string(countBet3To6Sec) + ":" +
                         std::to_string(countAbove6Sec)});
}

// Construction takes two steps because Subscribe needs weak_from_this, which stays empty until a
// shared_ptr owns the object. Calling Subscribe from the constructor would give every callback a
// dead reference.
std::shared_ptr<MGSocket> MGSocket::Create(MiniGame& miniGame, int requestedServerHashId,
                                           const sdk::SocketOptions& options) {
    std::shared_ptr<MGSocket> socket(new MGSocket(miniGame, requestedServerHashId, options));
    socket->Subscribe();
    return socket;
}

// Copies what it needs from the session, so later work does not reach back into it. The session
// must already be owned by a shared_ptr, otherwise miniGame_ is empty and OnText's posted messages
// are dropped.
MGSocket::MGSocket(MiniGame& miniGame, int requested, const sdk::SocketOptions& options)
    : miniGame_(miniGame.weak_from_this()),
      gameId_(miniGame.gameId),
      handler_(miniGame.gameHandler),
      bridge_(miniGame.containerBridge),
      roomId_(miniGame.RoomIdReader()),
      clock_(options.clock) {
    // The id is the creation time in seconds with three decimals: 1700000000123 ms becomes
    // "1700000000.123". It ties together the connection rows of one socket.
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(WallMs()) / 1000.0);
    socketId = seconds;
    // A negative id means no particular server: server_id_ stays empty and the URL gets no server
    // path. For game "korvel" and id 3 it becomes "korvel-3".
    if (requested >= 0) {
        requestedServerHashId = requested;
        server_id_ = gameId_ + "-" + std::to_string(requested);
    }
    auto handler = Handler();
    const MiniGameConfig config = handler ? handler->GetMiniGameConfig() : MiniGameConfig{};
    serDe_ = std::make_unique<sdk::SerDe>(config.messagesNamespace);
    const std::string url = URLGenerate();
    // The query carries the access token, so logs and rows use the URL without it.
    firstUrl_ = sdk::WithoutQuery(url);
    QZLogger::info("Minigames", "qzn-game-client - mgsdk -Connecting to " + firstUrl_);
    ws_ = std::make_shared<platform::WebSocketClient>(url, options.ws);
    QZ::Count({.counter = "debug",
               .count = 1,
               .kingdom = "MGSocket.connect.init",
               .phylum = socketId,
               .classs = firstUrl_,
               .family = RoomId()});
}

// A handler on the client's thread holds the last reference when the session dropped the socket meanwhile; the
// socket, and with it the client whose thread that is, must then go on the main thread, never on its own thread.
void MGSocket::ReleaseOnMainThread(std::shared_ptr<MGSocket> self) {
    engine::MainThreadQueue::Main().ReleaseLater(std::move(self));
}

MGSocket::~MGSocket() {
    // The constructor for test doubles leaves the client and the watchdog null, so there is
    // nothing to stop.
    if (!ws_) return;
    *disposed_ = true;
    connectionGaurd_->UnGaurd();
    Unsubscribe();
}

// The client and the watchdog are owned by this socket and keep these callbacks, so a strong
// reference in one of them would form a cycle and the socket would never be destroyed.
void MGSocket::Subscribe() {
    std::weak_ptr<MGSocket> weak = weak_from_this();
    std::weak_ptr<IGameHandler> weakHandler = handler_;
    connectionGaurd_ = std::make_shared<sdk::ConnectionGaurd>(
        roomId_, ws_, socketId,
        [weak] {
            // The URL is built anew at each call, so a reconnection carries the token and server
            // id received since the last one. Once the socket is gone the result is empty.
            auto self = weak.lock();
            return self ? self->URLGenerate() : std::string();
        },
        [weakHandler](sdk::HeartBeatStatus status) {
            if (auto h = weakHandler.lock()) h->OnHeartBeatStatusUpdate(status);
        },
        disposed_, *clock_);
    openToken_ = ws_->OnOpen.Add([weak] {
        if (auto self = weak.lock()) {
            self->OnOpened();
            ReleaseOnMainThread(std::move(self));
        }
    });
    textToken_ = ws_->OnMessage.Add([weak](const std::string& text) {
        if (auto self = weak.lock()) {
            self->OnText(text);
            ReleaseOnMainThread(std::move(self));
        }
    });
    errorToken_ = ws_->OnError.Add([weak](const std::string& message) {
        if (auto self = weak.lock()) {
            self->OnError(message);
            ReleaseOnMainThread(std::move(self));
        }
    });
    closeToken_ = ws_->OnClose.Add([weak](const platform::CloseInfo& info) {
        if (auto self = weak.lock()) {
            self->OnClosed(info);
            ReleaseOnMainThread(std::move(self));
        }
    });
    subscribed_ = true;
}

void MGSocket::Unsubscribe() {
    // disconnect and the destructor both come here, so the second call must find nothing left to
    // remove.
    if (!subscribed_) return;
    subscribed_ = false;
    ws_->OnOpen.Remove(openToken_);
    ws_->OnMessage.Remove(textToken_);
    ws_->OnError.Remove(errorToken_);
    ws_->OnClose.Remove(closeToken_);
}

std::string MGSocket::RoomId() const {
    // The reader owns the cell it reads, so this works on any thread and even after the session
    // has gone.
    return roomId_ ? roomId_() : "RoomNA";
}

std::string MGSocket::URLGenerate() {
    auto handler = Handler();
    const std::string base = handler ? handler->GetMiniGameConfig().wsUrl : "";
    auto parsed = platform::ParseUrl(base);
    // An unreadable URL and a refused scheme take the same way out. The log gets scheme and host
    // but not the path or query.
    if (!parsed || !(parsed->scheme == "wss" || (parsed->scheme == "ws" && LoopbackHost(parsed->host)))) {
        QZLogger::error("Minigames",
                        "qzn-game-client - mgsdk - Refusing the game server URL " +
                            (parsed ? parsed->scheme + "://" + parsed->host : std::string("(unreadable)")) +
                            ": only wss, or ws to a loopback address");
        return "";
    }
    std::string url = base;
    std::optional<std::string> token;
    {
        // The lock covers just the two fields that OnText and disconnect change; the bridge is
        // asked after it is released, so its code never runs under this mutex.
        std::lock_guard lock(tokenMutex_);
        if (server_id_) url += "/" + *server_id_;
        token = reAuthToken_;
    }
    // Without a bridge each question yields an empty optional, which the query below treats like a
    // value the bridge does not have.
    auto ask = [this](auto getter) { return bridge_ ? ((*bridge_).*getter)() : std::optional<std::string>(); };
    // These two parameters are present even when empty; the ones added after them appear only when
    // they have a value.
    std::vector<std::pair<std::string, std::string>> query{
        {"pid", ask(&IContainerBridge::GetPid).value_or("")},
        {"accessToken", ask(&IContainerBridge::GetAccessToken).value_or("")}};
    if (token) query.emplace_back("authtoken", *token);
    if (auto v = ask(&IContainerBridge::GetClientVersion)) query.emplace_back("clientversion", *v);
    if (auto v = ask(&IContainerBridge::GetInstallOs)) query.emplace_back("installos", *v);
    if (auto v = ask(&IContainerBridge::GetSessionId)) query.emplace_back("sesssionid", *v);
    return platform::BuildUrl(url, query);
}

// True means that a connection was attempted, not that it succeeded. The caller uses false, an
// already open connection, as its cue to replay the last authentication.
bool MGSocket::connect() {
    bool result = true;
    if (ws_->IsConnected()) {
        QZLogger::info("Minigames", "qzn-game-client - mgsdk - Already started. Running ? : True");
        result = false;
    } else {
        const std::int64_t start = WallMs();
        try {
            (void)ws_->Connect();
            // Connect's own result is dropped, so the row records the connection state after the
            // call, along with how many milliseconds the call blocked.
            QZ::Count({.counter = "debug",
                       .count = static_cast<int>(WallMs() - start),
                       .kingdom = "MGSocket.connect.finish",
                       .phylum = socketId,
                       .classs = TrueFalse(ws_->IsConnected()),
                       .family = RoomId()});
        } catch (const std::exception& e) {
            QZ::Count({.counter = "debug",
                       .count = static_cast<int>(WallMs() - start),
                       .kingdom = "MGSocket.connect.finishError",
                       .phylum = socketId,
                       .classs = e.what(),
                       .family = RoomId()});
            QZLogger::warn("Minigames", std::string("qzn-game-client - mgsdk - connect failed: ") + e.what());
        }
    }
    connectionGaurd_->Gaurd();
    return result;
}

void MGSocket::disconnect() {
    QZ::Count({.counter = "debug", .count = 1, .kingdom = "MGSocket.disconnect", .phylum = socketId});
    {
        // After this a new URL from this socket carries neither the reconnection token nor a
        // server path.
        std::lock_guard lock(tokenMutex_);
        reAuthToken_.reset();
        server_id_.reset();
    }
    *disposed_ = true;
    connectionGaurd_->UnGaurd();
    // Removed before the close below, so a deliberate shutdown does not reach OnClosed and is not
    // reported to the game as an unexpected disconnect.
    Unsubscribe();
    try {
        if (ws_->IsConnected()) {
            // The client outlives this socket until its close handshake is over.
            auto closed = std::make_shared<std::promise<void>>();
            // A shared_future can be copied, and so can the task that captures it.
            auto done = closed->get_future().share();
            // Setting a promise twice throws, so the flag lets a repeated close event pass without
            // effect.
            auto once = std::make_shared<std::once_flag>();
            // Added before CloseAsync, because a close that finished at once would otherwise be
            // missed and the worker would wait its full time.
            const auto token = ws_->OnClose.Add(
                [closed, once](const platform::CloseInfo&) { std::call_once(*once, [&] { closed->set_value(); }); });
            ws_->CloseAsync(1000);
            // The wait of at most 6 seconds happens on a worker, so the caller is not held up. The
            // captured ws_ keeps the client alive meanwhile, even if this socket is destroyed
            // first.
            engine::WorkerPool::Shared().Submit([ws = ws_, done, token] {
                done.wait_for(std::chrono::seconds(6));
                ws->OnClose.Remove(token);
            });
        }
    } catch (const std::exception& e) {
        QZLogger::warn("Minigames",
                       std::string("qzn-game-client - mgsdk - Excpetion while closing the ws conn ") + e.what());
    }
}

void MGSocket::simulateBadDisconnect(int reconnectionDelay) {
    // Stored before the close, so that whatever reacts to the drop already finds it. Unlike
    // disconnect, this leaves the handlers and the watchdog in place, and the drop is treated as a
    // real one.
    connectionGaurd_->delayedReconnectionSimulationTime = reconnectionDelay;
    ws_->Close(platform::WebSocketClient::kAbnormalClosure);
}

// Failures do not reach the caller: they show up in the log, the statistics and the watchdog's
// health.
void MGSocket::SendMessage(const common::ClientMessage& clientMessage) {
    try {
        std::string text = serDe_->Serialize(clientMessage);
        // The latency is measured on the watchdog's clock, so a test with a manual clock decides
        // how long a send seems to take.
        const std::int64_t start = clock_->NowMs();
        // Counted after Serialize, so a message that cannot be encoded is not left pending, and
        // before SendAsync, whose completion counts it down again.
        sendStats.RecordSendAttempt();
        std::weak_ptr<MGSocket> weak = weak_from_this();
        // The type is copied into the completion because clientMessage is a reference that may be
        // gone by the time the send ends.
        ws_->SendAsync(std::move(text), [weak, start, type = clientMessage.type](bool success) {
            auto self = weak.lock();
            if (!self) return;
            const int seconds = static_cast<int>((self->clock_->NowMs() - start) / 1000);
            self->sendStats.RecordLatency(seconds, success, type, self->RoomId());
            self->connectionGaurd_->markHealth(success ? sdk::HeartBeatStatus::CONNECTED
                                                       : sdk::HeartBeatStatus::ERROR_ONSEND);
            // The completion runs on the client's thread: the reference it took must not be the one to go last.
            ReleaseOnMainThread(std::move(self));
        });
    } catch (const std::exception& e) {
        connectionGaurd_->markHealth(sdk::HeartBeatStatus::ERROR_ONSEND);
        QZLogger::error("Minigame", std::string("qzn-game-client - mgsdk - Unable to send message from client, ") +
                                        e.what() + " :: " + clientMessage.type);
    }
}

void MGSocket::OnText(const std::string& text) {
    // Marked before decoding: even a frame that cannot be read shows that the connection is alive.
    connectionGaurd_->markHealth(sdk::HeartBeatStatus::CONNECTED);
    const std::int64_t arrival = WallMs();
    std::shared_ptr<common::Message> message;
    try {
        message = serDe_->Deserialize(text);
    } catch (const std::exception& e) {
        // Never the frame's text: it may carry a token.
        const bool unknownType = dynamic_cast<const sdk::MgUnExpectedError*>(&e) != nullptr;
        QZLogger::error("Minigame", std::string("qzn-game-client - mgsdk - ERROR !!! Error occurred while "
                                                "deserializing a message ") +
                                        (unknownType ? e.what() : "(malformed frame)") + "\n :: --> type " +
                                        TypeOf(text) + ", " + std::to_string(text.size()) + " bytes");
    }
    // Covers both a decoder that threw and one that returned no message.
    if (!message) {
        QZLogger::info("Minigames",
                       "qzn-game-client - mgsdk - Will not be processing message, deserialize failed: type " +
                           TypeOf(text) + ", " + std::to_string(text.size()) + " bytes");
        return;
    }
    try {
        if (auto auth = std::dynamic_pointer_cast<common::SAuthSuccess>(message);
            auth && auth->type == "SAuthSuccess") {
            // Stored here rather than in the session's handler, so a reconnection can use the
            // token even if the main thread has not yet run the posted message. The server id
            // replaces the one made from the requested number.
            std::lock_guard lock(tokenMutex_);
            reAuthToken_ = auth->authtoken;
            server_id_ = auth->server_id;
        }
        auto server = std::dynamic_pointer_cast<common::ServerMessage>(message);
        if (!server) throw std::runtime_error("not a server message: " + message->type);
        // The task holds weak references, so a queued message keeps neither the session nor the
        // socket alive. If two messages are waiting when the session calls Disconnect, mgSocket is
        // already empty when they run and both are dropped.
        QZ::QZSDK::EnqueueOnMainThread([game = miniGame_, self = weak_from_this(), server] {
            auto session = game.lock();
            auto socket = self.lock();
            if (!session || !socket || session->mgSocket != socket) return;  // no longer the current socket
            session->OnMessage(server);
        });
        auto room = std::dynamic_pointer_cast<common::ServerRoomMessage>(message);
        std::string genus = message->FullClassName();
        // A name such as mg.common.X is shortened to X; a name from the game's own namespace stays
        // whole.
        if (genus.rfind(kCommonPrefix, 0) == 0) genus.erase(0, kCommonPrefix.size());
        // The time covers decoding and the hand-off, not the session's handling of the message on
        // the main thread.
        QZ::Count({.counter = "debug",
                   .count = static_cast<int>(WallMs() - arrival),
                   .kingdom = "MGSocket.onmessage_after_" + std::to_string(message->seq),
                   .phylum = room ? room->roomId : "",
                   .family = std::to_string(arrival),
                   .genus = genus});
    } catch (const std::exception& e) {
        QZLogger::error(
            "Minigame",
            std::string("qzn-game-client - mgsdk - Exception by game while handling message - ") + e.what());
    }
}

void MGSocket::OnOpened() {
    // An open event already under way when disconnect removed the handlers can still arrive here;
    // the game must not be told of a connection that is being given up.
    if (*disposed_) return;
    QZ::Count({.counter = "debug",
               .count = 1,
               .kingdom = "MGSocket.connect.OnOpen",
               .phylum = socketId,
               .classs = firstUrl_,
               .family = RoomId()});
    QZLogger::info("Minigames", "qzn-game-client - mgsdk - ws.OnOpen");
    // This runs on the client's thread, so the game's handler is called there and not on the main
    // thread.
    if (auto h = Handler()) h->OnSocketConnect();
    connectionGaurd_->markHealth(sdk::HeartBeatStatus::CONNECTED);
}

void MGSocket::OnError(const std::string& error) {
    // The client reports "what failed: the failure's own text"; the line gives the second part as the exception.
    const auto colon = error.find(": ");
    const std::string message = error.substr(0, colon);
    const std::string exception = colon == std::string::npos ? "" : error.substr(colon + 2);
    QZ::Count({.counter = "debug",
               .count = 1,
               .kingdom = "MGSocket.connect.OnError",
               .phylum = socketId,
               .classs = message,
               .family = RoomId()});
    QZLogger::info("Minigames", "qzn-game-client - mgsdk - ws.OnError " + message + "  || Exception : " + exception);
    // An error ends the connection here; the watchdog learns of it from the mark below and need
    // not wait for the silence to grow long enough.
    ws_->Close(platform::WebSocketClient::kAbnormalClosure);
    connectionGaurd_->markHealth(sdk::HeartBeatStatus::NOT_CONNECTED);
}

void MGSocket::OnClosed(const platform::CloseInfo& info) {
    QZ::Count({.counter = "debug",
               .count = 1,
               .kingdom = "MGSocket.connect.OnClose",
               .phylum = socketId,
               .classs = RoomId(),
               .family = info.reason,
               .genus = TrueFalse(info.wasClean)});
    QZLogger::info("Minigames", "qzn-game-client - mgsdk - ws.OnClose");
    // A clean close is counted and logged but not passed on to the game.
    if (!info.wasClean) {
        if (auto h = Handler()) h->OnUnExpectedSocketDisconnect();
    }
}

}  // namespace mg

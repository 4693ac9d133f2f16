// A game session against the scripted game server on loopback: server room messages a second, decoded on the
// socket's thread and dispatched from the main-thread queue (goal: over 20,000 a second); and the time from a
// watchdog step after a dropped connection to the session's next authentication (goal: under 20 ms).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/routine/MainThreadQueue.h"
#include "gameserver/client/MiniGame.h"
#include "gameserver/messages/DealMessages.h"
#include "platform/json/Json.h"
#include "sdk/base/QZLogger.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/gameserver/ScriptedGameServer.h"

namespace {

using namespace mg::common;
using korvel::test::gameserver::ScriptedGameServer;

// Answers every question of the session at once with fixed values, so no login or token service
// adds to the timings.
class Bridge : public mg::IContainerBridge {
public:
    std::optional<std::string> GetPid() override { return "bench-1"; }
    std::optional<std::string> GetAccessToken() override { return "token"; }
    std::optional<std::string> GetClientVersion() override { return "a"; }
    std::optional<std::string> GetInstallOs() override { return "gplay"; }
    std::optional<std::string> GetSessionId() override { return "session"; }
    // The future is already fulfilled when returned, so waiting on it does not block. Its shared
    // state outlives the local promise.
    std::shared_future<std::optional<std::string>> ReloadAccessToken() override {
        std::promise<std::optional<std::string>> p;
        p.set_value("token");
        return p.get_future().share();
    }
};

// Counts what the session dispatches; joins on the first authentication.
class Counter : public mg::IGameHandler, public mg::IGameRoom {
public:
    std::string wsUrl;
    // Weak, so the counter does not keep the game alive: game.reset() in ~Session must drop the
    // benchmark's own last reference.
    std::weak_ptr<mg::MiniGame> game;
    std::atomic<long> roomMessages{0};
    std::atomic<long> reconnects{0};
    std::atomic<bool> started{false};

    void OnConnect(const std::shared_ptr<SAuthSuccess>&) override {
        // Does nothing if the game is already gone. Session sets the pointer before connecting, so
        // the first authentication finds it.
        if (auto g = game.lock()) g->StartGame(500, "default", std::nullopt, "", "");
    }
    // Counted apart from the first authentication, which lets the reconnection benchmark wait for
    // exactly this event.
    void OnReConnect(const std::shared_ptr<SAuthSuccess>&) override { ++reconnects; }
    void OnBetReject(const std::shared_ptr<SBetReject>&) override {}
    void OnRematchRequest(const std::shared_ptr<SRematchRequestMg>&) override {}
    void OnRematchReject(const std::shared_ptr<SRejectRematch>&) override {}
    void OnKickPlayer(const std::shared_ptr<SKickPlayerMg>&) override {}
    void OnBetAccept(const std::shared_ptr<SBetAccept>&) override {}
    mg::MiniGameConfig GetMiniGameConfig() override { return {"Android", wsUrl, "korvel.messages"}; }
    std::shared_ptr<mg::IGameRoom> CreateGameRoom() override {
        // Shares ownership with an empty pointer, so the result points at this object without
        // owning it and releasing it deletes nothing. An ordinary shared pointer to this would
        // delete the counter a second time. The counter must therefore outlive the room, which
        // Session ensures by holding it.
        return std::shared_ptr<mg::IGameRoom>(std::shared_ptr<void>(), this);
    }
    void OnUnExpectedSocketDisconnect() override {}
    void OnSocketConnect() override {}
    void OnHeartBeatStatusUpdate(mg::sdk::HeartBeatStatus) override {}

    void OnRoomStart(mg::sdk::GameRoomContext&, const SGameStartMg&) override { started = true; }
    void OnRoomEnd(const SGameEndMg&) override {}
    void OnPlayerJoin(const PlayerDisplayInfo&, const std::vector<PlayerDisplayInfo>&) override {}
    void OnPlayerLeave(const std::optional<PlayerDisplayInfo>&, const SRoomLeaveMg*) override {}
    // Counts messages of any type, including those sent on joining, so readers compare against an
    // earlier count and not against zero.
    void OnRoomMessage(const std::shared_ptr<ServerRoomMessage>&) override { ++roomMessages; }
    void OnReconnectStateReset(const std::shared_ptr<SReconnectMg>&) override {}
};

// Runs the main thread's queue until the condition holds; false after 10 s of wall time.
bool Pump(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before draining, so one that already holds returns at once and
    // leaves queued work for later.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        engine::MainThreadQueue::Main().Drain();
        // Gives the socket's thread a chance to run and queue more messages.
        std::this_thread::yield();
    }
    return true;
}

// One session, joined to the scripted server's room, on a manual watchdog clock.
struct Session {
    // Members are destroyed in reverse order, so the engine, server and clock declared here
    // outlast the game and counter below them.
    korvel::test::TestEngine engine;
    ScriptedGameServer server;
    mg::sdk::ManualGaurdClock clock;
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
    std::shared_ptr<mg::MiniGame> game;

    Session() {
        QZLogger::Init(QZLogger::Level::Error);
        QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
        // The address has to be in place before the game is created and connects, since the
        // handler hands it out in its configuration.
        counter->wsUrl = server.wsUrl();
        mg::MiniGameManager::InitManager(std::make_shared<Bridge>());
        game = mg::MiniGameManager::CreateNewMiniGame("korvel", counter);
        counter->game = game;
        // Set before connecting so that the watchdog runs on the manual clock from the start; the
        // pointer stays valid because the clock is a member.
        game->socketOptions.clock = &clock;
        game->ConnectIfNotConnected(-1);
        // Waits for the first room message as well as the start, so that message is not counted
        // towards a benchmark's first batch. A timeout is not reported here: the benchmarks test
        // the started flag instead.
        Pump([&] { return counter->started.load() && counter->roomMessages.load() > 0; });  // SPlayerInfo
    }
    ~Session() {
        game->Disconnect();
        game.reset();
        mg::MiniGameManager::InitManager(nullptr);
        // Runs whatever the shutdown left in the queue while the counter and the engine still
        // exist, so it cannot run later against destroyed objects.
        engine::MainThreadQueue::Main().Drain();
        QZ::StatsController::clearInstance();
        QZLogger::ResetForTests();
    }
};

void BM_ServerMessagesDecodedAndDispatched(benchmark::State& state) {
    Session session;
    if (!session.counter->started) return state.SkipWithError("the session did not join");
    const int batch = static_cast<int>(state.range(0));
    SBidSelected bid("korvel", "room-1");
    bid.playerPid = "bot-1";
    bid.bidValue = 17;
    // Encoded once before the loop; the timing therefore covers sending, decoding and dispatch but
    // not the building of the message.
    const std::string frame = platform::json::WriteCompact(session.server.Frame(bid));
    for (auto _ : state) {
        // Relative to the current count, because the counter keeps growing over the passes: with
        // 2,000 a batch and 5,001 counted, the target is 7,001.
        const long target = session.counter->roomMessages + batch;
        for (int i = 0; i < batch; ++i) session.server.SendRaw(0, frame);
        // The whole batch must arrive before the pass ends, so no messages spill over into the
        // next one.
        if (!Pump([&] { return session.counter->roomMessages >= target; }))
            return state.SkipWithError("messages were lost");
    }
    // Turns the result into messages a second: 10 passes of 2,000 count as 20,000 items.
    state.SetItemsProcessed(state.iterations() * batch);
}
// Real time is used because decoding happens on another thread, which the main thread's CPU time
// would leave out.
BENCHMARK(BM_ServerMessagesDecodedAndDispatched)->Arg(2000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReconnectionAfterTheWatchdogStep(benchmark::State& state) {
    Session session;
    if (!session.counter->started) return state.SkipWithError("the session did not join");
    for (auto _ : state) {
        // Looked up afresh in every pass, so the drop hits the last connection in the server's
        // list and not the one dropped before.
        const auto connection = session.server.Connections().size() - 1;
        session.server.Drop(connection);
        // Both must hold before the clock moves: the client has noticed the drop, and the watchdog
        // is asleep on the manual clock. Advancing earlier could pass before there is a sleeper to
        // wake.
        if (!Pump([&] { return !session.game->mgSocket->IsConnected(); }) || !session.clock.WaitForSleeper())
            return state.SkipWithError("the drop was not seen");
        // Read before the clock advances, so even an immediate reconnection counts as new.
        const long before = session.counter->reconnects;
        const auto start = std::chrono::steady_clock::now();
        // Moves the manual clock by one check interval, which wakes the watchdog without waiting
        // that long in real time.
        session.clock.Advance(mg::sdk::ConnectionGaurd::DEFAULT_CHK_INTERVAL);
        if (!Pump([&] { return session.counter->reconnects > before; })) return state.SkipWithError("no reconnection");
        // Covers the span from the clock step to the dispatched authentication; the drop and the
        // wait for its detection are left out.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
// Manual time makes the library use the span set in each pass, and the fixed count limits the run
// to 50 drops instead of letting the library choose.
BENCHMARK(BM_ReconnectionAfterTheWatchdogStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();

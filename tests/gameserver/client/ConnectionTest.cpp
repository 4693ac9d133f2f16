// A session made through MiniGameManager against the scripted game server: connect, authenticate, join, dispatch,
// the watchdog's steps on a manual clock, reconnection, disconnection, and what logs and telemetry may carry.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/routine/MainThreadQueue.h"
#include "gameserver/client/ConnectionGaurd.h"
#include "gameserver/client/MiniGame.h"
#include "gameserver/messages/ClientMessages.h"
#include "gameserver/messages/DealMessages.h"
#include "platform/device/Device.h"
#include "platform/net/Url.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/base/QZLogger.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/gameserver/ScriptedGameServer.h"

namespace {

using namespace mg::common;
using korvel::test::gameserver::ScriptedGameServer;
using mg::sdk::HeartBeatStatus;

// The pid holds characters that mean something in a URL, so a connection that passed it on raw
// would reach the server with a broken query. Encoded it reads p%261%20%23, and the token below
// becomes a%2Bb%20c%26d%3De.
const std::string kPid = "p&1 #";
const std::string kToken = "a+b c&d=e";

// Stands in for the host app. The pid and token are public fields so that a test can change the
// identity between two URLs, or set it to nullopt.
class Bridge : public mg::IContainerBridge {
public:
    std::optional<std::string> pid = kPid;
    std::optional<std::string> token = kToken;
    std::optional<std::string> GetPid() override { return pid; }
    std::optional<std::string> GetAccessToken() override { return token; }
    std::optional<std::string> GetClientVersion() override { return "a"; }
    std::optional<std::string> GetInstallOs() override { return "gplay"; }
    std::optional<std::string> GetSessionId() override { return "session"; }
    // The promise is fulfilled before the future is handed out, so a caller that waits on it
    // returns at once. The counter tells a test that a reload was asked for.
    std::shared_future<std::optional<std::string>> ReloadAccessToken() override {
        ++reloads;
        std::promise<std::optional<std::string>> p;
        p.set_value(token);
        return p.get_future().share();
    }
    int reloads = 0;
};

// Records every call of the handler and of its rooms, in order; 9 to 11 come from other threads.
class Recorder : public mg::IGameHandler, public mg::IGameRoom {
public:
    // GetMiniGameConfig reads this at each call, so a test can point the next socket at another
    // address by assigning it.
    std::string wsUrl;
    // When false, OnConnect is recorded but joins nothing, which keeps a repeated OnConnect from
    // leaving the current room and joining another.
    bool joinOnConnect = true;
    // Weak, so that the recorder does not keep the session alive after the fixture lets go of it.
    // The Dispatch fixture leaves it empty, and there OnConnect merely notes its call.
    std::weak_ptr<mg::MiniGame> game;

    void Note(const std::string& line) {
        std::lock_guard lock(mutex);
        log.push_back(line);
    }
    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // adding lines.
    std::vector<std::string> Log() {
        std::lock_guard lock(mutex);
        return log;
    }
    // Compares whole lines: "room leave" alone does not match "room leave bot-2".
    bool Saw(const std::string& line) {
        auto l = Log();
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    std::size_t CountOf(const std::string& line) {
        auto l = Log();
        return static_cast<std::size_t>(std::count(l.begin(), l.end(), line));
    }

    void OnConnect(const std::shared_ptr<SAuthSuccess>&) override {
        Note("OnConnect");
        // The bet of 500 is what the join test later finds in the betAmt of CJoinRoomMg.
        if (auto g = game.lock(); g && joinOnConnect) g->StartGame(500, "default", std::nullopt, "", "");
    }
    void OnReConnect(const std::shared_ptr<SAuthSuccess>&) override { Note("OnReConnect"); }
    void OnBetReject(const std::shared_ptr<SBetReject>&) override { Note("OnBetReject"); }
    void OnRematchRequest(const std::shared_ptr<SRematchRequestMg>&) override { Note("OnRematchRequest"); }
    void OnRematchReject(const std::shared_ptr<SRejectRematch>&) override { Note("OnRematchReject"); }
    void OnKickPlayer(const std::shared_ptr<SKickPlayerMg>&) override { Note("OnKickPlayer"); }
    void OnBetAccept(const std::shared_ptr<SBetAccept>&) override { Note("OnBetAccept"); }
    mg::MiniGameConfig GetMiniGameConfig() override { return {"Android", wsUrl, "korvel.messages"}; }
    std::shared_ptr<mg::IGameRoom> CreateGameRoom() override {
        Note("CreateGameRoom");
        // A shared_ptr that points to this recorder but owns nothing: releasing the room does not
        // delete the recorder. It keeps nothing alive either, so the recorder must outlive each
        // session that was given a room.
        return std::shared_ptr<mg::IGameRoom>(std::shared_ptr<void>(), this);
    }
    void OnUnExpectedSocketDisconnect() override { Note("OnUnExpectedSocketDisconnect"); }
    void OnSocketConnect() override { Note("OnSocketConnect"); }
    void OnHeartBeatStatusUpdate(HeartBeatStatus status) override {
        // The status goes in as its number. In these tests 0 follows a completed send, 1 a
        // watchdog step that found the connection lost, and 2 a failed send.
        Note("health " + std::to_string(static_cast<int>(status)));
    }

    void OnRoomStart(mg::sdk::GameRoomContext&, const SGameStartMg&) override { Note("room start"); }
    void OnRoomEnd(const SGameEndMg&) override { Note("room end"); }
    void OnPlayerJoin(const PlayerDisplayInfo& p, const std::vector<PlayerDisplayInfo>&) override {
        Note("room join " + p.pid);
    }
    void OnPlayerLeave(const std::optional<PlayerDisplayInfo>& p, const SRoomLeaveMg*) override {
        Note("room leave " + (p ? p->pid : std::string("none")));
    }
    void OnRoomMessage(const std::shared_ptr<ServerRoomMessage>& m) override { Note("room message " + m->type); }
    void OnReconnectStateReset(const std::shared_ptr<SReconnectMg>& m) override { Note("room reset " + m->type); }

    std::mutex mutex;
    std::vector<std::string> log;
};

// Runs a real session over real sockets against ScriptedGameServer. Two kinds of time are in play:
// the watchdog and the send latencies follow the manual clock, while socket traffic, ping timeouts
// and Pump run on wall time. A test therefore waits for an event on the sockets and moves the
// clock by hand for everything the watchdog does.
class Connection : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        QZLogger::Init(QZLogger::Level::Debug);
        QZLogger::InitCrashlytics(true);
        // Pinned, so that only a test that changes it makes a step ping for a network change.
        platform::Device::SetReachabilityForTests(platform::NetworkReachability::NotReachable);
        stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
        // The server's address has to be in the recorder before a test connects, since the session
        // takes its URL from the handler's config.
        recorder->wsUrl = server.wsUrl();
        mg::MiniGameManager::InitManager(bridge);
        game = mg::MiniGameManager::CreateNewMiniGame("korvel", recorder);
        recorder->game = game;
        // The options must be in place before the first connection, because the socket is created
        // with them. The session gets a pointer to the fixture's clock, so the clock has to
        // outlive the session.
        game->socketOptions.clock = &clock;
        // This timeout passes in wall time: a step with an unanswered ping finishes by itself
        // after 300 ms without the clock being moved. A longer value would slow each test that
        // lets a ping fail.
        game->socketOptions.ws.pingTimeout = std::chrono::milliseconds(300);
        game->socketOptions.ws.connectTimeout = std::chrono::milliseconds(3000);
    }
    void TearDown() override {
        platform::Device::SetReachabilityForTests(std::nullopt);
        // Also runs after tests that disconnected themselves, so a second Disconnect has to be
        // harmless. It comes first because a watchdog still running would go on using the socket
        // and the clock.
        game->Disconnect();
        game.reset();
        mg::MiniGameManager::InitManager(nullptr);
        // Runs what is still queued for the main thread while the recorder and the other members
        // exist. Left in the queue, those tasks could run in a later test.
        engine::MainThreadQueue::Main().Drain();
        QZ::StatsController::clearInstance();
        QZLogger::ResetForTests();
        EngineFixture::TearDown();
    }
    // Runs the main thread's queue until the condition holds or 10 s of wall time pass.
    bool Pump(const std::function<bool()>& condition) {
        // Uses the system's steady clock and not the manual one, which stands still while a test
        // waits here.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            // Handler calls meant for the main thread run inside this call, on the test's own
            // thread. Without it a condition on OnConnect or on room messages would never come
            // true.
            engine::MainThreadQueue::Main().Drain();
            if (condition()) return true;
            std::this_thread::yield();
        }
        // A last look, for a condition that came true just as the time ran out.
        return condition();
    }
    // One watchdog step: the clock moves one interval and the loop is back asleep.
    void Step() {
        // Waits until the loop is asleep, since an advance made before that could pass unnoticed
        // by the sleep that follows. A failed ASSERT in this helper leaves the helper and not the
        // test that called it.
        ASSERT_TRUE(clock.WaitForSleeper());
        // Read before the clock moves: one more sleep than this then means that the loop woke, did
        // its step and lay down again. A step that has to wait inside itself also counts as a
        // sleep, so tests with a simulated delay count by hand.
        const auto sleeps = clock.Sleeps();
        clock.Advance(mg::sdk::ConnectionGaurd::DEFAULT_CHK_INTERVAL);
        ASSERT_TRUE(clock.WaitForSleeps(sleeps + 1));
    }
    // Sends through the session and waits until the send has completed and marked the connection healthy.
    void SendAndComplete(const ClientMessage& message) {
        // Earlier sends have left "health 0" lines in the log, so the wait is for one more than
        // there were and not for the first.
        const auto healthy = recorder->CountOf("health 0");
        game->SendMessage(message);
        ASSERT_TRUE(server.WaitForFrame(message.type));
        ASSERT_TRUE(Pump([&] { return recorder->CountOf("health 0") > healthy; }));
    }
    // The -1 asks for no particular server instance, which leaves the path without a suffix.
    // SPlayerInfo is the last message of the scripted join, so once it is recorded the room exists
    // and its game has started.
    void JoinRoom() {
        game->ConnectIfNotConnected(-1);
        ASSERT_TRUE(Pump([&] { return recorder->Saw("room message SPlayerInfo"); }));
    }
    // Neither token nor the URL's query reaches a log line or a telemetry row.
    void ExpectNoSecrets() {
        const std::string text = logs.Text();
        std::string rows;
        for (const auto& r : stats->GetRecordedRows()) rows += r + "\n";
        // The token is looked for raw and percent-encoded, next to the server's reconnection token
        // and the parameter names. The "?" catches the start of any query, but it also matches the
        // "Running ? : True" line that connect() logs on a connected socket, so this check does
        // not suit a test that provokes that line.
        for (const std::string& secret :
             std::vector<std::string>{kToken, platform::PercentEncode(kToken), std::string("reauth-7"),
                                      std::string("accessToken="), std::string("authtoken="), std::string("?")}) {
            EXPECT_EQ(text.find(secret), std::string::npos) << secret << "\n" << text;
            EXPECT_EQ(rows.find(secret), std::string::npos) << secret << "\n" << rows;
        }
    }
    // The rest of the first log line holding `part`, "" when none does.
    std::string AfterInLog(const std::string& part) {
        const std::string text = logs.Text();
        const auto at = text.find(part);
        if (at == std::string::npos) return "";
        const auto from = at + part.size();
        // When the line is the last one and has no newline, find gives npos and the length becomes
        // huge; substr then cuts it at the end of the text.
        return text.substr(from, text.find('\n', from) - from);
    }
    // The captured log grows over the whole test, so most callers take a count first and compare
    // with it afterwards.
    std::size_t Occurrences(const std::string& part) {
        const std::string text = logs.Text();
        std::size_t count = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
        return count;
    }
    // Selects telemetry rows by one whole column, such as the third of
    // "debug,4,MGSocket.SendMsg.Delayed,room-1,...". The commas on both sides keep
    // "MGSocket.connect" from also matching "MGSocket.connect.OnError".
    std::vector<std::string> Rows(const std::string& kingdom) {
        std::vector<std::string> rows;
        for (const auto& r : stats->GetRecordedRows())
            if (r.find("," + kingdom + ",") != std::string::npos) rows.push_back(r);
        return rows;
    }

    // Members are destroyed in reverse order, so the session goes before the clock and the server
    // it uses, and the log capture goes last. Keep that order when adding a member.
    korvel::test::LogCapture logs;
    ScriptedGameServer server;
    mg::sdk::ManualGaurdClock clock;
    std::shared_ptr<Bridge> bridge = std::make_shared<Bridge>();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<mg::MiniGame> game;
    QZ::StatsController* stats = nullptr;
};

TEST_F(Connection, ConnectsAuthenticatesJoinsDispatchesInOrderAndLeavesWithTheNormalClose) {
    JoinRoom();
    auto c = server.WaitForConnection(0);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->path, "/game/korvel");
    EXPECT_EQ(c->Query("pid"), kPid);  // reserved characters arrive intact
    EXPECT_EQ(c->Query("accessToken"), kToken);
    EXPECT_EQ(c->query.count("authtoken"), 0u);
    EXPECT_EQ(c->Query("clientversion"), "a");
    EXPECT_EQ(c->Query("sesssionid"), "session");

    auto log = recorder->Log();
    std::vector<std::string> mainThread;
    // Health reports and OnSocketConnect come from other threads and can fall anywhere between the
    // main thread's calls, so they are left out before the order is compared.
    for (const auto& line : log)
        if (line.rfind("health", 0) != 0 && line != "OnSocketConnect") mainThread.push_back(line);
    // The bet is accepted before the room is made, and the players join before the start is
    // reported. A change in any of these places shows up here as a different list.
    EXPECT_EQ(mainThread, (std::vector<std::string>{"OnConnect", "OnBetAccept", "CreateGameRoom", "room join " + kPid,
                                                    "room join bot-1", "room join bot-2", "room join bot-3",
                                                    "room start", "room message SPlayerInfo"}));
    EXPECT_TRUE(recorder->Saw("OnSocketConnect"));
    EXPECT_TRUE(recorder->Saw("health 0"));
    ASSERT_TRUE(game->currentGameRoomContext);
    EXPECT_EQ(game->currentGameRoomContext->roomId, "room-1");
    EXPECT_TRUE(game->currentGameRoomContext->IsGameStarted());
    EXPECT_EQ(platform::vendors::CrashReporterStandIn::Shared().keys()["roomId"], "room-1");

    auto join = server.WaitForFrame("CJoinRoomMg");
    ASSERT_TRUE(join);
    EXPECT_EQ(join->json["srcPid"], kPid);
    EXPECT_EQ(join->json["betAmt"], 500);

    // A room message of another room is reported and dropped.
    SGameScores other("korvel", "room-9");
    // The foreign message goes first on purpose. Messages are dispatched in the order they arrive,
    // so once the second one is recorded the first has been dealt with, and a count of one proves
    // the drop without a timed wait.
    server.Send(0, other);
    SGameScores mine("korvel", "room-1");
    server.Send(0, mine);
    ASSERT_TRUE(Pump([&] { return recorder->Saw("room message SGameScores"); }));
    EXPECT_EQ(recorder->CountOf("room message SGameScores"), 1u);
    auto reports = platform::vendors::CrashReporterStandIn::Shared().nonFatals();
    EXPECT_NE(
        std::find_if(reports.begin(), reports.end(),
                     [](const std::string& r) { return r.find("for room room-9 current room room-1") != r.npos; }),
        reports.end());

    game->Disconnect();
    // Disconnect says goodbye in a fixed order: CLeaveRoomMg, then CRejectRematch, then the close.
    // The checks look at the last two frames because the socket must not close before they are
    // out.
    ASSERT_TRUE(server.WaitForFrame("CRejectRematch"));
    EXPECT_EQ(server.Frames(0).back().type, "CRejectRematch");
    EXPECT_EQ(server.Frames(0)[server.Frames(0).size() - 2].type, "CLeaveRoomMg");
    ASSERT_TRUE(server.sockets().WaitForClientClose());
    // 1000 is the WebSocket code for a normal closure, which sets a deliberate leave apart from a
    // lost connection.
    EXPECT_EQ(server.sockets().ClientCloseCodes().back(), 1000);
    EXPECT_TRUE(recorder->Saw("room leave " + kPid));
    EXPECT_FALSE(recorder->Saw("OnUnExpectedSocketDisconnect"));
    EXPECT_EQ(game->mgSocket, nullptr);

    ExpectNoSecrets();
    // The column continues after "onmessage_after_", so Rows, which compares a whole column,
    // cannot find these rows; the search is for the beginning of the column.
    std::vector<std::string> handOff;  // one row per frame handed to the main thread
    for (const auto& r : stats->GetRecordedRows())
        if (r.find(",MGSocket.onmessage_after_") != std::string::npos) handOff.push_back(r);
    ASSERT_FALSE(handOff.empty());
    EXPECT_TRUE(std::any_of(handOff.begin(), handOff.end(), [](const std::string& r) {
        return r.find(",SPlayerInfo,") != std::string::npos;
    })) << handOff.back();  // the short name of a common-set class
    EXPECT_EQ(Rows("MGSocket.connect.init").size(), 1u);
    EXPECT_EQ(Rows("MiniGame.StartGame").size(), 1u);
}

TEST_F(Connection, WatchdogPingsAfterSilenceAndReconnectsAfterAnUnansweredPingAndADrop) {
    JoinRoom();
    // Four steps of 2 s. A step that finds the connection silent for that long pings it, and the
    // server's answer means there is no issue to report.
    for (int i = 0; i < 4; ++i) Step();                   // 8 s without a frame
    EXPECT_EQ(Rows("MGSocket.OnGaurdIssue").size(), 0u);  // the ping was answered
    EXPECT_NE(logs.Text().find("Before Ping: "), std::string::npos);

    // The server still reads one more frame and then goes quiet. The acknowledgement sent next is
    // that frame, so its send completes and the connection looks healthy until the ping after 8 s
    // gets no answer.
    server.SetAnswerPings(0, false);
    SendAndComplete(CGameAck(kPid, "korvel", "room-1", "FirstFourCardDistribution"));
    for (int i = 0; i < 4; ++i) Step();
    auto issue = Rows("MGSocket.OnGaurdIssue");
    ASSERT_EQ(issue.size(), 1u);
    // The row shows how the loss was found. Here the socket was still up and the ping failed,
    // hence [Checked] and True after the room; further down the socket is already gone, so no ping
    // is made and the row has [UnChecked] and False.
    EXPECT_NE(issue[0].find(",False[Checked],room-1,True,"), std::string::npos) << issue[0];
    auto again = server.WaitForConnection(1);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->path, "/game/korvel/korvel-7");  // the server path and token of the last authentication
    EXPECT_EQ(again->Query("authtoken"), "reauth-7");
    EXPECT_EQ(again->Query("accessToken"), kToken);
    // This needs Pump and not a plain check, because the report is not tied to the moment the
    // server sees the second connection.
    ASSERT_TRUE(Pump([&] { return recorder->Saw("OnUnExpectedSocketDisconnect"); }));
    // The reconnection asks for the snapshot.
    ASSERT_TRUE(Pump([&] { return server.Count("CGetReconnectMg") > 0; }));
    ASSERT_TRUE(Pump([&] { return recorder->Saw("room reset SKorvelReconnectMg"); }));
    EXPECT_TRUE(recorder->Saw("OnReConnect"));

    // A connection the server kills: every step while it is down makes one attempt.
    server.Drop(1);
    ASSERT_TRUE(server.sockets().WaitForConnectionEnd(1));
    // The server's end closes first. If the step ran before the client noticed, it would find a
    // connected socket and take the path with the ping.
    ASSERT_TRUE(Pump([&] { return !game->mgSocket->IsConnected(); }));
    Step();
    issue = Rows("MGSocket.OnGaurdIssue");
    ASSERT_EQ(issue.size(), 2u);
    EXPECT_NE(issue[1].find("debug,-1,MGSocket.OnGaurdIssue"), std::string::npos) << issue[1];
    EXPECT_NE(issue[1].find(",True[UnChecked],room-1,False,"), std::string::npos) << issue[1];
    ASSERT_TRUE(server.WaitForConnection(2));
    // One attempt for the unanswered ping and one for the drop. A third would mean that some step
    // tried again although its connection had succeeded.
    EXPECT_EQ(Rows("MGSocket.OnGaurdTryConnect").size(), 2u);
    EXPECT_TRUE(recorder->Saw("health 1"));
    // The lost connection's error line carries the failure's own text.
    EXPECT_FALSE(AfterInLog("ws.OnError connection lost  || Exception : ").empty()) << logs.Text();
    EXPECT_NE(Rows("MGSocket.connect.OnError").at(0).find(",connection lost,room-1,"), std::string::npos);
    ASSERT_TRUE(Pump([&] { return recorder->CountOf("OnReConnect") >= 2; }));
    ExpectNoSecrets();  // the lines of both reconnections included
}

TEST_F(Connection, UnGaurdStopsTheWatchdogAndNoStepRunsAfterIt) {
    // This test builds a watchdog of its own around a bare WebSocketClient, so nothing but the
    // watchdog can open a connection and each attempt can be counted.
    const std::string url = server.wsUrl() + "?pid=w";
    auto ws = std::make_shared<platform::WebSocketClient>(url, game->socketOptions.ws);
    // Shared and atomic, because the loop calls the URL function from its own thread and may hold
    // it longer than this scope lasts. A URL is asked for when a connection is attempted, so the
    // count stands for attempts.
    auto urls = std::make_shared<std::atomic<int>>(0);
    auto gaurd = std::make_shared<mg::sdk::ConnectionGaurd>([] { return std::string("RoomNA"); }, ws, "s1",
                                                            [urls, url] {
                                                                ++*urls;
                                                                return url;
                                                            },
                                                            [](HeartBeatStatus) {},
                                                            std::make_shared<std::atomic<bool>>(false), clock);
    gaurd->Gaurd();
    Step();  // the socket is down: the step connects it
    EXPECT_EQ(*urls, 1);
    ASSERT_TRUE(server.WaitForConnection(0));
    server.Drop(0);
    // The socket must be known to be down before the watchdog is stopped. Otherwise the absence of
    // a further attempt would prove nothing, as a connected socket needs none.
    ASSERT_TRUE(Pump([&] { return !ws->IsConnected(); }));

    ASSERT_TRUE(clock.WaitForSleeper());
    const auto sleeps = clock.Sleeps();
    gaurd->UnGaurd();
    // A weak reference sees the loop end without prolonging it: it expires when the loop lets go
    // of the last strong one.
    std::weak_ptr<mg::sdk::ConnectionGaurd> loop = gaurd;
    gaurd.reset();  // the loop holds the watchdog while it runs
    // Five intervals, or 10 s, which would be time for several steps if the loop were still
    // stepping.
    clock.Advance(5 * mg::sdk::ConnectionGaurd::DEFAULT_CHK_INTERVAL);
    ASSERT_TRUE(Pump([&] { return loop.expired(); })) << "the watchdog's loop still runs";
    EXPECT_EQ(*urls, 1);  // no step after UnGaurd, though the socket is down
    EXPECT_EQ(clock.Sleeps(), sleeps);
    EXPECT_EQ(server.Connections().size(), 1u);
    EXPECT_FALSE(ws->IsConnected());
}

TEST_F(Connection, ADisconnectDuringTheSimulatedDelayEndsTheStepWithoutAConnection) {
    JoinRoom();
    // Taken before Disconnect, which sets the session's mgSocket to null; afterwards there would
    // be no way to reach the watchdog.
    std::weak_ptr<mg::sdk::ConnectionGaurd> loop = game->mgSocket->gaurd()->weak_from_this();
    ASSERT_TRUE(clock.WaitForSleeper());
    const auto sleeps = clock.Sleeps();
    game->SimulateBadDisconnect(1500);
    // Step would do the same here, but its sleep count would mean something else: the sleep that
    // follows is the simulated delay inside the step and not the loop's pause between steps.
    clock.Advance(mg::sdk::ConnectionGaurd::DEFAULT_CHK_INTERVAL);
    ASSERT_TRUE(clock.WaitForSleeps(sleeps + 1));  // the step waits out the simulated delay
    ASSERT_TRUE(server.sockets().WaitForConnectionEnd(0));
    const auto opensBefore = recorder->CountOf("OnSocketConnect");
    game->Disconnect();  // ends the wait: the step connects nothing
    ASSERT_TRUE(Pump([&] { return loop.expired(); })) << "the watchdog's loop still runs";
    // Moves past the whole delay after the loop has ended. Were anything still waiting for it, the
    // connection would be made now and the checks below would see it.
    clock.Advance(1500);
    EXPECT_EQ(logs.Text().find("Reconn attempt"), std::string::npos);
    EXPECT_TRUE(Rows("MGSocket.OnGaurdTryConnect").empty());
    ASSERT_TRUE(server.sockets().WaitForOpenConnections(0));
    // Targets counts the requests the server received, so 1 means that no second connection was
    // even tried.
    EXPECT_EQ(server.sockets().Targets().size(), 1u);
    EXPECT_EQ(recorder->CountOf("OnSocketConnect"), opensBefore);
}

TEST_F(Connection, AStepThatADisconnectOvertakesReportsNothing) {
    JoinRoom();
    std::weak_ptr<mg::sdk::ConnectionGaurd> loop = game->mgSocket->gaurd()->weak_from_this();
    server.SetAnswerPings(0, false);
    // Uses up the one frame the server still reads; from then on it answers no ping.
    game->SendMessage(CGameAck(kPid, "korvel", "room-1", "FirstFourCardDistribution"));
    ASSERT_TRUE(server.WaitForFrame("CGameAck"));
    const auto pings = Occurrences("Before Ping: ");
    ASSERT_TRUE(clock.WaitForSleeper());
    // The fixture pinned the network as not reachable, so this is a change to a reachable one. It
    // brings the ping at the very next step, without 8 s of silence.
    platform::Device::SetReachabilityForTests(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    clock.Advance(mg::sdk::ConnectionGaurd::DEFAULT_CHK_INTERVAL);  // the network came back: the step pings
    // The log line is the sign that the ping is on its way. Disconnect has to follow within the
    // 300 ms ping timeout, or the step would finish first and report its issue. Step cannot be
    // used, as it would wait until the ping is over.
    ASSERT_TRUE(Pump([&] { return Occurrences("Before Ping: ") > pings; }));
    // Marks where the log stands, so that the check below looks just at what was recorded after
    // the disconnection.
    const auto reports = recorder->Log().size();
    game->Disconnect();  // while the ping waits for its answer
    ASSERT_TRUE(Pump([&] { return loop.expired(); })) << "the watchdog's loop still runs";
    const auto log = recorder->Log();
    EXPECT_EQ(std::count(log.begin() + static_cast<std::ptrdiff_t>(reports), log.end(), "health 1"), 0);
    EXPECT_TRUE(Rows("MGSocket.OnGaurdIssue").empty());
    EXPECT_EQ(logs.Text().find("isAlive:["), std::string::npos);
    EXPECT_EQ(logs.Text().find("Reconn attempt"), std::string::npos);
    EXPECT_EQ(server.sockets().Targets().size(), 1u);
}

TEST_F(Connection, AReconnectAuthenticationWithoutARoomStartsOverAndAConnectedSocketWithoutOneSkipsOnConnect) {
    // The script is changed before the connection is made, so that the very first authentication
    // carries the flag.
    server.Edit([](auto& s) { s.isReconnect = true; });
    JoinRoom();  // the join was sent although the server called it a reconnection
    EXPECT_EQ(recorder->CountOf("OnConnect"), 1u);
    EXPECT_FALSE(recorder->Saw("OnReConnect"));

    auto fresh = mg::MiniGameManager::CreateNewMiniGame("korvel", recorder);
    // The new session does not get the fixture's settings by itself. Copying them gives it the
    // manual clock and the short timeouts.
    fresh->socketOptions = game->socketOptions;
    // The socket opens but no SAuthSuccess follows, which leaves the second session connected with
    // no authentication to remember.
    server.Edit([](auto& s) { s.authenticate = false; });
    // The recorder still points at the first session, so a join from OnConnect would go through
    // the wrong one.
    recorder->joinOnConnect = false;
    fresh->ConnectIfNotConnected(-1);
    // Checked without Pump: the call returns with the socket already connected.
    ASSERT_TRUE(fresh->mgSocket->IsConnected());
    fresh->ConnectIfNotConnected(-1);  // connected, never authenticated: nothing to hand OnConnect
    EXPECT_EQ(recorder->CountOf("OnConnect"), 1u);
    // TearDown disconnects the fixture's session alone, so this one has to be ended here, before
    // the clock it points to goes away.
    fresh->Disconnect();
}

TEST_F(Connection, AFrameThatFailsToDecodeIsLoggedByTypeAndLengthOnly) {
    // Without the scripted authentication, the frames below are all the client receives, and no
    // OnConnect can come from a valid one.
    server.Edit([](auto& s) { s.authenticate = false; });
    game->ConnectIfNotConnected(-1);
    ASSERT_TRUE(server.WaitForConnection(0));
    // Correct JSON whose isReconnect is a string where the message holds a flag, so parsing
    // succeeds and decoding fails. The token in it must not show up in the log, though the type
    // and the size do.
    const std::string broken = R"({"type":"SAuthSuccess","authtoken":"SECRET-77","isReconnect":"yes"})";
    server.SendRaw(0, broken);
    // Correct JSON of a type that cannot be looked up by its name; it gets a log line of its own
    // kind.
    server.SendRaw(0, R"({"type":"SGiftMsg","srcPid":"SECRET-78"})");
    // Cut off before the closing brace, so this one already fails as JSON.
    server.SendRaw(0, R"({"type":"SAuthSuccess","authtoken":"SECRET-79")");
    // Serves as a marker. Frames are handled in order, so when the log shows this one as
    // unhandled, the three before it have been processed and their lines can be checked.
    SPongMg pong("korvel");
    server.Send(0, pong);
    ASSERT_TRUE(Pump([&] { return logs.Text().find("UnHandled : mg.common.SPongMg") != std::string::npos; }));
    const std::string text = logs.Text();
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    EXPECT_NE(text.find("type SAuthSuccess, " + std::to_string(broken.size()) + " bytes"), std::string::npos);
    EXPECT_NE(text.find(" No type available for SGiftMsg"), std::string::npos);
    EXPECT_EQ(recorder->CountOf("OnConnect"), 0u);
}

TEST_F(Connection, UrlsCarryTheIdentityEncodedAndOnlySafeSchemes) {
    // One URL to build: the configured address, the pid the bridge returns, the requested instance
    // with -1 for none, and the expected result, which is empty when the address is refused.
    struct Case {
        std::string base;
        std::optional<std::string> pid;
        int server;
        std::string url;
    };
    const std::string ws = server.wsUrl();
    const Case cases[] = {
        {ws, kPid, -1,
         ws + "?pid=p%261%20%23&accessToken=a%2Bb%20c%26d%3De&clientversion=a&installos=gplay&sesssionid=session"},
        {ws, std::nullopt, -1,
         ws + "?pid=&accessToken=a%2Bb%20c%26d%3De&clientversion=a&installos=gplay&sesssionid=session"},
        {ws, "p", 3,
         ws + "/korvel-3?pid=p&accessToken=a%2Bb%20c%26d%3De&clientversion=a&installos=gplay&sesssionid=session"},
        {"wss://games.example.org/game/korvel", "p", -1,
         "wss://games.example.org/game/korvel?pid=p&accessToken=a%2Bb%20c%26d%3De&clientversion=a&installos=gplay&"
         "sesssionid=session"},
        {"ws://games.example.org/game/korvel", "p", -1, ""},
        {"http://127.0.0.1/game/korvel", "p", -1, ""},
    };
    for (const auto& c : cases) {
        recorder->wsUrl = c.base;
        bridge->pid = c.pid;
        // A fresh socket per case, created after the address and the pid are set; it builds URLs
        // without ever being connected.
        auto socket = mg::MGSocket::Create(*game, c.server, game->socketOptions);
        EXPECT_EQ(socket->URLGenerate(), c.url) << c.base;
        socket->disconnect();
        // After disconnect the requested instance no longer counts: "/korvel-3?pid=p..." becomes
        // "?pid=p..." on the same address. A case without an instance gives the same URL as
        // before.
        EXPECT_EQ(socket->URLGenerate(), c.server < 0    ? c.url
                                         : c.url.empty() ? ""
                                                         : ws + c.url.substr(c.url.find('?')));
    }
    EXPECT_NE(logs.Text().find("Refusing the game server URL ws://games.example.org"), std::string::npos);
}

TEST_F(Connection, ConnectOnAConnectedSocketRestartsTheWatchdogAndHandsOnConnectTheLastAuthentication) {
    JoinRoom();
    // The OnConnect provoked below must not call StartGame, which would leave the room and send a
    // second join.
    recorder->joinOnConnect = false;
    const auto started = Occurrences("Started gaurd duty");
    ASSERT_TRUE(clock.WaitForSleeper());
    const auto sleeps = clock.Sleeps();
    EXPECT_FALSE(game->mgSocket->connect());
    EXPECT_NE(logs.Text().find("Already started. Running ? : True"), std::string::npos);
    EXPECT_EQ(Occurrences("Started gaurd duty"), started + 1);
    // The clock has not moved, so the additional sleep cannot come from the old loop finishing a
    // step; it is the first sleep of the restarted one.
    EXPECT_TRUE(clock.WaitForSleeps(sleeps + 1));  // a new loop

    const auto last = game->lastAuthSuccessMsg;
    ASSERT_TRUE(last);
    game->ConnectIfNotConnected(-1);
    // No Pump in between: on a connected and authenticated socket OnConnect is called before
    // ConnectIfNotConnected returns.
    EXPECT_EQ(recorder->CountOf("OnConnect"), 2u);
    EXPECT_EQ(game->lastAuthSuccessMsg, last);
    EXPECT_EQ(server.Connections().size(), 1u);
}

TEST_F(Connection, AnotherServerInstanceLeavesTheRoomClosesNormallyAndConnectsWithItsPath) {
    JoinRoom();
    // Holding the old socket keeps its memory in use, so the new one cannot get the same address
    // and the comparison below is reliable.
    auto first = game->mgSocket;
    // The current socket asked for -1, and 2 differs from it. Asking for the same instance again
    // would have kept the connection.
    game->ConnectIfNotConnected(2);
    EXPECT_NE(logs.Text().find("Disconnecting previous, Previous Socket -1 is different from requested server id 2"),
              std::string::npos);
    EXPECT_NE(game->mgSocket, first);
    EXPECT_EQ(game->mgSocket->requestedServerHashId, 2);
    auto c = server.WaitForConnection(1);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->path, "/game/korvel/korvel-2");
    EXPECT_EQ(c->query.count("authtoken"), 0u);  // a new socket knows no reconnection token
    const auto frames = server.Frames(0);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[frames.size() - 2].type, "CLeaveRoomMg");
    EXPECT_EQ(frames.back().type, "CRejectRematch");
    ASSERT_TRUE(server.sockets().WaitForClientClose());
    EXPECT_EQ(server.sockets().ClientCloseCodes().back(), 1000);
    // The count covers both connections: one join from JoinRoom and one from the OnConnect that
    // follows the second authentication.
    ASSERT_TRUE(Pump([&] { return server.Count("CJoinRoomMg") == 2; }));  // the new authentication joins again
    ExpectNoSecrets();
}

// A frame big enough that its write waits for the server to read it, so the clock can move during the send.
CGameAck BigAck() {
    // 10 << 20 is 10,485,760 characters. A small message would fit into the socket's buffers and
    // complete before the clock could be moved.
    return CGameAck(kPid, "korvel", "room-1", std::string(10 << 20, 'x'));
}

TEST_F(Connection, SendLatencyOfRealSendsIsCountedAndSlowOnesReported) {
    JoinRoom();
    // With the loop running, moving the clock by up to 7 s would trigger steps whose pings and
    // reconnections disturb the sends being measured.
    game->mgSocket->gaurd()->UnGaurd();  // the clock moves without steps
    struct Case {
        int ms;
        bool drop;
        std::string row;  // the start of the "MGSocket.SendMsg.Delayed" row, "" for none
    };
    // The last column holds pending sends, errors, then sends under 3 s, from 3 to 6 s and above.
    // At the first row the join and the small acknowledgement make 2 quick ones, hence 0:0:2:1:0.
    // The second case adds another acknowledgement and the 2 s send, the third its own
    // acknowledgement, so the last row reads 0:1:5:1:1.
    const Case cases[] = {
        {4000, false, "debug,4,MGSocket.SendMsg.Delayed,room-1,CGameAck,0:0:2:1:0,"},
        {2000, false, ""},
        {7000, true, "debug,7,MGSocket.SendMsg.Delayed,room-1,CGameAck,0:1:5:1:1,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        server.SetAnswerPings(0, false);  // the server stops reading after the next frame
        // This is the next frame, the last one the server reads for now. Once it has completed,
        // the big message that follows finds nobody reading and its write stays open.
        SendAndComplete(CGameAck(kPid, "korvel", "room-1", "RoundWinnerAck"));
        // Counts taken before the big send, since rows, pending sends and health reports add up
        // over the cases.
        const auto rows = Rows("MGSocket.SendMsg.Delayed").size();
        const auto pending = game->mgSocket->sendStats.pendingSends.load();
        const auto healthy = recorder->CountOf("health 0");
        game->SendMessage(BigAck());
        // The latency is measured on the manual clock, so this advance is the duration of the
        // send, however long the test really takes.
        clock.Advance(c.ms);
        if (c.drop) {
            // The connection ends with the write unfinished, so the send fails. It still counts by
            // its 7 s, and as an error besides.
            server.Drop(0);
            ASSERT_TRUE(Pump([&] { return recorder->Saw("health 2"); }));
        } else {
            // The server reads again, which lets the waiting write finish and reports the
            // connection healthy.
            server.SetAnswerPings(0, true);
            ASSERT_TRUE(Pump([&] { return recorder->CountOf("health 0") > healthy; }));
        }
        // The health report alone does not say that the send has left the pending count, so that
        // is waited for as well.
        ASSERT_TRUE(Pump([&] { return game->mgSocket->sendStats.pendingSends < pending + 1; }));
        const auto delayed = Rows("MGSocket.SendMsg.Delayed");
        ASSERT_EQ(delayed.size(), rows + (c.row.empty() ? 0 : 1));
        if (!c.row.empty()) {
            // rfind with position 0 tests whether the row begins with the expected text; what
            // follows in the row is not compared.
            EXPECT_EQ(delayed.back().rfind(c.row, 0), 0u) << delayed.back();
        }
    }
    const auto& counted = game->mgSocket->sendStats;
    EXPECT_EQ(counted.countBet3To6Sec, 1);
    EXPECT_EQ(counted.countAbove6Sec, 1);
    EXPECT_EQ(counted.errorCount, 1);
}

// A message whose encoding fails: its send cannot start.
struct Unwritable : ClientMessage {
    static constexpr const char* kType = "CUnwritable";
    using Parent = ClientMessage;
    Unwritable() : ClientMessage(ClassOf<Unwritable>(), "korvel", kPid) {}
    // The exception comes up while the message is being turned into text, before anything is
    // written. SendMessage does not pass it on; its text ends up in the log line the test looks
    // for.
    platform::json::Tree ToJson() const override { throw std::runtime_error("cannot encode"); }
};

TEST_F(Connection, AFailedSendMakesTheNextStepPingThoughAFrameCameASecondEarlier) {
    JoinRoom();  // the last frame arrives now
    ASSERT_TRUE(clock.WaitForSleeper());
    const auto sleeps = clock.Sleeps();
    // Half an interval, so the loop stays asleep and the failure falls between two steps.
    clock.Advance(1000);
    game->SendMessage(Unwritable());
    EXPECT_TRUE(recorder->Saw("health 2"));
    EXPECT_NE(logs.Text().find("Unable to send message from client, cannot encode :: CUnwritable"), std::string::npos);
    const auto pings = Occurrences("Before Ping: ");
    // Completes the 2 s interval. The last frame is then 2 s old, far from the 8 s of silence that
    // bring a ping in other tests, so it is the failed send that makes this step ping.
    clock.Advance(1000);
    ASSERT_TRUE(clock.WaitForSleeps(sleeps + 1));
    EXPECT_EQ(Occurrences("Before Ping: "), pings + 1);
    EXPECT_TRUE(Rows("MGSocket.OnGaurdIssue").empty());  // answered
}

TEST_F(Connection, AFrameEveryFiveSecondsIsNeverPingedAndSilenceIs) {
    JoinRoom();
    ASSERT_TRUE(clock.WaitForSleeper());
    for (int second = 1; second <= 30; ++second) {
        const auto sleeps = clock.Sleeps();
        clock.Advance(1000);
        // Steps fall on the even seconds. Each has to be finished before the clock moves on, or
        // two of them could run into one and the silence they see would differ.
        if (second % 2 == 0) {
            ASSERT_TRUE(clock.WaitForSleeps(sleeps + 1));
        }
        // The step of a shared second runs before its frame is sent. At second 10 it therefore
        // looks back to the frame of second 5, and 5 s is the longest silence any step sees here.
        if (second % 5 == 0) {
            const auto seen = recorder->CountOf("room message SGameScores");
            server.Send(0, SGameScores("korvel", "room-1"));
            ASSERT_TRUE(Pump([&] { return recorder->CountOf("room message SGameScores") > seen; }));
        }
    }
    EXPECT_EQ(Occurrences("Before Ping: "), 0u);
    for (int i = 0; i < 4; ++i) Step();  // 8 s without a frame
    EXPECT_EQ(Occurrences("Before Ping: "), 1u);
}

TEST_F(Connection, AChangeToAReachableNetworkPingsAtTheNextStep) {
    JoinRoom();
    using platform::NetworkReachability;
    struct Case {
        NetworkReachability state;
        bool pings;
    };
    // Each case starts from the state the one before it left, and the first from NotReachable. A
    // ping follows a change to a reachable state; staying in the same state or losing the network
    // brings none. The order matters, and two quiet steps in a row would bring the sequence closer
    // to the limit for silence.
    const Case cases[] = {
        {NetworkReachability::ReachableViaLocalAreaNetwork, true},
        {NetworkReachability::ReachableViaLocalAreaNetwork, false},
        {NetworkReachability::ReachableViaCarrierDataNetwork, true},
        {NetworkReachability::NotReachable, false},
        {NetworkReachability::ReachableViaCarrierDataNetwork, true},
    };
    for (const auto& c : cases) {
        platform::Device::SetReachabilityForTests(c.state);
        const auto pings = Occurrences("Before Ping: ");
        Step();
        EXPECT_EQ(Occurrences("Before Ping: "), pings + (c.pings ? 1 : 0)) << static_cast<int>(c.state);
        // The state is remembered even when no ping was made. That is why going offline and back
        // to the same carrier network counts as a change.
        EXPECT_EQ(game->mgSocket->gaurd()->lastCheckedNetworkState, static_cast<int>(c.state));
    }
    EXPECT_TRUE(Rows("MGSocket.OnGaurdIssue").empty());
}

TEST_F(Connection, ASimulatedFailureWaitsItsDelayOnceBetweenTheCloseAndTheReconnection) {
    JoinRoom();
    ASSERT_TRUE(clock.WaitForSleeper());
    const auto sleeps = clock.Sleeps();
    game->SimulateBadDisconnect(1500);
    // The connection closes right away, before the clock has moved; the delay concerns the
    // reconnection alone.
    ASSERT_TRUE(server.sockets().WaitForConnectionEnd(0));
    ASSERT_TRUE(Pump([&] { return recorder->Saw("OnUnExpectedSocketDisconnect"); }));
    clock.Advance(mg::sdk::ConnectionGaurd::DEFAULT_CHK_INTERVAL);
    ASSERT_TRUE(clock.WaitForSleeps(sleeps + 1));  // the step closed and waits
    // 1000 of the 1500 ms have passed, so the step must still be in the same wait and nothing may
    // have connected.
    clock.Advance(1000);
    ASSERT_TRUE(clock.WaitForSleeper());
    EXPECT_EQ(clock.Sleeps(), sleeps + 1);  // still the same wait
    EXPECT_EQ(server.Connections().size(), 1u);
    EXPECT_TRUE(Rows("MGSocket.OnGaurdTryConnect").empty());
    // 1000 + 500 reaches the delay of 1500 exactly, and the step goes on to connect.
    clock.Advance(500);
    ASSERT_TRUE(server.WaitForConnection(1));
    ASSERT_TRUE(clock.WaitForSleeps(sleeps + 2));  // the loop sleeps again
    EXPECT_EQ(Rows("MGSocket.OnGaurdTryConnect").size(), 1u);

    server.Drop(1);  // the next loss reconnects at the next step, without a wait
    ASSERT_TRUE(server.sockets().WaitForConnectionEnd(1));
    ASSERT_TRUE(Pump([&] { return !game->mgSocket->IsConnected(); }));
    // The clock moves by the interval and no further. If the simulated delay were still in force,
    // the step would stay in its wait and no third connection would come.
    Step();
    ASSERT_TRUE(server.WaitForConnection(2));
}

// A socket that records what the session sends.
struct SentLog : mg::MGSocket {
    std::vector<std::string> sent;
    void SendMessage(const ClientMessage& m) override { sent.push_back(m.type); }
    // Does nothing, so the session can go through its leave without touching a network, and the
    // recorded messages stay available.
    void disconnect() override {}
};

// A server message of the game's own set.
struct SGameNotice : ServerMessage {
    static constexpr const char* kType = "SGameNotice";
    // The same namespace the recorder's config names for the game. It shows in the log as
    // korvel.messages.SGameNotice, where messages of the common set begin with mg.common.
    static constexpr const char* kNamespace = "korvel.messages";
    using Parent = ServerMessage;
    SGameNotice() : ServerMessage(ClassOf<SGameNotice>(), "korvel") {}
};

// Tests the handling of messages without a server: each one goes straight into OnMessage on the
// test's thread, so its effects can be checked on the next line. A SentLog takes the place of the
// socket and shows what the session would have sent.
class Dispatch : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        QZLogger::Init(QZLogger::Level::Debug);
        QZLogger::InitCrashlytics(true);
        // The reporter is shared by the whole process, so reports left by earlier tests would
        // otherwise satisfy Reported.
        platform::vendors::CrashReporterStandIn::Shared().Reset();
        stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
        mg::MiniGameManager::InitManager(bridge);
        game = mg::MiniGameManager::CreateNewMiniGame("korvel", recorder);
        recorder->joinOnConnect = false;
        // Put in place by hand, as no test of this fixture connects. Without it there would be no
        // socket to record the session's replies.
        game->mgSocket = socket;
    }
    void TearDown() override {
        game.reset();
        mg::MiniGameManager::InitManager(nullptr);
        QZ::StatsController::clearInstance();
        QZLogger::ResetForTests();
        EngineFixture::TearDown();
    }
    static std::vector<PlayerDisplayInfo> Players(const std::vector<std::string>& pids) {
        std::vector<PlayerDisplayInfo> list;
        for (const auto& pid : pids) list.push_back({pid, "n", 0, {}});
        return list;
    }
    // Sends a join acknowledgement for the given room. It counts as the player's own when the pid
    // is kPid. The list names kPid and bot-1 each time, and roomType is stored as the modeId,
    // which lets a test tell which acknowledgement's room info was kept.
    void Ack(const std::string& room, const std::string& pid, const std::string& roomType = "r") {
        auto ack = std::make_shared<SJoinRoomAckMg>("korvel", room);
        ack->pid = pid;
        ack->isSelf = pid == kPid;
        ack->roomInfo = RoomInfo{};
        ack->roomInfo->modeId = roomType;
        ack->playerDisplayInfo = Players({kPid, "bot-1"});
        game->OnMessage(ack);
    }
    std::vector<std::string> Rows(const std::string& kingdom) {
        std::vector<std::string> rows;
        for (const auto& r : stats->GetRecordedRows())
            if (r.find("," + kingdom + ",") != std::string::npos) rows.push_back(r);
        return rows;
    }
    bool Reported(const std::string& part) {
        for (const auto& r : platform::vendors::CrashReporterStandIn::Shared().nonFatals())
            if (r.find(part) != std::string::npos) return true;
        return false;
    }

    korvel::test::LogCapture logs;
    std::shared_ptr<Bridge> bridge = std::make_shared<Bridge>();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<SentLog> socket = std::make_shared<SentLog>();
    std::shared_ptr<mg::MiniGame> game;
    QZ::StatsController* stats = nullptr;
};

TEST_F(Dispatch, JoinAcknowledgementsMakeOneRoomAndOnesOfAnotherRoomAreDropped) {
    // Although it makes no room, the crash reporter already gets r1 as its roomId.
    Ack("r1", "bot-1");  // another player's, before any room: goes no further
    EXPECT_EQ(game->currentGameRoomContext, nullptr);
    EXPECT_EQ(platform::vendors::CrashReporterStandIn::Shared().keys()["roomId"], "r1");
    Ack("r1", kPid);
    auto room = game->currentGameRoomContext;
    ASSERT_TRUE(room);
    Ack("r1", kPid, "second");
    EXPECT_EQ(game->currentGameRoomContext, room);
    EXPECT_EQ(room->roomInfo->modeId, "second");
    // The room info is replaced before the room compares its id with the message's, so the drop
    // leaves "third" in a room that is still r1.
    Ack("r2", kPid, "third");  // replaces roomInfo, then the room drops it
    EXPECT_EQ(game->currentGameRoomContext, room);
    EXPECT_EQ(room->roomInfo->modeId, "third");
    EXPECT_TRUE(
        Reported(" Ignoring message Got a message for room r2 current room r1, message: "
                 "mg.common.SJoinRoomAckMg"));
    EXPECT_NE(logs.Text().find("Ignoring message Got a message for r2; but currentRoom : r1, message: "
                               "mg.common.SJoinRoomAckMg"),
              std::string::npos);
    EXPECT_EQ(recorder->CountOf("CreateGameRoom"), 1u);
    EXPECT_EQ(recorder->CountOf("room join bot-1"), 1u);  // listed again, not joined again
    // Each of the four acknowledgements leaves a row, dropped or not. The row is written before
    // the message is applied, so the one that creates the room still says RoomNA and the next one
    // is the first to say r1.
    const auto acks = Rows("MiniGame.SJoinRoomAckMg");
    ASSERT_EQ(acks.size(), 4u);
    EXPECT_NE(acks[1].find(",RoomNA,"), std::string::npos) << acks[1];  // the room before the ack
    EXPECT_NE(acks[2].find(",r1,"), std::string::npos) << acks[2];
}

TEST_F(Dispatch, RoomMessagesOfNoRoomOtherRoomsOrNoRoomIdAreDroppedWithTheirReports) {
    game->OnMessage(std::make_shared<SGameScores>("korvel", "r5"));  // no room yet
    const auto missing = Rows("MiniGame.UnEx.RoomMissing.1");
    ASSERT_EQ(missing.size(), 1u);
    // With no current room, the row takes r5 from the message itself.
    EXPECT_EQ(missing[0].rfind("debug,1,MiniGame.UnEx.RoomMissing.1,r5,SGameScores,", 0), 0u) << missing[0];

    Ack("r1", kPid);
    struct Case {
        std::shared_ptr<ServerRoomMessage> message;
        std::string report;
    };
    // An empty room id is treated like a foreign one, and the report then has two spaces after
    // "for room". SGiftMsg appears without a namespace, unlike the two messages of the common set.
    const Case cases[] = {
        {std::make_shared<SGameScores>("korvel", ""), "for room  current room r1, message: mg.common.SGameScores"},
        {std::make_shared<SGameStartMg>("korvel", ""), "for room  current room r1, message: mg.common.SGameStartMg"},
        {std::make_shared<SGiftMsg>("korvel", "r9"), "for room r9 current room r1, message: SGiftMsg"},
    };
    for (const auto& c : cases) {
        game->OnMessage(c.message);
        EXPECT_TRUE(Reported(c.report)) << c.report;
    }
    EXPECT_FALSE(recorder->Saw("room message SGameScores"));
    // A start message without a room id must not start the current game, so both the callback and
    // the room's own flag are checked.
    EXPECT_FALSE(recorder->Saw("room start"));
    EXPECT_FALSE(game->currentGameRoomContext->IsGameStarted());

    game->OnMessage(std::make_shared<SPongMg>("korvel"));
    game->OnMessage(std::make_shared<SGameNotice>());
    EXPECT_NE(logs.Text().find("qzn-game-client - !!! -> UnHandled : mg.common.SPongMg"), std::string::npos);
    EXPECT_NE(logs.Text().find("qzn-game-client - !!! -> UnHandled : korvel.messages.SGameNotice"), std::string::npos);
}

TEST_F(Dispatch, GameStartsOnceAndLeavesOfUnknownPidsChangeNothing) {
    Ack("r1", kPid);
    // The second start repeats the first. The new player bot-2 is taken from the list once, and
    // the game is not started again.
    for (int i = 0; i < 2; ++i) {
        auto start = std::make_shared<SGameStartMg>("korvel", "r1");
        start->playerDisplayInfo = Players({kPid, "bot-1", "bot-2"});
        game->OnMessage(start);
    }
    EXPECT_EQ(recorder->CountOf("room start"), 1u);
    EXPECT_EQ(recorder->CountOf("room join bot-2"), 1u);
    auto& room = *game->currentGameRoomContext;
    // kPid and bot-1 came with the acknowledgement and bot-2 with the start, and nobody is counted
    // twice.
    EXPECT_EQ(room.currentPlayers.size(), 3u);

    auto leave = std::make_shared<SRoomLeaveMg>("korvel", "r1");
    leave->pid = "stranger";
    game->OnMessage(leave);
    EXPECT_EQ(room.currentPlayers.size(), 3u);
    EXPECT_FALSE(recorder->Saw("room leave stranger"));
    leave = std::make_shared<SRoomLeaveMg>("korvel", "r1");
    leave->pid = "bot-2";
    game->OnMessage(leave);
    // The same leave again finds no such player, so the room is not told a second time.
    game->OnMessage(leave);  // gone already
    EXPECT_EQ(room.currentPlayers.count("bot-2"), 0u);
    EXPECT_EQ(recorder->CountOf("room leave bot-2"), 1u);
}

TEST_F(Dispatch, APlayerListThatRepeatsOrLacksAPidEndsItsMessageAndKeepsThePlayers) {
    Ack("r1", kPid);
    auto& room = *game->currentGameRoomContext;
    const auto before = room.currentPlayers;
    // The first list names bot-1 twice, the second has an empty pid. The second also lacks bot-1,
    // so a list applied in part, or applied before it was checked, would show in the number of
    // players.
    for (const auto& pids : {std::vector<std::string>{kPid, "bot-1", "bot-1"}, std::vector<std::string>{kPid, ""}}) {
        auto ack = std::make_shared<SJoinRoomAckMg>("korvel", "r1");
        ack->pid = "bot-5";
        ack->playerDisplayInfo = Players(pids);
        // The exception leaves OnMessage, so whoever calls it has to be ready for one.
        EXPECT_THROW(game->OnMessage(ack), std::exception);
        EXPECT_EQ(room.currentPlayers.size(), before.size());
        EXPECT_EQ(room.currentPlayers.count(""), 0u);
    }
    auto start = std::make_shared<SGameStartMg>("korvel", "r1");  // the room goes on
    start->playerDisplayInfo = Players({kPid, "bot-1"});
    game->OnMessage(start);
    EXPECT_TRUE(recorder->Saw("room start"));
}

TEST_F(Dispatch, StartGameLeavesAnOpenRoomFirstAndAFinishedOneSilently) {
    struct Case {
        bool finished;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {false, {"CLeaveRoomMg", "CRejectRematch", "CJoinRoomMg"}},
        {true, {"CJoinRoomMg"}},
    };
    for (const auto& c : cases) {
        // StartGame clears the room, so each case needs an acknowledgement to make a new one.
        Ack("r1", kPid);
        // Set directly in place of playing a game to its end. It decides whether the server is
        // told of the leave before the new join.
        game->currentGameRoomContext->isFinished = c.finished;
        socket->sent.clear();
        game->StartGame(500, "default", std::nullopt, "ABC123", "");
        EXPECT_EQ(socket->sent, c.sent) << c.finished;
        EXPECT_EQ(game->currentGameRoomContext, nullptr);
        // The row says RoomNA because the old room is gone by the time it is written. The next
        // column joins the bet, "default" and the code "ABC123" with dashes.
        EXPECT_NE(Rows("MiniGame.StartGame").back().find("MiniGame.StartGame,RoomNA,500-default-ABC123,"),
                  std::string::npos)
            << Rows("MiniGame.StartGame").back();
    }
}

TEST_F(Dispatch, AnAuthenticationFailureStartsTheTokenReloadOnlyAndAReconnectionAsksForTheSnapshot) {
    auto fail = std::make_shared<SAuthFail>();
    fail->message = "invalid access token";
    game->OnMessage(fail);
    EXPECT_EQ(bridge->reloads, 1);
    ASSERT_EQ(Rows("MiniGame.SAuthFail").size(), 1u);
    EXPECT_NE(Rows("MiniGame.SAuthFail")[0].find(",RoomNA,invalid access token,"), std::string::npos);
    // The handler hears nothing of the failure and nothing is sent: the session asks for a new
    // token and does not retry by itself at this point.
    EXPECT_TRUE(recorder->Log().empty());
    EXPECT_TRUE(socket->sent.empty());

    auto first = std::make_shared<SAuthSuccess>();
    game->OnMessage(first);
    Ack("r1", kPid);
    // A started game is what makes a reconnection worth a snapshot; the flag is set directly,
    // without a start message.
    game->currentGameRoomContext->gameStarted = true;
    auto again = std::make_shared<SAuthSuccess>();
    again->isReconnect = true;
    socket->sent.clear();
    game->OnMessage(again);
    EXPECT_TRUE(recorder->Saw("OnReConnect"));
    EXPECT_EQ(socket->sent, std::vector<std::string>{"CGetReconnectMg"});
    // The authentication of a reconnection does not replace the remembered one.
    EXPECT_EQ(game->lastAuthSuccessMsg, first);
}

TEST(SendStats, LatencyIsCountedInItsBandAndSlowSendsAreReported) {
    korvel::test::TestEngine engine;
    auto* stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
    mg::sdk::SendStats s;
    struct Row {
        int seconds;
        bool success;
        bool reported;
    };
    // Sends of 3 to 6 s share the middle band, but the report begins above 3 s: 3 counts there
    // silently while 4 writes a row. The failed send of 6 s is counted in its band and as an
    // error.
    for (const Row r : {Row{0, true, false}, Row{2, true, false}, Row{3, true, false}, Row{4, true, true},
                        Row{6, false, true}, Row{7, true, true}}) {
        // Each attempt raises the pending count and RecordLatency lowers it again. Without this
        // call the count would not end at 0.
        s.RecordSendAttempt();
        const auto before = stats->GetRecordedRows().size();
        s.RecordLatency(r.seconds, r.success, "CBidWar", "room-1");
        EXPECT_EQ(stats->GetRecordedRows().size() - before, r.reported ? 1u : 0u) << r.seconds;
    }
    EXPECT_EQ(s.countBelow3Sec, 2);
    EXPECT_EQ(s.countBet3To6Sec, 3);
    EXPECT_EQ(s.countAbove6Sec, 1);
    EXPECT_EQ(s.errorCount, 1);
    EXPECT_EQ(s.pendingSends, 0);
    // Reads as no pending sends, 1 error, 2 quick, 3 medium and 1 slow one, with the 7 s send
    // already included in its own row.
    EXPECT_NE(stats->GetRecordedRows().back().find("debug,7,MGSocket.SendMsg.Delayed,room-1,CBidWar,0:1:2:3:1,"),
              std::string::npos)
        << stats->GetRecordedRows().back();
    QZ::StatsController::clearInstance();
}

}  // namespace

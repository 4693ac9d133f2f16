// The online table scene's glue against the scripted game server: the configured URL, the join from the room
// choice, the accepted stake, a refused stake, a kick, token reloads, the background and foreground, and an
// unexpected close handled on the main thread.

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/SceneManager.h"
#include "engine/routine/MainThreadQueue.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "gameserver/room/Korvel_MG.h"
#include "gameserver/room/RoomJoin.h"
#include "scenes/OnlineTableScene.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/QZLogger.h"
#include "sdk/core/AVTalk.h"
#include "sdk/session/UserManager.h"
#include "tests/gameserver/room/TableSessionFixture.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/gameserver/ScriptedGameServer.h"

namespace {

using namespace mg::common;
using korvel::test::gameserver::ScriptedGameServer;
using Room = KorvelGameRoom;

// Runs the table scene, its handler and its room against the scripted server, and records the
// room's events as lines of text in log. SetUp stores the room choice and stake before anything is
// loaded, because the scene joins with them. A test then loads the scene or calls the handler
// directly, waits with Until for what happens later, and compares log or the frames the server
// received. The room's events and flags are static, so they are shared with whatever runs in the
// same process.
class Glue : public korvel::test::TableSessionFixture {
protected:
    void SetUp() override {
        TableSessionFixture::SetUp();
        RoomJoin().JoinGameRoom("default", 1000);
        engine::SceneManager::RegisterScene(scenes::kOnlineTableScene, scenes::BuildOnlineTableScene);
        subs.push_back(Room::OnUnexpectedForceLeave.Add([this](bool b) { Note(b ? "leave true" : "leave false"); }));
        kick = Room::OnKickPlayer.Add([this](const std::string& pid) { Note("kick " + pid); });
        panel = Room::OnDisconnectPanel.Add(
            [this](bool b, const std::string& t) { Note(std::string(b ? "panel true " : "panel false ") + t); });
        exitScene = Room::ExitMpSceneOnDisconnect.Add([this] { Note("exit"); });
    }
    void TearDown() override {
        // The events are static and outlive the fixture, while the callbacks capture this. A
        // subscription left behind would call into a destroyed object when a later test raises the
        // event.
        for (auto s : subs) Room::OnUnexpectedForceLeave.Remove(s);
        Room::OnKickPlayer.Remove(kick);
        Room::OnDisconnectPanel.Remove(panel);
        Room::ExitMpSceneOnDisconnect.Remove(exitScene);
        TableSessionFixture::TearDown();
    }
    void Note(const std::string& line) { log.push_back(line); }
    void LoadTable() {
        engine::SceneManager::LoadScene(scenes::kOnlineTableScene);
        Step();
    }
    KorvelGameHandler& handler() { return Korvel_MG::GetGameHandler(); }

    std::vector<std::string> log;
    std::vector<engine::Subscription> subs;
    engine::Subscription kick, panel, exitScene;
};

TEST_F(Glue, TheSceneStartsAFreshSessionAndJoinsWithTheChoiceThenKeepsTheAcceptedStake) {
    Korvel_MG::Get();  // a session from before the visit
    // Kept only to compare addresses; it must not be dereferenced once the scene has been loaded.
    auto* before = Korvel_MG::korvelDefaultMg.get();
    LoadTable();
    EXPECT_NE(Korvel_MG::korvelDefaultMg.get(), before);
    EXPECT_EQ(Korvel_MG::config().wsUrl, server.wsUrl());
    // The join reaches the server some time after the load, so the test waits for the count before
    // it looks at the frame.
    ASSERT_TRUE(Until([&] { return server.Count("CJoinRoomMg") == 1; }));
    auto join = server.WaitForFrame("CJoinRoomMg");
    ASSERT_TRUE(join);
    EXPECT_EQ(join->json["betAmt"], 1000);
    EXPECT_EQ(join->json["modeId"], "2");
    EXPECT_EQ(join->json["roomCode"], "default");
    auto c = server.WaitForConnection(0);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Query("pid"), "p1");
    EXPECT_EQ(c->Query("accessToken"), "tok-1");
    ASSERT_TRUE(Until([&] { return handler().CurrentGameRoom != nullptr; }));
    EXPECT_EQ(QZ::AVTalk::Shared().pid(), "p1");

    // The server accepts 500 where 1000 was asked. The accepted amount must replace the stored
    // choice, or the next join would ask for 1000 again.
    SBetAccept accepted;
    accepted.betAmt = 500;
    server.Send(0, accepted);
    ASSERT_TRUE(Until([&] { return handler().RoomJoinInfo().betAmt == 500; }));
    // Calling the handler by hand plays a second authentication on the same session, which makes
    // it join once more.
    handler().OnConnect(std::make_shared<SAuthSuccess>());
    ASSERT_TRUE(Until([&] { return server.Count("CJoinRoomMg") == 2; }));
    std::vector<int> stakes;
    for (const auto& f : server.Frames())
        if (f.type == "CJoinRoomMg") stakes.push_back(f.json["betAmt"].get<int>());
    // The whole list is compared, so the first join must still show 1000 and only the second 500.
    EXPECT_EQ(stakes, (std::vector<int>{1000, 500}));

    // Background pauses the queue; each return starts the resynchronisation, which empties it.
    auto room = std::dynamic_pointer_cast<Room>(handler().CurrentGameRoom);
    // The handler holds the room by a more general type; the queue and the processing flag are
    // reached through the concrete room.
    ASSERT_TRUE(room);
    engine().SendApplicationPause(true);
    EXPECT_FALSE(room->m_ShouldProcessMessage);
    // Arrives while processing is off, so it stays in the queue and serves as the marker for the
    // checks below.
    room->OnRoomMessage(std::make_shared<SEmoteMsg>("korvel", "room-1"));
    engine().SendApplicationPause(false);
    // Coming back does not empty the queue at once: the message is still there right after the
    // call and gone only after the engine has run for a while.
    EXPECT_EQ(room->m_MessageQueue.size(), 1u);
    RunFor(0.2);
    EXPECT_TRUE(room->m_MessageQueue.empty());
    EXPECT_NE(logs.Text().find("In Background "), std::string::npos);
    EXPECT_NE(logs.Text().find("App in background time : "), std::string::npos);
}

TEST_F(Glue, AnEmptySettingIsLoggedAndConnectsNowhere) {
    QZ::ConfigFile::SetOverrideText(R"({"Korvel":{"GameServerUrl":""}})");
    // The override is set first and both configurations are reset after it, so that the load below
    // works from the new text.
    QZ::ConfigFile::ResetForTests();
    Korvel_MG::ResetConfigForTests();
    LoadTable();
    EXPECT_EQ(Korvel_MG::config().wsUrl, "/game/korvel");
    EXPECT_NE(logs.Text().find("no game server is configured"), std::string::npos);
    EXPECT_TRUE(server.Connections().empty());
}

// The table's HUD answers the forced leave by leaving the room and disconnecting, so the kick has a test of its
// own on a session that stays.
TEST_F(Glue, ARefusedStakeForcesTheLeaveAndTheTableDisconnects) {
    // The script must change before the load, because the refusal is the answer to the join that
    // the load sends.
    server.Edit([](auto& s) { s.acceptStake = false; });
    LoadTable();
    ASSERT_TRUE(Until([&] { return !log.empty(); }));
    EXPECT_EQ(log, std::vector<std::string>{"leave false"});
    // The disconnect follows the event, so it is waited for. The session object remains and only
    // its socket is gone.
    EXPECT_TRUE(Until([] { return Korvel_MG::korvelDefaultMg && !Korvel_MG::korvelDefaultMg->mgSocket; }));
}

// The table's HUD leaves the room on a refused stake, so the kick comes on a table that was let in.
TEST_F(Glue, AKickRaisesTheKick) {
    LoadTable();
    ASSERT_TRUE(Until([&] { return Room::IsAlreadyPlayerJoined; }));
    server.Kick(0, "p1");
    ASSERT_TRUE(Until([&] { return !log.empty(); }));
    // Only the first line is compared, so events that follow the kick do not matter here.
    EXPECT_EQ(log[0], "kick p1");
    EXPECT_FALSE(Room::IsAlreadyPlayerJoined);
}

TEST_F(Glue, AnAuthenticationFailureReloadsTheTokenAndTheTenthSuccessSendsThePlayerBack) {
    // Atomic, so that the reload callback may run on another thread while the test reads and
    // changes these.
    std::atomic<int> reloads{0};
    std::atomic<bool> answer{true};
    QZ::UserManager::SharedController().SetReloadForTests([&]() -> QZ::AnswerPtr {
        ++reloads;
        if (!answer) return nullptr;
        auto fresh = std::make_shared<QZ::PlayerLoadResponse>();
        fresh->pid = "p1";
        // The number follows the count of reloads: the player starts with tok-1, so the first
        // reload gives tok-2, which is the token awaited below.
        fresh->accessToken = "tok-" + std::to_string(reloads.load() + 1);
        return fresh;
    });
    server.Edit([](auto& s) { s.authFailures = 1; });
    LoadTable();
    ASSERT_TRUE(Until([&] { return reloads == 1; }));
    ASSERT_TRUE(Until([&] { return QZ::UserManager::SharedController().GetPlayerObject()->accessToken == "tok-2"; }));

    // A bridge of its own starts its count at zero, whatever the reload during the connection did
    // to the session's.
    auto bridge = std::make_shared<KorvelClientBridge>();
    answer = false;
    auto none = bridge->ReloadAccessToken();
    // A wait of zero seconds only polls the future, so this thread is not blocked in get().
    ASSERT_TRUE(Until([&] { return none.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(none.get(), "");
    EXPECT_EQ(bridge->reqCount, 0);  // a reload without an answer counts nothing
    answer = true;
    // Successes 1 to 9 leave the count at 1 to 9 and raise nothing. The tenth sets it back to 0
    // and raises the forced leave once, so log grows from 0 lines to 1.
    for (int i = 1; i <= 10; ++i) {
        auto token = bridge->ReloadAccessToken();
        ASSERT_TRUE(Until([&] { return token.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        EXPECT_FALSE(token.get().value_or("").empty());
        EXPECT_EQ(bridge->reqCount, i == 10 ? 0 : i);
        EXPECT_EQ(log.size(), i == 10 ? 1u : 0u) << i;
    }
    EXPECT_EQ(log, std::vector<std::string>{"leave false"});
}

TEST_F(Glue, AnUnexpectedCloseIsHandledOnTheMainThread) {
    Room::IsAlreadyPlayerJoined = true;
    std::thread socketThread([&] { handler().OnUnExpectedSocketDisconnect(); });
    // Joining first means the handler's call has returned before the checks, which therefore show
    // that its work was put off and not merely slow.
    socketThread.join();
    EXPECT_FALSE(Room::reconnectionFlag);  // nothing touched on the socket's thread
    EXPECT_TRUE(log.empty());
    // Runs the queued work on this thread; the flag and the panel change only now.
    engine::MainThreadQueue::Main().Drain();
    EXPECT_TRUE(Room::reconnectionFlag);
    EXPECT_EQ(log, std::vector<std::string>{"panel true RECONNECTING"});

    // The second half repeats the close for a player who has not joined: no reconnection begins
    // and the scene is left instead.
    Room::IsAlreadyPlayerJoined = false;
    Room::reconnectionFlag = false;
    std::thread([&] { handler().OnUnExpectedSocketDisconnect(); }).join();
    engine::MainThreadQueue::Main().Drain();
    EXPECT_FALSE(Room::reconnectionFlag);
    // log still holds the panel line from the first half, so only its last line is compared.
    EXPECT_EQ(log.back(), "exit");
}

TEST_F(Glue, AFirstAuthenticationAfterADropClearsThePendingReconnectionAndJoinsAgain) {
    LoadTable();
    ASSERT_TRUE(Until([&] { return server.Count("CJoinRoomMg") == 1; }));
    Room::reconnectionFlag = true;
    handler().OnConnect(std::make_shared<SAuthSuccess>());
    // Checked without waiting, because the flag has to be cleared within the call itself. The join
    // needs a trip to the server and is waited for.
    EXPECT_FALSE(Room::reconnectionFlag);
    ASSERT_TRUE(Until([&] { return server.Count("CJoinRoomMg") == 2; }));
}

}  // namespace

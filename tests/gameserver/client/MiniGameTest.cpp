// The game session on the typed messages: leaving and disconnecting, and the offline session.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gameserver/client/MiniGame.h"
#include "gameserver/messages/ClientMessages.h"
#include "gameserver/room/Korvel_MG.h"

namespace {

// A socket that records what the session sends and whether it was closed.
struct RecordingSocket : mg::MGSocket {
    // Entries keep the order of sending, so comparing the whole vector checks the order of the
    // messages as well as the room each one names.
    std::vector<std::string> sent;
    bool closed = false;
    void SendMessage(const mg::common::ClientMessage& m) override {
        auto* room = dynamic_cast<const mg::common::ClientRoomMessage*>(&m);
        auto* reject = dynamic_cast<const mg::common::CRejectRematch*>(&m);
        // CRejectRematch has no roomId and names its room in oldRoomId. The recorder handles room
        // messages and this one kind; a missing id is recorded as empty text after the colon.
        sent.push_back(m.type + ":" + (room ? room->roomId.value_or("") : reject->oldRoomId.value_or("")));
    }
    void disconnect() override { closed = true; }
};

struct Session : ::testing::Test {
    // gtest builds a new fixture for each test, so no room or socket carries over. The socket
    // below stays unattached until a test assigns mgSocket.
    std::shared_ptr<mg::MiniGame> session = std::make_shared<mg::MiniGame>(nullptr, "korvel", nullptr);
    std::shared_ptr<RecordingSocket> socket = std::make_shared<RecordingSocket>();
    void Join(const std::string& roomId) {
        session->currentGameRoomContext = std::make_shared<mg::sdk::GameRoomContext>(*session, roomId, nullptr);
    }
};

TEST_F(Session, LeavingAnOpenRoomTellsTheServerAndRefusesARematch) {
    session->mgSocket = socket;
    Join("r7");
    // LeaveCurrentGame drops the session's pointer, so this second owner keeps the room alive for
    // the IsFinished check.
    auto room = session->currentGameRoomContext;
    session->LeaveCurrentGame("");
    EXPECT_EQ(socket->sent, (std::vector<std::string>{"CLeaveRoomMg:r7", "CRejectRematch:r7"}));
    EXPECT_TRUE(room->IsFinished());
    EXPECT_EQ(session->currentGameRoomContext, nullptr);
}

TEST_F(Session, LeavingAFinishedRoomOnlyForgetsIt) {
    session->mgSocket = socket;
    Join("r8");
    // Marking the room finished beforehand is the only difference from the previous test, and it
    // suppresses both messages.
    session->currentGameRoomContext->isFinished = true;
    session->LeaveCurrentGame("");
    EXPECT_TRUE(socket->sent.empty());
    EXPECT_EQ(session->currentGameRoomContext, nullptr);
}

TEST_F(Session, DisconnectLeavesThenClosesAndWithoutAConnectionDoesNothing) {
    session->Disconnect();  // nothing to close
    session->mgSocket = socket;
    Join("r9");
    session->Disconnect();
    EXPECT_EQ(socket->sent, (std::vector<std::string>{"CLeaveRoomMg:r9", "CRejectRematch:r9"}));
    EXPECT_TRUE(socket->closed);
    EXPECT_EQ(session->mgSocket, nullptr);
}

TEST(KorvelSession, OneSessionWithoutARoomOffline) {
    // The session is shared by the whole process, so the null checks below also rely on no earlier
    // test having given it a room or a socket.
    mg::MiniGame& first = Korvel_MG::Get();
    EXPECT_EQ(&first, &Korvel_MG::Get());
    EXPECT_EQ(first.currentGameRoomContext, nullptr);
    EXPECT_EQ(first.mgSocket, nullptr);
    first.LeaveCurrentGame("");
    first.Disconnect();
    EXPECT_EQ(first.currentGameRoomContext, nullptr);
}

}  // namespace

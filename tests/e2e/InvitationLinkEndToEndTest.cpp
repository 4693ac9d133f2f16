// Runs the korvel executable opened by an invitation link (--deep-link) against the fake backend and the scripted
// game server: after the guest login a valid room code takes the player to that private table; an invalid one shows
// its message and the player stays in the lobby.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/OnlineRun.h"
#include "tests/e2e/TableAutomation.h"

namespace {

using korvel::e2e::Look;
using korvel::e2e::OnlineRun;
using korvel::e2e::Screen;

// The link an invitation shares: the attribution stand-in's form with the invitation's parameters.
std::string Invitation(const std::string& code) {
    return "https://invite.invalid/AbCd?af_ad_type=join_common&campaign=private_room&deep_link_value=" + code +
           "&media_source=organic";
}

TEST(InvitationLinkEndToEnd, AValidCodeTakesThePlayerToThatPrivateTableAfterTheLogin) {
    const std::string code = "AB1C2DE3";
    OnlineRun run(korvel::e2e::GuestLogin("P-invited"));
    // The device is the first at its private table: the table waits for players with the code on show.
    run.server.Edit([](auto& s) {
        s.seats.clear();
        s.startGame = false;
    });
    korvel::e2e::Table table(run.dir, run.Options({"--seed", "5", "--deep-link", Invitation(code)}));
    ASSERT_TRUE(table.ok());
    for (int i = 0; i < 120 && run.server.Count("CJoinRoomMg") == 0; ++i) table.Send("wait 0.5");
    ASSERT_EQ(run.server.Count("CJoinRoomMg"), 1u) << run.Log() << run.Seen();
    const auto join = run.server.WaitForFrame("CJoinRoomMg");
    ASSERT_TRUE(join);
    EXPECT_EQ(join->json["roomCode"], code);
    EXPECT_EQ(join->sender, "P-invited");
    ASSERT_TRUE(table.Send("waitfor KorvelTableMP/PrivateTable 10").value("ok", false)) << run.Log() << run.Seen();
    EXPECT_EQ(Look(table).Text("KorvelTableMP/PrivateTable/CodeBg/Code"), code);
    // The table took the join's acknowledgement: it sends the player's looks into that room.
    EXPECT_TRUE(run.server.WaitForFrame("CAvatarInfo", "roomId", "room-1"));
    EXPECT_EQ(table.Quit(), 0);
}

TEST(InvitationLinkEndToEnd, AnInvalidCodeShowsItsMessageAndThePlayerStaysInTheLobby) {
    OnlineRun run(korvel::e2e::GuestLogin("P-invited"));
    korvel::e2e::Table table(run.dir, run.Options({"--seed", "5", "--deep-link", Invitation("ABCDEFG")}));
    ASSERT_TRUE(table.ok());
    // The share button shows once the login is handed over; a join would follow within a second.
    ASSERT_TRUE(table.Send("waitfor Lobby/SafeArea/Entries/ShareButton 60").value("ok", false)) << run.Log();
    table.Send("wait 3");
    const Screen screen = Look(table);
    EXPECT_EQ(screen.Text("ToastCanvas/SafeArea/Toast/Message"), "Wrong Room Code");
    EXPECT_TRUE(screen.Has("Lobby/SafeArea/Entries/PrivateButton"));
    EXPECT_FALSE(korvel::e2e::Shows(table, "KorvelTableMP"));
    EXPECT_EQ(table.Quit(), 0);
    EXPECT_TRUE(run.server.Connections().empty()) << run.Seen();
}

}  // namespace

// Runs the korvel executable at the online table: with no game server it may reach, the session's watchdog keeps
// trying to connect on a worker and the run must still end when its frames are done; against the fake backend and
// the scripted game server, the device logs in, joins from the lobby and plays a whole game of several deals by
// automation taps.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/KorvelRun.h"
#include "tests/e2e/OnlineRun.h"
#include "tests/e2e/TableAutomation.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/gameserver/ScriptedGameServer.h"

namespace {

TEST(OnlineTableEndToEnd, ARunThatEndsAtTheTableWithoutAServerExits) {
    korvel::test::TempDir dir;
    // `timeout` ends a run that hangs with 124, so a hang fails here instead of holding the suite.
    const std::string command = "cd '" + dir.str() + "' && XDG_STATE_HOME='" + dir.str() + "' XDG_CACHE_HOME='" +
                                dir.str() + "' timeout 60 '" + KORVEL_BINARY +
                                "' --headless --fixed-step --scene korvel_game_scene_mp --frames 60 --data-dir '" +
                                dir.str() + "' > stdout.txt 2> stderr.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "124 is a run that did not end";
}

using korvel::e2e::Look;
using korvel::e2e::Screen;
using korvel::test::gameserver::ScriptedGameServer;

// The first active object whose path ends with `tail`; empty when none shows.
std::string Find(const Screen& screen, const std::string& tail) {
    for (const auto& path : screen.paths)
        if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0) return path;
    return "";
}

// The device's moves in the real process: one call a bid (28, in the first deal), hearts as trump, a pass on a
// challenge, one request for the hidden trump through the trump button and, at its turn, the first playable card
// of its hand.
class OnlineDevice {
public:
    explicit OnlineDevice(korvel::e2e::Table& table) : table_(table) {}

    // One look at the table and at most one tap; false when the tap failed.
    bool Act() {
        const Screen screen = Look(table_);
        const std::string bid = Find(screen, "/BidPanel/Window/Bid28");
        const std::string window = Find(screen, "/BidPanel/Window");
        // The panel's window scales in when the server asks for the device's bid.
        if (!bid.empty() && screen.Width(window) > 0.9f * full(window, screen)) {
            if (bids == 0 && screen.Pressable(bid)) {
                ++bids;
                return Tap(bid);
            }
            const std::string pass = Find(screen, "/BidPanel/Window/Pass");
            if (screen.Pressable(pass)) return Tap(pass);
        }
        if (const std::string heart = Find(screen, "/TrumpPanel/Window/Suit2"); !heart.empty() && !trumpChosen) {
            trumpChosen = true;
            return Tap(heart);
        }
        if (const std::string pass = Find(screen, "/ChallengePanel/KorvelNewCommonPanel/PassButton");
            screen.Pressable(pass)) {
            ++challenges;
            return Tap(pass);
        }
        if (Find(screen, "/Seat0/TurnIndicator").empty()) {
            awaitingReveal = false;
            return true;
        }
        // The trump button glows on the turn it is armed: the device asks for the hidden trump once, then waits
        // for the reveal (the button turns off) and plays under the trump-only limit.
        const std::string trump = "KorvelTableMP/TrumpButton";
        if (reveals == 0 && screen.Has("KorvelTableMP/TrumpGlow") && screen.Pressable(trump)) {
            ++reveals;
            awaitingReveal = true;
            return Tap(trump);
        }
        if (awaitingReveal && screen.Pressable(trump)) return true;
        awaitingReveal = false;
        // A card's top-left corner: the card to its right in the fan covers its centre. A card that takes no
        // tap wears its overlay.
        const std::string hand = "KorvelTableMP/Hand0/Cards/";
        for (const auto& path : screen.paths)
            if (path.rfind(hand, 0) == 0 && path.find('/', hand.size()) == std::string::npos &&
                !screen.Has(path + "/DisabledOverlay"))
                return Tap(path + "/Front/Label0");
        return true;
    }

    int bids = 0;
    int challenges = 0;
    int reveals = 0;
    bool trumpChosen = false;
    bool awaitingReveal = false;

private:
    bool Tap(const std::string& path) { return table_.Send("tap \"" + path + "\"").value("ok", false); }
    // The widest the window was seen: its size at full scale.
    float full(const std::string& window, const Screen& screen) {
        float& widest = widest_[window];
        widest = std::max(widest, screen.Width(window));
        return widest;
    }

    korvel::e2e::Table& table_;
    std::map<std::string, float> widest_;
};

TEST(OnlineTableEndToEnd, TheProcessLogsInJoinsFromTheLobbyAndPlaysAWholeGameToItsWinnings) {
    constexpr int kDeals = 3;
    const std::string pid = "P-online";
    korvel::e2e::OnlineRun run(korvel::e2e::GuestLogin(pid));
    ScriptedGameServer& server = run.server;
    server.Edit([](auto& s) {
        s.deal.play = true;
        s.deal.seed = 4;  // deals in which the device, unable to follow, once asks for the hidden trump
        s.deal.deals = kDeals;
        s.deal.offerChallenge = 2;
    });

    korvel::e2e::Table table(run.dir, run.Options({"--seed", "5"}));
    ASSERT_TRUE(table.ok());
    auto log = [&run] { return run.Log(); };
    ASSERT_TRUE(table.Send("waitfor Lobby/SafeArea/Entries/ShareButton 60").value("ok", false)) << log();
    ASSERT_TRUE(table.Send("tap Lobby/SafeArea/Entries/OnlineButton").value("ok", false));
    ASSERT_TRUE(table.Send("waitfor BetSelectionPopup/Window/Start 5").value("ok", false)) << log();
    table.Send("wait 1");
    ASSERT_TRUE(table.Send("tap BetSelectionPopup/Window/Start").value("ok", false));

    OnlineDevice device(table);
    for (int i = 0; i < 4000 && !server.GameOver(pid); ++i) {
        ASSERT_TRUE(device.Act()) << log();
        table.Send("wait 0.25");
    }
    const std::string seen = run.Seen();
    ASSERT_TRUE(server.GameOver(pid)) << seen;
    table.Send("wait 5");
    const Screen end = Look(table);
    EXPECT_EQ(table.Quit(), 0);
    EXPECT_TRUE(server.Faults().empty()) << seen;

    // Authentication with the login's pid, one join, and every acknowledgement the table owes, once each.
    ASSERT_FALSE(server.Connections().empty());
    EXPECT_EQ(server.Connections()[0].Query("pid"), pid);
    EXPECT_EQ(server.Count("CJoinRoomMg"), 1u);
    std::map<std::string, int> acks;
    int calls = 0;
    for (const auto& frame : server.Frames()) {
        EXPECT_TRUE(frame.message) << frame.ToString();
        if (frame.type == "CGameAck") ++acks[frame.json["ackMsg"].get<std::string>()];
        if (frame.type == "CBidWar" && frame.json["bidAmount"].get<int>() >= 16) ++calls;
    }
    EXPECT_EQ(acks["FirstFourCardDistribution"], kDeals);
    EXPECT_EQ(acks["LastFourCardDistribution"], kDeals);
    EXPECT_EQ(acks["SendSelectedCard"], 32 * kDeals);
    EXPECT_EQ(acks["RoundWinnerAck"], 8 * kDeals);
    EXPECT_EQ(acks["MatchWinnerAck"], kDeals);
    EXPECT_EQ(server.Count("CTurnInformation"), static_cast<std::size_t>(8 * kDeals)) << "one card a turn";
    EXPECT_EQ(calls, 1) << "the device's one call, in the first deal";
    EXPECT_EQ(server.Count("CTrumpSelected"), 1u);
    EXPECT_EQ(server.Count("CChallengeType"), static_cast<std::size_t>(device.challenges));
    // The server faults a card other than a trump after the device's own request while its hand holds one.
    EXPECT_EQ(device.reveals, 1);
    EXPECT_EQ(server.Count("CTrumpReveal"), 1u) << "the trump asked for by a tap on the trump button";
    for (const auto& frame : server.Frames())
        if (frame.type == "CTrumpReveal") {
            EXPECT_EQ(frame.sender, pid);
            EXPECT_EQ(frame.json["trumpType"], "HEART") << "the trump the device chose, as the table knows it";
        }

    // The final board shows, and the winnings of a won game are in the wallet kept on the device.
    const std::string board = Find(end, "FinalScoreBoard");
    EXPECT_FALSE(board.empty());
    const auto prefs =
        nlohmann::json::parse(korvel::test::ReadAll((run.dir.path() / "prefs.json").string()), nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    const std::string coins = prefs["CoinCount"]["v"].get<std::string>();
    EXPECT_TRUE(coins == "900" || coins == "1100") << coins;
}

}  // namespace

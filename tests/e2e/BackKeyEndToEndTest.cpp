// Runs the korvel executable headless with input scripts that press the back key and answer its question.

#include <gtest/gtest.h>
#include <string>

#include "tests/e2e/KorvelRun.h"
#include "tests/support/EngineFixture.h"

namespace {

using korvel::test::Korvel;
using korvel::test::Outcome;

// The log line that tells whether this build has a lobby. The first test skips when it is absent
// and the second when it is present, so for the same log only one of the two goes on to its
// checks.
constexpr const char* kLobbyMissing = "scene \"lobby_scene\" is not registered";

TEST(BackKeyEndToEnd, WithoutALobbyTheBootSceneStaysUpAndTheKeyAsksNothing) {
    korvel::test::TempDir dir;
    const Outcome run = Korvel(dir, "wait 2\nkey back\nwait 0.5\ndump ui.json\n");
    if (run.log.find(kLobbyMissing) == std::string::npos) GTEST_SKIP() << "a lobby is registered";
    ASSERT_EQ(run.status, 0) << run.log;
    // Shows that the dump was really written; the two searches below would also find nothing in an
    // empty one.
    EXPECT_NE(run.dump.find("\"AppManagers\""), std::string::npos);
    EXPECT_EQ(run.dump.find("Exit game?"), std::string::npos);
    EXPECT_EQ(run.dump.find("Go to Main Menu?"), std::string::npos);
}

TEST(BackKeyEndToEnd, InTheLobbyTheKeyAsksToExitAndYesEndsTheRun) {
    korvel::test::TempDir dir;
    // When "Yes" does not quit, the last line fails the run.
    const Outcome run = Korvel(dir,
                               "wait 3\nkey back\nwait 0.5\ndump ui.json\n"
                               "tap ConfirmationCanvas/ContentHolder/Window/Yes\nwaitfor NoSuchObjectEver 20\n");
    // Checked before the exit status, since without a lobby the script's tap on "Yes" has no
    // question to answer.
    if (run.log.find(kLobbyMissing) != std::string::npos) GTEST_SKIP() << "no lobby scene is registered yet";
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.dump.find("Exit game?"), std::string::npos);
}

TEST(BackKeyEndToEnd, AtTheTableTheKeyOffersTheMainMenuNoStaysAndYesAsksForTheLobby) {
    const std::vector<std::string> table = {"--scene", "korvel_game_scene"};
    // Shared start of both scripts. The dump comes before either answer is tapped, so both dumps
    // show the table with the question still open.
    const std::string ask = "waitfor KorvelTable/Game 20\nwait 2\nkey back\nwait 0.5\ndump ui.json\n";
    korvel::test::TempDir noDir;
    const Outcome no = Korvel(noDir, ask + "tap ConfirmationCanvas/ContentHolder/Window/No\nwait 1\nquit\n", table);
    ASSERT_EQ(no.status, 0) << no.log;
    EXPECT_NE(no.dump.find("Go to Main Menu?"), std::string::npos);
    korvel::test::TempDir yesDir;
    const Outcome yes = Korvel(
        yesDir, ask + "tap ConfirmationCanvas/ContentHolder/Window/Yes\nwaitfor Lobby/SafeArea/AllModes 20\nquit\n",
        table);
    // The named scene opened alone; only "Yes" brings up the lobby.
    EXPECT_EQ(no.dump.find("\"LobbyController\""), std::string::npos);
    // This dump predates the tap on "Yes", so the lobby is absent here too; its arrival is proved
    // by the script's last waitfor, through the exit status below.
    EXPECT_EQ(yes.dump.find("\"LobbyController\""), std::string::npos);
    ASSERT_EQ(yes.status, 0) << yes.log;
}

}  // namespace

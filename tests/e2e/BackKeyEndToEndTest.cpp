// Runs the korvel executable headless with input scripts that press the back key and answer its question.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace {

struct Outcome {
    int status = -1;
    std::string log;
    std::string dump;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// korvel --headless --fixed-step with `script`, its data and state in `dir`; the UI is dumped to "ui.json" when the
// script asks for it.
Outcome Korvel(const korvel::test::TempDir& dir, const std::string& script,
               const std::vector<std::string>& extra = {}) {
    const std::string scriptPath = (dir.path() / "script.txt").string();
    const std::string errPath = (dir.path() / "stderr.txt").string();
    std::ofstream(scriptPath) << script;
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<std::string> args = {KORVEL_BINARY, "--headless",     "--fixed-step", "--data-dir",
                                         dir.str(),     "--input-script", scriptPath};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!freopen(errPath.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(126);
        if (chdir(dir.str().c_str()) != 0) _exit(126);
        setenv("XDG_STATE_HOME", dir.str().c_str(), 1);
        setenv("XDG_CACHE_HOME", dir.str().c_str(), 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.log = ReadAll(errPath);
    run.dump = ReadAll((dir.path() / "ui.json").string());
    return run;
}

constexpr const char* kLobbyMissing = "scene \"lobby_scene\" is not registered";

TEST(BackKeyEndToEnd, WithoutALobbyTheBootSceneStaysUpAndTheKeyAsksNothing) {
    korvel::test::TempDir dir;
    const Outcome run = Korvel(dir, "wait 2\nkey back\nwait 0.5\ndump ui.json\n");
    if (run.log.find(kLobbyMissing) == std::string::npos) GTEST_SKIP() << "a lobby is registered";
    ASSERT_EQ(run.status, 0) << run.log;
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
    if (run.log.find(kLobbyMissing) != std::string::npos) GTEST_SKIP() << "no lobby scene is registered yet";
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.dump.find("Exit game?"), std::string::npos);
}

TEST(BackKeyEndToEnd, AtTheTableTheKeyOffersTheMainMenuNoStaysAndYesAsksForTheLobby) {
    const std::vector<std::string> table = {"--scene", "korvel_game_scene"};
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
    EXPECT_EQ(yes.dump.find("\"LobbyController\""), std::string::npos);
    ASSERT_EQ(yes.status, 0) << yes.log;
}

}  // namespace

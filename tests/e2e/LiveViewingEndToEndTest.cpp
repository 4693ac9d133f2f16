// Runs the korvel executable headless into the live-match lobby, taps an invented match and watches the bots play
// it at the offline table: to its final board, and left early through the exit window. The player's saved match
// and progress files must come out as they went in.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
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

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<absent>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// korvel --headless --fixed-step --seed 11 with `script`, its data, state and cache in `dir`, standard error kept.
Outcome Korvel(const korvel::test::TempDir& dir, const std::string& script, const std::vector<std::string>& extra) {
    const std::string scriptPath = (dir.path() / "script.txt").string();
    const std::string errPath = (dir.path() / "stderr.txt").string();
    std::filesystem::remove(dir.path() / "ui.json");
    std::ofstream(scriptPath) << script;
    std::vector<std::string> args = {KORVEL_BINARY, "--headless", "--fixed-step",   "--seed",  "11",
                                     "--data-dir",  dir.str(),    "--input-script", scriptPath};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<std::string> env = {"XDG_STATE_HOME=" + dir.str(), "XDG_CACHE_HOME=" + dir.str(), "HOME=" + dir.str()};
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&io, dir.str().c_str());
    Outcome run;
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&io);
    run.log = ReadAll(errPath);
    run.dump = ReadAll(dir.path() / "ui.json");
    return run;
}

std::string Tail(const std::string& log) {
    return log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
}

const std::vector<std::string> kLiveLobby = {"--scene", "rizuvo_game_scene"};
constexpr const char* kSession = "KorvelGData_sessionData.sav";

/// The player's files that a watched match must leave alone, and the progress kept in preferences.
std::map<std::string, std::string> PlayersFiles(const korvel::test::TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const char* name : {kSession, "GlobalSettingsData.settings", "KV_Achievement3.txt"})
        files[name] = ReadAll(dir.path() / name);
    const nlohmann::json prefs = nlohmann::json::parse(ReadAll(dir.path() / "prefs.json"), nullptr, false);
    for (const char* key : {"_last_five_match", "game_end", "lead_end"})
        files[std::string("prefs:") + key] = prefs.is_object() && prefs.contains(key) ? prefs[key].dump() : "<absent>";
    return files;
}

/// The app's counted minutes, from the preference's stored {"t", "v"} record.
int PlayTime(const korvel::test::TempDir& dir) {
    const nlohmann::json prefs = nlohmann::json::parse(ReadAll(dir.path() / "prefs.json"), nullptr, false);
    if (!prefs.is_object() || !prefs.contains("_total_game_time")) return 0;
    return prefs["_total_game_time"].value("v", 0);
}

/// A data folder in which the player left a classic match in the middle of its first deal.
void PlayPartOfAClassicMatch(const korvel::test::TempDir& dir) {
    const Outcome run = Korvel(dir, "waitfor KorvelTable/Game 20\nwait 12\nquit\n",
                               {"--scene", "korvel_game_scene", "--intent-extra", "mode=CLASSIC"});
    ASSERT_EQ(run.status, 0) << run.log;
    ASSERT_TRUE(std::filesystem::exists(dir.path() / kSession)) << "the classic match was saved";
}

// The lobby lists its cards after its wait; the first card opens the watched table.
const std::string kWatch =
    "waitfor LiveLobby/Content/MatchCard 20\n"
    "tap LiveLobby/Content/MatchCard\n"
    "waitfor KorvelTable/LiveViewers 30\n";

/// From a data folder with the player's half-played classic match: the live-match lobby, the first card, then
/// `rest`; the player's files must come out as they went in.
Outcome WatchFromTheLiveLobby(const korvel::test::TempDir& dir, const std::string& rest) {
    PlayPartOfAClassicMatch(dir);
    const auto before = PlayersFiles(dir);
    const int minutesBefore = PlayTime(dir);
    const Outcome run = Korvel(dir, kWatch + rest, kLiveLobby);
    EXPECT_EQ(run.status, 0) << Tail(run.log);
    const auto after = PlayersFiles(dir);
    for (const auto& [name, content] : before) EXPECT_EQ(after.at(name), content) << name;
    // The run's own minutes count as play time; the watched match records no result.
    EXPECT_GT(PlayTime(dir), minutesBefore);
    return run;
}

TEST(LiveViewingEndToEnd, AWatchedMatchPlaysToItsFinalBoardAndLeavesThePlayersFilesAsTheyWere) {
    korvel::test::TempDir dir;
    const Outcome run =
        WatchFromTheLiveLobby(dir, "dump ui.json\nwaitfor TableOverlay/KVFinalScoreBoard/Window 4000\nwait 1\nquit\n");
    EXPECT_NE(run.dump.find("TableOverlay/LiveViewer/FakeLoader"), std::string::npos) << "the loading cover showed";
    EXPECT_EQ(run.dump.find("TableOverlay/BidPanel/Window"), std::string::npos) << "no seat asked the player";
    EXPECT_EQ(run.log.find("RESUME >>>>>"), std::string::npos) << "the saved match was not offered";
    EXPECT_NE(run.log.find("Match Ended"), std::string::npos);
}

TEST(LiveViewingEndToEnd, LeavingEarlyThroughTheExitWindowReturnsToTheLiveLobbyAndKeepsTheStoredSettings) {
    korvel::test::TempDir dir;
    const Outcome run = WatchFromTheLiveLobby(dir,
                                              "key back\nwait 0.5\ntap ConfirmationCanvas/ContentHolder/Window/Yes\n"
                                              "waitfor LiveLobby/TopBar 20\nwaitfor LiveLobby/Content/MatchCard 20\n"
                                              "dump ui.json\nquit\n");
    EXPECT_EQ(run.dump.find("KorvelTable"), std::string::npos) << "the table was left";
    EXPECT_NE(run.dump.find("LiveLobby/Content/MatchCard"), std::string::npos) << "new matches are listed";
}

}  // namespace

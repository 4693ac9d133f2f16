// Runs the korvel executable headless into the lobby against the fake backend: a swipe, a mode played at the
// offline table and the way back; and a private join with a malformed code.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/storage/FileIO.h"
#include "tests/e2e/UiDump.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeBackend.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    return engine::FileIO::ReadAllText(path.string()).value_or("");
}

class LobbyEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        korvel::test::LoginAnswer answer;
        answer.pid = "P-lobby";
        answer.coins = 1000;
        answer.data = {{"dailyBonusEnable", false},
                       {"bucketMapping", {{"A", 100}}},
                       {"minimumBucketName", "A"},
                       {"economyEnable", true},
                       {"coinsOnAds", {{"rewardType", "coins"}, {"rewardQuantity", 50}}}};
        backend.AnswerLogin(answer);
        const nlohmann::json settings = {{"QZ_Orbek", {{"CurrentServerDetails", backend.url()}}}};
        ASSERT_TRUE(engine::FileIO::WriteAllText((dir.path() / "backend.json").string(), settings.dump()));
        // A device that was offered the first-run name panel already, so the panel covers none of the lobby.
        const nlohmann::json prefs = {{"Show_Edit_Name_Popup", {{"t", "int"}, {"v", 1}}}};
        ASSERT_TRUE(engine::FileIO::WriteAllText((dir.path() / "prefs.json").string(), prefs.dump()));
    }
    // The script's run; true when it ended well. `log` keeps both outputs.
    bool Run(const std::string& script) {
        if (!engine::FileIO::WriteAllText((dir.path() / "script.txt").string(), script)) return false;
        const std::string command =
            "cd '" + dir.str() + "' && XDG_STATE_HOME='" + dir.str() + "' XDG_CACHE_HOME='" + dir.str() + "' '" +
            KORVEL_BINARY + "' --headless --fixed-step --seed 5 --data-dir '" + dir.str() + "' --config '" +
            (dir.path() / "backend.json").string() + "' --input-script script.txt > stdout.txt 2> stderr.txt";
        const int status = std::system(command.c_str());
        log = ReadAll(dir.path() / "stderr.txt") + ReadAll(dir.path() / "stdout.txt");
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::string Dump(const std::string& name) const { return ReadAll(dir.path() / name); }

    korvel::test::TempDir dir;
    korvel::test::FakeBackend backend;
    std::string log;
};

TEST_F(LobbyEndToEnd, ASwipeThenAModeAtTheOfflineTableAndBackToTheLobby) {
    ASSERT_TRUE(
        Run("waitfor Lobby/SafeArea/AllModes/Cards/ClassicCard/Play 20\n"
            "wait 2\n"
            "drag Lobby/Background -400 0\n"
            "wait 1\n"
            "dump swiped.json\n"
            "tap Lobby/SafeArea/AllModes/Cards/MiniCard/Play\n"
            "waitfor KorvelTable 30\n"
            "wait 2\n"
            "dump table.json\n"
            "key back\n"
            "wait 1\n"
            "tap ConfirmationCanvas/ContentHolder/Window/Yes\n"
            "waitfor Lobby/SafeArea/AllModes/Cards/MiniCard/Play 30\n"
            "wait 1\n"
            "dump back.json\n"))
        << log;
    EXPECT_EQ(backend.Calls("/userLoadOrCreate").size(), 1u) << log;
    EXPECT_NE(Dump("swiped.json").find("MiniCard"), std::string::npos);
    EXPECT_EQ(Dump("table.json").find("\"Lobby\""), std::string::npos) << "the lobby left for the table";
    EXPECT_NE(Dump("back.json").find("LobbyController"), std::string::npos);
    EXPECT_NE(log.find("handed over to P-lobby"), std::string::npos) << log;
}

// The join checks the online login first, so the script waits for the login's hand-over: with the daily bonus
// switched off the share button takes the bonus button's place. The fixed step runs game time faster than the
// login's request, and a join before it answers meets "Wait for login !!!".
TEST_F(LobbyEndToEnd, APrivateJoinWithAMalformedCodeStaysInTheLobbyWithItsToast) {
    ASSERT_TRUE(
        Run("waitfor Lobby/SafeArea/Entries/ShareButton 60\n"
            "wait 1\n"
            "tap Lobby/SafeArea/Entries/PrivateButton\n"
            "waitfor Lobby/PrivateTablePanel/Window/CodeInput 5\n"
            "tap Lobby/PrivateTablePanel/Window/CodeInput\n"
            "type AB12\n"
            "tap Lobby/PrivateTablePanel/Window/Join\n"
            "wait 0.3\n"
            "dump toast.json\n"
            "wait 2\n"))
        << log;
    const std::string toast = Dump("toast.json");
    EXPECT_NE(toast.find("Invalid Room Code !!!"), std::string::npos) << log;
    EXPECT_EQ(log.find("korvel_game_scene_mp"), std::string::npos) << log;
}

// The top bar's name opens the rename popup on the name the login gave; typed letters beyond ASCII reach the
// backend whole as "username", and the bar shows the new name shortened.
TEST_F(LobbyEndToEnd, TheRenamePopupSendsTheTypedNameToTheBackendAndTheTopBarShowsIt) {
    korvel::test::LoginAnswer answer;
    answer.pid = "P-lobby";
    answer.username = "Rae";
    answer.data = {{"dailyBonusEnable", false}, {"economyEnable", true}};
    backend.AnswerLogin(answer);
    const std::string rename = "StorePopups/EditProfile/Window/";
    ASSERT_TRUE(
        Run("waitfor Lobby/SafeArea/Entries/ShareButton 60\n"
            "wait 1\n"
            "tap Lobby/SafeArea/TopBar/ProfileSlot/NameButton\n"
            "waitfor " +
            rename +
            "NameInput 5\n"
            "wait 0.5\n"
            "tap " +
            rename +
            "NameInput\n"
            "type dw\xC3\xBFn\n"
            "tap " +
            rename +
            "Update\n"
            "wait 2\n"
            "dump renamed.json\n"))
        << log;
    std::vector<std::string> names;
    for (const auto& call : backend.Calls("/methodCall"))
        if (call.body.value("method", "") == "updateStrData" &&
            call.body["payload"].value("profileDataKey", "") == "username")
            names.push_back(call.body["payload"].value("profileDataValue", ""));
    EXPECT_EQ(names, std::vector<std::string>{"Raedw\xC3\xBFn"}) << log;
    const nlohmann::json tree = nlohmann::json::parse(Dump("renamed.json"), nullptr, false);
    const nlohmann::json* name = korvel::test::FindInTree(tree, "Lobby/SafeArea/TopBar/ProfileSlot/Name");
    ASSERT_NE(name, nullptr) << log;
    EXPECT_EQ(name->value("text", ""), "Raedw\xC3\xBF...");
    EXPECT_EQ(korvel::test::FindInTree(tree, "StorePopups/EditProfile"), nullptr) << "the popup closed";
}

}  // namespace

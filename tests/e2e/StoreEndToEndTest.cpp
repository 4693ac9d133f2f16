// Runs the korvel executable headless on the offline table with an input script: the player taps their seat's
// avatar, opens the store from the chooser, equips an owned frame, closes the store and confirms with OK. The
// seat then wears the frame, the preferences hold it for seat 0 and the backend on 127.0.0.1 got the report.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/storage/FileIO.h"
#include "tests/e2e/UiDump.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeBackend.h"

namespace {

using nlohmann::json;

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using korvel::test::FindInTree;

TEST(StoreEndToEnd, TheChooserAndTheStoreChangeThePlayersFrameAtTheTable) {
    korvel::test::TempDir dir;
    korvel::test::FakeBackend backend;
    korvel::test::LoginAnswer answer;
    answer.pid = "P-store";
    backend.AnswerLogin(answer);
    const json settings = {{"QZ_Orbek", {{"CurrentServerDetails", backend.url()}}}};
    ASSERT_TRUE(engine::FileIO::WriteAllText((dir.path() / "backend.json").string(), settings.dump()));
    // The player owns frame 7 and wears none.
    std::ofstream(dir.path() / "prefs.json") << R"({
        "shop_uptodate": {"t": "int", "v": 1},
        "frame_unlocked": {"t": "string", "v": "7"},
        "frame_using_ids": {"t": "string", "v": "-1_-1_-1_-1"}
    })";
    const std::string store = "StorePopups/Store/Window/";
    const std::string chooser = "StorePopups/ProfilePopup/View/Window/";
    std::ofstream(dir.path() / "script.txt") << "wait 3\n"
                                             << "tap KorvelTable/PlayerBottom/AvatarUI/Avatar/Disc\n"
                                             << "waitfor StorePopups/ProfilePopup/View 2\n"
                                             << "tap " << chooser << "Select\n"
                                             << "wait 1\n"
                                             << "tap " << store << "FramesOff\n"
                                             << "wait 0.5\n"
                                             << "tap " << store << "FramesPage/Item7/Equip\n"
                                             << "tap " << store << "Close\n"
                                             << "wait 0.5\n"
                                             << "tap " << chooser << "Ok\n"
                                             << "wait 2\n"
                                             << "dump ui.json\n"
                                             << "quit\n";
    const std::string command =
        "cd '" + dir.str() + "' && XDG_STATE_HOME='" + dir.str() + "' XDG_CACHE_HOME='" + dir.str() + "' '" +
        KORVEL_BINARY + "' --headless --fixed-step --scene korvel_game_scene --seed 5 --data-dir '" + dir.str() +
        "' --config '" + (dir.path() / "backend.json").string() + "' --input-script '" +
        (dir.path() / "script.txt").string() + "' > stdout.txt 2> stderr.txt";
    const int status = std::system(command.c_str());
    const std::string log = ReadAll(dir.path() / "stderr.txt") + ReadAll(dir.path() / "stdout.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;

    const json tree = json::parse(ReadAll(dir.path() / "ui.json"), nullptr, false);
    ASSERT_TRUE(tree.is_object()) << log;
    // The dump lists the objects on show: the player's frame layer, hidden without a frame, shows now.
    bool framed = false;
    for (const char* layer : {"Avatar/OldAvater/OldProfileFrame", "Avatar/NewAvater/NewProfileFrameTop"})
        framed = framed || FindInTree(tree, std::string("KorvelTable/PlayerBottom/AvatarUI/") + layer) != nullptr;
    EXPECT_TRUE(framed) << "the seat wears its new frame";

    const json prefs = json::parse(ReadAll(dir.path() / "prefs.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    EXPECT_TRUE(prefs["frame_using_ids"]["v"].get<std::string>().starts_with("7_")) << prefs.dump();

    bool reported = false;
    for (const auto& call : backend.Calls("/methodCall")) {
        const std::string body = call.body.dump();
        if (body.find("shopUsingItem") != std::string::npos && body.find("\"id\":7") != std::string::npos &&
            body.find("\"playerid\":0") != std::string::npos)
            reported = true;
    }
    EXPECT_TRUE(reported) << log;
}

}  // namespace

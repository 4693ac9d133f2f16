// Runs the korvel executable headless on the offline table and reads the seats from the UI tree it dumps: every
// seat has its avatar widget with a name and one avatar (a picture or an animated character), the player's seat
// wears the looks and name stored in the data folder, and the bots have names of their own.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "tests/e2e/UiDump.h"
#include "tests/support/EngineFixture.h"

namespace {

using nlohmann::json;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The table after `frames` frames, as the dumped UI tree; null when the run failed.
json TableAfter(const korvel::test::TempDir& dir, int frames) {
    const std::string dump = (dir.path() / "ui.json").string();
    const std::string command =
        "cd '" + dir.str() + "' && XDG_STATE_HOME='" + dir.str() + "' XDG_CACHE_HOME='" + dir.str() + "' '" +
        KORVEL_BINARY + "' --headless --fixed-step --scene korvel_game_scene --seed 11 --frames " +
        std::to_string(frames) + " --data-dir '" + dir.str() + "' --dump-ui '" + dump + "' > stdout.txt 2> stderr.txt";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll((dir.path() / "stderr.txt").string());
    return json::parse(ReadAll(dump), nullptr, false);
}

using korvel::test::FindInTree;

const json* Child(const json* node, const std::string& name) {
    if (!node || !node->contains("children")) return nullptr;
    for (const json& child : (*node)["children"])
        if (child.value("name", "") == name) return &child;
    return nullptr;
}

struct SeatView {
    std::string name;
    bool picture = false;
    std::string character;  // the shown character's object, e.g. "Character6"
};

SeatView ReadSeat(const json& tree, const std::string& seatObject) {
    SeatView view;
    const json* widget = FindInTree(tree, "KorvelTable/" + seatObject + "/AvatarUI");
    EXPECT_NE(widget, nullptr) << seatObject;
    if (!widget) return view;
    if (const json* label = Child(widget, "AvatarName")) view.name = label->value("text", "");
    const json* avatar = Child(widget, "Avatar");
    view.picture = Child(Child(avatar, "OldAvater"), "AvatarImage") != nullptr;
    if (const json* shown = Child(Child(avatar, "NewAvater"), "AvaterParent"); shown && shown->contains("children")) {
        EXPECT_EQ((*shown)["children"].size(), 1u) << seatObject;
        view.character = (*shown)["children"][0].value("name", "");
    }
    EXPECT_NE(view.picture, !view.character.empty()) << seatObject << ": one avatar, a picture or a character";
    EXPECT_NE(Child(avatar, "Loader"), nullptr) << seatObject << ": the turn ring";
    return view;
}

TEST(SeatsEndToEnd, EverySeatShowsANameAndOneAvatarThePlayersFromTheDataFolder) {
    korvel::test::TempDir dir;
    std::ofstream(dir.path() / "prefs.json") << R"({
        "shop_uptodate": {"t": "int", "v": 1},
        "avatar_using_ids": {"t": "string", "v": "6_500_501_502"},
        "username": {"t": "string", "v": "Kim"}
    })";
    const json tree = TableAfter(dir, 120);
    ASSERT_TRUE(tree.is_object());

    const SeatView player = ReadSeat(tree, "PlayerBottom");
    EXPECT_EQ(player.name, "Kim");
    EXPECT_EQ(player.character, "Character6");
    std::set<std::string> bots;
    for (const char* seat : {"PlayerRight", "PlayerTop", "PlayerLeft"}) {
        const SeatView bot = ReadSeat(tree, seat);
        EXPECT_FALSE(bot.name.empty()) << seat;
        bots.insert(bot.name);
    }
    EXPECT_EQ(bots.size(), 3u) << "each bot has a name of its own";
    EXPECT_EQ(bots.count("Kim"), 0u);
}

}  // namespace

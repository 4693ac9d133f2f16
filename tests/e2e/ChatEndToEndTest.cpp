// Runs the korvel executable headless on the lucky-round table (one arranged deal, no bidding) from an input
// script: the player opens the emote panel, picks an emote, and the emote shows at the player's seat.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/EngineFixture.h"

namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Has(const std::string& dump, const std::string& path) {
    return dump.find("\"" + path + "\"") != std::string::npos;
}

// The player's seat sits somewhere under the table canvas: its emote is found by the end of its path.
bool ShownAtThePlayersSeat(const std::string& dump, const std::string& emote) {
    return dump.find("/PlayerBottom/ChatEmotes/" + emote + "\"") != std::string::npos;
}

TEST(ChatEndToEnd, ThePlayerPicksAnEmoteFromThePanelAndItShowsAtTheSeat) {
    korvel::test::TempDir dir;
    const std::string list = "TableOverlay/EmojiPanel/Panel/Window/List/Content/";
    {
        std::ofstream script(dir.path() / "script.txt");
        script << "waitfor TableOverlay/LuckyRoundInfoPanel/Window/PlayBtn 10\nwait 1.5\n"
               << "tap TableOverlay/LuckyRoundInfoPanel/Window/PlayBtn\n"
               << "waitfor TableOverlay/EmojiPanel/EmojiButton 60\nwait 0.5\n"
               << "tap TableOverlay/EmojiPanel/EmojiButton\n"
               << "waitfor " << list << "Emote_laugh 3\nwait 0.5\ndump open.json\n"
               << "tap " << list << "Emote_laugh\n"
               << "wait 0.5\ndump sent.json\n"
               << "wait 2\ndump after.json\nquit\n";
    }
    const std::string d = dir.str();
    const std::string command = "cd '" + d + "' && XDG_STATE_HOME='" + d + "' XDG_CACHE_HOME='" + d + "' '" +
                                KORVEL_BINARY + "' --headless --fixed-step --scene korvel_game_scene --data-dir '" + d +
                                "' --intent-extra mode=LUCKY_ROUND --input-script script.txt 2> stderr.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << FileText(d + "/stderr.txt");

    const std::string open = FileText(d + "/open.json");
    EXPECT_TRUE(Has(open, "TableOverlay/EmojiPanel/EmojiClose"));
    EXPECT_FALSE(Has(open, "TableOverlay/EmojiPanel/EmojiButton")) << "the open button gives way to the close one";
    EXPECT_TRUE(Has(open, list + "Text_Well played!"));

    const std::string sent = FileText(d + "/sent.json");
    EXPECT_TRUE(ShownAtThePlayersSeat(sent, "laugh"));
    EXPECT_TRUE(Has(sent, "TableOverlay/EmojiPanel/EmojiButton")) << "a pick closes the panel";
    EXPECT_NE(FileText(d + "/stderr.txt").find("emote_click"), std::string::npos);

    EXPECT_FALSE(ShownAtThePlayersSeat(FileText(d + "/after.json"), "laugh")) << "the emote hides after its show";
}

}  // namespace

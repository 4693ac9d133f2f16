// Runs the korvel executable headless on the offline table, opens the settings through its automation input and
// switches the music off: the stored settings record in the data folder changes, and a new run reads it back.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Feeds `commands` to korvel --automation at the table with its data and state in `dir`; returns the answers.
std::vector<nlohmann::json> Automate(const korvel::test::TempDir& dir, const std::vector<std::string>& commands) {
    const std::string out = (dir.path() / "answers.txt").string();
    const std::string command = "cd '" + dir.str() + "' && XDG_STATE_HOME='" + dir.str() + "' XDG_CACHE_HOME='" +
                                dir.str() + "' '" + KORVEL_BINARY +
                                "' --headless --fixed-step --automation --scene korvel_game_scene --data-dir '" +
                                dir.str() + "' > '" + out + "' 2> stderr.txt";
    FILE* in = popen(command.c_str(), "w");
    if (!in) return {};
    for (const auto& line : commands) std::fprintf(in, "%s\n", line.c_str());
    const int status = pclose(in);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll((dir.path() / "stderr.txt").string());
    std::vector<nlohmann::json> answers;
    std::istringstream lines(ReadAll(out));
    for (std::string line; std::getline(lines, line);) answers.push_back(nlohmann::json::parse(line, nullptr, false));
    return answers;
}

constexpr const char* kPanel = "TableOverlay/SettingsPanel";
// The loading cover lies over the table for its first moments: the first tap waits for it to go.

TEST(SettingsEndToEnd, TheTablesSettingsSwitchMusicOffInTheStoredRecord) {
    korvel::test::TempDir dir;
    const std::string record = (dir.path() / "GlobalSettingsData.settings").string();
    const std::string sound = std::string(kPanel) + "/Menu/SoundToggleRow/SoundToggle";
    const auto answers =
        Automate(dir, {"waitfor KorvelTable/SettingsButton 10", "wait 1.5", "tap KorvelTable/SettingsButton",
                       "waitfor " + sound + " 5", "wait 0.5", "tap " + sound, "wait 0.2",
                       "tap " + std::string(kPanel) + "/Menu/CrossButton", "wait 0.5", "dump ui.json", "quit"});
    ASSERT_EQ(answers.size(), 11u);
    for (const auto& answer : answers) EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
    EXPECT_EQ(ReadAll(record), R"({"MusicOn":false,"SFXOn":true,"VibrationOn":true})");
    EXPECT_EQ(ReadAll((dir.path() / "ui.json").string()).find("\"SettingsPanel\""), std::string::npos)
        << "the panel stays up after its close button";

    // The next run opens the panel with the switch off, from the file.
    const auto again = Automate(dir, {"waitfor KorvelTable/SettingsButton 10", "wait 1.5",
                                      "tap KorvelTable/SettingsButton", "waitfor " + sound + "/Off 5", "quit"});
    ASSERT_EQ(again.size(), 5u);
    EXPECT_TRUE(again[3].value("ok", false)) << again[3].dump();
    EXPECT_EQ(ReadAll(record), R"({"MusicOn":false,"SFXOn":true,"VibrationOn":true})");
}

}  // namespace

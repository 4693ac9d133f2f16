// Runs the built korvel executable as a process, as a player or a test driver would.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/render/Png.h"
#include "tests/main/KorvelProcess.h"
#include "tests/support/EngineFixture.h"

namespace {

using korvel::test::Outcome;
using korvel::test::RunKorvel;
using korvel::test::RunProgram;

// Returns the path so that a call can stand inside an argument list. The temporary stream closes
// at the end of its statement, so the text is on disk before the child starts. RunProgram writes
// stdin.txt and stderr.txt in the same folder, so avoid those names.
std::string Write(const korvel::test::TempDir& dir, const std::string& name, const std::string& text) {
    const std::string path = (dir.path() / name).string();
    std::ofstream(path) << text;
    return path;
}

// Each test gets a temporary folder of its own, but all runs within one test share it, including
// what an earlier run saved there.
class Korvel : public testing::Test {
protected:
    korvel::test::TempDir data;
};

TEST_F(Korvel, HeadlessRunOfSomeFramesSucceeds) {
    const Outcome o = RunKorvel({"--headless", "--frames", "5"}, data);
    // Zero means a normal exit: a child ended by a signal gives -1, and one that could not be
    // executed gives 127.
    EXPECT_EQ(o.status, 0) << o.err;
}

TEST_F(Korvel, ScreenshotIsAPngOfTheWindowSize) {
    const std::string shot = (data.path() / "out.png").string();
    const Outcome o = RunKorvel({"--headless", "--frames", "3", "--screenshot", shot}, data);
    ASSERT_EQ(o.status, 0) << o.err;
    engine::render::Image image;
    std::string error;
    ASSERT_TRUE(engine::render::ReadPng(shot, image, &error)) << error;
    // No size is asked for, so these are the default window's dimensions.
    EXPECT_EQ(image.width, 540);
    EXPECT_EQ(image.height, 960);
}

TEST_F(Korvel, HelpAndVersionAnswerAndExit) {
    Outcome o = RunKorvel({"--help"}, data);
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("--input-script"), std::string::npos);
    o = RunKorvel({"--version"}, data);
    EXPECT_EQ(o.status, 0);
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(o.out.rfind("korvel ", 0), 0u);
}

TEST_F(Korvel, BadOptionsExitWithTwoAndSayWhy) {
    // Covers a value that is no number, a missing value, an unknown option, an extra without a
    // value, a negative time, and a scene and a script that do not exist. All give 2, which keeps
    // wrong options apart from failures during a run, which give 1.
    const std::vector<std::vector<std::string>> cases = {{"--frames", "many"},
                                                         {"--frames"},
                                                         {"--no-such-option"},
                                                         {"--intent-extra", "novalue"},
                                                         {"--seconds", "-1"},
                                                         {"--seed", "x"},
                                                         {"--headless", "--scene", "no_such_scene"},
                                                         {"--headless", "--input-script", "/nonexistent/script.txt"}};
    for (const auto& args : cases) {
        // Names the failing case in the report; the size check is needed because some cases have
        // no second argument.
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        const Outcome o = RunKorvel(args, data);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find("korvel: "), std::string::npos) << o.err;
    }
}

TEST_F(Korvel, InputScriptSuccessAndFailureSetTheExitStatus) {
    Outcome o =
        RunKorvel({"--headless", "--fixed-step", "--input-script", Write(data, "ok.txt", "wait 0.2\nquit\n")}, data);
    EXPECT_EQ(o.status, 0) << o.err;

    // The object never appears, so the wait runs out after 0.2 seconds and the message must name
    // what was waited for.
    o = RunKorvel(
        {"--headless", "--fixed-step", "--input-script", Write(data, "bad.txt", "waitfor No/Such/Object 0.2\n")}, data);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("No/Such/Object"), std::string::npos) << o.err;

    // A script that exists but cannot be understood gives 1, unlike a script file that is missing,
    // which gives 2.
    o = RunKorvel({"--headless", "--fixed-step", "--input-script", Write(data, "syntax.txt", "wait\nfly away\n")},
                  data);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("line"), std::string::npos) << o.err;
}

TEST_F(Korvel, DumpUiWritesTheTreeAsJson) {
    const std::string dump = (data.path() / "ui.json").string();
    const Outcome o = RunKorvel({"--headless", "--frames", "2", "--dump-ui", dump}, data);
    ASSERT_EQ(o.status, 0) << o.err;
    std::ifstream in(dump);
    // With exceptions turned off, bad JSON yields a discarded value, which must be ruled out
    // before the tree is searched.
    const auto tree = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(tree.is_discarded());
    EXPECT_TRUE(tree.contains("scenes"));
}

TEST_F(Korvel, AutomationAnswersEveryCommandWithOneJsonLine) {
    const Outcome o = RunKorvel({"--headless", "--fixed-step", "--automation"}, data, "wait 0.1\nfly\ndump\nquit\n");
    ASSERT_EQ(o.status, 0) << o.err;
    std::istringstream lines(o.out);
    std::vector<nlohmann::json> answers;
    // Every line on standard output must parse, so a stray log line there would break a driver and
    // fails this test too.
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        answers.push_back(j);
    }
    // Fatal, because the lines below index the answers. Four commands were sent, and the unknown
    // one must be answered as well.
    ASSERT_EQ(answers.size(), 4u) << o.out;
    EXPECT_TRUE(answers[0]["ok"].get<bool>());
    EXPECT_FALSE(answers[1]["ok"].get<bool>());  // an unknown command is answered, not fatal
    EXPECT_TRUE(answers[2]["data"].contains("scenes"));
    EXPECT_EQ(answers[3]["command"], "quit");
}

TEST_F(Korvel, AutomationWithAFixedStepAdvancesOnlyWhileACommandRuns) {
    const Outcome o = RunKorvel({"--headless", "--fixed-step", "--automation"}, data,
                                "waitfor No/Such 0\nwait 0.5\ndump\nwaitfor No/Such 0\nkey back\nwait 0.1\nquit\n");
    ASSERT_EQ(o.status, 0) << o.err;
    std::istringstream lines(o.out);
    std::vector<long long> frames;
    for (std::string line; std::getline(lines, line);)
        frames.push_back(nlohmann::json::parse(line, nullptr, false).value("frame", -1LL));
    // A fixed step is a sixtieth of a second. The first command takes no frame, 0.5 seconds take
    // 30, the dump and the second zero wait take none, the key takes one, and 0.1 seconds take
    // six: 30 + 1 + 6 = 37. Quitting adds none. An answer without a frame number would show as -1.
    EXPECT_EQ(frames, (std::vector<long long>{0, 30, 30, 30, 31, 37, 37})) << o.out;
}

TEST_F(Korvel, NoResourcesOrAnUnusableDataFolderIsOneErrorAtStart) {
    const std::string file = Write(data, "a-file", "x");
    const std::string readOnly = (data.path() / "read-only").string();
    std::filesystem::create_directory(readOnly);
    // Reading and entering stay allowed, so the folder is found and only writing to it fails.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    struct Case {
        std::vector<std::string> args;
        std::string resources;  // KORVEL_RESOURCES, when set
        const char* says;
    };
    std::vector<Case> cases = {
        {{"--data-dir", file}, "", "is a file"},
        {{"--data-dir", file + "/below"}, "", "cannot be created"},
        {{}, (data.path() / "no-such-folder").string(), "resources folder"},
    };
    if (geteuid() != 0) cases.push_back({{"--data-dir", readOnly}, "", "cannot be written"});  // root writes anyway
    for (auto& c : cases) {
        SCOPED_TRACE(c.says);
        // RunProgram puts its own --data-dir first and a later one replaces it, so a case with its
        // own folder wins. The error text is still captured, because stderr.txt lives in `data`.
        c.args.insert(c.args.end(), {"--headless", "--frames", "5"});
        std::vector<std::pair<std::string, std::string>> env;
        if (!c.resources.empty()) env.emplace_back("KORVEL_RESOURCES", c.resources);
        const Outcome o = RunProgram(KORVEL_BINARY, c.args, data, {}, env);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err.rfind("korvel: ", 0), 0u) << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        // Together with the prefix check this allows exactly one line, so a second message or a
        // warning from elsewhere fails the case.
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << "one line, nothing before or after it:\n"
                                                                   << o.err;
    }
}

// The installed program reads its resources beside its own folder; a copy with none beside it says so and stops.
TEST_F(Korvel, AnInstalledProgramFindsItsResourcesAndAStrayCopyStopsAtStart) {
    const std::string prefix = (data.path() / "prefix").string();
    // The single quotes keep paths with spaces together in the shell, and the installer's output
    // goes to a file instead of the test log.
    const std::string install = std::string("'") + KORVEL_CMAKE + "' --install '" + KORVEL_BUILD_DIR + "' --prefix '" +
                                prefix + "' > '" + (data.path() / "install.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0);
    ASSERT_TRUE(std::filesystem::exists(prefix + "/share/korvel/LocalNotification/Notifications Data.json"));
    Outcome o = RunProgram(prefix + "/bin/korvel", {"--headless", "--fixed-step", "--frames", "5"}, data);
    EXPECT_EQ(o.status, 0) << o.err;
    // A resource that is missing may not stop the run, so the exit status alone would not reveal
    // it.
    EXPECT_EQ(o.err.find("Cannot load"), std::string::npos) << o.err;

    const std::string stray = (data.path() / "stray").string();
    std::filesystem::create_directories(stray + "/bin");
    // Only the program is copied, so no share folder lies beside its bin folder.
    std::filesystem::copy_file(prefix + "/bin/korvel", stray + "/bin/korvel");
    o = RunProgram(stray + "/bin/korvel", {"--headless", "--frames", "5"}, data);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("no resources folder"), std::string::npos) << o.err;
}

TEST_F(Korvel, SecondsLimitStopsAFixedStepRun) {
    // No frame limit is given, so the time limit alone must end the run. RunProgram has no
    // timeout, and a child that kept going would hang the test.
    const Outcome o = RunKorvel({"--headless", "--fixed-step", "--seconds", "0.5"}, data);
    EXPECT_EQ(o.status, 0) << o.err;
}

}  // namespace

/*
 * Checks the script language that drives the UI, first as parsed text and then as commands played
 * against a small object tree. Parse tests compare commands, line numbers and exact error texts.
 * Run tests hand the parsed commands to an InputScriptRunner and alternate its Update with the
 * fixture's Step, because input sent in one frame is handled as the engine advances. State, error
 * text, button clicks and per-command results then show what happened. The last tests cover the
 * JSON dump, path lookup among objects sharing a name, and dragging.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/input/InputScript.h"
#include "engine/input/ObjectPath.h"
#include "engine/input/UiDump.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/UiTestHelpers.h"

using namespace engine;
using korvel::test::MakeCanvas;
using korvel::test::MakeRect;
using Kind = ScriptCommand::Kind;

TEST(InputScriptParse, ReadsCommandsWithTheirLineNumbers) {
    // Nine lines give seven commands, since the comment and the blank line produce none. The tap
    // line ends in a carriage return and a line feed, so its path also shows that the carriage
    // return is dropped.
    const auto parsed = InputScript::Parse(
        "# start\n"
        "waitfor Root/Lobby 5\n"
        "\n"
        "tap \"Root/Lobby/Play Button\"\r\n"
        "drag Root/Card -120 40.5\n"
        "type hello there\n"
        "key back\n"
        "dump\n"
        "quit");
    ASSERT_TRUE(parsed.Ok()) << parsed.Message();
    const auto& commands = parsed.Value();
    ASSERT_EQ(commands.size(), 7u);
    EXPECT_EQ(commands[0].kind, Kind::WaitFor);
    EXPECT_EQ(commands[0].seconds, 5);
    EXPECT_EQ(commands[1].path, "Root/Lobby/Play Button");
    EXPECT_EQ(commands[1].line, 4);
    EXPECT_EQ(commands[2].dx, -120);
    EXPECT_EQ(commands[2].dy, 40.5f);
    EXPECT_EQ(commands[3].text, "hello there");
    EXPECT_EQ(commands[5].path, "");
    EXPECT_EQ(commands[6].kind, Kind::Quit);
    // The timeout of waitfor is optional, while wait without seconds is an error in the table
    // below.
    EXPECT_EQ(InputScript::Parse("waitfor A").Value()[0].seconds, InputScript::kDefaultWaitForSeconds);
}

TEST(InputScriptParse, BadLinesNameTheLineAndTheProblem) {
    struct Case {
        const char* script;
        const char* error;
    };
    // Errors are compared as whole strings, so rewording a message in the parser means editing
    // this table. The second case shows that one bad line fails the whole script and that the
    // count starts at 1.
    const Case cases[] = {
        {"jump Root", "line 1: unknown command \"jump\""},
        {"wait 1\nwait", "line 2: wait needs SECONDS"},
        {"wait soon", "line 1: wait: \"soon\" is not a number of seconds"},
        {"wait -1", "line 1: wait: \"-1\" is not a number of seconds"},
        {"waitfor A 1 2", "line 1: waitfor: unexpected \"2\""},
        {"tap", "line 1: tap needs PATH"},
        {"tap \"Root/Unclosed", "line 1: unclosed quote"},
        {"drag A 1", "line 1: drag needs PATH DX DY"},
        {"drag A x 1", "line 1: drag: \"x 1\" is not a pair of numbers"},
        {"key home", "line 1: key: unknown key \"home\" (expected back)"},
        {"app sleep", "line 1: app: unknown notice \"sleep\" (expected pause or resume)"},
        {"app", "line 1: app needs pause or resume"},
        {"type", "line 1: type needs TEXT"},
        {"screenshot", "line 1: screenshot needs FILE"},
        {"quit now", "line 1: quit: unexpected \"now\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const auto parsed = InputScript::Parse(c.script);
        EXPECT_FALSE(parsed.Ok());
        EXPECT_EQ(parsed.Message(), c.error);
    }
}

// The automation mode takes one line at a time: a blank or comment line is no command and no error.
TEST(InputScriptParse, ALineIsACommandNothingOrAnError) {
    // The lone carriage return is what remains of an empty line with Windows line endings once it
    // is split at the line feed.
    for (const char* skipped : {"", "   ", "# note", "  # indented note", "\r"}) {
        SCOPED_TRACE(skipped);
        // The caller supplies the line number, here 3, because ParseLine sees a single line and
        // cannot count the earlier ones.
        const auto parsed = InputScript::ParseLine(skipped, 3);
        ASSERT_TRUE(parsed.Ok()) << parsed.Message();
        EXPECT_FALSE(parsed.Value().has_value());
    }
    const auto tap = InputScript::ParseLine("tap Root/Panel", 3);
    ASSERT_TRUE(tap.Ok()) << tap.Message();
    ASSERT_TRUE(tap.Value().has_value());
    EXPECT_EQ(tap.Value()->line, 3);
    EXPECT_EQ(tap.Value()->path, "Root/Panel");
    EXPECT_EQ(InputScript::ParseLine("tap", 3).Message(), "line 3: tap needs PATH");
}

namespace {

// Builds Root/Panel/Play/Label and an inactive Root/Panel/Later before each test. Play is centred
// on the canvas origin and covers 200 by 100 units, so a drag's offset from it equals the final
// pointer position.
class InputScriptRunTest : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto* root = MakeCanvas("Root");
        auto* panel = MakeRect("Panel", root, {-300, -300, 600, 600});
        auto* play = MakeRect("Play", panel, {-100, -50, 200, 100});
        play->AddComponent<Image>();
        play->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
        MakeRect("Label", play, {-100, -50, 200, 100})->AddComponent<Text>()->SetText("Play");
        later = MakeRect("Later", panel, {0, 0, 10, 10});
        later->SetActive(false);
        Step();
    }

    /// Runs the script a frame at a time until it stops or the frames run out.
    InputScriptRunner::State Run(const std::string& script, int frames = 600) {
        const auto parsed = InputScript::Parse(script);
        EXPECT_TRUE(parsed.Ok()) << parsed.Message();
        // A new runner starts at the first command, so a test may call Run repeatedly. A script
        // that does not parse becomes an empty command list; the check above is EXPECT, not
        // ASSERT, because ASSERT cannot be used in a function that returns a value.
        runner = InputScriptRunner(parsed.Ok() ? parsed.Value() : std::vector<ScriptCommand>{});
        // The callback must be set after the assignment above, which replaces the whole runner.
        runner.onResult = [this](const ScriptResult& r) { results.push_back(r.ok); };
        // Update comes first and Step follows only while the run goes on, so the frame in which
        // the script ends is not stepped. At 60 frames a second the default limit of 600 is ten
        // seconds.
        for (int i = 0; i < frames && runner.Update() == InputScriptRunner::State::Running; ++i) Step();
        return runner.state();
    }

    InputScriptRunner runner;
    GameObject* later = nullptr;
    // Holds one entry for each reported command, in order. Neither this nor clicks is cleared by
    // Run, so both add up over several runs in one test.
    std::vector<bool> results;
    int clicks = 0;
};

}  // namespace

// The second tap aims at Label, which has no Button of its own, yet it counts as a click on its
// parent Play.
TEST_F(InputScriptRunTest, TapsThroughTheEventSystemAndWaitsForObjects) {
    EXPECT_EQ(Run("tap Root/Panel/Play\nwait 0.5\ntap Root/Panel/Play/Label"), InputScriptRunner::State::Finished);
    EXPECT_EQ(clicks, 2);

    // The object appears a second into the run.
    int frame = 0;
    // The timeout of 3 seconds is 180 frames, well beyond frame 60, where the object is switched
    // on. An explicit quit ends in the state Quit, not Finished, so a driver can tell them apart.
    const auto parsed = InputScript::Parse("waitfor Root/Panel/Later 3\nquit");
    ASSERT_TRUE(parsed.Ok()) << parsed.Message();
    runner = InputScriptRunner(parsed.Value());
    while (runner.Update() == InputScriptRunner::State::Running && frame < 600) {
        if (++frame == 60) later->SetActive(true);
        Step();
    }
    EXPECT_EQ(runner.state(), InputScriptRunner::State::Quit);
    EXPECT_GE(frame, 60);
}

// A driver that steps the engine only while a command is in progress gets the same frames for the same commands.
TEST_F(InputScriptRunTest, EachCommandTakesTheFramesItsInputNeeds) {
    struct Case {
        const char* script;
        int frames;
    };
    // The wait cases fix the frame length: 0.5 s in 30 frames is 1/60 s each. Costs add up without
    // gaps, so tap, dump and key back take 2 + 0 + 1 = 3. The waitfor on Later runs out after 0.25
    // * 60 = 15 frames, and the runner is idle after that failure too.
    const Case cases[] = {{"tap Root/Panel/Play", 2},
                          {"drag Root/Panel/Play 300 0", 8},
                          {"key back", 1},
                          {"type hi", 1},
                          {"wait 0.5", 30},
                          {"wait 0", 0},
                          {"waitfor Root/Panel/Play", 0},
                          {"waitfor Root/Panel/Later 0.25", 15},
                          {"dump", 0},
                          {"tap Root/Panel/Play\ndump\nkey back", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const auto parsed = InputScript::Parse(c.script);
        ASSERT_TRUE(parsed.Ok()) << parsed.Message();
        runner = InputScriptRunner(parsed.Value());
        int frames = 0;
        // The comma runs Update before idle is asked, so a command that completes at once leaves
        // the loop with zero frames counted.
        while (frames < 600 && (runner.Update(), !runner.idle())) {
            Step();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
    }
    // The first and last scripts each tap Play once; the drag that starts on Play adds nothing.
    EXPECT_EQ(clicks, 2);  // a tap's click is handled within its own frames
}

TEST_F(InputScriptRunTest, AppNoticesReachTheExecutablesHookOrFailWithoutOne) {
    auto parsed = InputScript::Parse("app pause\napp resume");
    ASSERT_TRUE(parsed.Ok()) << parsed.Message();
    std::vector<bool> notices;
    runner = InputScriptRunner(parsed.Value());
    // The hook receives true for pause and false for resume.
    runner.appPause = [&](bool paused) { notices.push_back(paused); };
    for (int i = 0; i < 4 && (runner.Update(), !runner.idle()); ++i) Step();
    EXPECT_EQ(notices, (std::vector<bool>{true, false}));

    // The new runner has no appPause hook, so the same commands now fail at the first Update
    // instead of being skipped silently.
    runner = InputScriptRunner(parsed.Value());
    EXPECT_EQ(runner.Update(), InputScriptRunner::State::Failed);
    EXPECT_EQ(runner.error(), "line 1: app: app notices are not available in this run");
}

TEST_F(InputScriptRunTest, TapOnAMissingOrInactiveObjectFailsTheRun) {
    // The third tap would succeed, but a failure ends the run: clicks stays at 1 and results gets
    // no third entry.
    EXPECT_EQ(Run("tap Root/Panel/Play\ntap Root/Panel/Missing\ntap Root/Panel/Play"),
              InputScriptRunner::State::Failed);
    EXPECT_EQ(runner.error(), "line 2: tap Root/Panel/Missing: no object at this path");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(results, (std::vector<bool>{true, false}));

    // Later exists, so the error differs from that of a missing object.
    EXPECT_EQ(Run("drag Root/Panel/Later 10 10"), InputScriptRunner::State::Failed);
    EXPECT_EQ(runner.error(), "line 1: drag Root/Panel/Later: the object is inactive");
}

TEST_F(InputScriptRunTest, WaitForGivesUpAfterItsTimeout) {
    EXPECT_EQ(Run("waitfor Root/Panel/Later 0.5"), InputScriptRunner::State::Failed);
    EXPECT_EQ(runner.error(), "line 1: waitfor Root/Panel/Later: no active object at this path after 0.5 s");
    // The tolerance of 0.05 s is three frames, which leaves room for the frame stepped in SetUp.
    EXPECT_NEAR(Time::unscaledTime(), 0.5, 0.05);
}

TEST_F(InputScriptRunTest, DumpWritesTheActiveTreeWithTextsAndRectangles) {
    const std::string path = dataDir() + "/ui.json";
    ASSERT_EQ(Run("dump " + path), InputScriptRunner::State::Finished);
    std::ifstream in(path);
    const auto tree = nlohmann::json::parse(in);
    const auto& root = tree["scenes"][0]["objects"][0];
    EXPECT_EQ(root["path"], "Root");
    // The first index is Panel under Root, the second Play under Panel.
    const auto& play = root["children"][0]["children"][0];
    EXPECT_EQ(play["path"], "Root/Panel/Play");
    // Components are compared as an ordered array, Transform first and then in the order SetUp
    // added them.
    EXPECT_EQ(play["components"], (nlohmann::json{"Transform", "Image", "Button"}));
    EXPECT_EQ(play["interactable"], true);
    EXPECT_EQ(play["rect"]["width"], 200);
    EXPECT_EQ(play["rect"]["x"], -100);
    EXPECT_EQ(play["children"][0]["text"], "Play");
    EXPECT_EQ(root["children"][0]["children"].size(), 1u);  // the inactive one is left out

    // The line parses because a file is given; the failure comes from the runner when the command
    // is reached.
    EXPECT_EQ(Run("screenshot shot.png"), InputScriptRunner::State::Failed);
    EXPECT_EQ(runner.error(), "line 1: screenshot shot.png: screenshots are not available in this run");
}

TEST_F(InputScriptRunTest, PathsPreferTheActiveOneOfObjectsSharingAName) {
    auto* panel = ObjectPath::Find("Root/Panel");
    ASSERT_NE(panel, nullptr);
    // The hidden twin is created first, so a lookup that simply returned the first match would
    // fail here.
    auto* hiddenTwin = MakeRect("Twin", panel, {0, 0, 10, 10});
    hiddenTwin->SetActive(false);
    auto* shownTwin = MakeRect("Twin", panel, {0, 0, 10, 10});
    EXPECT_EQ(ObjectPath::Find("Root/Panel/Twin"), shownTwin);
    EXPECT_EQ(ObjectPath::Of(shownTwin), "Root/Panel/Twin");
    shownTwin->SetActive(false);
    // With both twins inactive, Find falls back to the earlier one, while FindActive returns null.
    EXPECT_EQ(ObjectPath::Find("Root/Panel/Twin"), hiddenTwin);
    EXPECT_EQ(ObjectPath::FindActive("Root/Panel/Twin"), nullptr);
    EXPECT_EQ(ObjectPath::Find("Root/Nowhere"), nullptr);
}

TEST_F(InputScriptRunTest, DragMovesThePointerByCanvasUnitsWithoutClicking) {
    // The trigger sits on Panel, the parent of the pressed Play, so the drag events have to travel
    // up from Play to reach it.
    auto* trigger = ObjectPath::Find("Root/Panel")->AddComponent<EventTrigger>();
    Vector2 moved;
    int ends = 0;
    // Each drag event overwrites the position, which leaves the last one to check. The pointer
    // starts at Play's centre (0, 0) and so ends at (-150, 80), outside Play but still within
    // Panel.
    trigger->AddListener(EventTriggerType::Drag, [&](PointerEventData& d) { moved = d.canvasPosition; });
    trigger->AddListener(EventTriggerType::EndDrag, [&](PointerEventData&) { ++ends; });
    EXPECT_EQ(Run("drag Root/Panel/Play -150 80"), InputScriptRunner::State::Finished);
    EXPECT_NEAR(moved.x, -150, 0.5f);
    EXPECT_NEAR(moved.y, 80, 0.5f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(clicks, 0);
}

// Runs korvel in a real X window (Xvfb) with SDL's software and OpenGL (Mesa, software GL) render drivers and
// compares the window's pixels with the offscreen picture of the same frame, which the README's pictures and the
// tests' pictures come from. Skipped when Xvfb is not installed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Png.h"
#include "tests/main/KorvelProcess.h"
#include "tests/main/XServer.h"

namespace {

using korvel::test::Outcome;
using korvel::test::RunKorvel;
using korvel::test::TempDir;
using Env = std::vector<std::pair<std::string, std::string>>;

struct Difference {
    double badShare = 1;  // pixels whose channels differ by more than the tolerance
    int width = 0, height = 0;
};

Difference Compare(const std::string& windowPng, const std::string& offscreenPng) {
    engine::render::Image a, b;
    Difference d;
    if (!engine::render::ReadPng(windowPng, a) || !engine::render::ReadPng(offscreenPng, b)) return d;
    if (a.width != b.width || a.height != b.height) return d;
    d.width = a.width, d.height = a.height;
    // A window pixel is off when no offscreen pixel next to it is close: drivers sample and place edges a pixel
    // apart (SDL's software driver samples textures without filtering), a wrong fill or blend spoils whole areas.
    const auto distance = [](std::uint32_t p, std::uint32_t q) {
        using namespace engine::render;
        return std::max({std::abs(int(RedOf(p)) - int(RedOf(q))), std::abs(int(GreenOf(p)) - int(GreenOf(q))),
                         std::abs(int(BlueOf(p)) - int(BlueOf(q)))});
    };
    std::size_t bad = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            int best = 255;
            for (int dy = -1; dy <= 1 && best > 40; ++dy)
                for (int dx = -1; dx <= 1 && best > 40; ++dx) {
                    const int nx = std::clamp(x + dx, 0, a.width - 1), ny = std::clamp(y + dy, 0, a.height - 1);
                    best = std::min(best, distance(a.at(x, y), b.at(nx, ny)));
                }
            if (best > 40) ++bad;
        }
    d.badShare = double(bad) / double(a.pixels.size());
    return d;
}

constexpr double kTolerance = 0.015;

class WindowPixels : public korvel::test::XWindowSuite<testing::TestWithParam<const char*>> {
protected:
    // D-Bus, which SDL's window code opens, keeps allocations to its end: the leak check passes over them. Mesa's
    // GL driver does too and is unloaded before the check, which then cannot name it: no leak check with OpenGL.
    Env env() const {
        const std::string suppressions = (data.path() / "lsan.supp").string();
        std::ofstream(suppressions) << "leak:libdbus-1.so\n";
        Env e = {{"DISPLAY", x->display()},
                 {"SDL_RENDER_DRIVER", GetParam()},
                 {"LIBGL_ALWAYS_SOFTWARE", "1"},
                 {"SDL_AUDIODRIVER", "dummy"},
                 {"LSAN_OPTIONS", "suppressions=" + suppressions}};
        if (std::string(GetParam()) == "opengl") e.push_back({"LSAN_OPTIONS", "detect_leaks=0"});
        return e;
    }
    // Writes a script; "@" in `text` stands for the data folder, where the pictures go.
    std::string Script(const std::string& name, std::string text) const {
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
            text.replace(at, 1, data.str() + "/");
        const std::string path = (data.path() / name).string();
        std::ofstream(path) << text;
        return path;
    }
    void ExpectSame(const std::string& shot) const {
        SCOPED_TRACE(shot);
        const std::string path = (data.path() / shot).string();
        const Difference d = Compare(path, path + ".offscreen.png");
        EXPECT_EQ(d.width, 540);
        EXPECT_EQ(d.height, 960);
        EXPECT_LT(d.badShare, kTolerance) << "share of differing pixels in " << GetParam();
    }
    TempDir data;
};

TEST_P(WindowPixels, TheTablesPanelsShowAsOffscreen) {
    const std::string script =
        Script("table.txt",
               "waitfor KorvelTable/SettingsButton 10\nwait 1.5\ntap KorvelTable/SettingsButton\n"
               "waitfor TableOverlay/SettingsPanel/Menu/CrossButton 5\nwait 1\n"
               "screenshot @settings.png\n"
               "tap TableOverlay/SettingsPanel/Menu/CrossButton\n"
               "waitfor TableOverlay/BidPanel/Window/Pass 60\nwait 1\nscreenshot @bid.png\n"
               "key back\nwaitfor ConfirmationCanvas/ContentHolder/Window/Yes 5\nwait 1\n"
               "screenshot @confirm.png\nquit\n");
    const Outcome o = RunKorvel(
        {"--fixed-step", "--seed", "7", "--scene", "korvel_game_scene", "--offscreen-copies", "--input-script", script},
        data, {}, env());
    ASSERT_EQ(o.status, 0) << o.err;
    for (const char* shot : {"settings.png", "bid.png", "confirm.png"}) ExpectSame(shot);
}

TEST_P(WindowPixels, TheLiveLobbyShowsAsOffscreen) {
    const Outcome o = RunKorvel({"--fixed-step", "--scene", "rizuvo_game_scene", "--offscreen-copies", "--input-script",
                                 Script("lobby.txt", "wait 4\nscreenshot @lobby.png\nquit\n")},
                                data, {}, env());
    ASSERT_EQ(o.status, 0) << o.err;
    ExpectSame("lobby.png");
}

// korvel --automation in the window, a command a line in and a JSON answer a line out.
class Driven {
public:
    Driven(std::vector<std::string> args, const TempDir& data, const Env& env) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        args.insert(args.begin(), {KORVEL_BINARY, "--automation", "--data-dir", data.str()});
        const std::string err = (data.path() / "stderr.txt").string();
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0), dup2(out[1], 1);
            close(in[1]), close(out[0]);
            if (!freopen(err.c_str(), "w", stderr)) _exit(126);
            setenv("XDG_STATE_HOME", data.str().c_str(), 1);
            setenv("XDG_CACHE_HOME", data.str().c_str(), 1);
            for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]), close(out[1]);
        to_ = fdopen(in[1], "w"), from_ = fdopen(out[0], "r");
    }
    /// Ends the run; its exit status.
    int Quit() {
        Send("quit");
        fclose(to_), to_ = nullptr;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~Driven() {
        if (to_) fclose(to_);  // the end of its input ends the run
        if (from_) fclose(from_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    nlohmann::json Send(const std::string& command) {
        if (!to_ || !from_) return {};
        std::fprintf(to_, "%s\n", command.c_str());
        std::fflush(to_);
        std::string line;
        for (int c = std::fgetc(from_); c != EOF && c != '\n'; c = std::fgetc(from_)) line += char(c);
        return nlohmann::json::parse(line, nullptr, false);
    }
    struct Shown {
        std::set<std::string> all;        // the paths of the active objects
        std::set<std::string> pressable;  // those that take a press (or are no button)
    };
    Shown Dump() {
        Shown found;
        const std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
            if (node.is_array())
                for (const auto& child : node) walk(child);
            if (!node.is_object()) return;
            if (node.contains("path")) {
                const std::string path = node["path"].get<std::string>();
                found.all.insert(path);
                if (node.value("interactable", true)) found.pressable.insert(path);
            }
            for (const char* key : {"scenes", "objects", "children"})
                if (node.contains(key)) walk(node[key]);
        };
        const nlohmann::json answer = Send("dump");
        if (answer.is_object() && answer.contains("data")) walk(answer["data"]);
        return found;
    }

private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

TEST_P(WindowPixels, TheFinalBoardShowsAsOffscreen) {
    Driven game({"--fixed-step", "--seed", "7", "--scene", "korvel_game_scene", "--intent-extra", "mode=LUCKY_ROUND",
                 "--offscreen-copies"},
                data, env());
    const std::vector<std::string> buttons = {
        "TableOverlay/LuckyRoundInfoPanel/Window/PlayBtn", "TableOverlay/KorvelDRSS/ContinueBtn",
        "TableOverlay/KorvelNewCommonPanel/PassButton", "TableOverlay/BidPanel/Window/Pass",
        "TableOverlay/TrumpPanel/Window/SPADE"};
    bool board = false;
    for (int step = 0; step < 1500 && !board; ++step) {
        const Driven::Shown shown = game.Dump();
        const std::set<std::string>& on = shown.pressable;
        board = on.count("TableOverlay/KVFinalScoreBoard/Window") > 0;
        std::string tap;
        for (const std::string& b : buttons)
            if (tap.empty() && on.count(b)) tap = b;
        // The player's turn: a card it may play, one without the overlay that covers the cards it may not.
        if (tap.empty() && on.count("KorvelTable/TurnIndicator"))
            for (const std::string& path : on)
                if (path.rfind("KorvelTable/Hand0/Cards/Card ", 0) == 0 &&
                    std::count(path.begin(), path.end(), '/') == 3 && !shown.all.count(path + "/Disabled"))
                    tap = path + "/Front/Text0";
        if (!tap.empty()) game.Send("tap \"" + tap + "\"");
        game.Send("wait 0.3");
    }
    ASSERT_TRUE(board) << "the match never reached its final board";
    game.Send("wait 4");  // the board's window and texts come in one after the other
    const nlohmann::json shot = game.Send("screenshot \"" + (data.path() / "final.png").string() + "\"");
    ASSERT_TRUE(shot.value("ok", false)) << shot.dump();
    EXPECT_EQ(game.Quit(), 0);
    ExpectSame("final.png");
}

INSTANTIATE_TEST_SUITE_P(Drivers, WindowPixels, testing::Values("software", "opengl"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace

// Kills the korvel executable (SIGKILL, as a phone ends an app in the background) at several moments of a classic
// match and starts it again on the same data folder: the match is offered with its deals, points and bots, the back
// key cannot lose the offer, and the player's preferences survive every kill.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace {

using nlohmann::json;

constexpr const char* kAnswerYes = "ConfirmationCanvas/ContentHolder/Window/Yes";
constexpr const char* kQuestion = "ConfirmationCanvas/ContentHolder/Window/Message";
constexpr const char* kWindow = "ConfirmationCanvas/ContentHolder/Window";

json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str(), nullptr, false);
}

// One run of korvel --automation on the classic table, driven one command a line; it ends by a kill or a quit.
class Process {
public:
    Process(const korvel::test::TempDir& dir, int seed) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_adddup2(&io, in[0], 0);
        posix_spawn_file_actions_adddup2(&io, out[1], 1);
        posix_spawn_file_actions_addclose(&io, in[1]);
        posix_spawn_file_actions_addclose(&io, out[0]);
        const std::string err = (dir.path() / "stderr.txt").string();
        posix_spawn_file_actions_addopen(&io, 2, err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_addchdir_np(&io, dir.str().c_str());
        std::vector<std::string> args = {
            KORVEL_BINARY, "--headless",        "--fixed-step", "--automation",       "--data-dir",     dir.str(),
            "--scene",     "korvel_game_scene", "--seed",       std::to_string(seed), "--intent-extra", "mode=CLASSIC"};
        std::vector<std::string> env = {"XDG_STATE_HOME=" + dir.str(), "XDG_CACHE_HOME=" + dir.str(),
                                        "HOME=" + dir.str()};
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        for (auto& e : env) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &io, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&io);
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    ~Process() {
        if (to_) fclose(to_);
        if (from_) fclose(from_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool ok() const { return pid_ > 0 && to_ && from_; }

    json Send(const std::string& command) {
        std::fprintf(to_, "%s\n", command.c_str());
        std::fflush(to_);
        std::string line;
        for (int c = std::fgetc(from_); c != EOF && c != '\n'; c = std::fgetc(from_)) line += static_cast<char>(c);
        return json::parse(line, nullptr, false);
    }
    /// The end a phone gives an app: no quit, no last save.
    void Kill() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    /// Every active object's path, the texts and the player's card views, from a dump of the UI.
    struct Screen {
        std::set<std::string> paths;
        std::map<std::string, std::string> texts;
        std::vector<std::string> hand;
        std::set<std::string> shown;  // objects drawn at a size: a window scaled to 0 is hidden
        bool Has(const std::string& path) const { return paths.count(path) > 0; }
    };
    Screen Look() {
        Screen screen;
        const json data = Send("dump").value("data", json());
        std::vector<const json*> open = {&data};
        while (!open.empty()) {
            const json& node = *open.back();
            open.pop_back();
            if (node.is_array()) {
                for (const auto& child : node) open.push_back(&child);
                continue;
            }
            if (!node.is_object()) continue;
            if (node.contains("path")) {
                const std::string path = node["path"].get<std::string>();
                screen.paths.insert(path);
                if (node.contains("text")) screen.texts[path] = node["text"].get<std::string>();
                if (node.contains("rect") && node["rect"].value("width", 0.0) > 1) screen.shown.insert(path);
                const std::string cards = "KorvelTable/Hand0/Cards/Card ";
                if (path.rfind(cards, 0) == 0 && path.find('/', cards.size()) == std::string::npos)
                    screen.hand.push_back(path);
            }
            for (const char* key : {"scenes", "objects", "children"})
                if (node.contains(key)) open.push_back(&node[key]);
        }
        return screen;
    }

    /// Answers for the player (passes, spades, continues, plays cards in turn) until `done` holds for a look.
    bool PlayUntil(const std::function<bool(const Screen&)>& done, int steps = 6000) {
        static const char* kButtons[] = {"TableOverlay/KorvelDRSS/ContinueBtn", "TableOverlay/BidPanel/Window/Pass",
                                         "TableOverlay/TrumpPanel/Window/SPADE",
                                         "TableOverlay/KorvelNewCommonPanel/PassButton"};
        for (int step = 0; step < steps; ++step) {
            const Screen screen = Look();
            if (done(screen)) return true;
            std::string tap;
            for (const char* button : kButtons)
                if (tap.empty() && screen.Has(button)) tap = button;
            if (tap.empty() && screen.Has("KorvelTable/TurnIndicator") && !screen.hand.empty()) {
                tap = screen.Has("KorvelTable/TrumpButton")
                          ? "KorvelTable/TrumpButton"
                          : screen.hand[turn_++ % screen.hand.size()] + "/Front/Text0";
                if (tap != "KorvelTable/TrumpButton") ++cardsPlayed;
            }
            Send(tap.empty() ? "wait 0.5" : "tap \"" + tap + "\"");
        }
        return false;
    }

    int cardsPlayed = 0;

private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
    std::size_t turn_ = 0;
};

std::vector<std::string> BotNames(const Process::Screen& screen) {
    std::vector<std::string> names;
    for (const char* seat : {"PlayerRight", "PlayerTop", "PlayerLeft"})
        names.push_back(screen.texts.count(std::string("KorvelTable/") + seat + "/AvatarUI/AvatarName")
                            ? screen.texts.at(std::string("KorvelTable/") + seat + "/AvatarUI/AvatarName")
                            : "");
    return names;
}

std::vector<std::string> SavedBotNames(const json& saved) {
    std::vector<std::string> names(3);
    for (const auto& pair : saved.value("AllPlayerAvatarNames", json::array()))
        if (int seat = pair[0].get<int>(); seat >= 1 && seat <= 3) names[seat - 1] = pair[1].get<std::string>();
    return names;
}

// The offer after a restart: Back does not close it and Resume takes the saved match up again.
void ResumeAfterBack(Process& run) {
    auto asked = [](const Process::Screen& s) {
        return s.shown.count(kWindow) && s.texts.count(kQuestion) && s.texts.at(kQuestion) == "Resume Last Game ?";
    };
    bool offered = false;
    for (int i = 0; i < 100 && !offered; ++i) offered = asked(run.Look()) || (run.Send("wait 0.2"), false);
    ASSERT_TRUE(offered) << "no offer";
    ASSERT_TRUE(run.Send("key back").value("ok", false));
    run.Send("wait 1");
    ASSERT_TRUE(asked(run.Look())) << "the back key closed the offer";
    ASSERT_TRUE(run.Send(std::string("tap \"") + kAnswerYes + "\"").value("ok", false));
}

TEST(KilledMatchEndToEnd, AMatchKilledMidDealOrBetweenDealsIsOfferedAgainWithItsDealsPointsAndBots) {
    korvel::test::TempDir dir;
    const auto session = dir.path() / "KorvelGData_sessionData.sav";
    const auto prefs = dir.path() / "prefs.json";

    // Killed in the first deal, after the player's second card.
    json saved, prefsBefore;
    {
        Process run(dir, 11);
        ASSERT_TRUE(run.ok());
        ASSERT_TRUE(run.PlayUntil([&](const Process::Screen&) { return run.cardsPlayed >= 2; }));
        run.Send("wait 0.5");
        run.Kill();
        saved = ReadJson(session);
        prefsBefore = ReadJson(prefs);
    }
    ASSERT_TRUE(saved.is_object()) << "no saved match";
    ASSERT_TRUE(saved["gameID"].is_string() && !saved["gameID"].get<std::string>().empty()) << saved["gameID"];
    ASSERT_EQ(saved["AllPlayerAvatarNames"].size(), 4u);
    ASSERT_TRUE(prefsBefore.is_object()) << "the preferences died with the app";
    for (const char* key : {"isPlayedSpecialMatch", "app_install_time"}) EXPECT_TRUE(prefsBefore.contains(key)) << key;

    // Started again with another seed: the saved bots come back, the player is no new user; then killed at the
    // bidding of a later deal, before its first card.
    {
        Process run(dir, 12);
        ASSERT_TRUE(run.ok());
        ResumeAfterBack(run);
        ASSERT_TRUE(run.PlayUntil([](const Process::Screen& s) { return s.Has("KorvelTable/TurnIndicator"); }, 200));
        EXPECT_EQ(BotNames(run.Look()), SavedBotNames(saved));
        ASSERT_TRUE(run.PlayUntil([&](const Process::Screen& s) {
            const json now = ReadJson(session);
            return s.Has("TableOverlay/BidPanel/Window/Pass") && now.is_object() && !now["AllGameData"].empty();
        }));
        run.Kill();
        saved = ReadJson(session);
    }
    const json prefsAfter = ReadJson(prefs);
    ASSERT_TRUE(prefsAfter.is_object());
    EXPECT_EQ(prefsAfter["app_install_time"], prefsBefore["app_install_time"]) << "a new user after the kill";
    ASSERT_TRUE(saved.is_object());
    const json deals = saved["AllGameData"];
    ASSERT_FALSE(deals.empty());
    EXPECT_EQ(saved["LastBuiltDeck"].size(), 32u) << "killed before the deal's first card";

    // Started again: the finished deals and their match points are kept, and the same bots sit at the table.
    {
        Process run(dir, 13);
        ASSERT_TRUE(run.ok());
        ResumeAfterBack(run);
        ASSERT_TRUE(run.PlayUntil([](const Process::Screen& s) { return s.Has("KorvelTable/TurnIndicator"); }, 200));
        EXPECT_EQ(BotNames(run.Look()), SavedBotNames(saved));
        run.Send("wait 1");
        const json now = ReadJson(session);
        ASSERT_TRUE(now.is_object());
        ASSERT_GE(now["AllGameData"].size(), deals.size());
        for (std::size_t d = 0; d < deals.size(); ++d) EXPECT_EQ(now["AllGameData"][d], deals[d]) << "deal " << d;
        EXPECT_EQ(now["gameID"], saved["gameID"]);
        run.Send("quit");
    }
    std::ifstream log(dir.path() / "stderr.txt");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str().find("Saved game data is invalid"), std::string::npos);
}

}  // namespace

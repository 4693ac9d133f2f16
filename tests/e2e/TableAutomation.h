#pragma once
// korvel --automation, on the offline table or where its options lead, driven one command a line from a test, and
// the UI tree it dumps.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace korvel::e2e {

// korvel --automation on the table scene: one command a line in, one JSON answer a line out.
class Table {
public:
    Table(const korvel::test::TempDir& dir, const std::string& mode, int seed)
        : Table(dir,
                {"--scene", "korvel_game_scene", "--seed", std::to_string(seed), "--intent-extra", "mode=" + mode}) {}
    /// korvel --automation with `options` after its data folder.
    Table(const korvel::test::TempDir& dir, const std::vector<std::string>& options) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        const std::string errPath = (dir.path() / "stderr.txt").string();
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            std::vector<std::string> args = {KORVEL_BINARY,  "--headless", "--fixed-step",
                                             "--automation", "--data-dir", dir.str()};
            args.insert(args.end(), options.begin(), options.end());
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            if (!freopen(errPath.c_str(), "w", stderr)) _exit(126);
            if (chdir(dir.str().c_str()) != 0) _exit(126);
            setenv("XDG_STATE_HOME", dir.str().c_str(), 1);
            setenv("XDG_CACHE_HOME", dir.str().c_str(), 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    ~Table() {
        if (to_) fclose(to_);  // the end of input ends the run
        if (from_) fclose(from_);
        if (pid_ > 0) waitpid(pid_, &status_, 0);
    }
    bool ok() const { return to_ && from_ && pid_ > 0; }

    nlohmann::json Send(const std::string& command) {
        std::fprintf(to_, "%s\n", command.c_str());
        std::fflush(to_);
        std::string line;
        for (int c = std::fgetc(from_); c != EOF && c != '\n'; c = std::fgetc(from_)) line += static_cast<char>(c);
        return nlohmann::json::parse(line, nullptr, false);
    }
    /// Ends the run and returns its exit status.
    int Quit() {
        Send("quit");
        fclose(to_);
        to_ = nullptr;
        waitpid(pid_, &status_, 0);
        pid_ = -1;
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

struct Screen {
    std::set<std::string> paths;    // every active object
    std::vector<std::string> hand;  // the player's card views, in order
    std::string Text(const std::string& path) const {
        auto it = texts.find(path);
        return it == texts.end() ? "" : it->second;
    }
    std::map<std::string, std::string> texts;
    std::map<std::string, float> widths;  // on screen
    float Width(const std::string& path) const {
        auto it = widths.find(path);
        return it == widths.end() ? -1 : it->second;
    }
    std::set<std::string> disabled;               // buttons that take no press
    std::map<std::string, nlohmann::json> nodes;  // each object's dump without its children
    bool Has(const std::string& path) const { return paths.count(path) > 0; }
    bool Pressable(const std::string& path) const { return Has(path) && !disabled.count(path); }
};

inline void Walk(const nlohmann::json& node, Screen& screen) {
    if (node.contains("path")) {
        const std::string path = node["path"].get<std::string>();
        screen.paths.insert(path);
        if (node.contains("text")) screen.texts[path] = node["text"].get<std::string>();
        if (node.contains("rect")) screen.widths[path] = node["rect"]["width"].get<float>();
        if (node.contains("interactable") && !node["interactable"].get<bool>()) screen.disabled.insert(path);
        nlohmann::json& own = screen.nodes[path];
        for (const auto& [key, value] : node.items())
            if (key != "children") own[key] = value;
        const std::string cards = "KorvelTable/Hand0/Cards/";
        if (path.rfind(cards + "Card ", 0) == 0 && path.find('/', cards.size()) == std::string::npos)
            screen.hand.push_back(path);
    }
    for (const char* key : {"scenes", "objects", "children"})
        if (node.contains(key))
            for (const auto& child : node[key]) Walk(child, screen);
}

inline Screen Look(Table& table) {
    Screen screen;
    const nlohmann::json answer = table.Send("dump");
    if (answer.is_object() && answer.contains("data")) {
        const auto& data = answer["data"];
        if (data.is_array())
            for (const auto& scene : data) Walk(scene, screen);
        else
            Walk(data, screen);
    }
    return screen;
}

/// True when an active object is at `path` now: a waitfor of no time takes no frame and no dump.
inline bool Shows(Table& table, const std::string& path) {
    return table.Send("waitfor \"" + path + "\" 0").value("ok", false);
}

/// The player's next tap: the first of `buttons` that shows, else at its turn the trump button or the next card of
/// its hand in a round; empty while the bots play.
inline std::string NextTap(Table& table, const std::vector<std::string>& buttons, int& cardTurn) {
    for (const auto& button : buttons)
        if (Shows(table, button)) return button;
    if (!Shows(table, "KorvelTable/TurnIndicator")) return "";
    const Screen screen = Look(table);
    if (screen.Has("KorvelTable/TrumpButton")) return "KorvelTable/TrumpButton";
    // A card's top-left corner: the card to its right in the fan covers its centre.
    if (!screen.hand.empty()) return screen.hand[cardTurn++ % screen.hand.size()] + "/Front/Text0";
    return "";
}

}  // namespace korvel::e2e

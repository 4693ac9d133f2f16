#pragma once
// Runs the built korvel executable as a child process, as a player or a test driver would.

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace korvel::test {

struct Outcome {
    int status = -1;
    std::string out, err;
};

inline std::string Slurp(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, std::size_t(n));
    close(fd);
    return text;
}

// Runs `binary` with `args`, feeding `input` on standard input, with `env` added to its environment; the data
// folder is always a temporary one (a later --data-dir replaces it).
inline Outcome RunProgram(const std::string& binary, std::vector<std::string> args, const TempDir& data,
                          const std::string& input = {},
                          const std::vector<std::pair<std::string, std::string>>& env = {}) {
    args.insert(args.begin(), {binary, "--data-dir", data.str()});
    const std::string inPath = (data.path() / "stdin.txt").string();
    std::ofstream(inPath) << input;
    const std::string errPath = (data.path() / "stderr.txt").string();
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        freopen(inPath.c_str(), "r", stdin);
        freopen(errPath.c_str(), "w", stderr);
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        setenv("XDG_STATE_HOME", data.str().c_str(), 1);
        setenv("XDG_CACHE_HOME", data.str().c_str(), 1);
        for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    Outcome o;
    o.out = Slurp(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errPath);
    std::stringstream s;
    s << err.rdbuf();
    o.err = s.str();
    return o;
}

/// The built korvel.
inline Outcome RunKorvel(std::vector<std::string> args, const TempDir& data, const std::string& input = {},
                         const std::vector<std::pair<std::string, std::string>>& env = {}) {
    return RunProgram(KORVEL_BINARY, std::move(args), data, input, env);
}

}  // namespace korvel::test

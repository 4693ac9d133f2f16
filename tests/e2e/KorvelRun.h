#pragma once
// One headless run of the korvel executable with an input script, its data and state in a test's folder.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace korvel::test {

struct Outcome {
    int status = -1;
    std::string log;
    std::string dump;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// korvel --headless --fixed-step with `script`, its data and state in `dir`; the UI is dumped to "ui.json" when the
// script asks for it.
inline Outcome Korvel(const korvel::test::TempDir& dir, const std::string& script,
                      const std::vector<std::string>& extra = {}) {
    const std::string scriptPath = (dir.path() / "script.txt").string();
    const std::string errPath = (dir.path() / "stderr.txt").string();
    std::ofstream(scriptPath) << script;
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<std::string> args = {KORVEL_BINARY, "--headless",     "--fixed-step", "--data-dir",
                                         dir.str(),     "--input-script", scriptPath};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!freopen(errPath.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(126);
        if (chdir(dir.str().c_str()) != 0) _exit(126);
        setenv("XDG_STATE_HOME", dir.str().c_str(), 1);
        setenv("XDG_CACHE_HOME", dir.str().c_str(), 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.log = ReadAll(errPath);
    run.dump = ReadAll((dir.path() / "ui.json").string());
    return run;
}

}  // namespace korvel::test

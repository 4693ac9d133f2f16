// Cold start of the korvel process to the offline table's first frame: the process is started in lockstep
// automation and asked to wait for the table; the figure runs from the start to the answer, which comes once the
// frame that built the table was drawn. Exit is not timed. The window case needs a display (for example under
// xvfb-run) and is skipped without one.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace {

// Seconds from the start to the table's first frame; negative when the run failed.
double StartToTable(const korvel::test::TempDir& data, bool headless) {
    std::vector<std::string> args = {KORVEL_BINARY,       "--fixed-step", "--automation", "--scene",
                                     "korvel_game_scene", "--data-dir",   data.str()};
    if (headless) args.insert(args.begin() + 1, "--headless");
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!freopen("/dev/null", "w", stderr)) _exit(126);
        setenv("XDG_STATE_HOME", data.str().c_str(), 1);
        setenv("XDG_CACHE_HOME", data.str().c_str(), 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    const char command[] = "waitfor KorvelTable 10\n";
    const bool sent = write(in[1], command, sizeof command - 1) == ssize_t(sizeof command - 1);
    std::string answer;
    char c;
    while (sent && read(out[0], &c, 1) == 1 && c != '\n') answer += c;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    close(in[1]);  // the end of input ends the run
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const bool ok = answer.find("\"ok\":true") != std::string::npos && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ok ? seconds : -1;
}

void ColdStart(benchmark::State& state, bool headless) {
    if (!headless && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    korvel::test::TempDir data;
    StartToTable(data, headless);  // the first run writes the data folder, as a player's first start did
    for (auto _ : state) {
        const double seconds = StartToTable(data, headless);
        if (seconds < 0) {
            state.SkipWithError("korvel failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

BENCHMARK_CAPTURE(ColdStart, Headless, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(ColdStart, Window, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

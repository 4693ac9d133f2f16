// Cold start of the korvel process to the offline table's first frame, and to the lobby's: the process is started in
// lockstep automation and asked to wait for the table; the figure runs from the start to the answer, which comes once
// the frame that built the table was drawn. Exit is not timed. The window case needs a display (for example under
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

// Seconds from the start to the first frame of the table (or, with `lobby`, of the lobby the run opens by itself,
// its mode buttons taking taps); negative when the run failed. No backend is set, so none answers.
double StartToTable(const korvel::test::TempDir& data, bool headless, bool lobby = false) {
    std::vector<std::string> args = {KORVEL_BINARY, "--fixed-step", "--automation", "--data-dir", data.str()};
    if (!lobby) args.insert(args.end(), {"--scene", "korvel_game_scene"});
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
    const std::string command =
        lobby ? "waitfor Lobby/SafeArea/AllModes/Cards/ClassicCard/Play 10\n" : "waitfor KorvelTable 10\n";
    const bool sent = write(in[1], command.data(), command.size()) == ssize_t(command.size());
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

void ColdStart(benchmark::State& state, bool headless, bool lobby) {
    if (!headless && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    korvel::test::TempDir data;
    StartToTable(data, headless, lobby);  // the first run writes the data folder, as a player's first start did
    for (auto _ : state) {
        const double seconds = StartToTable(data, headless, lobby);
        if (seconds < 0) {
            state.SkipWithError("korvel failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

BENCHMARK_CAPTURE(ColdStart, Headless, true, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(ColdStart, Window, false, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// The lobby, goal under 300 ms.
BENCHMARK_CAPTURE(ColdStart, LobbyHeadless, true, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(ColdStart, LobbyWindow, false, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

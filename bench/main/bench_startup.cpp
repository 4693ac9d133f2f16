// Cold start of the korvel process to the offline table's first frame, and to the lobby's: the process is started in
// lockstep automation and asked to wait for the table and then one frame; the figure runs from the start to the
// answer, which comes once that first frame of the table was drawn and, in a window, presented. "cpu_ms" is the CPU
// time of the process (every thread) by then, which the machine's load disturbs less than the wall time. Exit is not
// timed. The window case needs a display (for example under xvfb-run) and is skipped without one.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace {

// CPU seconds the process `pid` has used so far (user and system, its ended threads included); negative if unknown.
double CpuSeconds(pid_t pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return -1;
    char buffer[1024] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    const char* fields = std::strrchr(buffer, ')');  // after the command name, which may hold spaces
    unsigned long long user = 0, system = 0;
    if (n == 0 || !fields ||
        std::sscanf(fields + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
        return -1;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

struct Start {
    double seconds = -1;  // to the first frame of the table (or of the lobby); negative when the run failed
    double cpuSeconds = -1;
};

// From the start to the first frame of the table (or, with `lobby`, of the lobby the run opens by itself, its mode
// buttons taking taps). No backend is set, so none answers.
Start StartToTable(const korvel::test::TempDir& data, bool headless, bool lobby = false) {
    std::vector<std::string> args = {KORVEL_BINARY, "--fixed-step", "--automation", "--data-dir", data.str()};
    if (!lobby) args.insert(args.end(), {"--scene", "korvel_game_scene"});
    if (headless) args.insert(args.begin() + 1, "--headless");
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return {};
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
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // a sound device, as a player has, where the machine has none
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    // The table is built before the first frame, so its answer comes before that frame: a wait of less than a frame
    // then answers once the first frame was drawn. The lobby shows at a later frame and answers after drawing it.
    const std::string command =
        lobby ? "waitfor Lobby/SafeArea/AllModes/Cards/ClassicCard/Play 10\n" : "waitfor KorvelTable 10\nwait 0.01\n";
    const bool sent = write(in[1], command.data(), command.size()) == ssize_t(command.size());
    std::string answer;
    char c;
    for (int answers = lobby ? 1 : 2; sent && answers > 0 && read(out[0], &c, 1) == 1;)
        if (c != '\n') {
            answer += c;
        } else if (--answers > 0) {
            answer.clear();
        }
    Start result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cpuSeconds = CpuSeconds(pid);
    close(in[1]);  // the end of input ends the run
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const bool ok = answer.find("\"ok\":true") != std::string::npos && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ok ? result : Start{};
}

void ColdStart(benchmark::State& state, bool headless, bool lobby) {
    if (!headless && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    korvel::test::TempDir data;
    StartToTable(data, headless, lobby);  // the first run writes the data folder, as a player's first start did
    double cpu = 0;
    for (auto _ : state) {
        const Start run = StartToTable(data, headless, lobby);
        if (run.seconds < 0) {
            state.SkipWithError("korvel failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        cpu += run.cpuSeconds;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(ColdStart, Headless, true, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(ColdStart, Window, false, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// The lobby, goal under 300 ms.
BENCHMARK_CAPTURE(ColdStart, LobbyHeadless, true, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(ColdStart, LobbyWindow, false, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

// Drawing costs: a screen of 300 widgets laid out and drawn offscreen, the window's idle frame, and the CPU
// an idle korvel window uses per second of wall time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/WindowRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/support/EngineFixture.h"

namespace {

// 100 rows of a sprite, a panel and a label: 300 widgets on one canvas.
engine::Transform* BuildScreen() {
    auto* root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::Canvas>();
    const char* sprites[] = {"card/simple/H/14", "icon/settings", "coin", "avatar/501", "badge/gold"};
    for (int i = 0; i < 100; ++i) {
        const float x = -450.0f + float(i % 10) * 100, y = 850.0f - float(i / 10) * 180;
        auto* panel = engine::GameObject::Create("Panel", root);
        panel->transform()->SetSizeDelta({96, 170});
        panel->transform()->SetAnchoredPosition({x, y - 40});
        panel->AddComponent<engine::Image>()->SetColor({0.1f, 0.2f, 0.3f, 0.8f});
        auto* icon = engine::GameObject::Create("Icon", root);
        icon->transform()->SetSizeDelta({80, 80});
        icon->transform()->SetAnchoredPosition({x, y});
        icon->AddComponent<engine::Image>()->sprite = sprites[i % 5];
        auto* label = engine::GameObject::Create("Label", root);
        label->transform()->SetSizeDelta({96, 40});
        label->transform()->SetAnchoredPosition({x, y - 80});
        auto* text = label->AddComponent<engine::Text>();
        text->SetText("Item " + std::to_string(i));
        text->fontSize = 24;
    }
    return root->transform();
}

void Screen300WidgetsOffscreen(benchmark::State& state) {
    korvel::test::TestEngine harness;
    auto& ui = harness.engine().Service<engine::UISystem>();
    engine::Transform* root = BuildScreen();
    engine::render::OffscreenRenderer renderer(540, 960);
    harness.Step();
    renderer.Draw(ui.drawList());  // sprites and texts drawn once into their caches
    float nudge = 0;
    for (auto _ : state) {
        // Something moves every frame, so layout, list and pixels are all redone.
        nudge = nudge > 0 ? 0 : 1;
        root->GetChild(0)->SetAnchoredPosition({-450 + nudge, 810});
        harness.Step();
        renderer.Invalidate();  // the whole frame, not only where the widget moved
        renderer.Draw(ui.drawList());
    }
    state.counters["commands"] = double(ui.drawList().commands().size());
}
BENCHMARK(Screen300WidgetsOffscreen)->Unit(benchmark::kMillisecond);

void Screen300WidgetsLayoutAndList(benchmark::State& state) {
    korvel::test::TestEngine harness;
    harness.engine().Service<engine::UISystem>();
    engine::Transform* root = BuildScreen();
    harness.Step();
    float nudge = 0;
    for (auto _ : state) {
        nudge = nudge > 0 ? 0 : 1;
        root->GetChild(0)->SetAnchoredPosition({-450 + nudge, 810});
        harness.Step();
    }
}
BENCHMARK(Screen300WidgetsLayoutAndList)->Unit(benchmark::kMicrosecond);

// The window's frame when nothing changed: the list is compared and nothing is drawn.
void WindowIdleFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    korvel::test::TestEngine harness;
    auto& ui = harness.engine().Service<engine::UISystem>();
    BuildScreen();
    engine::render::WindowRenderer window;
    if (!window.ok()) {
        state.SkipWithError("no SDL video driver");
        return;
    }
    harness.Step();
    window.Draw(ui.drawList());
    for (auto _ : state) {
        harness.Step();
        window.Draw(ui.drawList());
    }
    state.counters["redraws"] = double(window.framesDrawn());
}
BENCHMARK(WindowIdleFrame)->Unit(benchmark::kMicrosecond);

// The whole executable in a window (SDL's dummy driver) for two seconds: CPU seconds per wall second.
void KorvelIdleWindowCpu(benchmark::State& state) {
    for (auto _ : state) {
        korvel::test::TempDir data;
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("XDG_STATE_HOME", data.str().c_str(), 1);
            execl(KORVEL_BINARY, KORVEL_BINARY, "--data-dir", data.str().c_str(), "--seconds", "2", nullptr);
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        state.counters["cpu_per_second"] = cpu / 2;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("korvel failed");
    }
}
BENCHMARK(KorvelIdleWindowCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

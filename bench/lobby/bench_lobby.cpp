// CPU per frame in the lobby that the boot scene brings up: the carousel kept moving (a swipe as each move ends)
// and the lobby left still (time held, so not even the shine moves). "drawn" counts frames whose draw list
// changed, which a window redraws; a still lobby draws none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/UISystem.h"
#include "lobby/LobbyController.h"
#include "lobby/ModeScrollHandler.h"
#include "scenes/Scenes.h"
#include "tests/support/EngineFixture.h"

namespace {

struct Lobby {
    korvel::test::TestEngine harness;
    LOBBY::ModeScrollHandler* carousel = nullptr;

    Lobby() {
        scenes::RegisterAllScenes();
        engine::SceneManager::LoadScene(scenes::kBootScene);
        harness.RunUntil([] { return LOBBY::LobbyController::instance.get() != nullptr; }, 10);
        harness.RunFor(2.0);
        if (engine::GameObject* modes = engine::GameObject::Find("Lobby/SafeArea/AllModes"))
            carousel = modes->GetComponent<LOBBY::ModeScrollHandler>();
    }
    // One frame; true when its draw list changed.
    bool Frame() {
        harness.Step();
        return engine::Engine::Current().Service<engine::UISystem>().dirty();
    }
};

void LobbyFrameDuringCarouselMove(benchmark::State& state) {
    Lobby lobby;
    if (!lobby.carousel) {
        state.SkipWithError("no carousel");
        return;
    }
    // One move lasts the transition period: a new swipe every that many frames keeps the cards moving.
    const int frames = std::max(1, int(lobby.carousel->TransitionPeriod * 60));
    std::int64_t drawn = 0, frame = 0;
    for (auto _ : state) {
        if (frame++ % frames == 0) lobby.carousel->LeftSwipe();
        drawn += lobby.Frame();
    }
    state.counters["drawn"] = benchmark::Counter(double(drawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(LobbyFrameDuringCarouselMove)->Unit(benchmark::kMicrosecond);

void LobbyFrameStill(benchmark::State& state) {
    Lobby lobby;
    engine::Time::SetTimeScale(0);  // no move, no sweep
    lobby.Frame();
    std::int64_t drawn = 0;
    for (auto _ : state) drawn += lobby.Frame();
    state.counters["drawn"] = benchmark::Counter(double(drawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(LobbyFrameStill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Tween costs: stepping many running tweens of each common kind, and making and killing tweens.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "tests/support/CountingNew.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

/// Objects under one canvas root, each with an endless back-and-forth tween made by `make`.
template <class Make>
void Populate(int count, Make make) {
    auto* root = GameObject::Create("Root");
    for (int i = 0; i < count; ++i) {
        Transform* t = GameObject::Create("T", root)->transform();
        make(t, i).SetLoops(-1, LoopType::Yoyo);
    }
}

/// The whole frame (an empty frame costs a few microseconds of it).
void Frame(benchmark::State& state, korvel::test::TestEngine& harness) {
    harness.Step();
    const long before = korvel::test::Allocations();
    for (auto _ : state) harness.Step();
    state.counters["tweens"] = TweenManager::Get().ActiveCount();
    state.counters["allocs/frame"] =
        static_cast<double>(korvel::test::Allocations() - before) / static_cast<double>(state.iterations());
}

void MoveLocalTweens(benchmark::State& state) {
    korvel::test::TestEngine harness;
    Populate(static_cast<int>(state.range(0)), [](Transform* t, int i) {
        return tween::MoveLocal(t, {100.0f + i % 7, -50, 0}, 1.0f + i % 3);
    });
    Frame(state, harness);
}
BENCHMARK(MoveLocalTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

void MixedTransformTweens(benchmark::State& state) {
    korvel::test::TestEngine harness;
    Populate(static_cast<int>(state.range(0)), [](Transform* t, int i) {
        switch (i % 4) {
            case 0:
                return tween::MoveAnchored(t, {10, 20}, 0.5f);
            case 1:
                return tween::Scale(t, 1.2f, 0.3f).SetEase(Ease::OutBack);
            case 2:
                return tween::Rotate(t, 45, 0.75f).SetEase(Ease::InOutSine);
            default:
                return tween::MoveWorld(t, {5, 5, 0}, 0.4f).SetEase(Ease::OutBounce);
        }
    });
    Frame(state, harness);
}
BENCHMARK(MixedTransformTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

void ValueTweens(benchmark::State& state) {
    korvel::test::TestEngine harness;
    std::vector<float> values(static_cast<std::size_t>(state.range(0)));
    for (auto& v : values) {
        tween::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.8f).SetLoops(-1, LoopType::Yoyo);
    }
    Frame(state, harness);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(ValueTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// Only the tween manager's step, without the rest of the frame.
void ManagerStepOnly(benchmark::State& state) {
    korvel::test::TestEngine harness;
    Populate(static_cast<int>(state.range(0)), [](Transform* t, int) { return tween::MoveAnchored(t, {10, 20}, 1); });
    harness.Step();
    TweenManager& manager = TweenManager::Get();
    for (auto _ : state) manager.Tick();
}
BENCHMARK(ManagerStepOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// A frame that makes 1,000 short tweens while 1,000 others end: pooled slots are reused.
void MakeAndEndTweens(benchmark::State& state) {
    korvel::test::TestEngine harness;
    auto* root = GameObject::Create("Root");
    std::vector<Transform*> targets;
    for (int i = 0; i < 1000; ++i) targets.push_back(GameObject::Create("T", root)->transform());
    for (auto _ : state) {
        for (Transform* t : targets) tween::ScaleX(t, 0.5f, 0);
        harness.Step();
    }
}
BENCHMARK(MakeAndEndTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

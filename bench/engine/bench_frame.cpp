// Frame-loop costs: an empty frame, many updating components, many waiting routines.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

void EmptyFrame(benchmark::State& state) {
    korvel::test::TestEngine harness;
    // The baseline to subtract from the other two benchmarks, which step the same harness with
    // objects added.
    for (auto _ : state) harness.Step();
}
BENCHMARK(EmptyFrame);

class Spinner final : public engine::Behaviour {
public:
    float angle = 0;

private:
    // A single addition, so the time is mostly the engine's cost of reaching each component.
    void Update() override { angle += 1.0f; }
};

void UpdatingComponents(benchmark::State& state) {
    korvel::test::TestEngine harness;
    auto* root = engine::GameObject::Create("Root");
    for (int i = 0; i < state.range(0); ++i) engine::GameObject::Create("S", root)->AddComponent<Spinner>();
    // One untimed frame keeps first-frame work out of the measurement.
    harness.Step();
    for (auto _ : state) harness.Step();
}
BENCHMARK(UpdatingComponents)->Arg(10000);

// The loop starts a new wait whenever one runs out, so the routine never finishes and the number
// waiting does not shrink during a long run.
engine::Routine Waiter() {
    for (;;) co_await engine::WaitForSeconds(1000.0);
}

// Has no update of its own; it exists to own the routines.
class Holder final : public engine::Behaviour {};

void WaitingRoutines(benchmark::State& state) {
    korvel::test::TestEngine harness;
    auto* holder = engine::GameObject::Create("H")->AddComponent<Holder>();
    for (int i = 0; i < state.range(0); ++i) holder->StartRoutine(Waiter());
    harness.Step();
    for (auto _ : state) harness.Step();
}
BENCHMARK(WaitingRoutines)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();

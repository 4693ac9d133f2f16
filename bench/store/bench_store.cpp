// The store with all its rows, as the offline table places it: opening it (the show, the tab reset and every
// row refreshing its button; goal under 16 ms) and one frame while it is open and idle (goal under 1 ms).
#include <benchmark/benchmark.h>

#include "app/table/AnimAvatarRef.h"
#include "engine/core/GameObject.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/ShopOfflineData.h"
#include "lobby/store/ShopPopup.h"
#include "scenes/BootShop.h"
#include "scenes/StorePopups.h"
#include "tests/support/EngineFixture.h"

namespace {

struct Store {
    korvel::test::TestEngine harness;
    PopupSystem::ShopPopup* shop = nullptr;

    Store() {
        scenes::BuildBootShop();
        auto* characters = AnimAvater::AnimAvatarRef::Build(engine::GameObject::Create("Characters")->transform());
        scenes::BuildStorePopups(characters, scenes::SeatChooser::Included);
        harness.RunFor(0.5);
        shop = PopupSystem::ShopPopup::instance.get();
    }
};

void StoreOpen(benchmark::State& state) {
    Store store;
    if (!store.shop) {
        state.SkipWithError("no store");
        return;
    }
    for (auto _ : state) {
        store.shop->ShowPanel({}, false);
        store.shop->Init();  // what the end of the show runs
        store.harness.Step();
        state.PauseTiming();
        store.shop->OnCloseBtnClick();
        store.harness.Step();
        state.ResumeTiming();
    }
}
BENCHMARK(StoreOpen)->Unit(benchmark::kMillisecond);

void StoreOpenIdleFrame(benchmark::State& state) {
    Store store;
    if (!store.shop) {
        state.SkipWithError("no store");
        return;
    }
    store.shop->ShowPanel({}, false);
    store.harness.RunFor(1.0);
    for (auto _ : state) store.harness.Step();
}
BENCHMARK(StoreOpenIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();

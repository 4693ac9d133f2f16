// The reminders of a pause: the seven kinds scheduled through the facade, each with its LN cache pass and the
// disk cache file rewritten (goal: under 5 ms for the lot).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/storage/Resources.h"
#include "platform/device/AndroidBackgroundThread.h"
#include "telemetry/notifications/LocalNotif.h"
#include "telemetry/notifications/LocalNotificationController.h"
#include "telemetry/notifications/QZLocalNotification.h"
#include "tests/support/EngineFixture.h"

namespace {

void BM_PauseReminders(benchmark::State& state) {
    korvel::test::TestEngine harness;
    engine::Resources::SetRoot(std::string(KORVEL_SOURCE_DIR) + "/resources");
    platform::AndroidBackgroundThread helper(harness.dataDir().str() + "/notifications.json");
    QZ::QZLocalNotification::SetHelper(&helper);
    QZ::LocalNotif::ResetForTests();
    auto* scheduler =
        engine::GameObject::Create("LocalNotificationController")->AddComponent<QZ::LocalNotificationController>();
    harness.Step();
    scheduler->classicGameID = "KV2601011200";
    scheduler->achData[0] = {"Winner", 2};
    for (auto _ : state) {
        scheduler->CheckForNotificationTrigger(true);
        state.PauseTiming();
        scheduler->CheckForNotificationTrigger(false);
        state.ResumeTiming();
    }
    QZ::QZLocalNotification::SetHelper(nullptr);
    QZ::LocalNotif::ResetForTests();
    engine::Resources::SetRoot("");
}
BENCHMARK(BM_PauseReminders)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

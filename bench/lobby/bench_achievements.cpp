// The achievements of the boot scene over the lobby: one event with its card, telemetry and save (goal under
// 1 ms), and CPU per frame while the list plays the earned medals one row after another (goal under 1 ms).
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "lobby/LobbyController.h"
#include "lobby/achievements/AchievementManager.h"
#include "lobby/achievements/IAchievementList.h"
#include "lobby/achievements/ui/AchievementItem.h"
#include "lobby/achievements/ui/InGameNotificationController.h"
#include "scenes/Scenes.h"
#include "tests/support/EngineFixture.h"

namespace {

using LOBBY::AllAchievementPropertyIDs;

struct Booted {
    korvel::test::TestEngine harness;
    LOBBY::AchievementManager* manager = nullptr;

    Booted() {
        scenes::RegisterAllScenes();
        engine::SceneManager::LoadScene(scenes::kBootScene);
        harness.RunUntil([] { return LOBBY::LobbyController::instance.get() != nullptr; }, 10);
        harness.RunFor(2.0);
        manager = LOBBY::AchievementManager::instance.get();
    }
    // Starts an achievement over from nothing, as on a first run.
    void Reset(LOBBY::Achievement& achievement) {
        manager->NewAchData.PlayerAchievement[achievement.Properties.front().ID] = {};
        achievement.IsUnlocked = false;
        achievement.currentState = LOBBY::AchievemetState::InProgress;
        achievement.Properties.front().SetBadge(LOBBY::BadgeProperty::None);
        achievement.Initialise();
    }
    // Drops the queued cards, which frames would show and destroy.
    void DropCards() {
        auto* cards = LOBBY::InGameNotificationController::Instance();
        if (!cards || !cards->m_Parent) return;
        for (engine::Transform* child : cards->m_Parent->children())
            if (auto* card = child->gameObject()->GetComponent<LOBBY::InGameNotification>();
                card && card != cards->m_Prefab.get())
                engine::Object::Destroy(card->gameObject());
        harness.Step();
    }
    bool RowAnimating() const {
        for (engine::Transform* row : manager->AchievementItemHolder->children())
            if (auto* item = row->gameObject()->GetComponent<LOBBY::AchievementItem>(); item && item->IsAnimating())
                return true;
        return false;
    }
};

// WIN_GAME's events from nothing to gold and again: the counting ones and those that earn a badge.
void IncreamentPropertyWithSave(benchmark::State& state) {
    Booted boot;
    if (!boot.manager || boot.manager->AllAchievements.empty()) {
        state.SkipWithError("no achievement manager");
        return;
    }
    LOBBY::Achievement& winner = boot.manager->AllAchievements.front();
    std::int64_t events = 0;
    for (auto _ : state) {
        if (winner.IsUnlocked || ++events % 64 == 0) {
            state.PauseTiming();
            if (winner.IsUnlocked) boot.Reset(winner);
            boot.DropCards();
            state.ResumeTiming();
        }
        boot.manager->IncreamentProperty(AllAchievementPropertyIDs::WIN_GAME);
    }
}
BENCHMARK(IncreamentPropertyWithSave)->Unit(benchmark::kMicrosecond);

// Six rows with a bronze just earned play in turn; when the queue ends the list closes and plays them again.
void FrameWhileMedalsAnimate(benchmark::State& state) {
    Booted boot;
    LOBBY::IAchievementList* list = LOBBY::IAchievementList::Get();
    if (!boot.manager || !list || boot.manager->AllAchievements.size() < 6) {
        state.SkipWithError("no achievements list");
        return;
    }
    const auto arm = [&] {
        for (int i = 0; i < 6; ++i) {
            LOBBY::Achievement& achievement = boot.manager->AllAchievements[i];
            boot.manager->NewAchData.PlayerAchievement[achievement.Properties.front().ID] = {
                0, LOBBY::BadgeProperty::Bronze, true};
            achievement.Initialise();
        }
        boot.manager->CheckAndShowToast(nullptr);
        boot.harness.Step();
    };
    arm();
    for (auto _ : state) {
        if (!boot.RowAnimating()) {
            state.PauseTiming();
            list->HidePanel();
            boot.harness.RunFor(0.5);
            arm();
            state.ResumeTiming();
        }
        boot.harness.Step();
    }
}
BENCHMARK(FrameWhileMedalsAnimate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

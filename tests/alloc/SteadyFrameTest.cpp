// A steady frame allocates nothing: running tweens of every common kind, and the offline table left idle.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "scenes/Scenes.h"
#include "tests/support/CountingNew.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

/// Allocations made by `frames` frames after a first one that warms up pools and caches.
long AllocationsOver(korvel::test::TestEngine& harness, int frames) {
    // This frame lies outside the count, so whatever is set up on first use does not appear in the
    // result.
    harness.Step();
    const long before = korvel::test::Allocations();
    for (int i = 0; i < frames; ++i) harness.Step();
    return korvel::test::Allocations() - before;
}

TEST(SteadyFrame, RunningTweensAllocateNothing) {
    korvel::test::TestEngine harness;
    auto* root = GameObject::Create("Root");
    float value = 0;
    // Gives 40 tweens of each of the five kinds, so the common update paths all run in every
    // counted frame.
    for (int i = 0; i < 200; ++i) {
        Transform* t = GameObject::Create("T", root)->transform();
        Tween made;
        switch (i % 5) {
            case 0:
                made = tween::MoveAnchored(t, {10, 20}, 0.5f);
                break;
            case 1:
                made = tween::Scale(t, 1.2f, 0.3f).SetEase(Ease::OutBack);
                break;
            case 2:
                made = tween::Rotate(t, 45, 0.75f).SetEase(Ease::InOutSine);
                break;
            case 3:
                made = tween::MoveLocal(t, {5, 5, 0}, 0.4f).SetEase(Ease::OutBounce);
                break;
            default:
                made = tween::To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 0.8f);
        }
        // Endless loops keep every tween running through the counted frames; none completes and
        // drops out of the measurement.
        made.SetLoops(-1, LoopType::Yoyo);
    }
    // Its cycle of 0.25 s scaling and 0.25 s pause restarts within the counted frames as well, so
    // passing the loop point is part of what must not allocate.
    Sequence::Create(root)
        .Append(tween::ScaleX(root->transform(), 2, 0.25f))
        .AppendInterval(0.25f)
        .SetLoops(-1, LoopType::Restart);
    EXPECT_EQ(AllocationsOver(harness, 120), 0);
    // More than 200 means the 200 tweens and the sequence were still active; otherwise a zero
    // could come from nothing having run.
    EXPECT_GT(TweenManager::Get().ActiveCount(), 200);
}

TEST(SteadyFrame, TheIdleOfflineTableAllocatesNothing) {
    korvel::test::TestEngine harness;
    scenes::RegisterAllScenes();
    SceneManager::LoadScene(scenes::kBootScene);
    SceneManager::LoadScene("korvel_game_scene", LoadMode::Additive);
    // The scenes get two seconds at normal speed to finish their start-up work before time is
    // frozen.
    harness.RunFor(2.0);
    Time::SetTimeScale(0);  // the player's turn held still: nothing moves
    // Frames still run at time scale 0, so this measures the per-frame work of the table itself.
    EXPECT_EQ(AllocationsOver(harness, 120), 0);
}

}  // namespace

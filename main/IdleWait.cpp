/*
 * Turns the engine's pending work into a sleep time: anything that wants a frame now answers 0,
 * otherwise the nearest timed wake-up decides, up to a cap.
 */
#include "main/IdleWait.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/routine/MainThreadQueue.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/time/FramePacing.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UISystem.h"

namespace korvel {

double IdleWait(engine::Engine& engine, const engine::UISystem& ui) {
    if (!engine::FramePacing::ShouldRender(engine.frame()) || ui.dirty()) return 0;
    if (const auto* tweens = engine::TweenManager::Active(); tweens && tweens->AnyRunning()) return 0;
    if (engine::MainThreadQueue::Main().Pending() > 0) return 0;
    // Waits of 0.1 s and 2 s give 0.1; waits of 3 s and 2 s give 0.25.
    const double due = std::min(engine::RoutineScheduler::Main().SecondsToWake(), engine.SecondsToNextInvoke());
    return std::min(due, kIdlePoll);
}

}  // namespace korvel

/*
 * Runs an invented progress bar as a routine: Init resets the state and starts Fill, which raises
 * the bar in random steps with pauses. Finish follows the fade, or comes directly when there is no
 * image to fade.
 */
#include "offline/viewer/FakeLoaderController.h"

#include <algorithm>

#include "app/ui/GlobalSettings.h"
#include "app/util/GameRandom.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace RIZUVO {

using Korvel::GameRandom;

void FakeLoaderController::Init(bool soundOn, bool vibrationOn, std::function<void()> onLoadComplete) {
    SoundOn = soundOn;
    VibratiOn = vibrationOn;
    OnLoadComplete = std::move(onLoadComplete);
    done_ = false;
    if (LoadingSlider) LoadingSlider->SetValueWithoutNotify(0);
    // Stops a Fill still running from an earlier Init, or two routines would push the same bar.
    StopAllRoutines();
    StartRoutine(Fill());
}

engine::Routine FakeLoaderController::Fill() {
    float progress = LoadingSlider ? LoadingSlider->value() : 0;
    while (true) {
        // Full after three to five steps; steps of 0.3 give 0.3, 0.6, 0.9 and a capped 1.0.
        progress = std::min(1.0f, progress + GameRandom::Range(0.2f, 0.35f));
        if (LoadingSlider) LoadingSlider->SetValueWithoutNotify(progress);
        if (progress >= 1.0f) break;
        co_await engine::WaitForSeconds(GameRandom::Range(1.0f, 2.5f));
    }
    if (LoadingBG) {
        engine::tween::Fade(LoadingBG.get(), 0.0f, fadeSeconds)
            .OnComplete(engine::Bind(this, &FakeLoaderController::Finish));
    } else {
        Finish();
    }
}

void FakeLoaderController::Finish() {
    // Set before the action runs, so the action already sees IsDone() as true.
    done_ = true;
    gameObject()->SetActive(false);
    // The stream was muted for the run only; the player's switches were never changed.
    Korvel::GlobalSettings::runtimeMute = false;
    if (OnLoadComplete) OnLoadComplete();
}

}  // namespace RIZUVO

/*
 * Fades a full-screen image in and out, catches touches while it is up and moves a progress bar.
 * Both fades work on the CanvasGroup that Awake finds on the background; without one they go
 * straight to their end step. Each fade returns its duration so that a caller can wait for it.
 */
#include "app/shell/LoadingScreen.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"
#include "engine/tween/Tweens.h"

namespace Korvel {

void LoadingScreen::Awake() {
    instance.Claim(this);
    if (m_Background) CG = m_Background->GetComponent<engine::CanvasGroup>();
}

void LoadingScreen::OnDestroy() {
    instance.Release(this);
}

void LoadingScreen::CatchTouches(bool on) {
    if (m_Background) m_Background->raycastTarget = on;
    if (CG) CG->blocksRaycasts = on;
}

float LoadingScreen::TransitIn(float duration, std::function<void()> callback) {
    if (!_init_complete) {
        engine::Debug::Log("Portrait");
        _init_complete = true;
    }
    if (duration < 0) duration = m_DefaultTransitionDuration;
    TransitInCallback = callback;
    if (TransitInSequence.IsPlaying()) return duration;
    if (m_Background) m_Background->gameObject()->SetActive(true);
    // Touches are blocked from the start of the fade, not its end, so nothing beneath can be
    // pressed while the overlay is still half clear.
    CatchTouches(true);
    auto done = [this, callback = std::move(callback)] {
        TransitInCallback = nullptr;
        if (callback) callback();
    };
    if (!CG) {
        done();
        return duration;
    }
    TransitInSequence = engine::tween::Fade(CG.get(), 1.0f, duration).SetEase(engine::Ease::Linear).OnComplete(done);
    return duration;
}

float LoadingScreen::TransitOut(float duration, std::function<void()> callback) {
    if (duration < 0) duration = m_DefaultTransitionDuration;
    TransitOutCallback = callback;
    if (TransitOutSequence.IsPlaying()) return duration;
    auto done = [this, callback = std::move(callback)] {
        TransitOutCallback = nullptr;
        // Touches are released and the background hidden before the callback, so a callback that
        // starts a new TransitIn does not have its overlay switched off again.
        CatchTouches(false);
        if (m_Background) m_Background->gameObject()->SetActive(false);
        if (callback) callback();
    };
    const bool shown = m_Background && m_Background->gameObject()->activeInHierarchy();
    if (!CG || duration <= 0 || !shown) {
        if (CG) CG->SetAlpha(0);
        done();  // at once: nothing is left to fade
        // The full duration is returned although nothing faded, so a caller that waits for it
        // still waits, 0.35 by default.
        return duration;
    }
    TransitOutSequence = engine::tween::Fade(CG.get(), 0.0f, duration).SetEase(engine::Ease::Linear).OnComplete(done);
    return duration;
}

void LoadingScreen::ToggleProgressBar(bool toggle) {
    if (m_Slider) m_Slider->gameObject()->SetActive(toggle);
}

void LoadingScreen::SetProgress(float progress) {
    // The old tween must stop first, or two would write the slider at once. The target is recorded
    // even without a slider, and 0 becomes 0.05 with the default minimum.
    SetProgressTween.Kill();
    progressTarget_ = std::clamp(progress, m_MinProgress, 1.0f);
    if (!m_Slider) return;
    engine::Slider* slider = m_Slider.get();
    SetProgressTween =
        engine::tween::To([slider] { return slider->value(); }, [slider](float v) { slider->SetValue(v); },
                          progressTarget_, m_ProgressFillSpeed)
            .SetEase(engine::Ease::OutExpo)
            .SetTarget(slider);
}

void LoadingScreen::SetLoadingText(const std::string& text) {
    if (m_LoadingText) m_LoadingText->SetText(text);
}

}  // namespace Korvel

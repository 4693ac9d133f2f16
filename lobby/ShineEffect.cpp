/*
 * Repeats a timed sweep of the band while enabled, and kills the motion and hides the band when
 * disabled.
 */
#include "lobby/ShineEffect.h"

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

namespace LOBBY {

void ShineEffect::OnEnable() {
    if (band) {
        band->gameObject()->SetActive(true);
        engine::Vector3 at = band->localPosition();
        at.x = -travel;  // at rest outside the button's mask
        band->SetLocalPosition(at);
    }
    // Starts are one period apart: with 4 seconds and a sweep of 0.6, the band rests for 3.4.
    InvokeRepeating("Sweep", 0.5f, period, engine::Bind(this, &ShineEffect::Sweep));
}

void ShineEffect::OnDisable() {
    CancelInvoke("Sweep");
    if (!band) return;
    engine::tween::Kill(band.get());
    band->gameObject()->SetActive(false);
}

void ShineEffect::Sweep() {
    // A blocked card only skips this turn; the timer runs on, so sweeps resume later by
    // themselves.
    if (!band || !engine::CanvasGroup::AllowsInteraction(gameObject())) return;
    engine::Vector3 at = band->localPosition();
    at.x = -travel;
    band->SetLocalPosition(at);
    engine::tween::MoveLocalX(band.get(), travel, sweepSeconds).SetEase(engine::Ease::InOutSine).SetTakeOver();
}

}  // namespace LOBBY

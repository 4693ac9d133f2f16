/*
 * Drives the ripple of the shared post-effect state from a per-frame countdown. SetRippleEffect
 * loads the countdown and places the centre; Update then publishes a strength and draws the next
 * one until the countdown runs out. The post-effect state is global, so the registered controller
 * clears the strength when it is destroyed.
 */
#include "app/util/ShakeController.h"

#include "app/util/GameRandom.h"
#include "engine/render/PostEffectState.h"

namespace Korvel {

namespace {
// The canvas's reference size, for turning a centre point into the ripple's 0..1 coordinates.
constexpr float kCanvasWidth = 1080, kCanvasHeight = 1920;
}  // namespace

void ShakeController::Awake() {
    instance.Claim(this);
}

void ShakeController::OnDestroy() {
    // A controller that is not the registered one must leave the ripple alone, since another may
    // be driving it.
    if (instance.get() != this) return;
    instance.Release(this);
    engine::render::PostEffectState::ripple.amount = 0;
}

void ShakeController::Update() {
    // Published before the next draw, so a value shows one frame after it is drawn and the closing
    // 0 arrives one frame after the countdown ends.
    engine::render::PostEffectState::ripple.amount = Amount;
    if (Friquency > 0) {
        Amount = GameRandom::Range(-30.0f, 30.0f);
        Friquency -= 0.05f;
    } else {
        Amount = 0;
    }
}

void ShakeController::SetRippleEffect(engine::Vector3 pos, float friction) {
    // Zero or less moves the centre but leaves a running shake's countdown as it is. A value of 1
    // lasts about 20 frames at 0.05 a frame, whatever the frame rate.
    if (friction > 0) Friquency = friction;
    engine::render::PostEffectState::ripple.centre = {0.5f + pos.x / kCanvasWidth, 0.5f + pos.y / kCanvasHeight};
}

}  // namespace Korvel

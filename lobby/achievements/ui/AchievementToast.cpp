/*
 * Shows the unlock toast and takes it away again. Reveal turns on input blocking and the animator,
 * Hide turns both off and fades the canvas group, and OnHidden runs the stored continuation and
 * deactivates the object.
 */
#include "lobby/achievements/ui/AchievementToast.h"

#include <utility>

#include "app/chat/CommonConfettiController.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace LOBBY {

void AchievementToast::Awake() {
    instance.TryClaim(this);
    gameObject()->SetActive(false);
}

void AchievementToast::Reveal() {
    if (CG) CG->blocksRaycasts = true;
    if (!gameObject()->activeSelf()) {
        if (Anim) Anim->SetEnabled(true);
        gameObject()->SetActive(true);
    }
    if (auto* confetti = Korvel::CommonConfettiController::instance.get()) confetti->PlayConeExplotion();
}

void AchievementToast::Reveal(std::function<void()> callback) {
    Reveal();
    // Replaces a continuation still waiting from an earlier reveal; the plain Reveal leaves it in
    // place.
    PendingActionAfterHide = std::move(callback);
}

void AchievementToast::Hide() {
    if (CG) CG->blocksRaycasts = false;
    if (Anim) Anim->SetEnabled(false);
    // With no canvas group there is nothing to fade, so the end runs directly and the continuation
    // is still called.
    if (!CG) {
        OnHidden();
        return;
    }
    engine::tween::Fade(CG.get(), 0.0f, 0.35f)
        .SetTarget(this)
        .OnComplete(engine::Bind(this, &AchievementToast::OnHidden));
}

void AchievementToast::OnHidden() {
    if (auto next = std::exchange(PendingActionAfterHide, nullptr)) next();
    gameObject()->SetActive(false);
}

}  // namespace LOBBY

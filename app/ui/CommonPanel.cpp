/*
 * Animates a panel's opening and closing through its canvas group and window, either of which may
 * be missing. Show and Hide first kill the running transition of both directions, so the latest
 * call decides how the panel ends up.
 */
#include "app/ui/CommonPanel.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Korvel {

void CommonPanel::OnEnable() {
    canvasGroup = GetComponent<engine::CanvasGroup>();
}

void CommonPanel::Show(std::function<void()> endCallBack) {
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!hideAllParticles.Empty()) hideAllParticles.Raise();
    if (canvasGroup) canvasGroup->blocksRaycasts = false;
    if (window) {
        window->SetLocalScale({0, 0, 0});
        engine::tween::KillTweensOf(window.get());
    }
    // A Hide still under way would finish by setting the window's scale to 0 and turning raycasts
    // off on the panel just reopened.
    TransitOutSequence.Kill();
    TransitInTween.Kill();
    if (canvasGroup) {
        canvasGroup->SetAlpha(0);
        // Input is taken from the first frame of the fade, while the panel is still nearly
        // transparent.
        canvasGroup->blocksRaycasts = true;
        TransitInTween = engine::tween::Fade(canvasGroup.get(), 1.0f, ScaleInDuration);
    }
    if (!window) {
        // With no window to scale, the callback still waits the usual time, 0.3 seconds by
        // default.
        if (endCallBack) engine::tween::DelayedCall(this, ScaleInDuration, std::move(endCallBack));
        return;
    }
    // With Scale off the window takes its final size at once; the tween below then lasts 0 seconds
    // and serves to carry the callback.
    if (!Scale) window->SetLocalScale(ScaleTo);
    auto scaleIn =
        engine::tween::Scale(window.get(), ScaleTo, Scale ? ScaleInDuration : 0.0f).SetEase(engine::Ease::OutBack);
    if (endCallBack) scaleIn.OnComplete(std::move(endCallBack));
}

void CommonPanel::Hide(std::function<void()> endCallback) {
    if (canvasGroup) canvasGroup->blocksRaycasts = false;
    TransitInTween.Kill();
    TransitOutSequence.Kill();
    TransitOutSequence = engine::Sequence::Create();
    TransitOutSequence.SetTarget(this);
    // Without a canvas group the sequence holds just the callback, so there is no fade to wait
    // for.
    if (canvasGroup) TransitOutSequence.Append(engine::tween::Fade(canvasGroup.get(), 0.0f, ScaleOutDuration));
    TransitOutSequence.AppendCallback([this, endCallback = std::move(endCallback)] {
        if (canvasGroup) canvasGroup->blocksRaycasts = false;
        if (window) window->SetLocalScale({0, 0, 0});
        if (endCallback) endCallback();
    });
}

}  // namespace Korvel

/*
 * Slides one shared toast between its starting position, remembered in Awake, and a target point.
 * Show builds a sequence of slide, callback and optional rest that ends by calling Hide, which
 * runs a second sequence back. Each sequence is killed before it is replaced.
 */
#include "app/ui/ToastNotification.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace Korvel {

void ToastNotification::Awake() {
    instance.Claim(this);
    thisRect = transform();
    const engine::Vector2 anchored = thisRect->anchoredPosition();
    initialPos = {anchored.x, anchored.y, 0};
}

void ToastNotification::OnDestroy() {
    instance.Release(this);
}

void ToastNotification::Show(const std::string& text, bool autoHide, float duration, std::function<void()> callback) {
    if (!thisRect) return;
    const engine::Vector3 target = m_TargetPoint ? m_TargetPoint->localPosition() : thisRect->localPosition();
    if (showSeq.IsPlaying()) {
        showSeq.Kill();
        thisRect->SetLocalPosition(target);
    }
    hideSeq.Kill();  // a slide-out still running would pull against the new slide-in
    if (m_Text) m_Text->SetText(text);
    // Only a negative duration selects the default; zero slides back as soon as the toast has
    // arrived.
    const float rest = duration < 0 ? m_ShowDuration : duration;
    showSeq = engine::Sequence::Create();
    showSeq.SetTarget(this);
    showSeq.Append(
        engine::tween::MoveLocal(thisRect.get(), target, m_AnimationDuration).SetEase(engine::Ease::OutBack));
    if (callback) showSeq.AppendCallback(std::move(callback));
    // With the default times the toast arrives at 0.25 s, runs the callback, rests until 1.25 s
    // and is back at 1.5 s.
    if (autoHide) showSeq.AppendInterval(rest).AppendCallback([this] { Hide(); });
}

void ToastNotification::Hide() {
    if (!thisRect) return;
    hideSeq.Kill();
    hideSeq = engine::Sequence::Create();
    hideSeq.SetTarget(this);
    hideSeq.Append(
        engine::tween::MoveLocal(thisRect.get(), initialPos, m_AnimationDuration).SetEase(engine::Ease::InBack));
}

}  // namespace Korvel

/*
 * Copies a bubble template for each message, sizes the copy to its text and lets it fade and
 * destroy itself. Each copy owns its tween and timers, so several messages can overlap.
 */
#include "app/ui/ToastUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace Korvel::ToastUI {

void ToastItem::Show(const std::string& message, float maxWidth) {
    if (text) text->SetText(message);
    if (text && toast) {
        float width = text->preferredWidth();
        // A limit of zero or less means no limit; text 500 wide with a limit of 400 gives a
        // 500-wide bubble, padding included.
        if (maxWidth > 0 && width > maxWidth) width = maxWidth;
        toast->SetSize(width + kPadding, toast->rect().height);
    }
    Fade(true);
    Invoke("FadeOut", kFadeOutAt, [this] { Fade(false); });
    // The fade-out runs from 2.8 s to 3.6 s, so the object goes 0.2 s after it ends.
    Destroy(gameObject(), kLifetime);
}

void ToastItem::Fade(bool isFadeIn) {
    tween.Kill();
    if (!canvasGroup) return;
    if (!isFadeIn) alpha = 1;
    canvasGroup->SetAlpha(alpha);
    tween = engine::tween::Fade(canvasGroup.get(), isFadeIn ? 1.0f : 0.0f, kFadeSeconds);
}

void ToastItem::OnDestroy() {
    tween.Kill();
}

void Toast::Awake() {
    instance.Claim(this);
}

void Toast::OnDestroy() {
    instance.Release(this);
}

ToastItem* Toast::Show(const std::string& message, float maxWidth) {
    if (!toastItem) return nullptr;
    ToastItem* item = Instantiate(toastItem.get(), transform());
    if (!item) return nullptr;
    item->gameObject()->SetActive(true);
    item->Show(message, maxWidth);
    return item;
}

}  // namespace Korvel::ToastUI

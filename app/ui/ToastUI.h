#pragma once
// A stand-alone toast: each message is a copy of a bubble template that fades in, fades out and goes away.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace Korvel::ToastUI {

class ToastItem final : public engine::Behaviour {
public:
    static constexpr float kFadeSeconds = 0.8f;
    static constexpr float kFadeOutAt = 2.8f;
    static constexpr float kLifetime = 3.8f;
    /// The bubble's extra width around its text.
    static constexpr float kPadding = 100;

    ToastItem() = default;
    ToastItem(const ToastItem& other)
        : Behaviour(other), canvasGroup(other.canvasGroup), toast(other.toast), text(other.text), alpha(other.alpha) {}

    void Show(const std::string& message, float maxWidth);
    void Fade(bool isFadeIn);

    engine::Handle<engine::CanvasGroup> canvasGroup;
    engine::Handle<engine::Transform> toast;
    engine::Handle<engine::Text> text;
    engine::Tween tween;
    float alpha = 0;

private:
    void OnDestroy() override;
};

class Toast final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<Toast> instance;
    static Toast* Get() { return instance.get(); }

    /// A copy of the template under this object, shown with the message; returns the copy.
    ToastItem* Show(const std::string& message, float maxWidth);

    engine::Handle<ToastItem> toastItem;

private:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Korvel::ToastUI

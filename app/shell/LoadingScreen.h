#pragma once
// The full-screen overlay of the boot scene that covers every scene change: fades in, shows a progress bar
// while scenes load, fades out. While it shows it catches every touch.

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Korvel {

class LoadingScreen final : public engine::Behaviour {
public:
    static constexpr const char* kLoadingText = "L O A D I N G . . .";
    static inline engine::SceneInstance<LoadingScreen> instance;

    /// Fades the overlay in (a negative duration takes the default) and returns the duration used.
    /// A fade-in still running is not restarted.
    float TransitIn(float duration, std::function<void()> callback = {});
    /// Fades the overlay out and then hides it; returns the duration used.
    float TransitOut(float duration, std::function<void()> callback = {});
    void ToggleProgressBar(bool toggle);
    /// Moves the bar toward `progress`, clamped to m_MinProgress..1.
    void SetProgress(float progress);
    void SetLoadingText(const std::string& text);
    void ResetLoadingText() { SetLoadingText(kLoadingText); }
    /// Where the last SetProgress sends the bar.
    float progressTarget() const { return progressTarget_; }

    engine::Handle<engine::Image> m_Background;
    engine::Handle<engine::Text> m_LoadingText;
    engine::Handle<engine::Slider> m_Slider;
    float m_ProgressFillSpeed = 0.2f;
    float m_MinProgress = 0.05f;
    float m_DefaultTransitionDuration = 0.35f;

    engine::Handle<engine::CanvasGroup> CG;
    engine::Tween TransitInSequence, TransitOutSequence;
    engine::Tween SetProgressTween;
    std::function<void()> TransitInCallback, TransitOutCallback;
    bool _init_complete = false;

private:
    void Awake() override;
    void OnDestroy() override;
    void CatchTouches(bool on);
    float progressTarget_ = 0;
};

}  // namespace Korvel

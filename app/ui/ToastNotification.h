#pragma once
// The app-wide toast: a short message that slides from its resting place to a target point and back.

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace Korvel {

class ToastNotification final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<ToastNotification> instance;

    /// Slides in and runs `callback`; with `autoHide` it rests `duration` seconds (the default when negative)
    /// and slides back. A toast still sliding in or resting is put at its resting place and replaced.
    void Show(const std::string& text, bool autoHide, float duration = -1, std::function<void()> callback = {});
    void Hide();

    float m_AnimationDuration = 0.25f;
    float m_ShowDuration = 1;
    engine::Handle<engine::Transform> m_TargetPoint;
    engine::Handle<engine::Text> m_Text;

    engine::Handle<engine::Transform> thisRect;
    engine::Vector3 initialPos;
    engine::Sequence showSeq, hideSeq;

private:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Korvel

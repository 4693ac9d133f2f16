#pragma once
// The unlock toast: revealed with the cone of confetti, hidden by fading out, then runs its continuation.

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/ui/CanvasGroup.h"

namespace LOBBY {

class AchievementToast final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<AchievementToast> instance;

    void Reveal();
    void Reveal(std::function<void()> callback);
    void Hide();

    engine::Handle<engine::CanvasGroup> CG;
    engine::Handle<engine::Animator> Anim;
    std::function<void()> PendingActionAfterHide;

private:
    void Awake() override;
    void OnDestroy() override { instance.Release(this); }
    void OnHidden();
};

}  // namespace LOBBY

#pragma once
// The lobby's achievement button, and the pending achievement toasts shown a moment after the lobby opens.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"

namespace Korvel {

class AdditionalButtonManager final : public engine::Behaviour {
public:
    static constexpr float kToastDelay = 0.25f;

    engine::Handle<engine::Button> AchievementButton;

private:
    void Start() override;
    void OnAchievementButton();
    void ShowPendingToasts();
};

}  // namespace Korvel

#pragma once
// The daily bonus: the reward with its collect button while it waits, then the countdown with a close button.

#include <functional>
#include <string>

#include "app/ui/CommonPanel.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "lobby/economy/DailyBonusController.h"

namespace Korvel {

class DailyBonusPopup final : public CommonPanel, public LOBBY::IDailyBonusPopup {
public:
    static constexpr const char* COLLECT_BONUS = "You just received today's bonus.";
    static constexpr const char* COLLECTED_BONUS = "You have already collected reward.";

    void Init(std::function<void()> onCollectClick, std::function<void()> close, std::int64_t rewardAmount,
              bool showCollect) override;
    /// The collect panel while the bonus waits (no way to close); the timer panel and close button otherwise.
    void EnableCollect(bool showCollect);
    void SwitchToTimerPanel() override { EnableCollect(false); }
    void UpdateTimer(const std::string& time) override;
    void Hide() override;

    /// The id of the glow's float parameter "SpeedMultiplier".
    static int SpeedMultiplier();

    /// The glow behind the reward: slow while the popup is open, back to its own speed when it hides.
    engine::Handle<engine::Animator> m_GlowAnimator;
    engine::Handle<engine::Button> m_Collect, m_Close;
    engine::Handle<engine::Text> m_Timer, m_Message, m_RewardAmount;
    engine::Handle<engine::GameObject> m_CollectPanel, m_TimerPanel;
};

}  // namespace Korvel

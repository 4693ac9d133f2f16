#pragma once
// The popup of a watched rewarded video: it shows the coins earned and its Collect button runs the action given to
// Init (the watch-ad controller's credit). It is the popup manager's RewardPopupView and is reused.

#include <cstdint>
#include <functional>

#include "ads/networks/WatchAdsController.h"
#include "app/ui/CommonPanel.h"
#include "engine/anim/Animator.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Korvel {

class RewardPopup final : public CommonPanel, public StandaloneFeatures::IRewardPopup {
public:
    /// Builds the popup, inactive, under `parent` (a canvas of the scene).
    static RewardPopup* Build(engine::Transform* parent);
    /// Registers with the watch-ad controller: the popup comes from the popup manager, Collect credits the wallet.
    static void InstallSinks();

    void Init(std::function<void()> onCollectClick, std::int64_t rewardAmount) override;
    void Hide() override;

    engine::Handle<engine::Button> m_Collect;
    engine::Handle<engine::Text> m_RewardAmount;
    engine::Handle<engine::Animator> m_GlowAnimator;

    static int SpeedMultiplier();
};

}  // namespace Korvel

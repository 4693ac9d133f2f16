#pragma once
// One row of the achievements list: title, description, the bar toward the next badge with its count, the three
// medal slots and the completed look. A row whose badge was just earned plays it: the bar fills, the medal flies
// to the centre and back into its slot, the slot glows and the bar shows the way to the following badge.

#include <map>

#include "engine/anim/ParticleEmitter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "lobby/achievements/Achievement.h"
#include "lobby/achievements/IAchievementList.h"

namespace LOBBY {

class AchievementItem final : public engine::Behaviour, public IAchievementRow {
public:
    void SetAssociatedAchievement(Achievement* achievement) override { AssociatedAchievement = achievement; }
    Achievement* GetAssociatedAchievement() const override { return AssociatedAchievement; }
    void SetAnimObjRef(engine::GameObject* obj) override;
    void OnLaunch() override;
    engine::Routine InitialiseItem() override;
    /// Also ends a running animation at once in the row's final look.
    void DisableItems() override;

    void SetText();
    void SetProgressBarIcons();
    void RefreshView();
    /// Every medal at or below `badge` shows its picture.
    void SetState(BadgeProperty badge);
    /// The world position of the slot of the badge held.
    engine::Vector3 GetPos() const;
    void AddGlowToMedals();
    void GLowIcons(engine::GameObject* icon);
    void AnimateMedal();
    bool IsAnimating() const { return animating_; }

    Achievement* AssociatedAchievement = nullptr;

    // Scene data of the row template.
    engine::Handle<engine::Text> AchievementName, AchievementDescription, statText;
    engine::Handle<engine::Slider> AchievementPercentageSlider;
    engine::Handle<engine::Image> FillImage;
    engine::Handle<engine::Image> BronzeMedal, SilverMedal, GoldMedal;
    engine::Handle<engine::GameObject> infoBox;  // child 0 the completed marker, child 1 the bar
    engine::Handle<engine::Image> bg;
    engine::Handle<engine::ParticleEmitter> particleEffect;
    engine::Handle<engine::Transform> animPos, centreScreenPos, targetOBjBronze, targetOBjSilver, targetOBjGold;
    engine::Handle<engine::GameObject> glowMedalIcon;  // a glow child each for bronze, silver and gold
    float glowIconAnimSpeed = 200;

    // The shared animation object's parts: the flying medal (its children: burst, rays, medal) and the backdrop.
    engine::Handle<engine::GameObject> animObj;
    engine::Handle<engine::Image> BG;
    engine::Handle<engine::Image> medalImage;
    engine::Handle<engine::ParticleEmitter> particleEffectMedal;

    bool unlockProgressDone = false;
    int temp = 0;

private:
    void OnEnable() override;
    void FillMedals();
    const AchievementProperty* First() const;
    void SetSlider(float value);
    void FillSliderTo(float value, float duration);
    void SpinRays();
    void LandMedal();
    void FinishMedal();
    void HideFlight();

    std::map<BadgeProperty, engine::Handle<engine::Image>> Medals;
    engine::Vector3 animScale_{1, 1, 1};
    bool animating_ = false;
};

}  // namespace LOBBY

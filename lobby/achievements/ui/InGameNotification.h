#pragma once
// One in-game card: slides in from off screen, rests, slides out and is destroyed. An achievement card shows the
// title, the three badge icons and the progress, or the tick with the new badge popping in.

#include <functional>
#include <string>

#include "engine/anim/ParticleEmitter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "lobby/achievements/AllAchievementPropertyIDs.h"
#include "lobby/achievements/ui/AchievementIcon.h"

namespace LOBBY {

enum class InGameNotifType { AchievementProgress = 0, WatchAdsToRemove = 1 };
enum class ActionType { Progress = 0, SingleButton = 1 };
enum class Direction { Up = 0, Down = 1 };

class InGameNotification final : public engine::Behaviour {
public:
    void SetAchievementID(AllAchievementPropertyIDs id) { achId = id; }
    void SetDirection(Direction d) { direction = d; }
    void SetUnlocked(bool value) { unlocked = value; }
    void SetIcon(AchievementIconType type) { icon = type; }
    void GetTarget(engine::Vector3 position) { target = position; }
    void AddIcon(engine::GameObject* iconObject);
    void SetDescription(const std::string& text);
    /// "{done} / {total}".
    void SetProgress(int done, int total);
    /// Empties the progress and shows the tick.
    void SetTick();
    void SetButtonCallBack(std::function<void()> action);
    void SetActionPanel(ActionType type);
    /// Picks the icon of the new badge and hides it until it pops in.
    void SetIcons();
    void AnimateIcons();
    /// Slides in to `position`'s height, rests and slides out; ends when it is out, or when the card goes.
    engine::Routine Animate(engine::Vector3 position);

    // Scene data of the card template.
    engine::Handle<engine::Transform> m_IconParent;
    engine::Handle<engine::Text> m_Description, m_Progress;
    engine::Handle<engine::GameObject> m_ProgressPanel, m_ButtonPanel;
    engine::Handle<engine::Button> m_PrimaryButton;
    engine::Handle<engine::ParticleEmitter> particleEffectRef;
    float animationInTime = 0.5f;
    float animationOutTime = 0.5f;
    float animationStayTime = 2.2f;

    Direction direction = Direction::Up;
    engine::Vector3 target{};
    float yPos = 0;
    AchievementIconType icon = AchievementIconType::Disable;
    bool unlocked = false;
    AllAchievementPropertyIDs achId = AllAchievementPropertyIDs::WIN_GAME;
    engine::Handle<engine::GameObject> iconPos;

private:
    void CountPopup(const char* phylum) const;
};

}  // namespace LOBBY

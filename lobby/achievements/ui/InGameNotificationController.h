#pragma once
// Builds and queues the in-game cards and shows them one at a time. It takes the achievement manager's cards.

#include <deque>
#include <functional>
#include <map>
#include <string>

#include "app/util/Singleton.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "lobby/achievements/AchievementManager.h"
#include "lobby/achievements/ui/InGameNotification.h"

namespace LOBBY {

/// Scene data of one card kind: the template of one icon object and the card's action.
struct InGameNotifSetupData {
    engine::Handle<engine::GameObject> m_Icon;
    ActionType m_ActionType = ActionType::Progress;

    engine::GameObject* Icon() const { return m_Icon.get(); }
    ActionType GetActionType() const { return m_ActionType; }
};

using InGameNotifDictionary = std::map<InGameNotifType, InGameNotifSetupData>;

class InGameNotificationController final : public Korvel::Singleton<InGameNotificationController> {
public:
    void CreateAchievementNotification(AchievementIconType currentBadge, const std::string& description,
                                       int completionCount, int totalCount, AllAchievementPropertyIDs id,
                                       bool unlocked);
    /// Queues a card with a text and one button; it shows when an achievement card starts the display.
    void CreateWatchAdsNotification(const std::string& description, std::function<void()> clickCallback);
    /// Starts showing the queued cards at `position` unless they are being shown.
    void OnAnimateNotif(engine::Vector3 position);

    bool isRunning() const { return isRunning_; }
    std::size_t queued() const { return m_NotificationQueue.size(); }

    // Scene data.
    engine::Handle<engine::Transform> m_Parent;
    engine::Handle<InGameNotification> m_Prefab;
    InGameNotifDictionary m_Data;
    engine::Handle<engine::Transform> targetAchPosition;
    engine::Handle<engine::Transform> targetAdsPosition;

private:
    void Start() override;
    void OnDestroy() override;
    void OnAchievementCard(const AchievementCard& card);
    InGameNotification* MakeCard();
    engine::Routine OnAnimate(engine::Vector3 position);

    std::deque<engine::Handle<InGameNotification>> m_NotificationQueue;
    bool isRunning_ = false;
    engine::Subscription achievementCards_{};
    engine::Subscription watchAdsCards_{};
};

}  // namespace LOBBY

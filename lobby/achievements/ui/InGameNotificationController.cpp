/*
 * Turns the achievement manager's notifications into cards and shows them in turn. Both create
 * methods instantiate the template, fill it, append it to the queue and leave it inactive. An
 * achievement card then asks for the display to start, while a watch-ads card just waits in the
 * queue. One routine at a time, guarded by isRunning_, takes cards from the front, awaits each
 * card's animation and destroys the card afterwards.
 */
#include "lobby/achievements/ui/InGameNotificationController.h"

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"

namespace LOBBY {

void InGameNotificationController::Start() {
    if (AchievementManager* manager = AchievementManager::instance.get()) {
        achievementCards_ = manager->OnAchievementNotification.Add(
            engine::Bind(this, &InGameNotificationController::OnAchievementCard));
        watchAdsCards_ = manager->OnWatchAdsNotification.Add(
            engine::Bind(this, &InGameNotificationController::CreateWatchAdsNotification));
    }
}

void InGameNotificationController::OnDestroy() {
    if (AchievementManager* manager = AchievementManager::instance.get()) {
        manager->OnAchievementNotification.Remove(achievementCards_);
        manager->OnWatchAdsNotification.Remove(watchAdsCards_);
    }
}

void InGameNotificationController::OnAchievementCard(const AchievementCard& card) {
    CreateAchievementNotification(static_cast<AchievementIconType>(card.badgeIcon), card.description,
                                  card.completionCount, card.totalCount, card.id, card.unlocked);
}

InGameNotification* InGameNotificationController::MakeCard() {
    if (!m_Prefab) return nullptr;
    InGameNotification* card = engine::Object::Instantiate(m_Prefab.get(), m_Parent.get());
    if (!card) return nullptr;
    card->transform()->SetLocalPosition({0, 0, 0});
    return card;
}

void InGameNotificationController::CreateAchievementNotification(AchievementIconType currentBadge,
                                                                 const std::string& description, int completionCount,
                                                                 int totalCount, AllAchievementPropertyIDs id,
                                                                 bool unlocked) {
    // The map's index operator adds a default entry for a kind the scene data lacks; that entry
    // has no icon and the Progress action.
    const InGameNotifSetupData& setup = m_Data[InGameNotifType::AchievementProgress];
    InGameNotification* card = MakeCard();
    if (!card) return;
    // The icons are added in the order bronze, silver, gold because SetIcons later finds the new
    // badge by its child index.
    for (AchievementIconType badge :
         {AchievementIconType::Bronze, AchievementIconType::Silver, AchievementIconType::Gold}) {
        if (!setup.Icon()) break;
        engine::GameObject* iconObject = engine::Object::Instantiate(setup.Icon());
        iconObject->SetActive(true);
        if (auto* shown = iconObject->GetComponent<AchievementIcon>())
            shown->SetIcon(currentBadge < badge ? AchievementIconType::Disable : badge);
        card->AddIcon(iconObject);
    }
    card->SetDirection(Direction::Up);
    card->SetDescription(description);
    card->SetActionPanel(setup.GetActionType());
    card->SetProgress(completionCount, totalCount);
    card->SetAchievementID(id);
    // Must follow SetProgress, since the tick clears the progress text that call writes.
    if (unlocked) card->SetTick();
    card->SetUnlocked(unlocked);
    card->SetIcon(currentBadge);
    m_NotificationQueue.emplace_back(card);
    // The card stays inactive while it queues; Animate activates it when its turn comes.
    card->gameObject()->SetActive(false);
    OnAnimateNotif(targetAchPosition ? targetAchPosition->position() : engine::Vector3{});
}

void InGameNotificationController::CreateWatchAdsNotification(const std::string& description,
                                                              std::function<void()> clickCallback) {
    const InGameNotifSetupData& setup = m_Data[InGameNotifType::WatchAdsToRemove];
    InGameNotification* card = MakeCard();
    if (!card) return;
    if (setup.Icon()) {
        engine::GameObject* iconObject = engine::Object::Instantiate(setup.Icon());
        iconObject->SetActive(true);
        card->AddIcon(iconObject);
    }
    card->SetDirection(Direction::Down);
    card->SetDescription(description);
    card->SetActionPanel(setup.GetActionType());
    card->SetButtonCallBack(std::move(clickCallback));
    // No display is started here. A running one reaches this card in its turn, otherwise it waits
    // for the next call to OnAnimateNotif.
    m_NotificationQueue.emplace_back(card);
    card->gameObject()->SetActive(false);
}

void InGameNotificationController::OnAnimateNotif(engine::Vector3 position) {
    // A running routine looks at the queue again after each card, so it also picks up cards added
    // meanwhile. They are shown at the position that routine was started with.
    if (isRunning_) return;
    isRunning_ = true;
    StartRoutine(OnAnimate(position));
}

engine::Routine InGameNotificationController::OnAnimate(engine::Vector3 position) {
    for (;;) {
        // A card destroyed while it waited (its scene went) is passed over.
        while (!m_NotificationQueue.empty() && !m_NotificationQueue.front()) m_NotificationQueue.pop_front();
        if (m_NotificationQueue.empty()) {
            isRunning_ = false;
            co_return;
        }
        // The handle is copied out before the pop, so the card can still be checked after the
        // wait, during which it may have been destroyed.
        const engine::Handle<InGameNotification> card = m_NotificationQueue.front();
        m_NotificationQueue.pop_front();
        co_await card->Animate(position);
        if (card) engine::Object::Destroy(card->gameObject());
    }
}

}  // namespace LOBBY

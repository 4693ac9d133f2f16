/*
 * Opens and closes the achievements popup around one stored continuation. ShowPanel stores it and
 * activates the object, HidePanel starts the hide, and OnHidden finishes it by deactivating the
 * object, counting the close and running the continuation. The shown and hiding flags tell these
 * steps which stage the popup is in.
 */
#include "lobby/achievements/ui/AchievementPanel.h"

#include <utility>

#include "app/chat/CommonConfettiController.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "lobby/achievements/AchievementManager.h"
#include "telemetry/stats/CounterRow.h"

namespace LOBBY {

void AchievementPanel::Awake() {
    instance.Claim(this);
    if (instance.get() == this) IAchievementList::Install(this);
    gameObject()->SetActive(false);
}

void AchievementPanel::OnDestroy() {
    IAchievementList::Uninstall(this);
    instance.Release(this);
}

void AchievementPanel::ShowPanel(std::function<void()> callBack) {
    PendingActionAfterHide = std::move(callBack);
    shown_ = true;
    hiding_ = false;
    Show();
    gameObject()->SetActive(true);
}

void AchievementPanel::HidePanel() {
    if (AchievementManager* manager = AchievementManager::instance.get()) manager->ClearUnlockObj();
    // A close while the panel is hidden or already hiding ends here, so one opening does not start
    // a second hide.
    if (!shown_ || hiding_) return;
    hiding_ = true;
    Hide(engine::Bind(this, &AchievementPanel::OnHidden));
}

void AchievementPanel::OnHidden() {
    hiding_ = false;
    shown_ = false;
    gameObject()->SetActive(false);
    QZ::Count({.counter = "button", .count = 1, .kingdom = "cross", .classs = "achievement"});
    // The member is emptied before the call, so a continuation that reopens the panel can store
    // its own successor.
    if (auto next = std::exchange(PendingActionAfterHide, nullptr)) next();
}

void AchievementPanel::PlayConeExplotion() {
    if (auto* confetti = Korvel::CommonConfettiController::instance.get()) confetti->PlayConeExplotion();
}

}  // namespace LOBBY

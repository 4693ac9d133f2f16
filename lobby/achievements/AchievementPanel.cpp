/*
 * Opens and closes the scene's popup; closing first lets the manager end its unlock animations and
 * save, then runs the stored continuation.
 */
#include "lobby/achievements/AchievementPanel.h"

#include "engine/core/GameObject.h"
#include "lobby/achievements/AchievementManager.h"

namespace LOBBY {

void AchievementPanel::Awake() {
    instance.Claim(this);
}

void AchievementPanel::OnDestroy() {
    instance.Release(this);
}

void AchievementPanel::ShowPanel(std::function<void()> continuation) {
    AchievementPanel* panel = instance.get();
    if (!panel) return;
    panel->continuation_ = std::move(continuation);
    panel->shown_ = true;
    panel->gameObject()->SetActive(true);
}

void AchievementPanel::HidePanel() {
    if (!shown_) return;
    shown_ = false;
    if (AchievementManager* manager = AchievementManager::instance.get()) manager->ClearUnlockObj();
    // Emptied before the call, so a continuation that opens the panel again can store a new one.
    auto next = std::exchange(continuation_, nullptr);
    if (next) next();
}

}  // namespace LOBBY

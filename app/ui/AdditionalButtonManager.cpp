#include "app/ui/AdditionalButtonManager.h"

#include "lobby/achievements/AchievementManager.h"
#include "lobby/achievements/AchievementPanel.h"
#include "telemetry/stats/StatsController.h"

namespace Korvel {

void AdditionalButtonManager::Start() {
    if (AchievementButton) AchievementButton->onClick.AddListener([this] { OnAchievementButton(); });
    Invoke("ShowPendingToasts", kToastDelay, [this] { ShowPendingToasts(); });
}

void AdditionalButtonManager::OnAchievementButton() {
    if (auto* stats = QZ::StatsController::GetInstance())
        stats->Count("button", 1, "achievement", "", "", "", "", false);
    LOBBY::AchievementPanel::ShowPanel({});
    if (auto* stats = QZ::StatsController::GetInstance())
        stats->Count("popup", 1, "achievement", "Lobby", "", "", "", false);
}

void AdditionalButtonManager::ShowPendingToasts() {
    auto* manager = LOBBY::AchievementManager::instance.get();
    if (!manager) return;
    if (manager->isDirectlyLoadedfromNotification)
        manager->isDirectlyLoadedfromNotification = false;
    else
        manager->CheckAndShowToast({});
}

}  // namespace Korvel

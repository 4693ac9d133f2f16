/*
 * Wires the achievement button at start and schedules one toast check kToastDelay seconds later.
 * Button and check look up the lobby's achievement objects at the moment they run, so a lobby
 * without them shows no panel or toast.
 */
#include "app/ui/AdditionalButtonManager.h"

#include "lobby/achievements/AchievementManager.h"
#include "lobby/achievements/IAchievementList.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel {

void AdditionalButtonManager::Start() {
    if (AchievementButton) AchievementButton->onClick.AddListener([this] { OnAchievementButton(); });
    Invoke("ShowPendingToasts", kToastDelay, [this] { ShowPendingToasts(); });
}

void AdditionalButtonManager::OnAchievementButton() {
    QZ::Count({.counter = "button", .kingdom = "achievement"});
    if (auto* list = LOBBY::IAchievementList::Get()) list->ShowPanel({});
    QZ::Count({.counter = "popup", .kingdom = "achievement", .phylum = "Lobby"});
}

void AdditionalButtonManager::ShowPendingToasts() {
    auto* manager = LOBBY::AchievementManager::instance.get();
    if (!manager) return;
    // The flag is spent here: when set, this check shows no toast and clears it, so the next check
    // goes on to CheckAndShowToast.
    if (manager->isDirectlyLoadedfromNotification)
        manager->isDirectlyLoadedfromNotification = false;
    else
        manager->CheckAndShowToast({});
}

}  // namespace Korvel

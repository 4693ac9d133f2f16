// The settings and achievements buttons of the table's screen controller.

#include "app/table/BasicSettingsPanel.h"
#include "lobby/achievements/IAchievementList.h"
#include "offline/table/KorvelUIManager.h"

namespace Korvel {

void KorvelUIManager::ShowSettings() {
    if (SettingsPanel) SettingsPanel->LoadSettingsPanel();
}

void KorvelUIManager::ShowAchievement() {
    if (auto* list = LOBBY::IAchievementList::Get()) list->ShowPanel({});
}

}  // namespace Korvel

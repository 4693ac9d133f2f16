// The settings and achievements buttons of the table's screen controller.

#include "offline/table/KorvelUIManager.h"

namespace Korvel {

void KorvelUIManager::ShowSettings() {}

void KorvelUIManager::ShowAchievement() {}

}  // namespace Korvel

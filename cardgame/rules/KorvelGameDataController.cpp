#include "cardgame/rules/KorvelGameDataController.h"

#include "cardgame/kit/GameController.h"
#include "telemetry/notifications/LocalNotificationController.h"

namespace Korvel {

void KorvelGameDataController::Awake() {
    ZUNDRA_KIT::GameController::beforeSessionSave = HandGameIdToScheduler;
}

void KorvelGameDataController::HandGameIdToScheduler(const ZUNDRA_KIT::IGameData& state) {
    auto* scheduler = QZ::LocalNotificationController::Instance();
    if (scheduler && scheduler->classicGameID.empty()) scheduler->SetGameID(state.GameId());
}

}  // namespace Korvel

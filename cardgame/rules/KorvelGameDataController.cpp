/*
 * Ties session saving to the reminder scheduler through two static hooks: a save passes on the
 * state's game id, a delete blanks it.
 */
#include "cardgame/rules/KorvelGameDataController.h"

#include "cardgame/kit/GameController.h"
#include "telemetry/notifications/LocalNotificationController.h"

namespace Korvel {

void KorvelGameDataController::Awake() {
    ZUNDRA_KIT::GameController::beforeSessionSave = HandGameIdToScheduler;
    ZUNDRA_KIT::GameController::afterSessionDelete = [] {
        if (auto* scheduler = QZ::LocalNotificationController::Instance()) scheduler->SetGameID("");
    };
}

void KorvelGameDataController::HandGameIdToScheduler(const ZUNDRA_KIT::IGameData& state) {
    auto* scheduler = QZ::LocalNotificationController::Instance();
    // Without a scheduler the hook does nothing and hands no id over.
    if (scheduler && scheduler->classicGameID.empty()) scheduler->SetGameID(state.GameId());
}

}  // namespace Korvel

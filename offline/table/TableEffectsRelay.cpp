/*
 * Passes two static events on for as long as this object lives: Start adds the handlers and
 * OnDestroy removes them by their tokens.
 */
#include "offline/table/TableEffectsRelay.h"

#include "app/chat/KorvelParticalController.h"
#include "app/table/AvatarUI.h"
#include "app/table/BasicSettingsPanel.h"

namespace Korvel {

void TableEffectsRelay::Start() {
    turn_ =
        KorvelParticalController::PlayerTurnCallback.Add([](int seat) { AvatarUI::PlayerTurnCallback.Raise(seat); });
    settings_ = BasicSettingsPanel::action.Add([] {
        // Looked up at each raise, so a missing controller is simply skipped.
        if (auto* effects = KorvelParticalController::Get()) effects->StopProfileTimerTaleParticles();
    });
}

void TableEffectsRelay::OnDestroy() {
    KorvelParticalController::PlayerTurnCallback.Remove(turn_);
    BasicSettingsPanel::action.Remove(settings_);
}

}  // namespace Korvel

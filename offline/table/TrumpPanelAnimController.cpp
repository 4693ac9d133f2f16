/*
 * Holds one callback while the panel is open, gives it the clicked number and then hides the
 * panel.
 */
#include "offline/table/TrumpPanelAnimController.h"

#include "engine/core/GameObject.h"

namespace Korvel {

void TrumpPanelAnimController::RunAnim(const std::string& trigger, Choice choice) {
    trumpSelectedAction_ = std::move(choice);
    if (trigger == "Forward") gameObject()->SetActive(true);
    if (trigger == "Backward") AnimEvent();
}

void TrumpPanelAnimController::TrumpButtonClick(int number) {
    // Taken out before the call, so a click made from within the callback finds nothing to run
    // twice.
    auto choice = std::move(trumpSelectedAction_);
    trumpSelectedAction_ = nullptr;
    if (choice) choice(number);
    AnimEvent();
}

void TrumpPanelAnimController::AnimEvent() {
    trumpSelectedAction_ = nullptr;
    gameObject()->SetActive(false);
}

}  // namespace Korvel
